/*
 * Builds the uninstall question in code and ties each button to a handler that does the work
 * before the dialog closes. In UninstallAndDelete mode both handlers start by deleting the
 * program; Uninstall goes on to the registry settings and reports the outcome. Esc takes the same
 * path as the keep button, so the mode's deletion also happens then.
 */
#include "uninstall/main_form.h"

#include "uninstall/message_box.h"
#include "uninstall/program_file.h"
#include "uninstall/registry_cleanup.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace swivelton::uninstall {

namespace {

const QStringList MemoLines = {
    QStringLiteral("IMPORTANT: Before uninstallation of Swivelton completes, please take "),
    QStringLiteral("the time now to look in the system tray and shut down any copies of "),
    QStringLiteral("Swivelton that are currently running.  If you do not, some files will not be "),
    QStringLiteral("removed."),
    QString(),
    QStringLiteral("If you are planning to upgrade to a new version of Swivelton and want to "),
    QStringLiteral("preserve your Swivelton settings, click on \"Don't Remove....\", otherwise "),
    QStringLiteral("click on \"Completely Remove...\""),
};

} // namespace

TMainForm::TMainForm(HelperMode mode, std::string programFolder, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), Memo1(new QPlainTextEdit(this)),
      BitBtn2(new QPushButton(this)), BitBtn1(new QPushButton(this)), m_mode(mode),
      m_programFolder(std::move(programFolder)) {
    setObjectName(QStringLiteral("TMainForm"));
    setFixedSize(358, 201);

    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(10, 7, 339, 118);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setPlainText(MemoLines.join(QLatin1Char('\n')));
    // Base is the colour behind the text; with the Window colour there, the read-only memo blends
    // into the dialog.
    QPalette windowColoured = Memo1->palette();
    windowColoured.setColor(QPalette::Base, windowColoured.color(QPalette::Window));
    Memo1->setPalette(windowColoured);

    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(49, 138, 261, 25);
    BitBtn2->setText(QStringLiteral("Don't Remove Swivelton Resgitry Settings"));
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // The handler runs while the dialog is still open; reject() then ends it with the Rejected
    // result.
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        Cancel();
        reject();
    });

    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(49, 171, 261, 25);
    BitBtn1->setText(QStringLiteral("Completely Remove Swivelton Registry Settings"));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        Uninstall();
        accept();
    });

    // Tab goes from BitBtn1 to BitBtn2 to Memo1, the reverse of the order in which they were
    // created.
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, Memo1);
    BitBtn1->setFocus();
}

void TMainForm::Uninstall() {
    // Starts true so that a run without deletion can still confirm. A failed deletion does not
    // stop the registry clean-up, but either failure holds back the closing message.
    bool confirm = true;
    if (m_mode == HelperMode::UninstallAndDelete)
        confirm = DeleteInstalledProgram(m_programFolder);
    if (!RemoveRegistrySettings(ConfigHome())) {
        MessageBox::show(this, QStringLiteral("Error accessing registry."));
        confirm = false;
    }
    if (confirm)
        MessageBox::show(this, QStringLiteral("All Swivelton regsitry keys were removed from your system."));
}

void TMainForm::Cancel() {
    if (m_mode == HelperMode::UninstallAndDelete)
        DeleteInstalledProgram(m_programFolder);
}

void TMainForm::showEvent(QShowEvent* event) {
    // rect() is relative to the dialog, so the difference of the centres is its top left corner:
    // on a 1920x1080 screen at the origin, (959, 539) minus (178, 100) gives (781, 439).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

// Esc is the cancel button's key: it runs "Don't Remove" as a click would.
void TMainForm::keyPressEvent(QKeyEvent* event) {
    // QDialog would answer Esc with reject() alone, which would skip Cancel() and its deletion.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        BitBtn2->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace swivelton::uninstall
