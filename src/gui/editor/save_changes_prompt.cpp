#include "gui/editor/save_changes_prompt.h"

#include "gui/common/message_box.h"
#include "ui_save_changes_prompt.h"

#include <QScreen>

namespace swivelton {

namespace {

constexpr QSize DesignSize(402, 107);
// What the frame of a dialog adds to its contents on the desktop that size was designed for.
constexpr QSize FrameSize(6, 25);
constexpr int NoAnswer = 7;
constexpr int CancelAnswer = 2;

} // namespace

SaveChangesPrompt::SaveChangesPrompt(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ui(std::make_unique<Ui::SaveChangesPrompt>()) {
    m_ui->setupUi(this);
    // The question stands out at half as large again as the window's font.
    QFont font = m_ui->questionText->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    m_ui->questionText->setFont(font);
    // No holds the focus when the question opens, yet Enter still answers Yes: the answer that drops the changes
    // takes a click or Space.
    m_ui->noButton->setAutoDefault(false);
    connect(m_ui->yesButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->noButton, &QPushButton::clicked, this, [this] { done(NoAnswer); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [this] { done(CancelAnswer); });
    setFixedSize((DesignSize - FrameSize).expandedTo(sizeHint()));
}

SaveChangesPrompt::~SaveChangesPrompt() = default;

QString SaveChangesPrompt::text() const {
    return m_ui->questionText->text();
}

SaveChangesPrompt::Answer SaveChangesPrompt::ask() {
    if (const auto answer = MessageBox::takeAnswerInAdvance(text())) {
        if (*answer == QMessageBox::Yes)
            return Answer::Yes;
        return *answer == QMessageBox::No ? Answer::No : Answer::Cancel;
    }
    // Centred on the desktop, whatever window asked.
    const QRect area = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
    move(area.center() - QPoint((width() + FrameSize.width()) / 2, (height() + FrameSize.height()) / 2));
    m_ui->noButton->setFocus();
    switch (exec()) {
    case QDialog::Accepted:
        return Answer::Yes;
    case NoAnswer:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

} // namespace swivelton
