#include "gui/common/message_box.h"
#include "gui/editor/empty_lists_notice.h"
#include "gui/editor/options_window.h"
#include "gui/editor/radio_group.h"
#include "gui/shell/attention_dialog.h"
#include "gui/shell/tray_window.h"
#include "gui/shell/walk_gate.h"

#include "configuration_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>

using namespace swivelton;

namespace {

class RecordingCommands : public TrayCommands {
public:
    void terminateCheckedProcesses() override { calls << "terminate"; }
    void runCheckedPrograms() override { calls << "run"; }
    bool loadedFromLastFile() const override { return fromLastFile; }
    void saveGlobalSettings() override { calls << "save settings"; }
    void endProgram() override { calls << "end"; }

    QStringList calls;
    bool fromLastFile = false;
};

// The tray window over an options window.
struct Tray : testing::ConfigurationFixture {
    OptionsWindow options{config, startWithLogin};
    AttentionDialog attention;
    WalkGate walks;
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
        QVERIFY(tray.form.isOn());
        QCOMPARE(tray.form.trayToolTip(), QStringLiteral("Swivelton: Double-Click to Terminate Processes "));
        tray.form.SetStateOff();
        QCOMPARE(tray.form.trayIcon()->toolTip(), QStringLiteral("Swivelton: Double-Click to Run Programs "));
        tray.options.OffTooltip->setText(QStringLiteral("Resting"));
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
        QVERIFY(tray.form.isOn());
    }

    void theStateFlipsBackWhenTheOtherListHasNothingChecked() {
        // On, nothing checked to terminate but something to run: terminates nothing and stays Off.
        Tray tray({{"/bin/true", true}}, {{"*/x", false}});
        tray.form.Toggle();
        QCOMPARE(tray.commands.calls, QStringList{"terminate"});
        QVERIFY(!tray.form.isOn());

        Tray runOnly({{"/bin/true", true}}, {});
        runOnly.form.SetStateOff();
        runOnly.form.RunNow();
        QCOMPARE(runOnly.commands.calls, QStringList{"run"});
        QVERIFY(!runOnly.form.isOn());
    }

    void theDoubleClickActionDecides() {
        Tray tray({{"/bin/true", true}}, {{"*/x", true}});
        tray.options.ClickAction->setItemIndex(2);
        tray.form.GoActivate();
        QVERIFY(tray.options.isVisible());
        QVERIFY(tray.commands.calls.isEmpty());

        tray.options.ClickAction->setItemIndex(0);
        tray.form.GoActivate();
        QCOMPARE(tray.commands.calls, QStringList{"terminate"});
    }

    void emptyListsAreNotWalked() {
        Tray tray({}, {{"*/x", true}});
        tray.form.SetStateOff();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        tray.form.RunNow();
        QCOMPARE(MessageBox::takeAnsweredTexts(), QStringList{"There are no programs listed to run."});
        QVERIFY(!tray.form.isOn());
        QVERIFY(tray.commands.calls.isEmpty());
    }

    void quitAfterActivatingEndsTheProgramAfterAToggleOnly() {
        Tray tray({{"/bin/true", true}}, {{"*/x", true}});
        tray.options.CheckBox2->setChecked(true);
        tray.form.RunNow();
        QCOMPARE(tray.commands.calls, QStringList{"run"});

        // Nothing to save: the lists count, and the edit above made the configuration changed.
        MessageBox::setNextAnswer(QMessageBox::No);
        tray.form.Toggle();
        QCOMPARE(tray.commands.calls, (QStringList{"run", "terminate", "save settings", "end"}));

        Tray fromLastFile({{"/bin/true", true}}, {{"*/x", true}});
        fromLastFile.options.CheckBox2->setChecked(true);
        fromLastFile.commands.fromLastFile = true;
        fromLastFile.form.Toggle();
        QCOMPARE(fromLastFile.commands.calls, QStringList{"terminate"});
    }

    void cancellingTheSavePromptKeepsTheProgramRunning() {
        Tray tray({{"/bin/true", true}}, {});
        tray.options.SetDirty();
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        tray.form.Shutdown1Click();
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
        QVERIFY(!tray.form.PopupMenu1->isVisible());

        emit tray.form.trayIcon()->activated(QSystemTrayIcon::Trigger);
        QTRY_VERIFY_WITH_TIMEOUT(tray.form.PopupMenu1->isVisible(), 5000);
        tray.form.PopupMenu1->hide();
        QCOMPARE(tray.commands.calls.size(), 2);
    }
};

QTEST_MAIN(TrayTest)
#include "tray_test.moc"
