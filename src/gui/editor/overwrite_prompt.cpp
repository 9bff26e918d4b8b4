#include "gui/editor/overwrite_prompt.h"

#include "gui/common/message_box.h"
#include "ui_overwrite_prompt.h"

#include <QScreen>

namespace swivelton {

namespace {

constexpr QSize DesignSize(196, 98);
// What the frame of a dialog adds to its contents on the desktop that size was designed for.
constexpr QSize FrameSize(6, 25);

} // namespace

OverwritePrompt::OverwritePrompt(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_ui(std::make_unique<Ui::OverwritePrompt>()) {
    m_ui->setupUi(this);
    // The question stands out at half as large again as the window's font.
    QFont font = m_ui->questionText->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    m_ui->questionText->setFont(font);
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize((DesignSize - FrameSize).expandedTo(sizeHint()));
}

OverwritePrompt::~OverwritePrompt() = default;

QString OverwritePrompt::text() const {
    return m_ui->questionText->text();
}

bool OverwritePrompt::confirmOverwrite() {
    if (const auto answer = MessageBox::takeAnswerInAdvance(text()))
        return *answer == QMessageBox::Ok;
    // Centred on the desktop, whatever window asked.
    const QRect area = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
    move(area.center() - QPoint((width() + FrameSize.width()) / 2, (height() + FrameSize.height()) / 2));
    m_ui->okButton->setFocus();
    return exec() == QDialog::Accepted;
}

} // namespace swivelton
