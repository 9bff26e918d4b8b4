/*
 * Checks the window that lists running processes and hands its lines over to have the checked ones
 * terminated. Window builds that form over a fake back-end with five known processes and the
 * program itself, and reads the form back as marked lines, so a test can prepare the Terminate
 * list, refresh, act with mouse or keys and compare whole lists. The form's commands normally go
 * to a recorder that ends nothing; one test puts a real Terminator behind them to follow a kill
 * down to the back-end. The Terminate list has to be filled before the refresh that is meant to
 * show it.
 */
#include "config/toggle_config.h"
#include "gui/common/walk_gate.h"
#include "gui/editor/browse_kill_window.h"
#include "gui/editor/process_picker.h"
#include "process/process_snapshot.h"
#include "process/screen_saver.h"
#include "process/terminator.h"

#include "../unit/fake_process_backend.h"
#include "../unit/memory_file_system.h"
#include "../unit/recording_engine_host.h"
#include "../unit/recording_messages.h"
#include "gui_fakes.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <algorithm>

using namespace swivelton;

namespace {

// Answers false to both requests and touches nothing, so a Terminator can be built without a real
// screen saver.
class NoScreenSaver : public ScreenSaver {
public:
    bool disableScreenSaver() override { return false; }
    bool enableScreenSaver() override { return false; }
};

// Members that take references stand below the members they refer to, so the order of declaration
// matters. The form comes last and is therefore destroyed first, while everything it uses is still
// alive.
struct Window {
    testing::Timeline timeline;
    testing::FakeProcessBackend backend{timeline};
    ProcessSnapshot snapshot{backend};
    testing::FakeHelp help;
    ProcessPicker picker{snapshot, help};
    testing::RecordingMessages messages;
    testing::MemoryFileSystem files;
    ToggleConfig config{messages, PathStyle::Posix, files};
    WalkGate walks;
    testing::RecordingBrowseKillCommands recorded;
    std::unique_ptr<BrowseKillWindow> form;

    // The back-end is filled before the form is made. Without an argument the form talks to the
    // recorder; an object passed in stays with the caller and has to outlive this Window.
    explicit Window(BrowseKillCommands* commands = nullptr) {
        // The tests rely on this mix: init and the program itself appear in no expected list, Xorg
        // is unsafe, and of the two kate processes only 1200 has a title.
        backend.add(1, "/sbin/init");
        backend.add(1200, "/usr/bin/kate").titles = {"notes.txt - Kate"};
        backend.add(1201, "/usr/bin/kate");
        backend.add(500, "/usr/bin/vim");
        backend.add(77, "/usr/lib/xorg/Xorg").unsafe = true;
        backend.add(backend.self, backend.selfPath);
        form =
            std::make_unique<BrowseKillWindow>(config, picker, snapshot, walks, help, commands ? *commands : recorded);
    }

    // A leading "!" is a mark of this helper for an unchecked entry and is cut off before the line
    // is stored: "!/usr/bin/vim" becomes "/usr/bin/vim", unchecked.
    void terminateList(const QStringList& lines) {
        for (const QString& line : lines) {
            const bool unchecked = line.startsWith('!');
            config.terminateList.append((unchecked ? line.mid(1) : line).toStdString(), !unchecked);
        }
    }

    // Controls are found by object name, so renaming one in the form breaks these helpers at run
    // time and not when compiling.
    QListView* list() const { return form->findChild<QListView*>("processList"); }
    QPushButton* button(const char* name) const { return form->findChild<QPushButton*>(name); }
    QCheckBox* defaultChecksBox() const { return form->findChild<QCheckBox*>("defaultChecksBox"); }

