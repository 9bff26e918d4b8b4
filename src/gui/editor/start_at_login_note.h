#pragma once

#include "config/start_at_login.h"

#include "gui/common/notice_window.h"

#include <memory>

namespace Ui {
class StartAtLoginNote;
}

namespace swivelton {

// The note shown before a configuration file is first set to start at login: where the entry goes and how to
// remove it. OK lets the entry be written; Cancel skips it.
class StartAtLoginNote : public NoticeWindow, public StartEntryNote {
    Q_OBJECT
public:
    explicit StartAtLoginNote(QWidget* parent = nullptr);
    ~StartAtLoginNote() override;

    bool confirmNewStartEntry(const std::string& location) override;

    // The note as written, one line per line of the text area's design.
    static QString text(const QString& location);

private:
    std::unique_ptr<Ui::StartAtLoginNote> m_ui;
};

} // namespace swivelton
