/*
 * Drives the installation helper in-process, from argument text to mode to windows, and checks
 * which programs and settings survive in a sandbox. Most cases go through runHelper(), which shows
 * the main window, answers the question by a polling timer and waits for the window to close;
 * others call the question directly. An Answers object has to be alive during a run, as it
 * collects the messages shown. Upgrade mode looks for the program in the current folder, so tests
 * switch to the sandbox's work folder first, and cleanup() switches back.
 */
#include "uninstall/helper_application.h"
#include "uninstall/helper_mode.h"
#include "uninstall/helper_window.h"
#include "uninstall/uninstall_question.h"
#include "uninstall_sandbox.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace swivelton::uninstall;
using namespace swivelton::uninstall::testing;

namespace {

// Paths here are relative to the sandbox.
const QString AutostartEntry = QStringLiteral("config/autostart/Swivelton1.desktop");
// Lies in the folder handed to the windows as the program folder; the "kill" mode deletes this
// one.
const QString InstalledProgram = QStringLiteral("bin/swivelton");
// Lies in the folder that tests make the current one; the "unload" mode deletes this one and
// leaves the installed program alone.
const QString UpgradedProgram = QStringLiteral("work/swivelton");
const QByteArray Store = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n\"LastFile\"=\"\"\n";
// Our key was all it held: the file is gone (read as empty).
const QByteArray CleanedStore;
// The prompts are compared as whole strings, so a change of wording in the helper has to be
// repeated here.
const QString InstalledPrompt = QStringLiteral("IMPORTANT: File swivelton could not be deleted - is it running in "
                                               "system tray? Close it now, then click OK to try again.");
const QString UpgradePrompt =
    QStringLiteral("IMPORTANT: An existing copy of swivelton was found and could not be upgraded - is it running in "
                   "system tray? Close it now, then click OK to try again.");

// What happens to the running program while the first prompt is open, that is, between the first
// and the second attempt to delete it.
enum class OnFirstPrompt { Nothing, StopTheProgram, StopAndRemoveIt };
// What stands under the program's name instead of a plain file.
enum class ProgramFile { Folder, LinkToFile, LinkToFolder, DanglingLink };

// Both programs are plain text that nobody runs, so the first attempt to delete them succeeds.
// Tests that need a running program replace one of them by startCopyOfSleep().
void addProgramsAndSettings(const Sandbox& sandbox) {
    sandbox.write(InstalledProgram, "program");
    sandbox.write(UpgradedProgram, "program");
    sandbox.write(StorePath, Store);
    sandbox.write(AutostartEntry, "[Desktop Entry]\n");
}

} // namespace

// Needed for the data columns of these types, and outside the unnamed namespace because the macro
// specialises a Qt template.
Q_DECLARE_METATYPE(OnFirstPrompt)
Q_DECLARE_METATYPE(ProgramFile)

class UninstallHelperTest : public QObject {
    Q_OBJECT
private:
    // Read when the test object is built, before any test has changed the current folder.
    QString m_startFolder = QDir::currentPath();

    // Tells whether the question came up, and whether the main window closed before the time
    // limit.
    struct Run {
        bool asked = false;
        bool ended = false;
    };

