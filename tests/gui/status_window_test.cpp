/*
 * Drives the status window the way a walk does, through StatusWindowHost, and reads the outcome
 * back from the window, the host and the recorded notifications and message boxes. showStatus()
 * begins a walk and clears the last one's stop request and failures; hideStatus() ends it, sends
 * the collected notifications and lets held input through. In between, pause() keeps the event
 * loop turning, so timers set beforehand can play the user. The attention window and WalkGate,
 * which keeps one walk from running inside another, are tested here too.
 */
#include "control/termination_signals.h"
#include "gui/common/message_box.h"
#include "gui/common/walk_gate.h"
#include "gui/shell/attention_dialog.h"
#include "gui/shell/signal_handler.h"
#include "gui/shell/status_host.h"
#include "gui/shell/status_window.h"

#include "layout_faults.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <vector>

using namespace swivelton;

// Qt Test runs the slots in the order of their declaration, which is what keeps the signal test at
// the end. Every test builds its own windows and hosts, so the raised signal is the state that
// would carry over.
class StatusWindowTest : public QObject {
    Q_OBJECT
private slots:
    void theStatusWindowShowsProgressAndText() {
        StatusWindow status;
        QCOMPARE(status.windowTitle(), QStringLiteral("Swivelton: Terminating Processes"));
        QVERIFY(status.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(status.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        int changes = 0;
        // The second argument is called when the walk changes the configuration; the tests that
        // pass {} do not call markConfigChanged().
        StatusWindowHost host(status, [&changes] { ++changes; });
        host.showStatus();
        QVERIFY(status.isVisible());
        host.setProgress(42);
        host.setStatusText("Searching for */demo");
        QCOMPARE(status.progress(), 42);
        QCOMPARE(status.statusText(), QStringLiteral("Searching for */demo"));
        host.markConfigChanged();
        QCOMPARE(changes, 1);
        QVERIFY(!host.windowTitlesCount());
        host.setWindowTitlesCount(true);
        QVERIFY(host.windowTitlesCount());
        host.hideStatus();
        QVERIFY(!status.isVisible());
    }

    // The longest text a walk writes is shown whole where the screen is wide enough; a longer one, or one on a
    // narrow screen, loses characters in its middle, never its end.
    void theStatusLineShowsTheWholeTextOrElidesItsMiddle() {
        StatusWindow status;
        status.showCentred();
        const QRect available = status.screen()->availableGeometry();
        QVERIFY(status.width() >= 515 && status.height() >= 54);
        QVERIFY(available.contains(status.frameGeometry()));
        const auto* line = status.findChild<QLabel*>(QStringLiteral("statusLine"));
        const auto* bar = status.findChild<QProgressBar*>(QStringLiteral("progressBar"));
        QVERIFY(line && bar);
        QVERIFY(bar->geometry().bottom() < line->geometry().top());

        // 14 characters before the run of letters, 66 in it and 5 after it make the 85 checked
        // below.
        const QString longest = QStringLiteral("Skipping /opt/") + QString(66, 'a') + QStringLiteral("/tool");
        QCOMPARE(longest.size(), 85);
        const QString tooLong = QStringLiteral("Searching for /") + QString(300, 'b') + QStringLiteral("/end-of-it");
        for (const QString& text : {longest, tooLong}) {
            status.setStatusText(text);
            // statusText() gives back the full text even when the label holds a shortened one.
            QCOMPARE(status.statusText(), text);
            const QString shown = line->text();
            QVERIFY(line->fontMetrics().horizontalAdvance(shown) <= line->contentsRect().width());
            if (shown == text)
                continue;
            // The 85-character text may be shortened only if the window already takes the whole
            // available width; the 325-character one may be shortened at any width.
            QVERIFY2(text == tooLong || status.width() == available.width(), qPrintable(shown));
            QVERIFY(shown.contains(QChar(0x2026)));
            // Four characters at either end show that the cut is in the middle: "Skip" and "tool"
            // for the longest text, "Sear" and "f-it" for the one that is too long.
            QVERIFY(shown.startsWith(text.left(4)));
            QVERIFY(shown.endsWith(text.right(4)));
        }
        status.hide();
    }

    void pausesRunTimersButHoldBackInput() {
        StatusWindow status;
        StatusWindowHost host(status, {});
        bool timerRan = false;
        // Due after 10 ms, well inside the pause of 200 ms, so it runs only if pause() turns the
        // event loop instead of sleeping through.
        QTimer::singleShot(10, [&timerRan] { timerRan = true; });
        QElapsedTimer elapsed;
        elapsed.start();
        host.pause(200);
        QVERIFY(elapsed.elapsed() >= 200);
        QVERIFY(timerRan);
    }

    // While the engine waits for a process, the line below the status text counts the time left down.
    void aWaitCountsDownBelowTheStatusText() {
        StatusWindow status;
        StatusWindowHost host(status, {});
        host.showStatus();
        host.setStatusText("Terminating /opt/app/stubborn");
        const auto* waitLine = status.findChild<QLabel*>(QStringLiteral("waitLine"));
        const auto* statusLine = status.findChild<QLabel*>(QStringLiteral("statusLine"));
        QVERIFY(waitLine && statusLine);
        QVERIFY(statusLine->geometry().bottom() < waitLine->geometry().top());
        QCOMPARE(status.waitText(), QString());

        host.waitStarted("stubborn", EngineHost::ProcessWait::Closing, 1500);
        // Seconds are rounded up: 1500 ms reads as 2 s, and 1000 ms further down as 1 s.
        QCOMPARE(status.waitText(), QStringLiteral("waiting for stubborn to close: 2 s"));
        QCOMPARE(waitLine->text(), status.waitText());
        // The comma expression calls keepPainted() on every try, as an engine that is waiting
        // would, and then looks at the text; the extra parentheses keep the macro from taking the
        // comma as its own. With rounding up, "1 s" is due after about half a second.
        QTRY_VERIFY_WITH_TIMEOUT((host.keepPainted(), status.waitText().endsWith(QStringLiteral(": 1 s"))), 5000);
        QCOMPARE(status.statusText(), QStringLiteral("Terminating /opt/app/stubborn"));
        host.waitOver();
        QCOMPARE(status.waitText(), QString());

        // A name of 200 characters must not push anything out of the window or leave it cut.
        host.waitStarted(std::string(200, 'n'), EngineHost::ProcessWait::Closing, 15000);
        QCOMPARE(testing::contentFaults(status), QStringList());
        // This wait replaces the one before it without a waitOver() in between. The "%" in the
        // name must come through unchanged, and Ending reads "to end" where Closing reads "to
        // close".
        host.waitStarted("50% done", EngineHost::ProcessWait::Ending, 1000);
        QCOMPARE(status.waitText(), QStringLiteral("waiting for 50% done to end: 1 s"));
        // Hiding clears the wait text as well, although waitOver() was not called for the last
        // wait.
        host.hideStatus();
        QCOMPARE(status.waitText(), QString());
    }

    // Stop and Esc end the walk's pause at once; the next walk starts unstopped.
    void stopAndEscapeStopTheWalk() {
        StatusWindow status;
        StatusWindowHost host(status, {});
        auto* stop = status.findChild<QPushButton*>(QStringLiteral("stopButton"));
        QVERIFY(stop);
        for (const bool byKey : {false, true}) {
            host.showStatus();
            QVERIFY(stop->isVisible());
            // In the second round this shows that showStatus() has dropped the stop request of the
            // first.
            QVERIFY(!host.stopRequested());
            // Set before pause() blocks and run from inside it, so capturing the loop's variables
            // by reference is sound.
            QTimer::singleShot(50, &status, [&] {
                if (byKey)
                    QTest::keyClick(&status, Qt::Key_Escape);
                else
                    stop->click();
            });
            QElapsedTimer elapsed;
            elapsed.start();
            host.pause(60000);
            // Half the pause is a wide margin for a slow machine and still tells an early end from
            // a full minute.
            QVERIFY(elapsed.elapsed() < 30000);
            QVERIFY(host.stopRequested());
            QVERIFY(host.stoppedByUser());
            host.hideStatus();
        }
        host.showStatus();
        QVERIFY(!host.stopRequested());
        host.hideStatus();
    }

    // Clicks meant for other windows during a walk arrive after it; those on the status window at once.
    void inputForOtherWindowsWaitsForTheWalksEnd() {
        StatusWindow status;
        StatusWindowHost host(status, {});
        QPushButton other(QStringLiteral("Other"));
        other.show();
        // Both windows have to be exposed before they are clicked, so that a missing click means
        // held input and not a window that was not up yet.
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        int otherClicks = 0;
        connect(&other, &QPushButton::clicked, &other, [&otherClicks] { ++otherClicks; });
        host.showStatus();
        QVERIFY(QTest::qWaitForWindowExposed(&status));
        QTimer::singleShot(20, &other, [&other] { QTest::mouseClick(&other, Qt::LeftButton); });
        host.pause(300);
        // The click came 20 ms into a pause of 300 ms, so it was held back and not merely late.
        QCOMPARE(otherClicks, 0);
        QVERIFY(!host.stopRequested());
        QTimer::singleShot(20, &status, [&status] {
            QTest::mouseClick(status.findChild<QPushButton*>(QStringLiteral("stopButton")), Qt::LeftButton);
        });
        // Were the click on Stop held back too, this would last the whole minute and the check
        // below would fail.
        host.pause(60000);
        QVERIFY(host.stopRequested());
        host.hideStatus();
        // The click held since the first pause is delivered once the event loop runs again, and
        // exactly once.
        QTRY_COMPARE_WITH_TIMEOUT(otherClicks, 1, 5000);
    }

    // Programs that could not be started make one notification at the walk's end, none when all started; they are
    // kept until the next walk begins. A Terminate line that failed (told in its own message already) is no program
    // that could not start, but makes the walk fail until the next begins.
    void failedStartsMakeOneNotificationPerWalk() {
        StatusWindow status;
        QStringList notes;
        StatusWindowHost host(status, {}, [&notes](const QString& title, const QString& body) {
            notes << title + QLatin1Char('|') + body;
        });
        host.showStatus();
        host.launchFailed("/opt/a", "'/opt/a' cannot be found: No such file or directory");
        // Placed between two failed starts to show that it neither adds to their count of 2 nor
        // puts its text in the notification.
        host.lineFailed("/opt/x/app {freeze}");
        host.launchFailed("b", "cannot start 'b': a quote in its arguments is not closed");
        QVERIFY(notes.isEmpty());
        host.hideStatus();
        QCOMPARE(notes, QStringList{QStringLiteral("Swivelton could not start 2 programs|'/opt/a' cannot be found: "
                                                   "No such file or directory\ncannot start 'b': a quote in its "
                                                   "arguments is not closed")});
        // The programs are kept by name, apart from the messages that made up the notification.
        QCOMPARE(host.failedPrograms(), (QStringList{"/opt/a", "b"}));
        QVERIFY(host.linesFailed());
        host.showStatus();
        QVERIFY(host.failedPrograms().isEmpty());
        QVERIFY(!host.linesFailed());
        // This walk ends with no failure and must send nothing: the count of 2 below is the first
        // notification plus that of the next walk.
        host.hideStatus();
        host.showStatus();
        host.launchFailed("/opt/a", "'/opt/a' cannot be found");
        host.hideStatus();
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes.last(), QStringLiteral("Swivelton could not start a program|'/opt/a' cannot be found"));
    }

    // Lines that found nothing are named at the walk's end only while the user asks for it.
    void unmatchedLinesAreToldWhenAskedFor() {
        StatusWindow status;
        QStringList notes;
        bool wanted = false;
        StatusWindowHost host(status, {}, [&notes](const QString& title, const QString& body) {
            notes << title + QLatin1Char('|') + body;
        });
        // The host asks this function instead of storing a value, so a choice changed between
        // walks takes effect without setting it again.
        host.reportUnmatchedLinesWhen([&wanted] { return wanted; });
        for (bool asked : {false, true}) {
            wanted = asked;
            host.showStatus();
            host.lineMatchedNothing("napper");
            host.lineMatchedNothing("Untitled - Kate {polite}");
            host.hideStatus();
        }
        // One notification from two rounds: the first was not wanted. It names 2 lines and not 4,
        // so those of the unreported walk were dropped.
        QCOMPARE(notes, QStringList{"2 lines found no running process|napper\nUntitled - Kate {polite}"});
        host.showStatus();
        host.lineMatchedNothing("napper");
        host.hideStatus();
        QCOMPARE(notes.last(), QStringLiteral("A line found no running process|napper"));
    }

    // Every error in its words; a "%" in a path or title stays as it is.
    void errorsGoToAMessageBox() {
        StatusWindow status;
        StatusWindowHost host(status, {});
        using Kind = CoreError::Kind;
        const std::vector<CoreError> errors{{Kind::RegistryAccess},
                                            {Kind::SettingsKeyNotCreated, R"(\Software\Swivelton)"},
                                            {Kind::SettingsNotWritten},
                                            {Kind::LastFileNotSaved, "cannot open /home/ann/%1.lock: Is a directory"},
                                            {Kind::FileNotWritten, "/home/ann/a %1.tni"},
                                            {Kind::StartCommandNotText, "/home/ann/caf\xE9 %1.tni"},
                                            {Kind::ProcessNotTerminated, "/usr/bin/x %1", 42},
                                            {Kind::TerminationFailed}};
        for (const CoreError& error : errors) {
            // Answered beforehand, so that showMessage() returns with nobody there to click.
            MessageBox::setNextAnswer(QMessageBox::Ok);
            host.showMessage(error);
        }
        // The "%1" in the paths would betray texts filled in by chained arg() calls: after the
        // path "/usr/bin/x %1" went in, the pid 42 would replace the path's own "%1". The byte E9
        // alone is not valid UTF-8 and is shown as U+FFFD.
        QCOMPARE(
            MessageBox::takeAnsweredTexts(),
            (QStringList{
                "Error accessing registry.", R"(Error: Failed to create registry key \Software\Swivelton.)",
                "Error fixing Swivelton global registry settings.",
                "Error accessing registry to save last file used: cannot open /home/ann/%1.lock: Is a directory",
                "Unable to write to /home/ann/a %1.tni",
                QStringLiteral("/home/ann/caf\uFFFD %1.tni cannot start at login: its path or the program's is not "
                               "valid UTF-8, and a login entry holds UTF-8 text only. Rename the file to have it "
                               "start at login."),
                "Error: could not terminate '/usr/bin/x %1' (pid #42).",
                "Error: exception trying to terminate process."}));
    }

    void theAttentionWindowShowsTheTextAsItStands() {
        AttentionDialog attention;
        QCOMPARE(attention.windowTitle(), QStringLiteral("Attention"));
        const QString text =
            QStringLiteral("File x was not found.  Starting with blank configuration file.\nSecond line");
        QString shown;
        // Queued before showAttention(), which does not return until the window closes. The text
        // is copied while the window is up, and the click on OK then ends the call.
        QTimer::singleShot(0, &attention, [&] {
            shown = attention.findChild<QPlainTextEdit*>(QStringLiteral("text"))->toPlainText();
            attention.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        });
        attention.showAttention(text);
        QCOMPARE(shown, text);
        QVERIFY(!attention.isVisible());
    }

    void walksNeverNest() {
        WalkGate gate;
        QStringList order;
        gate.run([&] {
            order << "first begins";
            // Called while the first walk is running, this returns at once and leaves its walk for
            // later, which is why "first ends" comes before "second".
            gate.run([&] { order << "second"; });
            QVERIFY(gate.busy());
            order << "first ends";
        });
        QCOMPARE(order, (QStringList{"first begins", "first ends"}));
        // The postponed walk starts from the event loop, so it needs the waiting comparison;
        // straight after the outer run() there are still two entries.
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 3, 2000);
        QCOMPARE(order.last(), QStringLiteral("second"));
        QVERIFY(!gate.busy());
    }

    // Last: the signal stays pending for the rest of this program.
    void aTerminationSignalEndsAPauseAtOnce() {
        // Installed before the signal is raised, because the default action of SIGTERM would end
        // the test program.
        TerminationSignals::install();
        SignalHandler handler;
        StatusWindow status;
        StatusWindowHost host(status, {});
        QVERIFY(!host.stopRequested());
        ::raise(SIGTERM);
        // raise() returns after the signal handler has run, so the request is visible here without
        // a turn of the event loop.
        QVERIFY(host.stopRequested());
        QElapsedTimer elapsed;
        elapsed.start();
        // The stop was requested before this pause began, so it must not wait out its minute.
        host.pause(60000);
        QVERIFY(elapsed.elapsed() < 30000);
    }
};

QTEST_MAIN(StatusWindowTest)
#include "status_window_test.moc"
