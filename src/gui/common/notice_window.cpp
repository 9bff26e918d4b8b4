/*
 * Runs a modal dialog whose result code is the answer itself: a click passes the button's answer
 * to done, and showAndWait turns what exec returns back into it. The answer buttons must be
 * connected before showAndWait is called. The window is sized only once it is certain to open,
 * after both checks with MessageBox.
 */
#include "gui/common/notice_window.h"

#include "gui/common/keyboard_access.h"

#include "gui/common/message_box.h"
#include "gui/common/notice_text.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

namespace swivelton {

NoticeWindow::NoticeWindow(QWidget* parent, const QSize& designSize, Qt::WindowFlags flags, Sizing sizing)
    : QDialog(parent, Qt::Dialog | flags), m_designSize(designSize), m_sizing(sizing) {}

void NoticeWindow::setAnswerButton(QAbstractButton* button, QMessageBox::StandardButton answer) {
    useStandardCaption(button, static_cast<QDialogButtonBox::StandardButton>(answer));
    connect(button, &QAbstractButton::clicked, this, [this, answer] { done(answer); });
}

void NoticeWindow::setAnswerButtons(QDialogButtonBox* buttons) {
    for (QAbstractButton* button : buttons->buttons()) {
        // The cast holds because Qt gives both StandardButton enums the same values.
        const auto answer = static_cast<QMessageBox::StandardButton>(buttons->standardButton(button));
        if (answer == QMessageBox::Ok)
            button->setObjectName(QStringLiteral("okButton"));
        else if (answer == QMessageBox::Cancel)
            button->setObjectName(QStringLiteral("cancelButton"));
        setAnswerButton(button, answer);
    }
}

QMessageBox::StandardButton NoticeWindow::showAndWait(const QString& text, QWidget* focus) {
    if (const auto answer = MessageBox::takeAnswerInAdvance(*this, text))
        return *answer;
    if (MessageBox::toStandardErrorInstead(text))
        return QMessageBox::Cancel;
    if (m_sizing == Sizing::Fixed)
        sizeAndCentre(*this, m_designSize);
    else
        fitResizable();
    if (focus)
        focus->setFocus();
    const int result = exec();
    // Rejected is 0, the code Esc gives. NoButton is 0 too, so a button with that answer would
    // read as Cancel.
    return result == QDialog::Rejected ? QMessageBox::Cancel : static_cast<QMessageBox::StandardButton>(result);
}

// Tall enough to show the whole wrapped text at the width it has, and never larger than the screen.
void NoticeWindow::fitResizable() {
    // Brings the layout up to date with the current text before its hints are asked for.
    layout()->activate();
    QSize size = (m_shownBefore ? this->size() : m_designSize).expandedTo(minimumSizeHint());
    m_shownBefore = true;
    if (layout()->hasHeightForWidth())
        size.setHeight(qMax(size.height(), layout()->totalHeightForWidth(size.width())));
    // Bounded last, so the screen's limit wins over the height the text needs.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
}

} // namespace swivelton
