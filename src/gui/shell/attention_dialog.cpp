#include "gui/shell/attention_dialog.h"

#include "gui/common/notice_text.h"
#include "ui_attention_dialog.h"

#include <QPushButton>

namespace swivelton {

AttentionDialog::AttentionDialog(QWidget* parent) : NoticeWindow(parent, QSize(291, 198)) {
    // Set here rather than in the form, which is built only for the first notice.
    setWindowTitle(tr("Attention"));
}

AttentionDialog::~AttentionDialog() = default;

Ui::AttentionDialog& AttentionDialog::controls() {
    if (!m_ui) {
        m_ui = std::make_unique<Ui::AttentionDialog>();
        m_ui->setupUi(this);
        m_ui->text->setBackground(QPalette::Button);
        setAnswerButtons(m_ui->buttons);
    }
    return *m_ui;
}

void AttentionDialog::showAttention(const QString& text) {
    // The caller's line breaks are part of the message; only over-long lines wrap.
    controls().text->setPlainText(text);
    showAndWait(text, m_ui->buttons->button(QDialogButtonBox::Ok));
}

QString AttentionDialog::text() const {
    return m_ui ? m_ui->text->toPlainText() : QString();
}

} // namespace swivelton
