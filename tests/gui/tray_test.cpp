#include "gui/common/message_box.h"
#include "gui/common/walk_gate.h"
#include "gui/editor/empty_lists_notice.h"
#include "gui/editor/options_window.h"
#include "gui/shell/attention_dialog.h"
#include "gui/shell/tray_window.h"

#include "configuration_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QTest>

using namespace swivelton;

namespace {

class RecordingCommands : public TrayCommands {
public:
    void terminateCheckedProcesses() override { calls << "terminate"; }
    void runCheckedPrograms() override { calls << "run"; }
    bool walkStopped() const override { return stopWalks; }
    bool loadedFromLastFile() const override { return fromLastFile; }
    void saveGlobalSettings() override { calls << "save settings"; }
    void endProgram() override { calls << "end"; }
    void openBrowseKill() override { calls << "browse"; }
    void showHelp() override { calls << "help"; }
    void showAbout() override { calls << "about"; }

    QStringList calls;
    bool fromLastFile = false;
    bool stopWalks = false;
};

// The tray window over an options window.
struct Tray : testing::OptionsFixture {
    AttentionDialog attention;
    RecordingCommands commands;
    TrayWindow form{options, attention, walks, commands};

    Tray(std::initializer_list<std::pair<const char*, bool>> run,
         std::initializer_list<std::pair<const char*, bool>> terminate) {
        for (const auto& [line, checked] : run)
            config.RunList.append(line, checked);
        for (const auto& [line, checked] : terminate)
            config.TerminateList.append(line, checked);
        options.refreshLists();
    }

    template <typename Control> Control* control(const char* name) {
        options.ensureControls();
        auto* found = options.findChild<Control*>(QString::fromLatin1(name));
        Q_ASSERT(found);
        return found;
    }
};

} // namespace

class TrayTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { MessageBox::takeAnsweredTexts(); }

    void toolTipsGetABlankAndAtMost63Characters() {
        QCOMPARE(TrayToolTipText(QString(62, 'x')), QString(62, 'x') + ' ');
        QCOMPARE(TrayToolTipText(QString(63, 'x')), QString(63, 'x'));
        QCOMPARE(TrayToolTipText(QString(70, 'x')), QString(63, 'x'));
    }

    void theTrayFollowsStateAndEditsAtOnce() {
        Tray tray({}, {});
        QCOMPARE(tray.form.state(), ToggleState::On);
        QCOMPARE(tray.form.trayToolTip(), QStringLiteral("Swivelton: Double-Click to Terminate Processes "));
        tray.form.SetStateOff();
        QCOMPARE(tray.form.trayIcon()->toolTip(), QStringLiteral("Swivelton: Double-Click to Run Programs "));
        tray.control<QLineEdit>("offTooltip")->setText(QStringLiteral("Resting"));
        QCOMPARE(tray.form.trayIcon()->toolTip(), QStringLiteral("Resting "));
        QVERIFY(tray.commands.calls.isEmpty());
    }

    void toggleWithNothingCheckedShowsTheOptionsAndANotice() {
        Tray tray({{"/bin/true", false}}, {{"*/x", false}});
        MessageBox::setNextAnswer(QMessageBox::Ok);
        tray.form.Toggle();
        QVERIFY(tray.options.isVisible());
        QCOMPARE(MessageBox::takeAnsweredTexts(), QStringList{EmptyListsNotice::text()});
        QVERIFY(tray.commands.calls.isEmpty());
        QCOMPARE(tray.form.state(), ToggleState::On);
    }

    void theStateFlipsBackWhenTheOtherListHasNothingChecked() {
        // On, nothing checked to terminate but something to run: terminates nothing and stays Off.
        Tray tray({{"/bin/true", true}}, {{"*/x", false}});
        tray.form.Toggle();
        QCOMPARE(tray.commands.calls, QStringList{"terminate"});
        QCOMPARE(tray.form.state(), ToggleState::Off);

        Tray runOnly({{"/bin/true", true}}, {});
        runOnly.form.SetStateOff();
        runOnly.form.RunNow();
        QCOMPARE(runOnly.commands.calls, QStringList{"run"});
        QCOMPARE(runOnly.form.state(), ToggleState::Off);
    }

    void theDoubleClickActionDecides() {
        Tray tray({{"/bin/true", true}}, {{"*/x", true}});
        tray.control<QRadioButton>("doubleClickOptions")->setChecked(true);
        tray.form.GoActivate();
        QVERIFY(tray.options.isVisible());
        QVERIFY(tray.commands.calls.isEmpty());

        tray.control<QRadioButton>("doubleClickToggle")->setChecked(true);
        tray.form.GoActivate();
        QCOMPARE(tray.commands.calls, QStringList{"terminate"});
    }

    void emptyListsAreNotWalked() {
        Tray tray({}, {{"*/x", true}});
        tray.form.SetStateOff();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        tray.form.RunNow();
        QCOMPARE(MessageBox::takeAnsweredTexts(), QStringList{"There are no programs listed to run."});
        QCOMPARE(tray.form.state(), ToggleState::Off);
        QVERIFY(tray.commands.calls.isEmpty());
    }

    void quitAfterActivatingEndsTheProgramAfterAToggleOnly() {
        Tray tray({{"/bin/true", true}}, {{"*/x", true}});
        tray.control<QCheckBox>("quitAfterActivating")->setChecked(true);
        tray.form.RunNow();
        QCOMPARE(tray.commands.calls, QStringList{"run"});

        // Nothing to save: the lists count, and the edit above made the configuration changed.
        MessageBox::setNextAnswer(QMessageBox::No);
        tray.form.Toggle();
        QCOMPARE(tray.commands.calls, (QStringList{"run", "terminate", "save settings", "end"}));

        Tray fromLastFile({{"/bin/true", true}}, {{"*/x", true}});
        fromLastFile.control<QCheckBox>("quitAfterActivating")->setChecked(true);
        fromLastFile.commands.fromLastFile = true;
        fromLastFile.form.Toggle();
        QCOMPARE(fromLastFile.commands.calls, QStringList{"terminate"});
    }

    // The menu's first items show the state, checked, and cannot be chosen.
    void theMenuShowsTheState() {
        Tray tray({{"/bin/true", true}}, {{"*/x", true}});
        auto* on = tray.form.menu()->findChild<QAction*>(QStringLiteral("stateOnItem"));
        auto* off = tray.form.menu()->findChild<QAction*>(QStringLiteral("stateOffItem"));
        QVERIFY(on && off);
        QCOMPARE(tray.form.menu()->actions().mid(0, 2), (QList<QAction*>{on, off}));
        QVERIFY(!on->isEnabled() && !off->isEnabled());
        QVERIFY(on->isChecked() && !off->isChecked());
        tray.form.Toggle();
        QVERIFY(!on->isChecked() && off->isChecked());
        tray.form.SetStateOn();
        QVERIFY(on->isChecked() && !off->isChecked());
    }

    // A walk the user stopped leaves the state as it was before, and does not quit after activating.
    void aStoppedWalkKeepsTheStateAndTheProgram() {
        Tray tray({{"/bin/true", true}}, {{"*/x", true}});
        tray.control<QCheckBox>("quitAfterActivating")->setChecked(true);
        tray.commands.stopWalks = true;
        tray.form.Toggle();
        QCOMPARE(tray.form.state(), ToggleState::On);
        tray.form.SetStateOff();
        tray.form.Toggle();
        QCOMPARE(tray.form.state(), ToggleState::Off);
        QCOMPARE(tray.commands.calls, (QStringList{"terminate", "run"}));
        QCOMPARE(tray.form.trayIcon()->toolTip(), QStringLiteral("Swivelton: Double-Click to Run Programs "));

        // The next walk that runs to its end quits as before.
        tray.commands.stopWalks = false;
        MessageBox::setNextAnswer(QMessageBox::No);
        tray.form.Toggle();
        QCOMPARE(tray.form.state(), ToggleState::On);
        QCOMPARE(tray.commands.calls, (QStringList{"terminate", "run", "run", "save settings", "end"}));
    }

    void cancellingTheSavePromptKeepsTheProgramRunning() {
        Tray tray({{"/bin/true", true}}, {});
        tray.options.SetDirty();
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        tray.form.shutDown();
        QCOMPARE(MessageBox::takeAnsweredTexts(), QStringList{"Configuration settings have changed.  Save Changes?"});
        QVERIFY(tray.commands.calls.isEmpty());
    }

    void twoClicksToggleAndOneOpensTheMenu() {
        Tray tray({{"/bin/true", true}}, {{"*/x", true}});
        emit tray.form.trayIcon()->activated(QSystemTrayIcon::Trigger);
        emit tray.form.trayIcon()->activated(QSystemTrayIcon::DoubleClick);
        QCOMPARE(tray.commands.calls, QStringList{"terminate"});

        emit tray.form.trayIcon()->activated(QSystemTrayIcon::Trigger);
        emit tray.form.trayIcon()->activated(QSystemTrayIcon::Trigger);
        QCOMPARE(tray.commands.calls, (QStringList{"terminate", "run"}));
        QVERIFY(!tray.form.menu()->isVisible());

        emit tray.form.trayIcon()->activated(QSystemTrayIcon::Trigger);
        QTRY_VERIFY_WITH_TIMEOUT(tray.form.menu()->isVisible(), 5000);
        tray.form.menu()->hide();
        QCOMPARE(tray.commands.calls.size(), 2);
    }
};

QTEST_MAIN(TrayTest)
#include "tray_test.moc"
