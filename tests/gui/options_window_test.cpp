#include "gui/editor/options_window.h"
#include "gui/editor/radio_group.h"

#include "configuration_fixture.h"
#include "gui/common/file_dialog.h"
#include "gui/common/message_box.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

using namespace swivelton;

class OptionFormTest : public QObject {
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
        QVERIFY(!form.CheckBox1->isChecked());
        QVERIFY(form.CheckBox5->isChecked());
        QCOMPARE(form.StartState->itemIndex(), 1);
        QCOMPARE(form.StartLocation->itemIndex(), 1);
        QCOMPARE(form.ClickAction->itemIndex(), 2);
        QCOMPARE(form.TrackBar1->value(), 700);
        QCOMPARE(form.OnTooltip->text(), QStringLiteral("Going on"));
        QCOMPARE(form.OffTooltip->text(), QString());
        QVERIFY(!form.offIcon().isNull()); // an unreadable icon file shows the built-in icon
        QCOMPARE(form.CheckListBox1->model()->rowCount(), 2);
        QCOMPARE(form.CheckListBox1->model()->index(0, 0).data().toString(),
                 QString::fromStdString(LineToListText("/usr/bin/kate {min}", PathStyle::Posix)));
        QCOMPARE(form.CheckListBox1->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

        // The walks copy the controls back; the track bar has brought the delay into its range.
        form.ControlsToConfig();
        QCOMPARE(config.Message_Delay, 700);
        QCOMPARE(config.DoubleClick_Action, 2);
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
        form.OffTooltip->setText(QStringLiteral("Now off"));
        QVERIFY(form.configDirty());
        QCOMPARE(trayChanges.count(), 1);

        OptionsWindow fresh(config, fixture.startWithLogin);
        QVERIFY(fresh.CheckListBox2->model()->setData(fresh.CheckListBox2->model()->index(0, 0), Qt::Unchecked,
                                                      Qt::CheckStateRole));
        QVERIFY(fresh.configDirty());
        QVERIFY(!config.TerminateList.at(0).checked);
    }

    void iconsChangeAtOnceAndResetToTheBuiltInOnes() {
        testing::ConfigurationFixture fixture;
        OptionsWindow form(fixture.config, fixture.startWithLogin);
        QSignalSpy trayChanges(&form, &OptionsWindow::trayAppearanceChanged);
        const QIcon builtIn = form.onIcon();

        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(QString::fromStdString(fixture.folder.path("red.png"))));
        FileDialog::setNextFileName(QString::fromStdString(fixture.folder.path("red.png")));
        form.ChangeIcon(true);
        QCOMPARE(fixture.config.Alternate_On_Icon, fixture.folder.path("red.png"));
        QCOMPARE(form.onIcon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
        QVERIFY(form.configDirty());
        QCOMPARE(trayChanges.count(), 1);

        // Not a picture: nothing changes, and the user is told.
        fixture.folder.write("text.png", "not a picture");
        FileDialog::setNextFileName(QString::fromStdString(fixture.folder.path("text.png")));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        form.ChangeIcon(false);
        QCOMPARE(MessageBox::takeAnsweredTexts().size(), 1);
        QCOMPARE(fixture.config.Alternate_Off_Icon, "");

        form.ResetIcons();
        QCOMPARE(fixture.config.Alternate_On_Icon, "");
        QCOMPARE(form.onIcon().pixmap(16, 16).toImage(), builtIn.pixmap(16, 16).toImage());
        QCOMPARE(trayChanges.count(), 2);
    }

    void listsFollowTheResizeRules() {
        testing::ConfigurationFixture fixture;
        OptionsWindow form(fixture.config, fixture.startWithLogin);
        form.show();
        QCOMPARE(form.CheckListBox1->size(), QSize(561, 122));
        QCOMPARE(form.CheckListBox2->y(), 223);
        form.resize(form.minimumSize());
        QCOMPARE(form.CheckListBox1->height(), 42);
        QCOMPARE(form.CheckListBox2->height(), 42);
    }
};

QTEST_MAIN(OptionFormTest)
#include "options_window_test.moc"