    // Each line in entry form after its mark: "x" checked, " " unchecked, "-" cannot be checked.
    QStringList lines() const {
        QStringList out;
        const CheckList& lines = form->lines();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Whether the line can be checked is asked first, so "-" wins over the stored check
            // state.
            const QString mark = !form->lineCanBeChecked(static_cast<int>(i)) ? "-" : lines.at(i).checked ? "x" : " ";
            out << mark + QString::fromStdString(lines.at(i).line);
        }
        return out;
    }
    // What the user reads, as opposed to the entry form in lines(): the program's name comes
    // first, then its folder, and some characters are replaced.
    QStringList shownTexts() const {
        QStringList out;
        for (int row = 0; row < list()->model()->rowCount(); ++row)
            out << list()->model()->index(row, 0).data().toString();
        return out;
    }
    // visualRect() is relative to the viewport, which is why the mouse events go to the viewport
    // and not to the view itself.
    QPoint centreOf(int row) const { return list()->visualRect(list()->model()->index(row, 0)).center(); }
    // A real double click begins with an ordinary click, so that one is sent first at the same
    // point.
    void doubleClick(int row) const {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, centreOf(row));
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, centreOf(row));
    }
    // Compares without the one-character mark. Of several equal lines the topmost is found, and -1
    // means there is none.
    int rowOf(const QString& line) const {
        const QStringList all = lines();
        for (int row = 0; row < all.size(); ++row) {
            if (all[row].mid(1) == line)
                return row;
        }
        return -1;
    }
};

} // namespace

class BrowseKillTest : public QObject {
    Q_OBJECT
private slots:
    // The groups are the entries of the Terminate list that are running, an empty separator line,
    // and the processes no entry matches. The separator exists only when there are lines on both
    // sides of it. Each row gives the complete list expected, so order and marks are checked
    // together.
    void refreshBuildsTheThreeGroups_data() {
        QTest::addColumn<QStringList>("terminateList");
        QTest::addColumn<bool>("defaultChecks");
        QTest::addColumn<bool>("titles");
        QTest::addColumn<QStringList>("expected");

        // Unlisted processes get one line each, so kate stands here twice. init, Xorg and the
        // program's own process are left out.
        const QStringList unlisted{" /usr/bin/kate", " /usr/bin/kate", " /usr/bin/vim"};
        QTest::newRow("nothing listed: no separator") << QStringList{} << false << false << unlisted;
        QTest::newRow("checked by default")
            << QStringList{} << true << false << QStringList{"x/usr/bin/kate", "x/usr/bin/kate", "x/usr/bin/vim"};
        // vim comes from its entry, and the entry for a program that is not running is dropped.
        // The default marks both kates but not the separator, which reads " ": the unchecked mark
        // followed by an empty line.
        QTest::newRow("listed first with its own mark, then the separator")
            << QStringList{"/usr/bin/vim {harsh}", "!/usr/bin/gone"} << true << false
            << QStringList{"x/usr/bin/vim {harsh}", " ", "x/usr/bin/kate", "x/usr/bin/kate"};
        QTest::newRow("a wildcard line matches nothing exactly") << QStringList{"*kate*"} << false << false << unlisted;
        QTest::newRow("case counts") << QStringList{"/usr/bin/KATE"} << false << false << unlisted;
        // Among these rows Xorg is shown only here, where an entry names its full path; it is
        // never offered as an unlisted process.
        QTest::newRow("an unsafe process named exactly")
            << QStringList{"!/usr/lib/xorg/Xorg"} << false << false
            << QStringList{" /usr/lib/xorg/Xorg", " ", " /usr/bin/kate", " /usr/bin/kate", " /usr/bin/vim"};
        // One entry covers both kate processes, so three processes give two lines. kate stays
        // unchecked although the default is on, because a listed line keeps the mark of its entry.
        QTest::newRow("everything listed: no separator")
            << QStringList{"!/usr/bin/kate {polite}", "/usr/bin/vim"} << true << false
            << QStringList{" /usr/bin/kate {polite}", "x/usr/bin/vim"};
        QTest::newRow("a title while titles do not count")
            << QStringList{"notes.txt - Kate"} << false << false << unlisted;
        // The title gets a listed line of its own, but the process behind it is still offered by
        // path, so both kates remain in the lower group.
        QTest::newRow("a title while titles count")
            << QStringList{"notes.txt - Kate"} << false << true
            << QStringList{"xnotes.txt - Kate", " ", " /usr/bin/kate", " /usr/bin/kate", " /usr/bin/vim"};
    }
    void refreshBuildsTheThreeGroups() {
        QFETCH(QStringList, terminateList);
        QFETCH(bool, defaultChecks);
        QFETCH(bool, titles);
        QFETCH(QStringList, expected);
        Window window;
        window.terminateList(terminateList);
        // The picker's box decides whether titles count, so it is set before the refresh that
        // depends on it.
        window.picker.findChild<QCheckBox*>("windowTitlesBox")->setChecked(titles);
        window.form->setDefaultChecks(defaultChecks);
        window.form->refresh();
        QCOMPARE(window.lines(), expected);
        // Setting the default on the form has to reach the configuration as well.
        QCOMPARE(window.config.browseKillDefaultChecks, defaultChecks);
    }

