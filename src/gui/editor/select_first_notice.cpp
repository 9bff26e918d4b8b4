#include "gui/editor/select_first_notice.h"

#include "gui/common/notice_text.h"
#include "ui_select_first_notice.h"

namespace swivelton {

// The size of a 227 x 102 window without its frame.
SelectFirstNotice::SelectFirstNotice(QWidget* parent)
    : NoticeWindow(parent, QSize(221, 77)), m_ui(std::make_unique<Ui::SelectFirstNotice>()) {
    m_ui->setupUi(this);
    // The notice stands out at half as large again as the window's font.
    m_ui->noticeText->setFont(scaledFont(m_ui->noticeText->font(), 1.5));
    setAnswerButton(m_ui->okButton, QMessageBox::Ok);
}

SelectFirstNotice::~SelectFirstNotice() = default;

QString SelectFirstNotice::text() const {
    return m_ui->noticeText->text();
}

void SelectFirstNotice::showNotice() {
    showAndWait(text(), m_ui->okButton);
}

} // namespace swivelton
