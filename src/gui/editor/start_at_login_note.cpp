#include "gui/editor/start_at_login_note.h"

#include "gui/common/message_box.h"
#include "gui/common/notice_text.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace swivelton {

StartAtLoginNote::StartAtLoginNote(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      preregistry(NoticeTextArea(this, QStringLiteral("preregistry"), QRect(8, 8, 513, 136))) {
    setObjectName(QStringLiteral("StartAtLoginNote"));
    setWindowTitle(QStringLiteral("Note"));
    setFixedSize(529, 188);
    preregistry->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setGeometry(180, 154, 75, 25);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    cancel->setGeometry(274, 154, 75, 25);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The entry is a desktop entry in the autostart folder on this system; the note says so and names the file.
QString StartAtLoginNote::text(const QString& location) {
    return QStringLiteral("Because you have checked the \"Start with Windows\" box for this configuration, Swivelton "
                          "needs to \n"
                          "insert an entry into your autostart folder.\n"
                          "\n"
                          "The inserted entry will be at %1\n"
                          "\n"
                          "Afterwards, Swivelton will load this configuration file each time windows starts.\n"
                          "\n"
                          "You can always remove the registry key by unchecking the \"Start with WIndows\" box and "
                          "re-saving this file.")
        .arg(location);
}

bool StartAtLoginNote::confirmNewStartEntry(const std::string& location) {
    const QString note = text(QString::fromStdString(location));
    preregistry->setPlainText(note);
    if (const auto answer = MessageBox::takeAnswerInAdvance(note))
        return *answer == QMessageBox::Ok;
    return exec() == QDialog::Accepted;
}

} // namespace swivelton
