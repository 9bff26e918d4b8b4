#include "gui/shell/attention_dialog.h"

#include "gui/common/message_box.h"
#include "gui/common/notice_text.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace swivelton {

AttentionDialog::AttentionDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      Memo1(NoticeTextArea(this, QStringLiteral("Memo1"), QRect(8, 16, 265, 119), QPalette::Button)),
      BitBtn1(new QPushButton(QStringLiteral("OK"), this)) {
    setObjectName(QStringLiteral("AttentionDialog"));
    setWindowTitle(QStringLiteral("Attention"));
    setFixedSize(291, 198);
    setModal(true);

    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(103, 145, 75, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void AttentionDialog::ShowAttention(const QString& text) {
    Memo1->setPlainText(text);
    if (MessageBox::takeAnswerInAdvance(text))
        return;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    exec();
}

QString AttentionDialog::text() const {
    return Memo1->toPlainText();
}

} // namespace swivelton
