/*
 * Passes a message to the answerer when one is set, and otherwise shows it in a modal box that
 * holds up the caller until the user closes it.
 */
#include "uninstall/message_box.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace swivelton::uninstall {

std::function<void(const QString&)> MessageBox::s_answerer;

void MessageBox::show(QWidget* parent, const QString& text) {
    if (s_answerer) {
        s_answerer(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

void MessageBox::setAnswerer(std::function<void(const QString&)> answer) {
    s_answerer = std::move(answer);
}

} // namespace swivelton::uninstall
