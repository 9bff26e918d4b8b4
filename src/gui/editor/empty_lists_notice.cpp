#include "gui/editor/empty_lists_notice.h"

#include "gui/common/message_box.h"
#include "gui/common/notice_text.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace swivelton {

EmptyListsNotice::EmptyListsNotice(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("EmptyListsNotice"));
    setWindowTitle(QStringLiteral("Attention"));
    setFixedSize(332, 162);
    QPlainTextEdit* memo = NoticeTextArea(this, QStringLiteral("Memo1"), QRect(8, 8, 316, 110), QPalette::ToolTipBase);
    memo->setPlainText(text());
    QFont font = memo->font();
    font.setPixelSize(13);
    memo->setFont(font);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(128, 128, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString EmptyListsNotice::text() {
    return QStringLiteral("Double-click on the system tray icon to alternate \n"
                          "between running the programs and terminating the \n"
                          "processes you specify in the two boxes.\n"
                          "\n"
                          "Single-click on the system tray icon for shortcuts to \n"
                          "various options.");
}

void EmptyListsNotice::showNotice() {
    if (!MessageBox::takeAnswerInAdvance(text()))
        exec();
}

} // namespace swivelton