    // With no processes the entry has nothing to match, so neither its line nor a separator may
    // remain.
    void emptySnapshotGivesAnEmptyList() {
        Window window;
        window.backend.processes.clear();
        window.terminateList({"/usr/bin/kate"});
        window.form->refresh();
        QVERIFY(window.lines().isEmpty());
    }

    // An unlisted line names its executable's path and can match nothing else; where the path cannot be written
    // that way the line is shown but cannot be checked.
    void oddPathsAreShownAndNeverMatchAnotherProcess() {
        Window window;
        // Drops the processes added by the constructor, so the comparison below holds only the odd
        // paths.
        window.backend.processes.clear();
        window.backend.add(600, "/tmp/odd {harsh}");
        window.backend.add(601, "/tmp/a*b/prog");
        window.backend.add(602, "/tmp/a?b/prog");
        window.backend.add(603, "/tmp/new\nline/prog");
        window.backend.add(604, "/tmp/\xc3\xbcn\xc3\xaf code/prog");
        window.backend.add(605, "/tmp/br{a}ce/prog");
        window.backend.add(606, "/usr/bin/vim");
        window.backend.add(607, "/usr/bin/Vim");
        window.form->setDefaultChecks(true);
        window.form->refresh();
        QStringList lines = window.lines();
        // Sorted to be independent of the window's own order. "-" sorts before "x", so the lines
        // that cannot be checked come first.
        lines.sort();
        // "*" and "?" would act as wildcards, and a path ending in " {harsh}" would read as an
        // option, so these three cannot be checked. Braces inside a path, a line break and letters
        // outside ASCII do not stand in the way.
        QCOMPARE(lines, (QStringList{"-/tmp/a*b/prog", "-/tmp/a?b/prog", "-/tmp/odd {harsh}", "x/tmp/br{a}ce/prog",
                                     "x/tmp/new\nline/prog", "x/tmp/\xc3\xbcn\xc3\xaf code/prog",
                                     // Paths compare exactly: one that differs only in case names another program.
                                     "x/usr/bin/Vim", "x/usr/bin/vim"}));
        // The stored line keeps its line break, but a shown row may not contain one.
        const QStringList shown = window.shownTexts();
        QVERIFY(std::none_of(shown.begin(), shown.end(), [](const QString& text) { return text.contains('\n'); }));
        // The folder starts in the same column on both rows: "prog" has 4 characters and 15
        // blanks, "odd ?harsh?" has 11 and 8, which is 19 each, and one more blank follows. Braces
        // are shown as "?".
        QVERIFY(shown.contains(QString("prog") + QString(15, ' ') + " /tmp/br?a?ce/"));
        QVERIFY(shown.contains(QString::fromUtf8("odd ?harsh?") + QString(8, ' ') + " /tmp/"));

        QTest::mouseClick(window.button("checkAllButton"), Qt::LeftButton);
        QTest::mouseClick(window.button("killButton"), Qt::LeftButton);
        QCOMPARE(window.recorded.batches.size(), 1);
        for (const QString& handed : window.recorded.batches.first()) {
            // A line handed over as checked may hold no wildcard or square bracket and may not end
            // in "}", where an option would end. "/tmp/br{a}ce/prog" passes, because its braces
            // lie inside the path.
            if (handed.startsWith('x'))
                QVERIFY2(!handed.contains(QRegularExpression("[*?\\[\\]]|\\}$")), qPrintable(handed));
        }
    }

