#pragma once

#include "config/start_at_login.h"
#include "gui/common/help_topics.h"
#include "gui/editor/auto_add.h"
#include "gui/editor/browse_kill_window.h"
#include "gui/editor/process_picker.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace swivelton {

class HelpWindow;
class StartAtLoginNote;

// A window built the first time it is needed and kept from then on, so that start-up builds only what it shows.
template <typename T> class OnDemand {
public:
    explicit OnDemand(std::function<std::unique_ptr<T>()> make) : m_make(std::move(make)) {}

    T& get() {
        if (!m_object)
            m_object = m_make();
        return *m_object;
    }
    T* operator->() { return &get(); }
    // Null until built.
    T* built() const { return m_object.get(); }

private:
    std::function<std::unique_ptr<T>()> m_make;
    std::unique_ptr<T> m_object;
};

// The help window, built when a page is first opened; whether help is there needs no window.
class OnDemandHelp : public HelpTopics {
public:
    explicit OnDemandHelp(const QString& dataFolder);
    ~OnDemandHelp() override;

    bool available() const override;
    void openTopic(int contextNumber) override;
    void openContents() override;

private:
    QString m_dataFolder;
    OnDemand<HelpWindow> m_window;
};

// The note on a new start entry, built when first shown.
class OnDemandStartNote : public StartEntryNote {
public:
    OnDemandStartNote();
    ~OnDemandStartNote() override;

    bool confirmNewStartEntry(const std::string& location) override;

private:
    OnDemand<StartAtLoginNote> m_note;
};

class OnDemandPicker : public OnDemand<ProcessPicker>, public ProcessPicking {
public:
    using OnDemand::OnDemand;
    std::optional<std::string> pickEntryText(bool refreshFirst) override { return get().pickEntryText(refreshFirst); }
};

class OnDemandAutoAdd : public OnDemand<AutoAdd>, public AutoAddRunning {
public:
    using OnDemand::OnDemand;
    void run(QWidget* parent) override { get().run(parent); }
};

} // namespace swivelton
