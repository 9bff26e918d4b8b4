/*
 * Drives AutoAdd through the options window over a fake process back-end, then shows the
 * confirmation, result and advert windows to check their layout and wording. Answers for message
 * boxes are queued before a run and the answered texts are collected after it, so a complete run
 * needs two queued answers: one for the introduction and one for the result. Setup ties the
 * window, both lists and the picker to one configuration, so that a test fills the back-end, calls
 * run() and reads the lists back. The answered texts are held by MessageBox and not by the
 * fixture, which is why they are drained after each test.
 */
#include "configuration_fixture.h"
#include "gui/common/message_box.h"
#include "gui/common/notice_text.h"
#include "gui/editor/auto_add.h"
#include "gui/editor/auto_add_advert.h"
#include "gui/editor/auto_add_confirmation.h"
#include "gui/editor/auto_add_result.h"
#include "gui/editor/check_list_model.h"
#include "gui/editor/process_picker.h"
#include "gui_fakes.h"
#include "layout_faults.h"
#include "process/process_snapshot.h"

#include "../unit/fake_process_backend.h"

#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace swivelton;
using swivelton::testing::whenShown;

namespace {

// Callers join the result and compare it with an empty string, so a failure prints the faults
// themselves.
QStringList layoutFaults(const QWidget& window) {
    return testing::titleBarFaults(window) + testing::contentFaults(window);
}

// Starts with a blank because it is appended straight after the other options, as in
// "/usr/bin/kate {polite} {rem autoadded}".
const std::string Rem = " {rem autoadded}";

// AutoAdd run from the options window over its configuration, with processes that exist only in the test.
struct Setup : testing::OptionsFixture {
    // References to what the base already built, so a test changes the same lists and picker that
    // AutoAdd and the window use.
    CheckList& terminateList = config.terminateList;
    CheckList& runList = config.runList;
    ProcessPicker& picker = autoAddPicker;

    void run() { options.runAutoAdd(); }
    QListView* view(const char* name) const { return options.findChild<QListView*>(QString::fromLatin1(name)); }
    // Only an unchecked entry gets a suffix, so one comparison covers text, order and check state.
    std::vector<std::string> lines(const CheckList& list) const {
        std::vector<std::string> result;
        for (const CheckItem& item : list.items())
            result.push_back(item.line + (item.checked ? "" : " (unchecked)"));
        return result;
    }
};

// The name must be that of a NoticeText inside the window, because the lookup result is used
// directly.
QString shownText(const QWidget& window, const char* name) {
    return window.findChild<NoticeText*>(QString::fromLatin1(name))->toPlainText();
}

} // namespace

class AutoAddTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function, so texts that a test did not take cannot turn
    // up in the next one's comparison.
    void cleanup() { MessageBox::takeAnsweredTexts(); }

    void cancelChangesNothing() {
        Setup setup;
        setup.backend.add(10, "/usr/bin/kate");
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        setup.run();
        QCOMPARE(MessageBox::takeAnsweredTexts(), QStringList{AutoAddConfirmation::introduction()});
        // Zero enumerations: the processes are not even read until the introduction has been
        // accepted.
        QCOMPARE(setup.backend.enumerations, 0);
        QVERIFY(setup.terminateList.empty() && setup.runList.empty());
        QVERIFY(!setup.document.dirty());
    }

    void addsCheckedLinesSelectsTheLastAndReports() {
        Setup setup;
        // Two processes of one program, only one of them with a title, must give one new entry in
        // each list.
        setup.backend.add(20, "/usr/bin/kate").titles = {"notes.txt - Kate"};
        setup.backend.add(21, "/usr/bin/kate");
        setup.backend.add(22, "/usr/bin/gedit");
        setup.backend.add(23, "/usr/lib/xorg/Xorg").unsafe = true;
        // The entry is unchecked and carries an option, yet it still counts as gedit. That leaves
        // kate as the one program new to this list, while both are new to the Run list.
        setup.terminateList.append("/usr/bin/gedit {harsh}", false);
        // The entry above was appended directly to the list, so the change is announced before the
        // window is used.
        setup.document.announce(DocumentChange::Lines);
        setup.picker.findChild<QCheckBox*>(QStringLiteral("windowTitlesBox"))->setChecked(true);

        MessageBox::setNextAnswer(QMessageBox::Ok);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        setup.run();

        QCOMPARE(MessageBox::takeAnsweredTexts(),
                 (QStringList{AutoAddConfirmation::introduction(),
                              QStringLiteral("1 processes added to Termination list, 2 added to Run list.")}));
        const std::vector<std::string> terminate{"/usr/bin/gedit {harsh} (unchecked)", "/usr/bin/kate {polite}" + Rem};
        // New Run lines repeat their own path in the nop option and follow the order in which the
        // processes were added. Xorg is marked unsafe and reaches neither list.
        const std::vector<std::string> run{"/usr/bin/kate {nop /usr/bin/kate}" + Rem,
                                           "/usr/bin/gedit {nop /usr/bin/gedit}" + Rem};
        QCOMPARE(setup.lines(setup.terminateList), terminate);
        QCOMPARE(setup.lines(setup.runList), run);
        // Row 1 is the last row in both lists: here gedit stood at row 0 and kate was added, and
        // the Run list went from none to two.
        QCOMPARE(setup.view("terminateList")->currentIndex().row(), 1);
        QCOMPARE(setup.view("runList")->currentIndex().row(), 1);
        QVERIFY(setup.document.dirty());
    }

    // One process can be known to one list and new to the other: gedit counts 0 for the
    // Termination list and 1 for the Run list.
    void theHeadlineCountsEachListSeparately() {
        Setup setup;
        setup.backend.add(30, "/usr/bin/gedit");
        setup.terminateList.append("/usr/bin/gedit", true);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        setup.run();
        // Text 0 is the introduction and text 1 the result. If the second is missing, value()
        // gives an empty string, so the test fails with a comparison instead of an assertion in
        // QList.
        QCOMPARE(MessageBox::takeAnsweredTexts().value(1),
                 QStringLiteral("0 processes added to Termination list, 1 added to Run list."));
    }

    // Nothing is added for two different reasons: Xorg is unsafe, and kate is already in both
    // lists, once with an option and once unchecked. The document must not become dirty from such
    // a run.
    void nothingNewSaysSo() {
        Setup setup;
        setup.backend.add(40, "/usr/lib/xorg/Xorg").unsafe = true;
        setup.backend.add(41, "/usr/bin/kate").titles = {"notes.txt - Kate"};
        setup.terminateList.append("/usr/bin/kate {polite}", true);
        setup.runList.append("/usr/bin/kate", false);
        setup.picker.findChild<QCheckBox*>(QStringLiteral("windowTitlesBox"))->setChecked(true);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        setup.run();
        QCOMPARE(MessageBox::takeAnsweredTexts(),
                 (QStringList{AutoAddConfirmation::introduction(),
                              QStringLiteral("No new programs found running to add to Terminate or Run lists.")}));
        QCOMPARE(setup.terminateList.size(), 1u);
        QCOMPARE(setup.runList.size(), 1u);
        QVERIFY(!setup.document.dirty());
    }

    void theConfirmationShowsItsWarningsAndRunsOnlyWhenAsked() {
        AutoAddConfirmation confirmation;
        QCOMPARE(confirmation.windowTitle(), QStringLiteral("AutoAdd"));
        QStringList faults;
        // Armed before confirm(), which blocks until the window is answered. Layout and focus can
        // be judged only while the window is up, so the faults are carried out of the callback and
        // compared afterwards.
        whenShown(confirmation, QStringLiteral("runButton"), [&] {
            faults = layoutFaults(confirmation);
            QCOMPARE(confirmation.focusWidget(), confirmation.findChild<QPushButton*>(QStringLiteral("runButton")));
            QCOMPARE(confirmation.findChild<QPushButton*>(QStringLiteral("runButton"))->text(),
                     QStringLiteral("Run AutoAdd"));
        });
        QVERIFY(confirmation.confirm());
        QCOMPARE(faults.join(QStringLiteral("; ")), QString());
        const QString warnings = shownText(confirmation, "warnings");
        QVERIFY(warnings.startsWith(QStringLiteral("\nWarning #1\nSome programs cannot be safely terminated")));
        QVERIFY(warnings.contains(QStringLiteral("\n\nWarning #3\nAfter AutoAdd finishes")));
        QVERIFY(warnings.contains(QStringLiteral("such as virus scanners, etc., which you may want to disable")));
        QVERIFY(warnings.endsWith(QStringLiteral("change the termination mode for these entries to \"normal\" or "
                                                 "\"harsh.\"")));

        // Both ways of declining must give false: the Cancel button here and Esc below.
        whenShown(confirmation, QStringLiteral("cancelButton"), [] {});
        QVERIFY(!confirmation.confirm());
        // confirm() blocks, so the key press is queued with a zero timer and runs from the event
        // loop of the open window.
        QTimer::singleShot(0, &confirmation, [&] { QTest::keyClick(&confirmation, Qt::Key_Escape); });
        QVERIFY(!confirmation.confirm());
    }

    void theResultAndTheAdvertShowTheirWholeTexts() {
        AutoAddResult result;
        QCOMPARE(result.windowTitle(), QStringLiteral("AutoAdd Complete"));
        QStringList faults;
        whenShown(result, QStringLiteral("okButton"), [&] { faults = layoutFaults(result); });
        // Two different numbers, so that swapped counts would show in the headline.
        result.showResult(12, 7);
        QCOMPARE(faults.join(QStringLiteral("; ")), QString());
        QCOMPARE(result.findChild<QLabel*>(QStringLiteral("headline"))->text(),
                 QStringLiteral("12 processes added to Termination list, 7 added to Run list."));
        QVERIFY(shownText(result, "explanation")
                    .contains(QStringLiteral("the comment \"autoadded\" has been appended to each new entry")));

        AutoAddAdvert advert;
        QCOMPARE(advert.windowTitle(), QStringLiteral("New Feature Blurb"));
        // This callback overwrites faults, so those of the result window have to be compared
        // before this point.
        whenShown(advert, QStringLiteral("okButton"), [&] { faults = layoutFaults(advert); });
        advert.showAdvert();
        QCOMPARE(faults.join(QStringLiteral("; ")), QString());
        QCOMPARE(shownText(advert, "greeting"),
                 QStringLiteral("NEW TO SWIVELTON?\n     A good place to start is the \"Getting Started\" selection "
                                "in the Help Menu."));
        QVERIFY(shownText(advert, "feature").startsWith(QStringLiteral("\nTo jumpstart Swivelton you might want")));
    }

    // Tries each wording on each of the three texts without regard to case; a failure prints the
    // wording that was found.
    void noTextStatesAWindowsFact() {
        for (const QString& text :
             {AutoAddConfirmation::warnings(), AutoAddResult::explanation(), AutoAddAdvert::feature()}) {
            for (const char* windowsWording :
                 {"with Windows", "windows could", "restart windows", "can might", "indentify"})
                QVERIFY2(!text.contains(QLatin1String(windowsWording), Qt::CaseInsensitive), windowsWording);
        }
    }
};

// The generated moc file has to be included after the class, since it implements the meta-object
// of a Q_OBJECT class declared in this source file.
QTEST_MAIN(AutoAddTest)
#include "auto_add_test.moc"
