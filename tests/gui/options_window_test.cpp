#include "gui/editor/options_window.h"

#include "configuration_fixture.h"
#include "gui/common/file_dialog.h"
#include "gui/common/message_box.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

using namespace swivelton;

namespace {

template <typename Control> Control* control(const QWidget& window, const char* name) {
    auto* found = window.findChild<Control*>(QString::fromLatin1(name));
    Q_ASSERT(found);
    return found;
}

QListView* runList(const QWidget& window) {
    return control<QListView>(window, "runList");
}

QListView* terminateList(const QWidget& window) {
    return control<QListView>(window, "terminateList");
}

} // namespace

class OptionsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void loadingFillsTheControlsAndCountsAsUnchanged() {
        testing::ConfigurationFixture fixture;
        testing::TemporaryFolder& folder = fixture.folder;
        ToggleConfig& config = fixture.config;
        folder.write("home.tni", "[Startup_Options]\nStart_with_windows=0\nActivate_onLaunch=1\nStart_State=1\n"
                                 "Start_Location=1\n[Configuration]\nDoubleClick_Action=2\nMessage_Delay=5000\n"
                                 "[Icons]\nOn_Tooltip=Going on\nAlternate_Off_Icon=/no/such/icon.png\n"
                                 "[Run_Programs]\n0=1 /usr/bin/kate {min}\n1=0 /opt/x/tool\n");
        OptionsWindow form(config, fixture.startWithLogin);
        QSignalSpy trayChanges(&form, &OptionsWindow::trayAppearanceChanged);
        form.setCurrentConfigFile(folder.path("home.tni"));
        QVERIFY(form.LoadConfigFile(folder.path("home.tni")));

        QVERIFY(!form.configDirty());
        QVERIFY(trayChanges.count() >= 1);
        QCOMPARE(form.windowTitle(), QStringLiteral("Swivelton - home.tni"));
        QVERIFY(!control<QCheckBox>(form, "startAtLogin")->isChecked());
        QVERIFY(form.activateOnLaunch());
        QCOMPARE(form.startState(), StartState::Off);
        QCOMPARE(form.startLocation(), StartLocation::BrowseKill);
        QCOMPARE(form.doubleClickAction(), DoubleClickAction::Options);
        QVERIFY(control<QRadioButton>(form, "doubleClickOptions")->isChecked());
        QCOMPARE(control<QSlider>(form, "messageDuration")->value(), 700);
        QCOMPARE(form.stateTooltip(ToggleState::On), QStringLiteral("Going on"));
        QCOMPARE(form.stateTooltip(ToggleState::Off), QString());
        QVERIFY(!form.stateIcon(ToggleState::Off).isNull()); // an unreadable icon file shows the built-in icon
        QCOMPARE(runList(form)->model()->rowCount(), 2);
        QCOMPARE(runList(form)->model()->index(0, 0).data().toString(),
                 QString::fromStdString(LineToListText("/usr/bin/kate {min}")));
        QCOMPARE(runList(form)->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

        // The walks copy the controls back; the track bar has brought the delay into its range.
        form.ControlsToConfig();
        QCOMPARE(config.Message_Delay, 700);
        QCOMPARE(config.DoubleClick_Action, DoubleClickAction::Options);
        QCOMPARE(config.Alternate_Off_Icon, "/no/such/icon.png");
    }

