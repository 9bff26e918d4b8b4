#pragma once

#include "gui/common/notice_window.h"

#include <QString>

#include <memory>

namespace Ui {
class WelcomeWindow;
}

namespace swivelton {

// The welcome shown once, on the first run of the program: what the tray toggle does and what to expect.
class WelcomeWindow : public NoticeWindow {
    Q_OBJECT
public:
    explicit WelcomeWindow(QWidget* parent = nullptr);
    ~WelcomeWindow() override;

    // Shows the welcome modally until OK; a test that answered it in advance gets the text recorded instead.
    void present();

    // The whole welcome as one text: heading, the line under it and the paragraphs, each paragraph on one line.
    static QString text();
    static QString heading();
    static QString readThisOnce();
    static QString paragraphs();

private:
    std::unique_ptr<Ui::WelcomeWindow> m_ui;
};

} // namespace swivelton
