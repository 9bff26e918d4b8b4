#pragma once

#include "gui/common/notice_window.h"

#include <memory>

namespace Ui {
class SelectFirstNotice;
}

namespace swivelton {

// Tells that a list command needs a selected line first.
class SelectFirstNotice : public NoticeWindow {
    Q_OBJECT
public:
    explicit SelectFirstNotice(QWidget* parent = nullptr);
    ~SelectFirstNotice() override;

    // Shows the notice modally until OK.
    void showNotice();

    QString text() const;

private:
    std::unique_ptr<Ui::SelectFirstNotice> m_ui;
};

} // namespace swivelton