    // Shows the helper's main window as start-up does, lets answer end the question if it comes, and waits until
    // the helper has closed its main window.
    static Run runHelper(HelperMode mode, const Sandbox& sandbox,
                         const std::function<void(HelperWindow&, UninstallQuestion&)>& answer) {
        HelperWindow window(mode, sandbox.programFolder());
        Run run;
        // A timer reaches the question even while a modal event loop is running, when the code
        // below show() has to wait. It is declared after the window and the result, so it is
        // destroyed before the things its slot refers to.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The cast gives null when no modal widget is up and when it is another one, such as a
            // message box; those are left alone.
            if (auto* question = qobject_cast<UninstallQuestion*>(QApplication::activeModalWidget());
                question != nullptr && !run.asked) {
                // Set before the answer, because answering may open message boxes whose event loop
                // fires this timer again. Setting it afterwards could answer the same question
                // twice.
                run.asked = true;
                answer(window, *question);
            }
        });
        poll.start(10);
        window.show();
        // Gives false if the window is still open after ten seconds; callers check ended, so a
        // helper that hangs fails the test.
        run.ended = QTest::qWaitFor([&] { return !window.isVisible(); }, 10000);
        return run;
    }

    // Answers by clicking the button with this object name. Runs that expect no question pass an
    // empty name and check asked, or only the outcome.
    static Run runHelper(HelperMode mode, const Sandbox& sandbox, const QString& button) {
        return runHelper(mode, sandbox, [&](HelperWindow&, UninstallQuestion& question) {
            question.findChild<QPushButton*>(button)->click();
        });
    }

    // What a user would see cut off or covered in a shown window, and where it leaves the screen's available area.
    static QStringList layoutProblems(const QWidget& window) {
        QStringList problems;
        const QString name = window.objectName();
        // The frame geometry includes the window's decoration, so a title bar beyond the screen's
        // edge counts as well.
        if (!window.screen()->availableGeometry().contains(window.frameGeometry()))
            problems << name + QStringLiteral(" leaves the available area");
        const QList<QWidget*> children = window.findChildren<QWidget*>();
        for (const QWidget* child : children) {
            const QString what = name + QLatin1Char('/') + child->objectName();
            // A child's own position is relative to its direct parent. Mapping it to the window
            // puts nested children into one coordinate system, which the overlap test below needs.
            const QRect placed(child->mapTo(&window, QPoint()), child->size());
            if (!window.rect().contains(placed))
                problems << what + QStringLiteral(" sticks out");
            // A widget without a minimum hint reports -1 for both sizes and so never counts as too
            // small.
            if (child->width() < child->minimumSizeHint().width() ||
                child->height() < child->minimumSizeHint().height())
                problems << what + QStringLiteral(" is smaller than its content");
            // A wrapped label's height depends on its width, so the minimum size alone would not
            // reveal a missing last line.
            if (const auto* label = qobject_cast<const QLabel*>(child);
                label != nullptr && label->wordWrap() && label->height() < label->heightForWidth(label->width()))
                problems << what + QStringLiteral(" cuts its wrapped text");
            if (const auto* button = qobject_cast<const QPushButton*>(child);
                button != nullptr && button->width() < button->sizeHint().width())
                problems << what + QStringLiteral(" cuts its caption");
            // A parent naturally covers its children, so ancestors are left out and only unrelated
            // widgets are compared. An overlapping pair is reported twice, once from each side.
            for (const QWidget* other : children) {
                if (other != child && !child->isAncestorOf(other) && !other->isAncestorOf(child) &&
                    placed.intersects(QRect(other->mapTo(&window, QPoint()), other->size())))
                    problems << what + QStringLiteral(" overlaps ") + other->objectName();
            }
        }
        return problems;
    }

    // A copy of sleep named swivelton, running; the test ends it.
    static bool startCopyOfSleep(const Sandbox& sandbox, const QString& relative, QProcess& process) {
        // QFile::copy() refuses to overwrite, so the text file written by addProgramsAndSettings()
        // has to go first. The copy keeps the permissions of the original and can therefore be
        // executed.
        QFile::remove(sandbox.path(relative));
        if (!QFile::copy(QStringLiteral("/bin/sleep"), sandbox.path(relative)))
            return false;
        // Five minutes, well beyond what the prompts take, so that the program does not end by
        // itself in the middle of a test.
        process.start(sandbox.path(relative), {QStringLiteral("300")});
        return process.waitForStarted();
    }

