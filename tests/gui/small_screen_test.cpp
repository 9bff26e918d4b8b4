// Every window on a 1024 x 768 screen at one and a half times the size: 682 x 512 pixels of its own to fit in.
#include "gui/common/help_window.h"
#include "gui/common/screen_fit.h"
#include "gui/editor/about_window.h"
#include "gui/editor/browse_kill_window.h"
#include "gui/editor/process_entry_dialog.h"
#include "gui/editor/program_entry_dialog.h"
#include "gui/shell/status_window.h"

#include "configuration_fixture.h"
#include "layout_faults.h"

#include <QLayout>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace swivelton;

namespace {

// The free area the window may take with its frame.
QSize freeArea(const QWidget& window) {
    return window.screen()->availableGeometry().size() - OuterFrameSize;
}

// A minimum size larger than the free area, or anything cut when the window takes that area at most.
QStringList fitFaults(QWidget& window) {
    QStringList faults;
    const QSize area = freeArea(window);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return {QStringLiteral("not shown")};
    // Styled content tells its layouts its sizes through posted events.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    for (const QSize minimum : {window.minimumSize(), window.minimumSizeHint()}) {
        if (minimum.width() > area.width() || minimum.height() > area.height())
            faults << QStringLiteral("minimum %1 x %2").arg(minimum.width()).arg(minimum.height());
    }
    window.resize(window.size().boundedTo(area));
    QCoreApplication::processEvents();
    // A stacked row keeps its buttons at their own width rather than spreading them over the window's.
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->isVisible() && button->width() > 2 * button->sizeHint().width())
            faults << button->objectName() + QStringLiteral(" stretched");
    }
    return faults + testing::contentFaults(window);
}

void expectFits(QWidget& window) {
    const QStringList faults = fitFaults(window);
    QVERIFY2(faults.isEmpty(), qPrintable(window.metaObject()->className() + QStringLiteral(": ") + faults.join(", ")));
}

} // namespace

class SmallScreenTest : public QObject {
    Q_OBJECT
private slots:
    void theScreenIsTheSmallOne() {
        QWidget probe;
        QVERIFY(probe.screen()->availableGeometry().width() <= 683);
        QVERIFY(probe.screen()->availableGeometry().height() <= 512);
    }

    // The lists take what height there is: each shows several lines, the settings above them scroll.
    void theOptionsWindowFitsAndKeepsItsListsReadable() {
        testing::OptionsFixture fixture;
        for (int i = 0; i < 20; ++i) {
            fixture.config.runList.append("/usr/bin/program-" + std::to_string(i), true);
            fixture.config.terminateList.append("*/process-" + std::to_string(i), true);
        }
        fixture.document.announce(DocumentChange::Lines);
        OptionsWindow& form = fixture.options;
        expectFits(form);
        for (const char* name : {"runList", "terminateList"}) {
            const auto* list = form.findChild<QListView*>(name);
            const int lineHeight = list->visualRect(list->model()->index(0, 0)).height();
            QVERIFY2(list->viewport()->height() >= 4 * lineHeight, name);
        }
        // Growing the window gives every pixel to the lists.
        const int lists = form.findChild<QListView*>("runList")->height();
        form.resize(form.width(), form.height() - 40);
        QTRY_VERIFY(form.findChild<QListView*>("runList")->height() >= lists - 20);
    }

    // Its content taller than the screen, the options window takes the screen's free area at most: as it opens, and
    // when a larger size is asked for.
    void theOptionsWindowIsNoLargerThanTheScreen() {
        testing::OptionsFixture fixture;
        OptionsWindow& form = fixture.options;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QSize area = freeArea(form);
        QVERIFY(form.sizeHint().height() > area.height());
        QCOMPARE(area.expandedTo(form.size()), area);
        form.setOuterSize(QSize(100000, 100000));
        QCOMPARE(area.expandedTo(form.size()), area);
    }

    void theEditorsWindowsFit() {
        testing::OptionsFixture fixture;
        ProgramEntryDialog program(fixture.picker, fixture.help, fixture.programHint);
        expectFits(program);
        ProcessEntryDialog process(fixture.picker, fixture.help, fixture.processHint);
        // The longest form: with the warning under the field.
        process.setLine("a-rather-long-program-name-without-a-folder");
        QVERIFY(!process.bareNameWarning().isEmpty());
        expectFits(process);
        expectFits(fixture.autoAddPicker);
        testing::RecordingBrowseKillCommands commands;
        BrowseKillWindow browseKill(fixture.config, fixture.autoAddPicker, fixture.snapshot, fixture.walks,
                                    fixture.help, commands);
        expectFits(browseKill);
    }

    void theOtherWindowsFit() {
        const QString dataFolder = QStringLiteral(SWIVELTON_TEST_DATA_FOLDER);
        HelpWindow help(dataFolder);
        help.openTopic(6);
        expectFits(help);
        AboutWindow about(dataFolder);
        expectFits(about);
        StatusWindow status;
        status.setStatusText(QStringLiteral("Searching for */a-program-with-a-long-name {learn}"));
        status.setWaitText(QStringLiteral("Waiting 15 s for a-program-with-a-long-name to close"));
        expectFits(status);
    }
};

QTEST_MAIN(SmallScreenTest)
#include "small_screen_test.moc"
