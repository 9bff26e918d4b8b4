/*
 * Runs the program's modal boxes through three stages: once modal boxes have ended, the text goes
 * to standard error; otherwise a queued answer may act on the unshown box; otherwise the box is
 * shown and waits for the user. The queue, the record of answered texts and the ended flag are
 * static, so all callers share them.
 */
#include "gui/common/message_box.h"

#include "gui/common/core_error_text.h"

#include <QCoreApplication>

#include <iostream>

namespace swivelton {

QList<MessageBox::Queued> MessageBox::s_answers;
QStringList MessageBox::s_answeredTexts;

QMessageBox::StandardButton MessageBox::show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton, const QString& caption) {
    if (toStandardErrorInstead(text))
        return QMessageBox::NoButton;
    QMessageBox box(icon, caption.isEmpty() ? QCoreApplication::translate("MessageBox", "Swivelton") : caption, text,
                    buttons, parent);
    if (const auto answer = takeAnswerInAdvance(box, text))
        return *answer;
    box.setDefaultButton(defaultButton);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

std::optional<QMessageBox::StandardButton> MessageBox::takeAnswerInAdvance(QWidget& window, const QString& text) {
    if (s_answers.isEmpty())
        return std::nullopt;
    // Only the front answer is looked at. If it is meant for another type of window it stays
    // queued, and so do those behind it.
    if (const QMetaObject* wanted = s_answers.constFirst().window; wanted && !window.metaObject()->inherits(wanted))
        return std::nullopt;
    if (!text.isEmpty())
        s_answeredTexts << text;
    // Taken off the queue before it runs, so an answer that opens another window meets the next
    // one.
    return s_answers.takeFirst().act(window);
}

void MessageBox::endModalBoxes() {
    s_modalEnded = true;
}

bool MessageBox::toStandardErrorInstead(const QString& text) {
    if (s_modalEnded && !text.isEmpty())
        std::cerr << "swivelton: " << text.toStdString() << '\n';
    // An empty text prints nothing, but the caller is still told not to show its window.
    return s_modalEnded;
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton answer) {
    s_answers << Queued{nullptr, [answer](QWidget&) { return answer; }};
}

void MessageBox::setNextAnswer(Answer answer) {
    s_answers << Queued{nullptr, std::move(answer)};
}

QStringList MessageBox::takeAnsweredTexts() {
    QStringList texts;
    texts.swap(s_answeredTexts);
    return texts;
}

void MessageBoxSink::showMessage(const CoreError& error) {
    MessageBox::show(nullptr, QMessageBox::Warning, coreErrorText(error));
}

} // namespace swivelton
