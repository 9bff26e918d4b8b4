#pragma once

#include <QPalette>
#include <QRect>
#include <QString>

class QPlainTextEdit;
class QWidget;

namespace swivelton {

// The text area of a notice: read-only, borderless, on the given background colour of the window's palette.
QPlainTextEdit* NoticeTextArea(QWidget* parent, const QString& objectName, const QRect& geometry,
                               QPalette::ColorRole background = QPalette::Window);

} // namespace swivelton
