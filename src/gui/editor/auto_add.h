#pragma once

#include <QCoreApplication>

#include <memory>

class QWidget;

namespace swivelton {

class AutoAddConfirmation;
class AutoAddResult;
class ConfigDocument;
class ProcessPicker;
class ProcessSnapshot;

// Running AutoAdd over the configuration's lists; its windows open over parent.
class AutoAddRunning {
public:
    virtual ~AutoAddRunning() = default;
    virtual void run(QWidget* parent) = 0;
};

// Adds every running program that no list names yet to both lists of the configuration: a Terminate line that ends
// it politely and a Run line that starts it again unless it runs, both checked and commented. It saves nothing.
class AutoAdd : public AutoAddRunning {
    Q_DECLARE_TR_FUNCTIONS(AutoAdd)
public:
    // The picker keeps the snapshot's rows and decides whether window titles count.
    AutoAdd(ProcessPicker& picker, const ProcessSnapshot& snapshot, ConfigDocument& document);
    ~AutoAdd() override;

    // Asks first; adds; then tells what was added, or that nothing was.
    void run(QWidget* parent) override;

    static QString nothingFound();

private:
    ProcessPicker& m_picker;
    const ProcessSnapshot& m_snapshot;
    ConfigDocument& m_document;
    std::unique_ptr<AutoAddConfirmation> m_confirmation;
    std::unique_ptr<AutoAddResult> m_result;
};

} // namespace swivelton
