#include "gui/editor/select_first_notice.h"

#include "gui/common/message_box.h"
#include "ui_select_first_notice.h"

#include <QScreen>

namespace swivelton {

namespace {

constexpr QSize DesignSize(227, 102);
// What the frame of a dialog adds to its contents on the desktop that size was designed for.
constexpr QSize FrameSize(6, 25);

} // namespace

SelectFirstNotice::SelectFirstNotice(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_ui(std::make_unique<Ui::SelectFirstNotice>()) {
    m_ui->setupUi(this);
    // The notice stands out at half as large again as the window's font.
    QFont font = m_ui->noticeText->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    m_ui->noticeText->setFont(font);
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize((DesignSize - FrameSize).expandedTo(sizeHint()));
}

SelectFirstNotice::~SelectFirstNotice() = default;

QString SelectFirstNotice::text() const {
    return m_ui->noticeText->text();
}

void SelectFirstNotice::showNotice() {
    if (MessageBox::takeAnswerInAdvance(text()))
        return;
    // Centred on the desktop, whatever window asked.
    const QRect area = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
    move(area.center() - QPoint((width() + FrameSize.width()) / 2, (height() + FrameSize.height()) / 2));
    m_ui->okButton->setFocus();
    exec();
}

} // namespace swivelton
