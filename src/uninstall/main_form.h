#pragma once

#include "uninstall/helper_mode.h"

#include <QDialog>

#include <string>

class QPlainTextEdit;
class QPushButton;

namespace swivelton::uninstall {

// The uninstall question, shown modally. Either button runs its handler and then ends the question.
class TMainForm : public QDialog {
    Q_OBJECT
public:
    // programFolder: where "kill" deletes swivelton.
    TMainForm(HelperMode mode, std::string programFolder, QWidget* parent = nullptr);

public slots:
    // "Completely Remove": the optional deletion, the registry clean-up and the confirmation.
    void Uninstall();
    // "Don't Remove": the optional deletion only.
    void Cancel();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn1;
    HelperMode m_mode;
    std::string m_programFolder;
};

} // namespace swivelton::uninstall
