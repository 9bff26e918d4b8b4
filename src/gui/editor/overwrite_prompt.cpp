#include "gui/editor/overwrite_prompt.h"

#include "gui/common/notice_text.h"
#include "ui_overwrite_prompt.h"

namespace swivelton {

// The size of a 196 x 98 window without its frame.
OverwritePrompt::OverwritePrompt(QWidget* parent)
    : NoticeWindow(parent, QSize(190, 73)), m_ui(std::make_unique<Ui::OverwritePrompt>()) {
    m_ui->setupUi(this);
    // The question stands out at half as large again as the window's font.
    m_ui->questionText->setFont(scaledFont(m_ui->questionText->font(), 1.5));
    setAnswerButton(m_ui->okButton, QMessageBox::Ok);
    setAnswerButton(m_ui->cancelButton, QMessageBox::Cancel);
}

OverwritePrompt::~OverwritePrompt() = default;

QString OverwritePrompt::text() const {
    return m_ui->questionText->text();
}

bool OverwritePrompt::confirmOverwrite() {
    return showAndWait(text(), m_ui->okButton) == QMessageBox::Ok;
}

} // namespace swivelton
