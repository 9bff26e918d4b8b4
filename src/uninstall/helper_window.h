#pragma once

#include "uninstall/helper_mode.h"

#include <QWidget>

#include <memory>
#include <string>

namespace swivelton::uninstall {

namespace Ui {
class HelperWindow;
}

class UninstallQuestion;

// The helper's main window, a small borderless banner; showing it does the run's one job and closing it ends the
// program.
class HelperWindow : public QWidget {
    Q_OBJECT
public:
    // programFolder: the helper's own folder, where "kill" deletes swivelton.
    HelperWindow(HelperMode mode, const std::string& programFolder, QWidget* parent = nullptr);
    ~HelperWindow() override;

    void setVisible(bool visible) override;

public slots:
    void go();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::HelperWindow> m_ui;
    HelperMode m_mode;
    // Created after this window and shown only modally.
    std::unique_ptr<UninstallQuestion> m_question;
};

} // namespace swivelton::uninstall
