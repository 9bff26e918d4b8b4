#include "gui/common/notice_text.h"

#include <QPlainTextEdit>

namespace swivelton {

QPlainTextEdit* NoticeTextArea(QWidget* parent, const QString& objectName, const QRect& geometry,
                               QPalette::ColorRole background) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(objectName);
    memo->setGeometry(geometry);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, palette.color(background));
    if (background == QPalette::ToolTipBase)
        palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
    memo->setPalette(palette);
    return memo;
}

} // namespace swivelton
