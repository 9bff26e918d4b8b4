#pragma once

#include "gui/common/notice_window.h"

#include <memory>

namespace Ui {
class EmptyListsNotice;
}

namespace swivelton {

// The notice that neither list has a line to toggle, with a word on how the tray icon is used.
class EmptyListsNotice : public NoticeWindow {
    Q_OBJECT
public:
    explicit EmptyListsNotice(QWidget* parent = nullptr);
    ~EmptyListsNotice() override;

    // Shows the notice modally until OK.
    void showNotice();

    // The notice as written, one line per line of the text area's design.
    static QString text();

private:
    std::unique_ptr<Ui::EmptyListsNotice> m_ui;
};

} // namespace swivelton
