#include "gui/common/message_box.h"
#include "gui/common/walk_gate.h"
#include "gui/shell/attention_dialog.h"
#include "gui/shell/signal_handler.h"
#include "gui/shell/status_host.h"
#include "gui/shell/status_window.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace swivelton;

class StatusWindowTest : public QObject {
    Q_OBJECT
private slots:
    void theStatusWindowShowsProgressAndText() {
        StatusWindow status;
        QCOMPARE(status.windowTitle(), QStringLiteral("Swivelton: Terminating Processes"));
        QVERIFY(status.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(status.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        int changes = 0;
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

        const QString longest = QStringLiteral("Skipping /opt/") + QString(66, 'a') + QStringLiteral("/tool");
        QCOMPARE(longest.size(), 85);
        const QString tooLong = QStringLiteral("Searching for /") + QString(300, 'b') + QStringLiteral("/end-of-it");
        for (const QString& text : {longest, tooLong}) {
            status.setStatusText(text);
            QCOMPARE(status.statusText(), text);
            const QString shown = line->text();
            QVERIFY(line->fontMetrics().horizontalAdvance(shown) <= line->contentsRect().width());
            if (shown == text)
                continue;
            QVERIFY2(text == tooLong || status.width() == available.width(), qPrintable(shown));
            QVERIFY(shown.contains(QChar(0x2026)));
            QVERIFY(shown.startsWith(text.left(4)));
            QVERIFY(shown.endsWith(text.right(4)));
        }
        status.hide();
    }

    void pausesRunTimersButHoldBackInput() {
        StatusWindow status;
        StatusWindowHost host(status, {});
        bool timerRan = false;
        QTimer::singleShot(10, [&timerRan] { timerRan = true; });
        QElapsedTimer elapsed;
        elapsed.start();
        host.pause(200);
        QVERIFY(elapsed.elapsed() >= 200);
        QVERIFY(timerRan);
    }

    void errorsGoToAMessageBox() {
        StatusWindow status;
        StatusWindowHost host(status, {});
        MessageBox::setNextAnswer(QMessageBox::Ok);
        host.showMessage("Error: exception trying to terminate process.");
        QCOMPARE(MessageBox::takeAnsweredTexts(), QStringList{"Error: exception trying to terminate process."});
    }

    void theAttentionWindowShowsTheTextAsItStands() {
        AttentionDialog attention;
        QCOMPARE(attention.windowTitle(), QStringLiteral("Attention"));
        const QString text =
            QStringLiteral("File x was not found.  Starting with blank configuration file.\nSecond line");
        QString shown;
        QTimer::singleShot(0, &attention, [&] {
            shown = attention.findChild<QPlainTextEdit*>(QStringLiteral("text"))->toPlainText();
            attention.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        });
        attention.ShowAttention(text);
        QCOMPARE(shown, text);
        QVERIFY(!attention.isVisible());
    }

    void walksNeverNest() {
        WalkGate gate;
        QStringList order;
        gate.run([&] {
            order << "first begins";
            gate.run([&] { order << "second"; });
            QVERIFY(gate.busy());
            order << "first ends";
        });
        QCOMPARE(order, (QStringList{"first begins", "first ends"}));
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 3, 2000);
        QCOMPARE(order.last(), QStringLiteral("second"));
        QVERIFY(!gate.busy());
    }

    // Last: the signal stays pending for the rest of this program.
    void aTerminationSignalEndsAPauseAtOnce() {
        SignalHandler::install();
        SignalHandler handler;
        StatusWindow status;
        StatusWindowHost host(status, {});
        QVERIFY(!host.stopRequested());
        ::raise(SIGTERM);
        QVERIFY(host.stopRequested());
        QElapsedTimer elapsed;
        elapsed.start();
        host.pause(60000);
        QVERIFY(elapsed.elapsed() < 30000);
    }
};

QTEST_MAIN(StatusWindowTest)
#include "status_window_test.moc"
