#pragma once

#include "gui/common/notice_window.h"

#include <memory>

namespace Ui {
class OverwritePrompt;
}

namespace swivelton {

// Asks before Save As writes over a file that exists.
class OverwritePrompt : public NoticeWindow {
    Q_OBJECT
public:
    explicit OverwritePrompt(QWidget* parent = nullptr);
    ~OverwritePrompt() override;

    // True when the file may be overwritten (OK); Cancel and Esc answer false.
    bool confirmOverwrite();

    QString text() const;

private:
    std::unique_ptr<Ui::OverwritePrompt> m_ui;
};

} // namespace swivelton
