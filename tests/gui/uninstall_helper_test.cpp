#include "uninstall/form1.h"
#include "uninstall/helper_mode.h"
#include "uninstall/main_form.h"
#include "uninstall/message_box.h"
#include "uninstall_sandbox.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace swivelton::uninstall;
using namespace swivelton::uninstall::testing;

namespace {

const QString StorePath = QStringLiteral("config/swivelton/registry.reg");
const QString AutostartEntry = QStringLiteral("config/autostart/Swivelton1.desktop");
const QString InstalledProgram = QStringLiteral("bin/swivelton");
const QString UpgradedProgram = QStringLiteral("work/swivelton");
const QByteArray Store = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n\"LastFile\"=\"\"\n";
const QByteArray CleanedStore = "REGEDIT4\n\n";
const QString Confirmation = QStringLiteral("All Swivelton regsitry keys were removed from your system.");
const QString InstalledPrompt = QStringLiteral("IMPORTANT: File swivelton could not be deleted - is it running in "
                                               "system tray? Close it now, then click OK to try again.");
const QString UpgradePrompt =
    QStringLiteral("IMPORTANT: An existing copy of swivelton was found and could not be upgraded - is it running in "
                   "system tray? Close it now, then click OK to try again.");

enum class OnFirstPrompt { Nothing, StopTheProgram, StopAndRemoveIt };
enum class ProgramFile { Folder, LinkToFile, LinkToFolder, DanglingLink };

// Answers every message box and records its text.
class Answers {
public:
    explicit Answers(std::function<void(int count)> onAnswer = {}) {
        MessageBox::setAnswerer([this, onAnswer](const QString& text) {
            texts << text;
            if (onAnswer)
                onAnswer(texts.size());
        });
    }
    ~Answers() { MessageBox::setAnswerer({}); }
    QStringList texts;
};

void addProgramsAndSettings(const Sandbox& sandbox) {
    sandbox.write(InstalledProgram, "program");
    sandbox.write(UpgradedProgram, "program");
    sandbox.write(StorePath, Store);
    sandbox.write(AutostartEntry, "[Desktop Entry]\n");
}

} // namespace

Q_DECLARE_METATYPE(OnFirstPrompt)
Q_DECLARE_METATYPE(ProgramFile)

class UninstallHelperTest : public QObject {
    Q_OBJECT
private:
    QString m_startFolder = QDir::currentPath();

    struct Run {
        bool asked = false;
        bool ended = false;
    };

    // Shows the helper's main window as start-up does, clicks button on the question if it comes, and waits until
    // the helper has closed its main window.
    static Run runHelper(HelperMode mode, const Sandbox& sandbox, const QString& button) {
        TForm1 form1(mode, sandbox.programFolder());
        Run run;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (!run.asked && form1.MainForm()->isVisible()) {
                run.asked = true;
                form1.MainForm()->findChild<QPushButton*>(button)->click();
            }
        });
        answer.start(10);
        form1.show();
        run.ended = QTest::qWaitFor([&] { return !form1.isVisible(); }, 10000);
        return run;
    }

    // A copy of sleep named swivelton, running; the test ends it.
    static bool startCopyOfSleep(const Sandbox& sandbox, const QString& relative, QProcess& process) {
        QFile::remove(sandbox.path(relative));
        if (!QFile::copy(QStringLiteral("/bin/sleep"), sandbox.path(relative)))
            return false;
        process.start(sandbox.path(relative), {QStringLiteral("300")});
        return process.waitForStarted();
    }