    void checkAllUncheckAllAndDoubleClick() {
        Window window;
        window.terminateList({"!/usr/bin/vim"});
        // Opened and not just refreshed, because the clicks below need the list laid out on
        // screen.
        window.form->openAndRefresh();
        QCOMPARE(window.lines(), (QStringList{" /usr/bin/vim", " ", " /usr/bin/kate", " /usr/bin/kate"}));

        QTest::mouseClick(window.button("checkAllButton"), Qt::LeftButton);
        // Check all marks the separator too: the bare "x" is the mark in front of an empty line.
        QCOMPARE(window.lines(), (QStringList{"x/usr/bin/vim", "x", "x/usr/bin/kate", "x/usr/bin/kate"}));
        // Row 2 is the first kate, below vim and the separator. Its twin on row 3 has the same
        // text but must keep its own mark.
        window.doubleClick(2);
        QCOMPARE(window.lines(), (QStringList{"x/usr/bin/vim", "x", " /usr/bin/kate", "x/usr/bin/kate"}));
        QTest::mouseClick(window.button("uncheckAllButton"), Qt::LeftButton);
        QCOMPARE(window.lines(), (QStringList{" /usr/bin/vim", " ", " /usr/bin/kate", " /usr/bin/kate"}));
        // Nothing done here reaches the Terminate list.
        QVERIFY(!window.config.terminateList.at(0).checked);
    }

    void defaultChecksBoxRebuildsAtOnceAndIsMirrored() {
        Window window;
        window.form->openAndRefresh();
        // A mark set by hand does not survive a rebuild: row 0 is checked here, and once the box
        // has been switched on and off again it is as unchecked as the others.
        window.doubleClick(0);
        QCOMPARE(window.lines().first(), QString("x/usr/bin/kate"));

        QTest::mouseClick(window.defaultChecksBox(), Qt::LeftButton);
        QCOMPARE(window.lines(), (QStringList{"x/usr/bin/kate", "x/usr/bin/kate", "x/usr/bin/vim"}));
        QVERIFY(window.config.browseKillDefaultChecks);
        QVERIFY(window.form->defaultChecks());

        QTest::mouseClick(window.defaultChecksBox(), Qt::LeftButton);
        QCOMPARE(window.lines(), (QStringList{" /usr/bin/kate", " /usr/bin/kate", " /usr/bin/vim"}));
        QVERIFY(!window.config.browseKillDefaultChecks);
    }

    void killAllCheckedHandsTheLinesOverThenRefreshesOrQuits() {
        // Each round gets a fresh Window, so the recorded batches and shutdowns start from
        // nothing.
        for (const bool quit : {false, true}) {
            Window window;
            window.config.quitAfterActivating = quit;
            window.terminateList({"/usr/bin/vim {learn}"});
            window.form->openAndRefresh();
            window.list()->setFocus();
            // Taken after opening, which reads the processes itself, so that only a refresh after
            // the kill can raise the number.
            const int enumerations = window.backend.enumerations;
            // Enter in the list presses the default button.
            QTest::keyClick(window.list(), Qt::Key_Return);
            // The whole list is handed over, separator and unchecked lines included; picking the
            // checked ones is left to the receiver.
            QCOMPARE(window.recorded.batches,
                     (QList<QStringList>{{"x/usr/bin/vim {learn}", " ", " /usr/bin/kate", " /usr/bin/kate"}}));
            // The two outcomes exclude each other: either the program is shut down and the
            // processes are not read again, or they are read again and it keeps running.
            QCOMPARE(window.recorded.shutDowns, quit ? 1 : 0);
            QCOMPARE(window.backend.enumerations > enumerations, !quit);
        }
    }