    void editsMarkTheConfigurationChanged() {
        testing::ConfigurationFixture fixture;
        ToggleConfig& config = fixture.config;
        config.TerminateList.append("*/demo", true);
        OptionsWindow form(config, fixture.startWithLogin);
        QCOMPARE(form.windowTitle(), QStringLiteral("Swivelton"));
        QVERIFY(!form.configDirty());

        QSignalSpy trayChanges(&form, &OptionsWindow::trayAppearanceChanged);
        control<QLineEdit>(form, "offTooltip")->setText(QStringLiteral("Now off"));
        QVERIFY(form.configDirty());
        QCOMPARE(trayChanges.count(), 1);

        OptionsWindow fresh(config, fixture.startWithLogin);
        QAbstractItemModel* terminate = terminateList(fresh)->model();
        QVERIFY(terminate->setData(terminate->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(fresh.configDirty());
        QVERIFY(!config.TerminateList.at(0).checked);
    }

    void iconsChangeAtOnceAndResetToTheBuiltInOnes() {
        testing::ConfigurationFixture fixture;
        OptionsWindow form(fixture.config, fixture.startWithLogin);
        QSignalSpy trayChanges(&form, &OptionsWindow::trayAppearanceChanged);
        const QIcon builtIn = form.stateIcon(ToggleState::On);

        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(QString::fromStdString(fixture.folder.path("red.png"))));
        FileDialog::setNextFileName(QString::fromStdString(fixture.folder.path("red.png")));
        form.ChangeIcon(ToggleState::On);
        QCOMPARE(fixture.config.Alternate_On_Icon, fixture.folder.path("red.png"));
        QCOMPARE(form.stateIcon(ToggleState::On).pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
        QVERIFY(form.configDirty());
        QCOMPARE(trayChanges.count(), 1);

        // Not a picture: nothing changes, and the user is told.
        fixture.folder.write("text.png", "not a picture");
        FileDialog::setNextFileName(QString::fromStdString(fixture.folder.path("text.png")));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        form.ChangeIcon(ToggleState::Off);
        QCOMPARE(MessageBox::takeAnsweredTexts().size(), 1);
        QCOMPARE(fixture.config.Alternate_Off_Icon, "");

        form.ResetIcons();
        QCOMPARE(fixture.config.Alternate_On_Icon, "");
        QCOMPARE(form.stateIcon(ToggleState::On).pixmap(16, 16).toImage(), builtIn.pixmap(16, 16).toImage());
        QCOMPARE(trayChanges.count(), 2);
    }

    void choicesTheWindowDoesNotNameSurviveASave() {
        testing::ConfigurationFixture fixture;
        fixture.folder.write("odd.tni", "[Startup_Options]\nStart_State=5\n[Configuration]\nDoubleClick_Action=7\n");
        OptionsWindow form(fixture.config, fixture.startWithLogin);
        QVERIFY(form.LoadConfigFile(fixture.folder.path("odd.tni")));
        QVERIFY(!control<QRadioButton>(form, "startOn")->isChecked());
        QVERIFY(!control<QRadioButton>(form, "startOff")->isChecked());
        QCOMPARE(form.doubleClickAction(), static_cast<DoubleClickAction>(7));

        control<QCheckBox>(form, "startAtLogin")->setChecked(false);
        QVERIFY(form.SaveConfigFile(fixture.folder.path("odd.tni")));
        const std::string saved = fixture.folder.read("odd.tni");
        QVERIFY(saved.find("Start_State=5") != std::string::npos);
        QVERIFY(saved.find("DoubleClick_Action=7") != std::string::npos);
    }

    // The lists share the height the window gives them; the other controls keep theirs.
    void listsTakeTheGrowthAndTheWindowFitsTheScreen() {
        testing::ConfigurationFixture fixture;
        OptionsWindow form(fixture.config, fixture.startWithLogin);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(runList(form)->height(), terminateList(form)->height());
        const int listHeight = runList(form)->height();
        const int tooltipWidth = control<QLineEdit>(form, "onTooltip")->width();
        form.resize(form.size() + QSize(100, 200));
        QTRY_COMPARE(runList(form)->height(), listHeight + 100);
        QCOMPARE(terminateList(form)->height(), listHeight + 100);
        QCOMPARE(control<QLineEdit>(form, "onTooltip")->width(), tooltipWidth + 100);
        // Buttons and check boxes at the right edge stay there.
        const QWidget* browseKill = control<QPushButton>(form, "browseKillButton");
        QCOMPARE(browseKill->mapTo(&form, QPoint(browseKill->width(), 0)).x(),
                 terminateList(form)->mapTo(&form, QPoint(terminateList(form)->width(), 0)).x());

        form.resize(form.minimumSize());
        QVERIFY(runList(form)->height() > 0);
        QCOMPARE(runList(form)->height(), terminateList(form)->height());
        form.setOuterSize(QSize(100000, 100000));
        QVERIFY(form.screen()->availableGeometry().size().expandedTo(form.size()) ==
                form.screen()->availableGeometry().size());
    }
};

QTEST_MAIN(OptionsWindowTest)
#include "options_window_test.moc"