private slots:
    void cleanup() { QDir::setCurrent(m_startFolder); }

    void argumentTextIsTheWholeCommandLine() {
        const char* const none[] = {"helper"};
        const char* const two[] = {"helper", "kill", "now"};
        const char* const blank[] = {"helper", "a b", ""};
        QCOMPARE(ArgumentText(1, none), QString());
        QCOMPARE(ArgumentText(3, two), QStringLiteral("kill now"));
        QCOMPARE(ArgumentText(3, blank), QStringLiteral("a b "));
    }

    void eachModeDoesItsJob_data() {
        QTest::addColumn<QString>("argumentText");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("installedDeleted");
        QTest::addColumn<bool>("upgradedDeleted");
        QTest::addColumn<bool>("cleaned");
        QTest::addColumn<QStringList>("messages");
        const QString remove = QStringLiteral("BitBtn1");
        const QString keep = QStringLiteral("BitBtn2");
        QTest::newRow("unload") << "unload" << QString() << false << true << false << QStringList();
        QTest::newRow("kill, remove") << "kill" << remove << true << false << true << QStringList{Confirmation};
        QTest::newRow("kill, keep") << "kill" << keep << true << false << false << QStringList();
        QTest::newRow("empty, remove") << "" << remove << false << false << true << QStringList{Confirmation};
        QTest::newRow("empty, keep") << "" << keep << false << false << false << QStringList();
        QTest::newRow("Kill, keep") << "Kill" << keep << false << false << false << QStringList();
        QTest::newRow("UNLOAD, keep") << "UNLOAD" << keep << false << false << false << QStringList();
        QTest::newRow("kill and more, remove")
            << "kill now" << remove << false << false << true << QStringList{Confirmation};
        QTest::newRow("unload and blank, keep") << "unload " << keep << false << false << false << QStringList();
    }
    void eachModeDoesItsJob() {
        QFETCH(QString, argumentText);
        QFETCH(QString, button);
        QFETCH(bool, installedDeleted);
        QFETCH(bool, upgradedDeleted);
        QFETCH(bool, cleaned);
        QFETCH(QStringList, messages);
        Sandbox sandbox;
        addProgramsAndSettings(sandbox);
        QDir::setCurrent(sandbox.path(QStringLiteral("work")));
        const Answers answers;

        const Run run = runHelper(ModeOf(argumentText), sandbox, button);
        QVERIFY(run.ended);
        QCOMPARE(run.asked, !button.isEmpty());
        QCOMPARE(answers.texts, messages);
        QCOMPARE(sandbox.has(InstalledProgram), !installedDeleted);
        QCOMPARE(sandbox.has(UpgradedProgram), !upgradedDeleted);
        QCOMPARE(sandbox.read(StorePath), cleaned ? CleanedStore : Store);
        QCOMPARE(sandbox.has(AutostartEntry), !cleaned);
    }

    void unloadWithoutAProgramEndsSilently() {
        Sandbox sandbox;
        QDir::setCurrent(sandbox.path(QStringLiteral("work")));
        const Answers answers;
        const Run run = runHelper(HelperMode::Upgrade, sandbox, {});
        QVERIFY(run.ended);
        QVERIFY(!run.asked);
        QVERIFY(answers.texts.isEmpty());
    }

    void windowsLookAsDesigned() {
        const Sandbox sandbox;
        TForm1 form1(HelperMode::Uninstall, sandbox.programFolder());
        QCOMPARE(form1.windowTitle(), QStringLiteral("Swivelton Installation Helper"));
        QVERIFY(form1.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(form1.geometry(), QRect(541, 1026, 201, 31));
        const auto* label = form1.findChild<QLabel*>(QStringLiteral("Label1"));
        QCOMPARE(label->text(), QStringLiteral("Running Swivelton Installation Helper..."));
        QCOMPARE(label->pos(), QPoint(14, 8));

        TMainForm* question = form1.MainForm();
        QCOMPARE(question->windowTitle(), QString());
        QCOMPARE(question->size(), QSize(358, 201));
        QVERIFY(question->windowFlags().testFlag(Qt::Tool));
        QVERIFY(!question->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        const auto* memo = question->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->geometry(), QRect(10, 7, 339, 118));
        QCOMPARE(memo->toPlainText().split(QLatin1Char('\n')),
                 (QStringList{
                     QStringLiteral("IMPORTANT: Before uninstallation of Swivelton completes, please take "),
                     QStringLiteral("the time now to look in the system tray and shut down any copies of "),
                     QStringLiteral("Swivelton that are currently running.  If you do not, some files will not be "),
                     QStringLiteral("removed."),
                     QString(),
                     QStringLiteral("If you are planning to upgrade to a new version of Swivelton and want to "),
                     QStringLiteral("preserve your Swivelton settings, click on \"Don't Remove....\", otherwise "),
                     QStringLiteral("click on \"Completely Remove...\""),
                 }));
        const auto* keep = question->findChild<QPushButton*>(QStringLiteral("BitBtn2"));
        const auto* remove = question->findChild<QPushButton*>(QStringLiteral("BitBtn1"));
        QCOMPARE(keep->text(), QStringLiteral("Don't Remove Swivelton Resgitry Settings"));
        QCOMPARE(keep->geometry(), QRect(49, 138, 261, 25));
        QCOMPARE(remove->text(), QStringLiteral("Completely Remove Swivelton Registry Settings"));
        QCOMPARE(remove->geometry(), QRect(49, 171, 261, 25));
        QVERIFY(remove->isDefault());
        QCOMPARE(remove->nextInFocusChain(), keep);
    }

    // Esc answers as "Don't Remove", Enter as "Completely Remove"; both delete in "kill" mode.
    void keysAnswerTheQuestion_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("cleaned");
        QTest::addColumn<int>("result");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << false << int(QDialog::Rejected);
        QTest::newRow("Enter") << int(Qt::Key_Return) << true << int(QDialog::Accepted);
    }
    void keysAnswerTheQuestion() {
        QFETCH(int, key);
        QFETCH(bool, cleaned);
        QFETCH(int, result);
        Sandbox sandbox;
        addProgramsAndSettings(sandbox);
        const Answers answers;
        TMainForm question(HelperMode::UninstallAndDelete, sandbox.programFolder());
        question.show();
        QVERIFY(QTest::qWaitForWindowExposed(&question));
        QTest::keyClick(&question, Qt::Key(key));

        QVERIFY(!question.isVisible());
        QCOMPARE(question.result(), result);
        QVERIFY(!sandbox.has(InstalledProgram));
        QCOMPARE(sandbox.read(StorePath), cleaned ? CleanedStore : Store);
        QCOMPARE(answers.texts, cleaned ? QStringList{Confirmation} : QStringList());
    }

    void aRunningProgramGetsFiveAttempts_data() {
        QTest::addColumn<bool>("upgrade");
        QTest::addColumn<OnFirstPrompt>("onFirstPrompt");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QStringList>("messages");
        const QStringList fivePrompts(5, InstalledPrompt);
        QTest::newRow("kill, kept running") << false << OnFirstPrompt::Nothing << false << fivePrompts;
        QTest::newRow("kill, closed") << false << OnFirstPrompt::StopTheProgram << true
                                      << QStringList{InstalledPrompt, Confirmation};
        // Gone before the next attempt: the failed attempt stands, so no confirmation.
        QTest::newRow("kill, closed and removed")
            << false << OnFirstPrompt::StopAndRemoveIt << true << QStringList{InstalledPrompt};
        QTest::newRow("unload, kept running")
            << true << OnFirstPrompt::Nothing << false << QStringList(5, UpgradePrompt);
        QTest::newRow("unload, closed") << true << OnFirstPrompt::StopTheProgram << true << QStringList{UpgradePrompt};
    }
    void aRunningProgramGetsFiveAttempts() {
        QFETCH(bool, upgrade);
        QFETCH(OnFirstPrompt, onFirstPrompt);
        QFETCH(bool, deleted);
        QFETCH(QStringList, messages);
        Sandbox sandbox;
        addProgramsAndSettings(sandbox);
        const QString program = upgrade ? UpgradedProgram : InstalledProgram;
        QProcess running;
        QVERIFY(startCopyOfSleep(sandbox, program, running));
        QDir::setCurrent(sandbox.path(QStringLiteral("work")));
        const Answers answers([&](int count) {
            if (count != 1 || onFirstPrompt == OnFirstPrompt::Nothing)
                return;
            running.kill();
            running.waitForFinished();
            if (onFirstPrompt == OnFirstPrompt::StopAndRemoveIt)
                QFile::remove(sandbox.path(program));
        });

        if (upgrade)
            QVERIFY(runHelper(HelperMode::Upgrade, sandbox, {}).ended);
        else
            TMainForm(HelperMode::UninstallAndDelete, sandbox.programFolder()).Uninstall();

        QCOMPARE(answers.texts, messages);
        QCOMPARE(sandbox.has(program), !deleted);
        // The clean-up runs whatever became of the program.
        QCOMPARE(sandbox.read(StorePath), upgrade ? Store : CleanedStore);
    }

    // Only a file or a link of that name is the program; a link goes, never what it points to.
    void aProgramNameThatIsNoPlainFile_data() {
        QTest::addColumn<ProgramFile>("kind");
        QTest::newRow("folder") << ProgramFile::Folder;
        QTest::newRow("link to a file") << ProgramFile::LinkToFile;
        QTest::newRow("link to a folder") << ProgramFile::LinkToFolder;
        QTest::newRow("dangling link") << ProgramFile::DanglingLink;
    }
    void aProgramNameThatIsNoPlainFile() {
        QFETCH(ProgramFile, kind);
        Sandbox sandbox;
        sandbox.write(QStringLiteral("elsewhere/file"), "kept");
        const QString elsewhere = sandbox.path(QStringLiteral("elsewhere"));
        const QString program = sandbox.path(InstalledProgram);
        switch (kind) {
        case ProgramFile::Folder:
            sandbox.write(InstalledProgram + QStringLiteral("/inside"), "kept");
            break;
        case ProgramFile::LinkToFile:
            QFile::link(elsewhere + QStringLiteral("/file"), program);
            break;
        case ProgramFile::LinkToFolder:
            QFile::link(elsewhere, program);
            break;
        case ProgramFile::DanglingLink:
            QFile::link(elsewhere + QStringLiteral("/none"), program);
            break;
        }
        const Answers answers;

        TMainForm(HelperMode::UninstallAndDelete, sandbox.programFolder()).Cancel();
        QVERIFY(answers.texts.isEmpty());
        QCOMPARE(sandbox.has(InstalledProgram), kind == ProgramFile::Folder);
        QCOMPARE(sandbox.read(QStringLiteral("elsewhere/file")), QByteArray("kept"));
        if (kind == ProgramFile::Folder)
            QCOMPARE(sandbox.read(InstalledProgram + QStringLiteral("/inside")), QByteArray("kept"));
    }
};

QTEST_MAIN(UninstallHelperTest)
#include "uninstall_helper_test.moc"
