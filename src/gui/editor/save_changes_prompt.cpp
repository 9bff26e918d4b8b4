#include "gui/editor/save_changes_prompt.h"

#include "gui/common/notice_text.h"
#include "ui_save_changes_prompt.h"

namespace swivelton {

// The size of a 402 x 107 window without its frame.
SaveChangesPrompt::SaveChangesPrompt(QWidget* parent)
    : NoticeWindow(parent, QSize(396, 82), NoSystemButtons), m_ui(std::make_unique<Ui::SaveChangesPrompt>()) {
    m_ui->setupUi(this);
    // The question stands out at half as large again as the window's font.
    m_ui->questionText->setFont(scaledFont(m_ui->questionText->font(), 1.5));
    // No holds the focus when the question opens, yet Enter still answers Yes: the answer that drops the changes
    // takes a click or Space.
    m_ui->noButton->setAutoDefault(false);
    setAnswerButton(m_ui->yesButton, QMessageBox::Yes);
    setAnswerButton(m_ui->noButton, QMessageBox::No);
    setAnswerButton(m_ui->cancelButton, QMessageBox::Cancel);
}

SaveChangesPrompt::~SaveChangesPrompt() = default;

QString SaveChangesPrompt::text() const {
    return m_ui->questionText->text();
}

SaveChangesPrompt::Answer SaveChangesPrompt::ask() {
    switch (showAndWait(text(), m_ui->noButton)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

} // namespace swivelton
