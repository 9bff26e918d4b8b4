#include "gui/common/message_box.h"
#include "gui/shell/instance_model.h"
#include "gui/shell/tray_window.h"

#include "configuration_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

using namespace swivelton;

namespace {

class RecordingTrayCommands : public TrayCommands {
public:
    explicit RecordingTrayCommands(QStringList& calls) : m_calls(calls) {}
    void showOptions() override { m_calls << "options"; }
    void openBrowseKill() override { m_calls << "browse"; }
    void showHelp() override { m_calls << "help"; }
    void showAbout() override { m_calls << "about"; }
    int closedProgramCount() override { return closedPrograms; }

    int closedPrograms = 0;

private:
    QStringList& m_calls;
};

// The tray as one view of an instance, beside an options window that edits the same configuration.
struct Tray : testing::OptionsFixture {
    QStringList calls;
    testing::RecordingWalks listWalks{calls};
    testing::RecordingShell shell{calls};
    InstanceModel model{document, walks, listWalks, shell};
    RecordingTrayCommands trayCommands{calls};
    TrayWindow form{model, document, icons, trayCommands};

    Tray() {
        config.runList.append("/bin/true", true);
        config.terminateList.append("*/x", true);
    }

    QAction* item(const QString& text) const {
        for (QAction* action : form.menu()->actions()) {
            if (action->text() == text)
                return action;
        }
        Q_ASSERT(false);
        return nullptr;
    }
};

} // namespace

class TrayTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { MessageBox::takeAnsweredTexts(); }

    void toolTipsGetABlankAndAtMost63Characters() {
        QCOMPARE(trayToolTipText(QString(62, 'x')), QString(62, 'x') + ' ');
        QCOMPARE(trayToolTipText(QString(63, 'x')), QString(63, 'x'));
        QCOMPARE(trayToolTipText(QString(70, 'x')), QString(63, 'x'));
    }

    void theTrayFollowsStateAndEditsAtOnce() {
        Tray tray;
        QCOMPARE(tray.form.trayToolTip(), QStringLiteral("Swivelton: Double-Click to Terminate Processes "));
        tray.model.setState(ToggleState::Off);
        QCOMPARE(tray.form.trayIcon()->toolTip(), QStringLiteral("Swivelton: Double-Click to Run Programs "));
        tray.options.ensureControls();
        tray.options.findChild<QLineEdit*>(QStringLiteral("offTooltip"))->setText(QStringLiteral("Resting"));
        QCOMPARE(tray.form.trayIcon()->toolTip(), QStringLiteral("Resting "));

        // A new configuration brings its own tooltips and icons.
        tray.folder.write("other.tni", "[Icons]\nOff_Tooltip=Other off\n");
        QVERIFY(tray.document.open(tray.folder.path("other.tni")));
        QCOMPARE(tray.form.trayIcon()->toolTip(), QStringLiteral("Other off "));
        QCOMPARE(tray.form.trayIcon()->icon().pixmap(16, 16).toImage(),
                 tray.icons.icon(ToggleState::Off).pixmap(16, 16).toImage());
        QVERIFY(tray.calls.isEmpty());

        // While a trigger holds the state, tooltip and menu say so; then the configuration's tooltip is back.
        auto* off = tray.form.menu()->findChild<QAction*>(QStringLiteral("stateOffItem"));
        tray.form.setHoldNote(QStringLiteral("Off while game.bin runs"));
        QCOMPARE(tray.form.trayIcon()->toolTip(), QStringLiteral("Off while game.bin runs "));
        QCOMPARE(off->text(), QStringLiteral("Off while game.bin runs"));
        tray.form.setHoldNote({});
        QCOMPARE(tray.form.trayIcon()->toolTip(), QStringLiteral("Other off "));
        QCOMPARE(off->text(), QStringLiteral("Off"));
    }

    // The menu's first items show the state, checked, and cannot be chosen; the others are the instance's
    // commands.
    void theMenuShowsTheStateAndRunsTheCommands() {
        Tray tray;
        auto* on = tray.form.menu()->findChild<QAction*>(QStringLiteral("stateOnItem"));
        auto* off = tray.form.menu()->findChild<QAction*>(QStringLiteral("stateOffItem"));
        QVERIFY(on && off);
        QCOMPARE(tray.form.menu()->actions().mid(0, 2), (QList<QAction*>{on, off}));
        QVERIFY(!on->isEnabled() && !off->isEnabled());
        QVERIFY(on->isChecked() && !off->isChecked());
        tray.item(QStringLiteral("&Terminate Processes"))->trigger();
        QVERIFY(!on->isChecked() && off->isChecked());
        tray.item(QStringLiteral("&Run Programs"))->trigger();
        QVERIFY(on->isChecked() && !off->isChecked());
        for (const char* text : {"&Options", "&BrowseKill", "&Help", "&About", "&Shutdown Swivelton"})
            tray.item(QString::fromLatin1(text))->trigger();
        QCOMPARE(tray.calls,
                 (QStringList{"terminate", "run", "options", "browse", "help", "about", "confirm quit", "end"}));
    }

    // The item that starts again what Off closed says how many there are when the menu opens, and is disabled when
    // there are none; the state stays as it was.
    void theStartAgainItemCountsWhatOffClosed() {
        Tray tray;
        auto* startAgain = tray.form.menu()->findChild<QAction*>(QStringLiteral("startAgainItem"));
        QVERIFY(startAgain);
        QCOMPARE(startAgain->text(), QStringLiteral("Start a&gain what Off closed"));
        QVERIFY(!startAgain->isEnabled());
        tray.trayCommands.closedPrograms = 3;
        emit tray.form.menu()->aboutToShow();
        QCOMPARE(startAgain->text(), QStringLiteral("Start a&gain what Off closed (3)"));
        QVERIFY(startAgain->isEnabled());
        startAgain->trigger();
        QCOMPARE(tray.calls, QStringList{"start again"});
        QCOMPARE(tray.model.state(), ToggleState::On);
    }

    // The walk starts after the click's handler has returned; clicks beyond two within the interval are part of
    // the same double-click.
    void twoClicksToggleAndOneOpensTheMenu() {
        Tray tray;
        auto* rest = tray.form.findChild<QTimer*>(QStringLiteral("doubleClickRestTimer"));
        auto* singleClick = tray.form.findChild<QTimer*>(QStringLiteral("singleClickTimer"));
        QVERIFY(rest && singleClick);
        const auto click = [&tray](QSystemTrayIcon::ActivationReason reason) {
            emit tray.form.trayIcon()->activated(reason);
        };
        // An XEmbed icon reports the second click's release after the double-click.
        for (const auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::Trigger})
            click(reason);
        QVERIFY(tray.calls.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(tray.calls, QStringList{"terminate"}, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!rest->isActive(), 5000);
        QVERIFY(!singleClick->isActive());

        for (int i = 0; i < 5; ++i)
            click(QSystemTrayIcon::Trigger);
        QTRY_COMPARE_WITH_TIMEOUT(tray.calls, (QStringList{"terminate", "run"}), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!rest->isActive(), 5000);
        QVERIFY(!singleClick->isActive());
        QVERIFY(!tray.form.menu()->isVisible());

        click(QSystemTrayIcon::Trigger);
        QTRY_VERIFY_WITH_TIMEOUT(tray.form.menu()->isVisible(), 5000);
        tray.form.menu()->hide();
        QCOMPARE(tray.calls.size(), 2);
    }

    // A panel that sends click after click during a walk gets one more walk at most, after it.
    void clicksDuringAWalkMakeOneMoreWalk() {
        Tray tray;
        auto* rest = tray.form.findChild<QTimer*>(QStringLiteral("doubleClickRestTimer"));
        int clicksDuring = 0;
        tray.listWalks.during = [&] {
            // The walk keeps the event loop turning; clicks arrive, each pair after the last one's rest.
            for (int pair = 0; pair < 3; ++pair) {
                QTRY_VERIFY_WITH_TIMEOUT(!rest->isActive(), 5000);
                emit tray.form.trayIcon()->activated(QSystemTrayIcon::Trigger);
                emit tray.form.trayIcon()->activated(QSystemTrayIcon::Trigger);
                clicksDuring += 2;
                QCoreApplication::processEvents();
            }
            tray.listWalks.during = nullptr;
        };
        emit tray.form.trayIcon()->activated(QSystemTrayIcon::Trigger);
        emit tray.form.trayIcon()->activated(QSystemTrayIcon::Trigger);
        QTRY_COMPARE_WITH_TIMEOUT(tray.calls, (QStringList{"terminate", "run"}), 5000);
        QCOMPARE(clicksDuring, 6);
        QTRY_VERIFY_WITH_TIMEOUT(!rest->isActive(), 5000);
        QCoreApplication::processEvents();
        QCOMPARE(tray.calls, (QStringList{"terminate", "run"}));
    }
};

QTEST_MAIN(TrayTest)
#include "tray_test.moc"
