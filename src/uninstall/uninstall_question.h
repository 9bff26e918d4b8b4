#pragma once

#include "uninstall/helper_mode.h"

#include <QDialog>

#include <memory>
#include <string>

namespace swivelton::uninstall {

namespace Ui {
class UninstallQuestion;
}

// The uninstall question, shown modally. Either button runs its handler and then ends the question.
class UninstallQuestion : public QDialog {
    Q_OBJECT
public:
    // programFolder: where "kill" deletes swivelton.
    UninstallQuestion(HelperMode mode, std::string programFolder, QWidget* parent = nullptr);
    ~UninstallQuestion() override;

public slots:
    // "Completely Remove": the optional deletion, the registry clean-up and the confirmation.
    void uninstall();
    // "Don't Remove": the optional deletion only.
    void cancel();

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::UninstallQuestion> m_ui;
    HelperMode m_mode;
    std::string m_programFolder;
};

} // namespace swivelton::uninstall