    // With everything checked, the program's own walk ends only the safe processes, and one that ended after
    // the list was built counts as closed without a word.
    void killEverythingNeverTouchesUnsafeProcesses() {
        // There are two timelines. The host writes to this one, while the back-end writes to the
        // one inside window, so messages are looked for here and signals there.
        testing::Timeline timeline;
        testing::RecordingEngineHost host{timeline};
        NoScreenSaver screenSaver;
        // The window's own back-end is the one the engine walks.
        std::unique_ptr<Terminator> terminator;
        // The Window needs its commands when it is built, but the Terminator needs the Window's
        // back-end. Late therefore points at the unique_ptr and not at the engine, and looks the
        // engine up at each call; Kill may be pressed only after the pointer has been filled
        // below.
        struct Late : BrowseKillCommands {
            std::unique_ptr<Terminator>* engine;
            void terminateChecked(CheckList& lines) override { (*engine)->terminateCheckedProcesses(lines); }
            std::string terminateLineNow(const std::string& line) override { return line; }
            void shutDown() override {}
        } commands;
        commands.engine = &terminator;
        Window window(&commands);
        window.config.messageDelay = 0;
        terminator = std::make_unique<Terminator>(window.backend, window.snapshot, screenSaver, host, window.config);
        window.picker.findChild<QCheckBox*>("windowTitlesBox")->setChecked(true);
        window.form->setDefaultChecks(true);
        window.form->openAndRefresh();
        QTest::mouseClick(window.button("checkAllButton"), Qt::LeftButton);
        // Ends the second kate after the list was built, so its line is still there and still
        // checked when Kill is pressed.
        std::erase_if(window.backend.processes, [](const testing::FakeProcess& p) { return p.process.pid == 1201; });

        QTest::mouseClick(window.button("killButton"), Qt::LeftButton);
        QStringList signalled;
        for (const std::string& event : window.timeline.events) {
            if (event.starts_with("close ") || event.starts_with("kill "))
                signalled << QString::fromStdString(event);
        }
        // Only 1200 and 500 are asked to close, in the order of their lines. 1201 is already gone,
        // and init, Xorg and the program itself receive neither a close nor a kill.
        QCOMPARE(signalled, (QStringList{"close 1200", "close 500"}));
        QVERIFY(std::none_of(timeline.events.begin(), timeline.events.end(),
                             [](const std::string& event) { return event.starts_with("message "); }));
        // The refresh after the kill finds only processes that the list leaves out.
        QCOMPARE(window.lines(), QStringList{});
    }

    void terminateThisProgramNowActsOnTheLineUnderThePointer() {
        Window window;
        window.form->openAndRefresh();
        auto* action = window.form->findChild<QAction*>("terminateThisProgramNow");
        QVERIFY(action);
        QVERIFY(action->text().contains("Terminate this program now"));

        // No line has been chosen yet, so the action must pass nothing on.
        action->trigger();
        QVERIFY(window.recorded.single.isEmpty());

        // The row is looked up, so the test does not depend on where vim stands in the list.
        const int vim = window.rowOf("/usr/bin/vim");
        // A right press on a line makes it the one the action works on.
        QTest::mousePress(window.list()->viewport(), Qt::RightButton, {}, window.centreOf(vim));
        QTest::mouseRelease(window.list()->viewport(), Qt::RightButton, {}, window.centreOf(vim));
        // Below the last line: the selection stays.
        const QPoint below(10, window.list()->viewport()->height() - 2);
        QTest::mousePress(window.list()->viewport(), Qt::RightButton, {}, below);
        QTest::mouseRelease(window.list()->viewport(), Qt::RightButton, {}, below);
        action->trigger();
        // Exactly one line: the first trigger added none, and the press below the last line did
        // not clear the choice.
        QCOMPARE(window.recorded.single, QStringList{"/usr/bin/vim"});
    }

