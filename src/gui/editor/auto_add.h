#pragma once

#include <QCoreApplication>

#include <functional>
#include <memory>

class QListView;
class QWidget;

namespace swivelton {

class AutoAddConfirmation;
class AutoAddResult;
class ProcessPicker;
class ProcessSnapshot;

// What AutoAdd changes in the options window: the views of its two lists, each showing a CheckListModel, and its
// mark that the configuration has unsaved changes.
struct AutoAddLists {
    QListView& terminateList;
    QListView& runList;
    std::function<void()> setDirty;
};

// Running AutoAdd over the options window's lists.
class AutoAddRunning {
public:
    virtual ~AutoAddRunning() = default;
    virtual void run(const AutoAddLists& lists) = 0;
};

// Adds every running program that no list names yet to both lists: a Terminate line that ends it politely and a
// Run line that starts it again unless it runs, both checked and commented. It saves nothing.
class AutoAdd : public AutoAddRunning {
    Q_DECLARE_TR_FUNCTIONS(AutoAdd)
public:
    // The picker keeps the snapshot's rows and decides whether window titles count.
    AutoAdd(ProcessPicker& picker, const ProcessSnapshot& snapshot);
    ~AutoAdd() override;

    // Asks first; adds; then tells what was added, or that nothing was.
    void run(const AutoAddLists& lists) override;

    static QString nothingFound();

private:
    ProcessPicker& m_picker;
    const ProcessSnapshot& m_snapshot;
    std::unique_ptr<AutoAddConfirmation> m_confirmation;
    std::unique_ptr<AutoAddResult> m_result;
};

} // namespace swivelton