private slots:
    // Qt Test calls this after each test function and data row, even a failed one. By then the
    // sandbox of that row is gone, and the process must not stay in a deleted folder.
    void cleanup() { QDir::setCurrent(m_startFolder); }

    // The program name is skipped and the arguments are joined by single blanks. An empty last
    // argument still adds its blank, so "a b" and "" give "a b " with a blank at the end, and
    // modeOf() tells such a text from one without it.
    void argumentTextIsTheWholeCommandLine() {
        const char* const none[] = {"helper"};
        const char* const two[] = {"helper", "kill", "now"};
        const char* const blank[] = {"helper", "a b", ""};
        QCOMPARE(argumentText(1, none), QString());
        QCOMPARE(argumentText(3, two), QStringLiteral("kill now"));
        QCOMPARE(argumentText(3, blank), QStringLiteral("a b "));
    }

    void eachModeDoesItsJob_data() {
        // An empty button stands for a run in which the question must not appear.
        QTest::addColumn<QString>("argumentText");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("installedDeleted");
        QTest::addColumn<bool>("upgradedDeleted");
        QTest::addColumn<bool>("cleaned");
        QTest::addColumn<QStringList>("messages");
        const QString remove = QStringLiteral("removeSettingsButton");
        const QString keep = QStringLiteral("keepSettingsButton");
        // Replaces a copy for an upgrade: no question, no message, and the settings stay.
        QTest::newRow("unload") << "unload" << QString() << false << true << false << QStringList();
        QTest::newRow("kill, remove") << "kill" << remove << true << false << true << QStringList{Confirmation};
        // Keeping the settings does not keep the program: it is deleted with either answer.
        QTest::newRow("kill, keep") << "kill" << keep << true << false << false << QStringList();
        QTest::newRow("empty, remove") << "" << remove << false << false << true << QStringList{Confirmation};
        QTest::newRow("empty, keep") << "" << keep << false << false << false << QStringList();
        // Modes are matched by exact case. Any other text falls back to the question without
        // deleting a program.
        QTest::newRow("Kill, keep") << "Kill" << keep << false << false << false << QStringList();
        QTest::newRow("UNLOAD, keep") << "UNLOAD" << keep << false << false << false << QStringList();
        QTest::newRow("kill and more, remove")
            << "kill now" << remove << false << false << true << QStringList{Confirmation};
        // A single trailing blank is enough to make the text unknown, so the question is asked and
        // nothing is deleted.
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
        // Both programs exist in every row, one here and one in the program folder, so a mode that
        // deleted the wrong copy would be noticed.
        QDir::setCurrent(sandbox.path(QStringLiteral("work")));
        const Answers answers;

        const Run run = runHelper(modeOf(argumentText), sandbox, button);
        QVERIFY(run.ended);
        QCOMPARE(run.asked, !button.isEmpty());
        QCOMPARE(answers.texts, messages);
        QCOMPARE(sandbox.has(InstalledProgram), !installedDeleted);
        QCOMPARE(sandbox.has(UpgradedProgram), !upgradedDeleted);
        QCOMPARE(sandbox.read(StorePath), cleaned ? CleanedStore : Store);
        QCOMPARE(sandbox.has(AutostartEntry), !cleaned);
    }

    // With nothing to delete, the upgrade counts as done: no prompt about a running program
    // appears.
    void unloadWithoutAProgramEndsSilently() {
        Sandbox sandbox;
        QDir::setCurrent(sandbox.path(QStringLiteral("work")));
        const Answers answers;
        const Run run = runHelper(HelperMode::Upgrade, sandbox, QString());
        QVERIFY(run.ended);
        QVERIFY(!run.asked);
        QVERIFY(answers.texts.isEmpty());
    }

    // The same whole-text rule as for the modes: another case, a word before it or a blank after
    // it makes it something other than a request for help.
    void helpIsAskedForByTheWholeArgumentText_data() {
        QTest::addColumn<QString>("argumentText");
        QTest::addColumn<bool>("help");
        QTest::newRow("--help") << "--help" << true;
        QTest::newRow("-h") << "-h" << true;
        QTest::newRow("other case") << "--HELP" << false;
        QTest::newRow("after a mode") << "kill --help" << false;
        QTest::newRow("with a blank") << "-h " << false;
    }
    void helpIsAskedForByTheWholeArgumentText() {
        QFETCH(QString, argumentText);
        QFETCH(bool, help);
        QCOMPARE(modeOf(argumentText) == HelperMode::ShowUsage, help);
    }

    void windowsLookAsDesigned() {
        const Sandbox sandbox;
        // Sets the application's name and icon, so it has to run before the windows whose icon is
        // compared below.
        setUpApplication();
        QCOMPARE(QApplication::applicationName(), QStringLiteral("SwiveltonRegistryUninstall"));
        QVERIFY(!QApplication::windowIcon().isNull());
        // An icon made from a file name is not null even when the file cannot be loaded. Asking
        // for a pixmap proves that there is an image.
        QVERIFY(!QApplication::windowIcon().pixmap(32).isNull());

        HelperWindow window(HelperMode::Uninstall, sandbox.programFolder());
        QCOMPARE(window.windowTitle(), QStringLiteral("Swivelton Installation Helper"));
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        // Equal cache keys mean the very same icon, not merely a similar one.
        QCOMPARE(window.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("runningLabel"))->text(),
                 QStringLiteral("Running Swivelton Installation Helper..."));

        UninstallQuestion question(HelperMode::Uninstall, sandbox.programFolder());
        QCOMPARE(question.windowTitle(), QString());
        const Qt::WindowFlags flags = question.windowFlags();
        // The window type is a value of several bits, not a single flag, so it is masked out and
        // compared as a whole.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint) && flags.testFlag(Qt::WindowTitleHint));
        for (const Qt::WindowType button :
             {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
              Qt::WindowSystemMenuHint, Qt::WindowContextHelpButtonHint})
            QVERIFY(!flags.testFlag(button));
        // The lines of each paragraph joined, so that the text wraps at the window's width.
        QCOMPARE(question.findChild<QLabel*>(QStringLiteral("noticeText"))->text().split(QStringLiteral("\n")),
                 (QStringList{
                     QStringLiteral("IMPORTANT: Before uninstallation of Swivelton completes, please take the time now "
                                    "to look in the system tray and shut down any copies of Swivelton that are "
                                    "currently running.  If you do not, some files will not be removed."),
                     QString(),
                     QStringLiteral("If you are planning to upgrade to a new version of Swivelton and want to "
                                    "preserve your Swivelton settings, click on \"Don't Remove....\", otherwise "
                                    "click on \"Completely Remove...\""),
                 }));
        const auto* keep = question.findChild<QPushButton*>(QStringLiteral("keepSettingsButton"));
        const auto* remove = question.findChild<QPushButton*>(QStringLiteral("removeSettingsButton"));
        QCOMPARE(keep->text(), QStringLiteral("Don't Remove Swivelton Registry Settings"));
        QCOMPARE(remove->text(), QStringLiteral("Completely Remove Swivelton Registry Settings"));
        QVERIFY(!keep->icon().isNull() && !remove->icon().isNull());
        // The default button answers Enter, and the next check puts the other button one Tab
        // further on. Changing either alters what the keyboard does.
        QVERIFY(remove->isDefault());
        QCOMPARE(remove->nextInFocusChain(), keep);
    }

    // Also run with QT_SCALE_FACTOR=1.5. The offscreen screen is 800 x 600: the banner's designed place is below it.
    void windowsShowAllTheirTextOnTheScreen() {
        const Sandbox sandbox;
        QStringList problems;
        QSize bannerSize;
        QSize questionSize;
        // The layout is measured inside the answer, the moment at which the banner and the
        // question are both on the screen and laid out. After the run both are closed.
        const Run run =
            runHelper(HelperMode::Uninstall, sandbox, [&](HelperWindow& banner, UninstallQuestion& question) {
                problems << layoutProblems(banner) << layoutProblems(question);
                bannerSize = banner.size();
                questionSize = question.size();
                // Ends the question without touching the settings, so that the banner closes and
                // the run can finish.
                question.reject();
            });
        QVERIFY(run.ended);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
        // Lower limits only: the windows may grow with the font and the scale factor, but not
        // shrink below their designed size.
        QVERIFY(bannerSize.width() >= 201 && bannerSize.height() >= 31);
        QVERIFY(questionSize.width() >= 358 && questionSize.height() >= 201);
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
        UninstallQuestion question(HelperMode::UninstallAndDelete, sandbox.programFolder());
        question.show();
        // The window has to be on the screen before it can take the key.
        QVERIFY(QTest::qWaitForWindowExposed(&question));
        // The key goes to the dialog, not to a button, so Enter works through the default button
        // and Esc through the dialog's own rejection. The job is done when this call returns,
        // hence no waiting below.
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
        // Five failed attempts give five prompts and then no confirmation, even though the
        // settings have been cleaned.
        QTest::newRow("kill, kept running") << false << OnFirstPrompt::Nothing << false << fivePrompts;
        // The first attempt fails and prompts, the second succeeds, so one prompt is followed by
        // the confirmation.
        QTest::newRow("kill, closed") << false << OnFirstPrompt::StopTheProgram << true
                                      << QStringList{InstalledPrompt, Confirmation};
        // Gone before the next attempt: the failed attempt stands, so no confirmation.
        QTest::newRow("kill, closed and removed")
            << false << OnFirstPrompt::StopAndRemoveIt << true << QStringList{InstalledPrompt};
        QTest::newRow("unload, kept running")
            << true << OnFirstPrompt::Nothing << false << QStringList(5, UpgradePrompt);
        // An upgrade does not touch the settings, so success after the prompt adds no further
        // message.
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
        // Declared after the sandbox and so destroyed before it; the destructor kills a program
        // that is still running, as in the rows that never stop it.
        QProcess running;
        QVERIFY(startCopyOfSleep(sandbox, program, running));
        QDir::setCurrent(sandbox.path(QStringLiteral("work")));
        // Called with the running number of the message. Only the first prompt may act: later
        // numbers are repeated prompts or the confirmation.
        const Answers answers([&](int count) {
            if (count != 1 || onFirstPrompt == OnFirstPrompt::Nothing)
                return;
            running.kill();
            // Waits until the process is really gone, otherwise the next attempt could still find
            // it running and prompt again.
            running.waitForFinished();
            if (onFirstPrompt == OnFirstPrompt::StopAndRemoveIt)
                QFile::remove(sandbox.path(program));
        });

        // The upgrade is started by the main window and asks no question; the removal is called on
        // the question directly, which spares the click.
        if (upgrade)
            QVERIFY(runHelper(HelperMode::Upgrade, sandbox, QString()).ended);
        else
            UninstallQuestion(HelperMode::UninstallAndDelete, sandbox.programFolder()).uninstall();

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
        // The target of the links; it must survive whichever kind of name is deleted.
        sandbox.write(QStringLiteral("elsewhere/file"), "kept");
        const QString elsewhere = sandbox.path(QStringLiteral("elsewhere"));
        const QString program = sandbox.path(InstalledProgram);
        switch (kind) {
        case ProgramFile::Folder:
            // Writing a file below the name makes the name itself a folder.
            sandbox.write(InstalledProgram + QStringLiteral("/inside"), "kept");
            break;
        case ProgramFile::LinkToFile:
            QFile::link(elsewhere + QStringLiteral("/file"), program);
            break;
        case ProgramFile::LinkToFolder:
            QFile::link(elsewhere, program);
            break;
        case ProgramFile::DanglingLink:
            // An existence check that follows links would report nothing here, yet the link itself
            // has to be deleted.
            QFile::link(elsewhere + QStringLiteral("/none"), program);
            break;
        }
        const Answers answers;

        // Answers as "Don't Remove": this mode still deletes the program, but no clean-up runs and
        // no confirmation is due.
        UninstallQuestion(HelperMode::UninstallAndDelete, sandbox.programFolder()).cancel();
        // A folder of that name is passed over in silence; it does not count as a program that
        // failed to go.
        QVERIFY(answers.texts.isEmpty());
        QCOMPARE(sandbox.has(InstalledProgram), kind == ProgramFile::Folder);
        QCOMPARE(sandbox.read(QStringLiteral("elsewhere/file")), QByteArray("kept"));
        if (kind == ProgramFile::Folder)
            QCOMPARE(sandbox.read(InstalledProgram + QStringLiteral("/inside")), QByteArray("kept"));
    }
};

// Creates the widget application before the tests run; the moc output follows because the class is
// declared in this source file.
QTEST_MAIN(UninstallHelperTest)
#include "uninstall_helper_test.moc"