    void escHidesAndHelpOpensItsTopic() {
        Window window;
        window.form->openAndRefresh();
        QVERIFY(window.button("helpButton")->isEnabled());
        QTest::mouseClick(window.button("helpButton"), Qt::LeftButton);
        QCOMPARE(window.help.opened, QList<int>{5});
        QTest::keyClick(window.list(), Qt::Key_Escape);
        QVERIFY(!window.form->isVisible());

        // Changed between two openings, so the button's state has to be worked out again on
        // opening and not only once when the form is built.
        window.help.pagesExist = false;
        window.form->openAndRefresh();
        QVERIFY(!window.button("helpButton")->isEnabled());
    }

    // The item says how many processes the line's program has, since it ends them all; the Menu key opens it at
    // the line.
    void terminateNowSaysHowManyItEnds() {
        Window window;
        window.form->openAndRefresh();
        // Windows are activated asynchronously, so the test waits for that before it sends keys.
        QVERIFY(QTest::qWaitForWindowActive(window.form.get()));
        auto* item = window.form->findChild<QAction*>("terminateThisProgramNow");
        // The menu is reached as the action's parent, which requires the form to create the action
        // as a child of its menu.
        auto* menu = qobject_cast<QMenu*>(item->parent());
        const struct {
            const char* line;
            // kate has two processes and gets the number in its text, vim has one and gets none.
            // "&" marks the shortcut letter in Qt's menu texts.
            const char* text;
        } cases[] = {{"/usr/bin/kate", "&Terminate all 2 processes of /usr/bin/kate now"},
                     {"/usr/bin/vim", "&Terminate /usr/bin/vim now"}};
        for (const auto& c : cases) {
            // A key press has no pointer position, so the current row decides which line the menu
            // is for.
            window.list()->setCurrentIndex(window.list()->model()->index(window.rowOf(c.line), 0));
            QTest::keyClick(window.list(), Qt::Key_Menu);
            QTRY_VERIFY(menu->isVisible());
            QCOMPARE(item->text(), QString::fromLatin1(c.text));
            // A popup's pos() is in screen coordinates, so the viewport's rectangle is mapped to
            // the screen before the two are compared.
            const QRect shown(window.list()->viewport()->mapToGlobal(QPoint(0, 0)), window.list()->viewport()->size());
            QVERIFY(shown.contains(menu->pos()));
            // Hidden before the next case, or the wait for visibility would be satisfied by the
            // menu still open from this one.
            menu->hide();
        }
    }

    void sizeIsKeptAndNoTextIsCut() {
        Window window;
        // The designed size, wider where the buttons need it, narrower where the screen is.
        QCOMPARE(window.form->outerSize().height(), 524);
        QVERIFY(window.form->outerSize().width() >= qMin(635, window.form->screen()->availableGeometry().width()));
        window.form->setOuterSize(QSize(700, 600));
        // A scaled desktop may be too small for the size kept.
        const QSize room = window.form->screen()->availableGeometry().size();
        if (room.width() >= 700 && room.height() >= 600)
            QCOMPARE(window.form->outerSize(), QSize(700, 600));
        // A size far below what the form needs must not make it narrower than its minimum.
        window.form->setOuterSize(QSize(100, 100));
        QVERIFY(window.form->width() >= window.form->minimumWidth());

        // A second Window, because the first has been resized and the texts have to fit at the
        // size the form starts with.
        Window designed;
        designed.form->openAndRefresh();
        // sizeHint() is the width a label or button asks for to show its text, so anything
        // narrower would cut it. Other widgets are passed over, and the object name tells which
        // one failed.
        for (QWidget* widget : designed.form->findChildren<QWidget*>()) {
            if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget))
                QVERIFY2(widget->width() >= widget->sizeHint().width(), qPrintable(widget->objectName()));
        }
        // The headings stand over their columns, left to right.
        const auto* name = designed.form->findChild<QLabel*>("nameHeading");
        const auto* path = designed.form->findChild<QLabel*>("pathHeading");
        QVERIFY(name->geometry().right() < path->x());
    }
};

QTEST_MAIN(BrowseKillTest)
#include "browse_kill_test.moc"
