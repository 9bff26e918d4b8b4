#pragma once

#include "gui/common/notice_window.h"

#include <memory>

namespace Ui {
class AutoAddAdvert;
}

namespace swivelton {

// Shown once to a new user after the welcome: where to start, and what AutoAdd can do.
class AutoAddAdvert : public NoticeWindow {
    Q_OBJECT
public:
    explicit AutoAddAdvert(QWidget* parent = nullptr);
    ~AutoAddAdvert() override;

    // Shows the window modally until OK.
    void showAdvert();

    static QString greeting();
    static QString feature();

private:
    std::unique_ptr<Ui::AutoAddAdvert> m_ui;
};

} // namespace swivelton
