/*
 * Drives the options window through its commands and controls and checks what arrives in the
 * configuration, the document and the saved file. Each test works on a fresh fixture whose window,
 * document and configuration share the same data, so an edit in the window is at once visible in
 * the configuration. Lines put straight into the configuration need announce before the window is
 * expected to show them, and markDirty where they are to count as a change. Dialogs block, so
 * their answers are queued before the command that opens them, and takeAnsweredTexts tells
 * afterwards what was asked.
 */
#include "gui/editor/options_window.h"
#include "gui/editor/process_entry_dialog.h"
#include "gui/editor/program_entry_dialog.h"

#include "configuration_fixture.h"
#include "gui/common/file_dialog.h"
#include "gui/common/message_box.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <sys/stat.h>

#include <functional>

using namespace swivelton;

namespace {

// The window builds its controls when first needed; a test that looks at them needs them.
template <typename Control> Control* control(OptionsWindow& window, const char* name) {
    // Lookups go through here because findChild gives null for a control that has not been built
    // yet.
    window.ensureControls();
    auto* found = window.findChild<Control*>(QString::fromLatin1(name));
    // findChild matches the type as well as the object name, so a correct name with the wrong
    // control type also ends here in builds with assertions on.
    Q_ASSERT(found);
    return found;
}

// Calling this builds the controls as a side effect, which matters to tests that look at the
// window before and after they exist.
QListView* runList(OptionsWindow& window) {
    return control<QListView>(window, "runList");
}

QListView* terminateList(OptionsWindow& window) {
    return control<QListView>(window, "terminateList");
}

} // namespace

class OptionsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void loadingFillsTheControlsAndCountsAsUnchanged() {
        testing::OptionsFixture fixture;
        testing::TemporaryFolder& folder = fixture.folder;
        ToggleConfig& config = fixture.config;
        OptionsWindow& form = fixture.options;
        // In a list section the number before the equals sign is the line's position and the digit
        // after it is the check mark: "1=0 /opt/x/tool" is the second line, unchecked.
        folder.write("home.tni", "[Startup_Options]\nStart_with_windows=0\nActivate_onLaunch=1\nStart_State=1\n"
                                 "Start_Location=1\n[Configuration]\nDoubleClick_Action=2\nMessage_Delay=5000\n"
                                 "[Icons]\nOn_Tooltip=Going on\nAlternate_Off_Icon=/no/such/icon.png\n"
                                 "[Run_Programs]\n0=1 /usr/bin/kate {min}\n1=0 /opt/x/tool\n");
        // Naming and loading are two steps here. Other tests call open with the path alone, and a
        // save after it goes back to the same file.
        fixture.document.nameFile(folder.path("home.tni"));
        QVERIFY(fixture.document.load(folder.path("home.tni")));

        QVERIFY(!fixture.document.dirty());
        // The whole file is announced as one Replaced and not as one change for each setting, so
        // listeners refresh once.
        QCOMPARE(fixture.heardOf(DocumentChange::Replaced), 1);
        // Read before the first control lookup, so the caption has to be right while the window
        // has no controls yet. It is read again further down, after they were built.
        QCOMPARE(form.windowTitle(), QStringLiteral("Swivelton - home.tni"));
        QVERIFY(!control<QCheckBox>(form, "startAtLogin")->isChecked());
        QVERIFY(control<QCheckBox>(form, "activateOnLaunch")->isChecked());
        // The numbers in the file map to the buttons as follows: Start_State 1 is Off,
        // Start_Location 1 is the browse window, and DoubleClick_Action 2 is the options.
        QVERIFY(control<QRadioButton>(form, "startOff")->isChecked());
        QVERIFY(control<QRadioButton>(form, "startInBrowseKill")->isChecked());
        QVERIFY(control<QRadioButton>(form, "doubleClickOptions")->isChecked());
        // The file says 5000, above the slider's upper end, so the value shown is 700.
        QCOMPARE(control<QSlider>(form, "messageDuration")->value(), 700);
        // Building the controls keeps the caption.
        QCOMPARE(form.windowTitle(), QStringLiteral("Swivelton - home.tni"));
        QCOMPARE(control<QLineEdit>(form, "onTooltip")->text(), QStringLiteral("Going on"));
        // The file has no entry for this tooltip, and a load then leaves it empty. The default
        // wording belongs to a new configuration, as the next test shows.
        QCOMPARE(control<QLineEdit>(form, "offTooltip")->text(), QString());
        // An unreadable icon file shows the built-in icon.
        QVERIFY(!fixture.icons.icon(ToggleState::Off).isNull());
        QVERIFY(!control<QLabel>(form, "offIconImage")->pixmap().isNull());
        QCOMPARE(runList(form)->model()->rowCount(), 2);
        // The list shows the line in its display form from lineToListText, while the configuration
        // keeps the line as written in the file.
        QCOMPARE(runList(form)->model()->index(0, 0).data().toString(),
                 QString::fromStdString(lineToListText("/usr/bin/kate {min}", PathStyle::Posix)));
        QCOMPARE(runList(form)->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

        // The delay is brought into the range the track bar shows, which is what the walks use.
        QCOMPARE(config.messageDelay, 700);
        QCOMPARE(config.activateOnLaunch, true);
        QCOMPARE(config.startState, StartState::Off);
        QCOMPARE(config.startLocation, StartLocation::BrowseKill);
        QCOMPARE(config.doubleClickAction, DoubleClickAction::Options);
        // The path stays in the configuration although the built-in icon is shown for it, so the
        // user's setting is not lost because the file cannot be read at the moment.
        QCOMPARE(config.offIconFile, "/no/such/icon.png");
    }

    void editsMarkTheConfigurationChanged() {
        testing::OptionsFixture fixture;
        ToggleConfig& config = fixture.config;
        OptionsWindow& form = fixture.options;
        config.terminateList.append("*/demo", true);
        // announce tells the listeners about a change without making the document dirty, which is
        // why the check two lines down still finds it unchanged.
        fixture.document.announce(DocumentChange::Lines);
        QCOMPARE(form.windowTitle(), QStringLiteral("Swivelton"));
        QVERIFY(!fixture.document.dirty());

        // Building the controls shows the configuration and is no edit.
        control<QLineEdit>(form, "offTooltip");
        QVERIFY(!fixture.document.dirty());
        // Each edit goes into the configuration at once, for the tray and the walks to use.
        control<QLineEdit>(form, "offTooltip")->setText(QStringLiteral("Now off"));
        // setText raises textChanged and not textEdited, the same signal that filling the field
        // from the configuration raises. The window therefore has to tell filling from editing
        // itself, which the check before the edit confirms for the filling.
        QVERIFY(fixture.document.dirty());
        QCOMPARE(fixture.heardOf(DocumentChange::Tooltips), 1);
        QCOMPARE(config.offTooltip, "Now off");
        control<QRadioButton>(form, "doubleClickBrowse")->click();
        QCOMPARE(config.doubleClickAction, DoubleClickAction::Browse);
        control<QSlider>(form, "messageDuration")->setValue(42);
        QCOMPARE(config.messageDelay, 42);
        control<QCheckBox>(form, "quitAfterActivating")->click();
        QVERIFY(config.quitAfterActivating);

        // New asks first, then starts over unchanged.
        MessageBox::setNextAnswer(QMessageBox::No);
        // The question comes because the document is dirty and the terminate list holds a line;
        // with empty lists nothing would be asked. No drops the changes and lets the command go
        // on.
        form.newConfig();
        QCOMPARE(MessageBox::takeAnsweredTexts().size(), 1);
        QVERIFY(!fixture.document.dirty());
        QVERIFY(config.terminateList.empty());
        // The edited "Now off" is gone and the default wording is back, so New resets the settings
        // as well as the lists.
        QCOMPARE(control<QLineEdit>(form, "offTooltip")->text(),
                 QStringLiteral("Swivelton: Double-Click to Run Programs"));
        config.terminateList.append("*/demo", true);
        fixture.document.announce(DocumentChange::Lines);
        QAbstractItemModel* terminate = terminateList(form)->model();
        // Setting the check state on the model is what a click on the line's box does. The
        // document was clean after New, and announce left it so, which means the dirty mark comes
        // from this call.
        QVERIFY(terminate->setData(terminate->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(fixture.document.dirty());
        QVERIFY(!config.terminateList.at(0).checked);
    }

    // The Triggers list takes picked programs as lines (braces would read as options), deletes them, and the
    // GameMode box goes into the configuration; a loaded file fills both.
    void triggerLinesAndTheGameModeBoxEditTheConfiguration() {
        testing::OptionsFixture fixture;
        ToggleConfig& config = fixture.config;
        OptionsWindow& form = fixture.options;
        // The loaded trigger is unchecked, so that a line added later with its box checked cannot
        // have copied its state.
        fixture.folder.write("t.tni", "[Configuration]\nOff_while_game_mode=1\n[Trigger_Processes]\n0=0 /games/*\n");
        QVERIFY(fixture.document.load(fixture.folder.path("t.tni")));
        QVERIFY(control<QCheckBox>(form, "offWhileGameMode")->isChecked());
        auto* triggers = control<QListView>(form, "triggerList");
        QCOMPARE(triggers->model()->rowCount(), 1);
        QCOMPARE(triggers->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

        fixture.picker.answer = "/home/ann/Games/{beta}/game.bin";
        form.addTriggerEntry();
        QCOMPARE(fixture.picker.refreshes, QList<bool>{true});
        QCOMPARE(config.triggerList.size(), std::size_t{2});
        // Each brace becomes one question mark, so "{beta}" turns into "?beta?" and the rest of
        // the path stays as picked.
        QCOMPARE(config.triggerList.at(1).line, "/home/ann/Games/?beta?/game.bin");
        QVERIFY(config.triggerList.at(1).checked);
        QVERIFY(fixture.document.dirty());
        // An empty answer stands for a cancelled picker: the list has to stay at its two lines.
        fixture.picker.answer.reset();
        form.addTriggerEntry();
        QCOMPARE(config.triggerList.size(), std::size_t{2});

        // Setting the current index on the view also selects the row, and the delete command works
        // on the selected line. Row 0 is the loaded pattern, so the picked program is what
        // remains.
        triggers->setCurrentIndex(triggers->model()->index(0, 0));
        form.deleteTriggerEntry();
        QCOMPARE(config.triggerList.size(), std::size_t{1});
        // The file had switched the box on, so one click has to switch it off in the configuration
        // too.
        control<QCheckBox>(form, "offWhileGameMode")->click();
        QVERIFY(!config.offWhileGameMode);
    }

    void iconsChangeAtOnceAndResetToTheBuiltInOnes() {
        testing::OptionsFixture fixture;
        OptionsWindow& form = fixture.options;
        // Taken before anything changes, as the picture that the reset is compared with.
        const QIcon builtIn = fixture.icons.icon(ToggleState::On);

        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(QString::fromStdString(fixture.folder.path("red.png"))));
        FileDialog::setNextFileName(QString::fromStdString(fixture.folder.path("red.png")));
        form.changeIcon(ToggleState::On);
        QCOMPARE(fixture.config.onIconFile, fixture.folder.path("red.png"));
        // The red file is one plain colour, so a single pixel from the middle is enough to tell it
        // from the built-in icon.
        QCOMPARE(fixture.icons.icon(ToggleState::On).pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
        QVERIFY(fixture.document.dirty());
        QCOMPARE(fixture.heardOf(DocumentChange::Icons), 1);

        // Not a picture: nothing changes, and the user is told.
        fixture.folder.write("text.png", "not a picture");
        // Two dialogs follow one another here, the file choice and the message about the
        // unreadable picture, so each gets its answer beforehand.
        FileDialog::setNextFileName(QString::fromStdString(fixture.folder.path("text.png")));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        form.changeIcon(ToggleState::Off);
        QCOMPARE(MessageBox::takeAnsweredTexts().size(), 1);
        QCOMPARE(fixture.config.offIconFile, "");

        form.resetIcons();
        QCOMPARE(fixture.config.onIconFile, "");
        // Icons have no comparison of their own, so both are drawn at the same size and the images
        // are compared.
        QCOMPARE(fixture.icons.icon(ToggleState::On).pixmap(16, 16).toImage(), builtIn.pixmap(16, 16).toImage());
        // Two announcements in all: one for the red icon and one for the reset, which covers both
        // icons together. The refused picture announced nothing.
        QCOMPARE(fixture.heardOf(DocumentChange::Icons), 2);
    }

    void choicesTheWindowDoesNotNameSurviveASave() {
        testing::OptionsFixture fixture;
        fixture.folder.write("odd.tni", "[Startup_Options]\nStart_State=5\n[Configuration]\nDoubleClick_Action=7\n");
        OptionsWindow& form = fixture.options;
        QVERIFY(fixture.document.open(fixture.folder.path("odd.tni")));
        QVERIFY(!control<QRadioButton>(form, "startOn")->isChecked());
        QVERIFY(!control<QRadioButton>(form, "startOff")->isChecked());
        QCOMPARE(fixture.config.doubleClickAction, static_cast<DoubleClickAction>(7));

        control<QCheckBox>(form, "startAtLogin")->setChecked(false);
        // The save has to write the value held in the configuration. Taking it from the radio
        // buttons would lose the 5, since neither button is checked for it.
        form.saveConfig();
        QVERIFY(!fixture.document.dirty());
        const std::string saved = fixture.folder.read("odd.tni");
        QVERIFY(saved.find("Start_State=5") != std::string::npos);
        QVERIFY(saved.find("DoubleClick_Action=7") != std::string::npos);
    }

    // The three lists share the height the window gives them (to a pixel an odd height cannot split); the other
    // controls keep theirs. The tests' screen has room for that; small_screen_test has one that has not.
    void listsTakeTheGrowth() {
        testing::OptionsFixture fixture;
        OptionsWindow& form = fixture.options;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The settings show whole: the window is as wide as they need once they are styled.
        const QWidget* settings = control<QWidget>(form, "settingsPanel");
        QTRY_VERIFY(settings->parentWidget()->width() >= settings->minimumSizeHint().width());
        // Without spare height the lists could not be expected to share any growth, so a small
        // screen fails here with a plain reason instead of at a later measurement.
        QVERIFY2(form.height() > form.minimumHeight(), "no room on the screen beyond the window's minimum height");
        const auto triggerList = [&form] { return control<QListView>(form, "triggerList"); };
        const auto shareTheHeight = [&] {
            return qAbs(runList(form)->height() - terminateList(form)->height()) <= 1 &&
                   qAbs(runList(form)->height() - triggerList()->height()) <= 1;
        };
        QVERIFY(shareTheHeight());
        const int runHeight = runList(form)->height();
        const int tooltipWidth = control<QLineEdit>(form, "onTooltip")->width();
        // The 300 pixels of extra height are split among three lists, 100 each, and the 100 pixels
        // of extra width all go to the tooltip field.
        form.resize(form.size() + QSize(100, 300));
        // The layout follows the resize only when events are handled, so the first measurement
        // waits. The ones after it can be read at once.
        QTRY_VERIFY(qAbs(runList(form)->height() - (runHeight + 100)) <= 1);
        QVERIFY(shareTheHeight());
        QCOMPARE(control<QLineEdit>(form, "onTooltip")->width(), tooltipWidth + 100);
        // Buttons and check boxes at the right edge stay there.
        const QWidget* browseKill = control<QPushButton>(form, "browseKillButton");
        // Both right edges are mapped into the window's coordinates, because the button and the
        // list may sit in different parents and their own positions would not compare.
        QCOMPARE(browseKill->mapTo(&form, QPoint(browseKill->width(), 0)).x(),
                 terminateList(form)->mapTo(&form, QPoint(terminateList(form)->width(), 0)).x());

        // At the smallest the Triggers list keeps fewer lines than the other two.
        form.resize(form.minimumSize());
        QVERIFY(triggerList()->height() > 0);
        QVERIFY(qAbs(runList(form)->height() - terminateList(form)->height()) <= 1);
    }

    // Each key runs its command, as the menus and the desktop's other programs have it.
    void keysRunTheirCommands() {
        // One row for each key: before prepares files and queued answers, the key goes to the list
        // named by focus, and done tells whether the command had its effect.
        struct Case {
            const char* name;
            QKeyCombination key;
            // The list that has the focus, with its first line current.
            const char* focus;
            std::function<void(testing::OptionsFixture&)> before;
            std::function<bool(testing::OptionsFixture&)> done;
        };
        const auto nothing = [](testing::OptionsFixture&) {};
        // Tells whether the menu opened over the visible part of the list. A popup's position is
        // in screen coordinates, so the viewport's rectangle is mapped to the screen first. A menu
        // that was not found counts as a failure.
        const auto inside = [](QMenu* menu, QListView* list) {
            const QRect shown(list->viewport()->mapToGlobal(QPoint(0, 0)), list->viewport()->size());
            return menu && menu->isVisible() && shown.contains(menu->pos());
        };
        bool asked = false;
        // The argument is a null pointer that only carries the dialog's type and is not used as a
        // pointer. The result is a before step that queues an answer for that dialog.
        const auto answerDialog = [&asked](auto* typeTag) {
            using Dialog = std::remove_pointer_t<decltype(typeTag)>;
            return [&asked](testing::OptionsFixture&) {
                MessageBox::setNextAnswerFor<Dialog>([&asked](Dialog&) {
                    asked = true;
                    // Answering with false cancels the dialog: the row wants to know that it
                    // opened, not to change the line.
                    return false;
                });
            };
        };
        const Case cases[] = {
            {"Ctrl+N new", Qt::CTRL | Qt::Key_N, "runList", nothing,
             [](auto& f) { return f.document.currentFile().empty() && f.config.runList.empty(); }},
            {"Ctrl+O open", Qt::CTRL | Qt::Key_O, "runList",
             [](auto& f) { FileDialog::setNextFileName(QString::fromStdString(f.folder.path("b.tni"))); },
             [](auto& f) { return f.document.currentFile() == f.folder.path("b.tni"); }},
            {"Ctrl+S save", Qt::CTRL | Qt::Key_S, "runList",
             [](auto& f) {
                 // The line is not in a.tni as written by the test, so finding it there afterwards
                 // proves that the key saved the file.
                 f.config.runList.append("/bin/saved", true);
                 f.document.markDirty();
             },
             [](auto& f) {
                 return !f.document.dirty() && f.folder.read("a.tni").find("/bin/saved") != std::string::npos;
             }},
            {"Ctrl+Shift+S save as", Qt::CTRL | Qt::SHIFT | Qt::Key_S, "runList",
             [](auto& f) { FileDialog::setNextFileName(QString::fromStdString(f.folder.path("c.tni"))); },
             [](auto& f) { return f.document.currentFile() == f.folder.path("c.tni"); }},
            {"Ctrl+W hides", Qt::CTRL | Qt::Key_W, "terminateList", nothing,
             [](auto& f) { return !f.options.isVisible() && f.commands.calls.isEmpty(); }},
            {"Esc hides", QKeyCombination(Qt::Key_Escape), "runList", nothing,
             [](auto& f) { return !f.options.isVisible() && f.commands.calls.isEmpty(); }},
            {"Ctrl+Q shuts down", Qt::CTRL | Qt::Key_Q, "runList", nothing,
             [](auto& f) { return f.commands.calls == QStringList{"shut down"}; }},
            {"F1 opens this window's help", QKeyCombination(Qt::Key_F1), "terminateList", nothing,
             [](auto& f) { return f.help.opened == QList<int>{6}; }},
            {"Delete deletes the line", QKeyCombination(Qt::Key_Delete), "terminateList", nothing,
             [](auto& f) { return f.config.terminateList.empty() && f.config.runList.size() == 1; }},
            {"Enter edits the line", QKeyCombination(Qt::Key_Return), "runList",
             answerDialog(static_cast<ProgramEntryDialog*>(nullptr)), [&asked](auto&) { return asked; }},
            {"keypad Enter edits the line", Qt::KeypadModifier | Qt::Key_Enter, "terminateList",
             answerDialog(static_cast<ProcessEntryDialog*>(nullptr)), [&asked](auto&) { return asked; }},
            {"Insert adds a line", QKeyCombination(Qt::Key_Insert), "runList",
             [](auto&) {
                 // Bound to the program dialog, so the row also shows that Insert in the run list
                 // opens that dialog and not the one for processes.
                 MessageBox::setNextAnswerFor<ProgramEntryDialog>([](ProgramEntryDialog& dialog) {
                     dialog.setLine("/bin/added");
                     return true;
                 });
             },
             [](auto& f) { return f.config.runList.size() == 2 && f.config.runList.at(1).line == "/bin/added"; }},
            {"Menu key opens the menu at the line", QKeyCombination(Qt::Key_Menu), "terminateList", nothing,
             [&inside](auto& f) {
                 // The parameter's type is deduced, so the compiler needs the word template to
                 // read findChild as a template call.
                 return inside(f.options.template findChild<QMenu*>("terminateListMenu"), terminateList(f.options));
             }},
            {"Shift+F10 opens the menu at the line", Qt::SHIFT | Qt::Key_F10, "runList", nothing,
             [&inside](auto& f) {
                 return inside(f.options.template findChild<QMenu*>("runListMenu"), runList(f.options));
             }},
        };
        for (const Case& c : cases) {
            // A fresh fixture for each key, because the commands hide the window, empty lists or
            // change the current file, and the next row expects none of that.
            testing::OptionsFixture fixture;
            OptionsWindow& form = fixture.options;
            // One line in each list: row 0 exists for whichever list has the focus, and the Delete
            // row can tell that the other list kept its line.
            fixture.folder.write("a.tni", "[Run_Programs]\n0=1 /bin/run\n[Terminate_Processes]\n0=1 */end\n");
            fixture.folder.write("b.tni", "[Run_Programs]\n0=1 /bin/b\n");
            fixture.document.nameFile(fixture.folder.path("a.tni"));
            QVERIFY(fixture.document.load(fixture.folder.path("a.tni")));
            form.show();
            form.activateWindow();
            // Shortcuts are handed only to the active window, so the key must not be sent before
            // the window has become active.
            QVERIFY(QTest::qWaitForWindowActive(&form));
            // As a list is when Tab enters it: its first line current, nothing selected.
            for (QListView* list : {runList(form), terminateList(form)})
                list->selectionModel()->setCurrentIndex(list->model()->index(0, 0), QItemSelectionModel::NoUpdate);
            QListView* focus = control<QListView>(form, c.focus);
            focus->setFocus();
            // Reset for each row, or the second Enter row would pass on the dialog that the first
            // one opened.
            asked = false;
            c.before(fixture);
            // Dialogs opened by the key were answered in advance, so they are closed again when
            // keyClick returns and done can look at the result at once.
            QTest::keyClick(focus, c.key.key(), c.key.keyboardModifiers());
            QVERIFY2(c.done(fixture), c.name);
        }
    }

    void lineCommandsActOnTheSelectedLine() {
        testing::OptionsFixture fixture;
        OptionsWindow& form = fixture.options;
        // Unchecked on purpose: the later run command has to start it all the same.
        fixture.config.runList.append("/usr/bin/app {min}", false);
        fixture.config.terminateList.append("*/tool {learn}", true);
        fixture.document.announce(DocumentChange::Lines);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Nothing selected: the notice, and nothing else.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        form.doProgramEntry();
        QCOMPARE(MessageBox::takeAnsweredTexts(), QStringList{"You must first select an entry"});
        QVERIFY(fixture.commands.calls.isEmpty());

        // A right click on a line selects it; one below the last line keeps the selection.
        QListView* run = runList(form);
        // visualRect is in the viewport's coordinates, so the clicks are sent to the viewport and
        // not to the list around it.
        const QPoint onLine = run->visualRect(run->model()->index(0, 0)).center();
        QTest::mouseClick(run->viewport(), Qt::RightButton, {}, onLine);
        QCOMPARE(run->selectionModel()->selectedIndexes().size(), 1);
        QTest::mouseClick(run->viewport(), Qt::LeftButton, {}, QPoint(onLine.x(), run->viewport()->height() - 2));
        QCOMPARE(run->selectionModel()->selectedIndexes().size(), 1);

        // Run Now starts the line, checked or not; Terminate Now takes back the line learning mode rewrote.
        form.doProgramEntry();
        terminateList(form)->setCurrentIndex(terminateList(form)->model()->index(0, 0));
        fixture.commands.rewritten = "*/tool";
        form.doProcessEntry();
        QCOMPARE(fixture.commands.calls, (QStringList{"run /usr/bin/app {min}", "terminate */tool {learn}"}));
        QCOMPARE(fixture.config.terminateList.at(0).line, "*/tool");
        // Only the text was replaced; the check mark the line had before stays.
        QVERIFY(fixture.config.terminateList.at(0).checked);

        // Delete takes the line at once and selects none, so a second Delete asks for a selection.
        form.deleteProgramEntry();
        QVERIFY(fixture.config.runList.empty());
        QVERIFY(fixture.document.dirty());
        // The deleted line was the only one and nothing is selected any more, so the second Delete
        // needs an answer for the notice that it brings up.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        form.deleteProgramEntry();
        QCOMPARE(MessageBox::takeAnsweredTexts().size(), 1);
    }

    void entriesAreAddedCheckedAndEditedInPlace() {
        testing::OptionsFixture fixture;
        OptionsWindow& form = fixture.options;
        fixture.config.runList.append("/bin/first", false);
        fixture.document.announce(DocumentChange::Lines);

        // The function fills in the dialog in the user's place; true stands for OK and false for
        // Cancel.
        MessageBox::setNextAnswerFor<ProgramEntryDialog>([](ProgramEntryDialog& dialog) {
            dialog.setLine("/usr/bin/editor {arg -n} {max}");
            return true;
        });
        form.addProgramEntry();
        QCOMPARE(fixture.config.runList.size(), 2u);
        QCOMPARE(fixture.config.runList.at(1).line, "/usr/bin/editor {arg -n} {max}");
        QVERIFY(fixture.config.runList.at(1).checked);
        // The new line goes to the end and becomes the current one, which is why the edit below
        // has to move back to row 0 first.
        QCOMPARE(runList(form)->currentIndex().row(), 1);
        QVERIFY(fixture.document.dirty());

        // Edit replaces the selected line and keeps its check mark; Cancel changes nothing.
        runList(form)->setCurrentIndex(runList(form)->model()->index(0, 0));
        MessageBox::setNextAnswerFor<ProgramEntryDialog>([](ProgramEntryDialog& dialog) {
            dialog.setLine("/bin/second");
            return true;
        });
        form.editProgramEntry();
        QCOMPARE(fixture.config.runList.at(0).line, "/bin/second");
        // The line was unchecked from the start while added lines come checked, so an edit done as
        // a delete and an add would show up here.
        QVERIFY(!fixture.config.runList.at(0).checked);
        MessageBox::setNextAnswerFor<ProgramEntryDialog>([](ProgramEntryDialog&) { return false; });
        form.editProgramEntry();
        QCOMPARE(fixture.config.runList.at(0).line, "/bin/second");

        // A process entry can bring the line that starts its program again.
        MessageBox::setNextAnswerFor<ProcessEntryDialog>([](ProcessEntryDialog& dialog) {
            dialog.setLine("note* {polite}");
            return true;
        });
        form.addProcessEntry();
        QCOMPARE(fixture.config.terminateList.at(0).line, "note* {polite}");
        // This entry brings no line to start its program again, so the run list stays at two.
        QCOMPARE(fixture.config.runList.size(), 2u);
    }

    // A list longer than new lines may make shows whole, takes no new line and is saved whole.
    void aLongListIsKeptWholeAndTakesNoNewLine() {
        testing::OptionsFixture fixture;
        OptionsWindow& form = fixture.options;
        std::string section = "[Startup_Options]\nStart_with_windows=0\n[Run_Programs]\n";
        // 12000 lines are more than adding could ever reach, so the list can only have come from a
        // file.
        for (int i = 0; i < 12000; ++i)
            section += std::to_string(i) + "=1 /bin/p" + std::to_string(i) + "\n";
        fixture.folder.write("long.tni", section);
        QVERIFY(fixture.document.open(fixture.folder.path("long.tni")));
        QCOMPARE(runList(form)->model()->rowCount(), 12000);

        // Two answers are queued: the one bound to the program dialog supplies the line, and the
        // plain one acknowledges the message that refuses it.
        MessageBox::setNextAnswerFor<ProgramEntryDialog>([](ProgramEntryDialog& dialog) {
            dialog.setLine("/bin/one-more");
            return true;
        });
        MessageBox::setNextAnswer(QMessageBox::Ok);
        form.addProgramEntry();
        QCOMPARE(MessageBox::takeAnsweredTexts(),
                 QStringList{"Lines can be added only while a list holds fewer than 9999."});
        // By the message's wording, a list of 9998 lines still takes one more and a list of 9999
        // takes none; with 12000 the line is refused and the list is left as it was.
        QCOMPARE(fixture.config.runList.size(), 12000u);

        // The refused line changed nothing, so the document is marked by hand to give the save a
        // change to write.
        fixture.document.markDirty();
        form.saveConfig();
        QVERIFY(fixture.messages.texts.empty());
        // Numbering starts at 0, so the last of 12000 lines is 11999. Finding it at the very end
        // of the file shows that the limit for new lines does not shorten a save.
        QVERIFY(fixture.folder.read("long.tni").ends_with("11998=1 /bin/p11998\n11999=1 /bin/p11999\n"));
    }

    void saveAsAsksBeforeOverwritingAndKeepsTheOldFileOnFailure() {
        testing::OptionsFixture fixture;
        OptionsWindow& form = fixture.options;
        control<QCheckBox>(form, "startAtLogin")->setChecked(false);
        fixture.config.runList.append("/bin/true", true);
        // The content is no valid configuration, so any write to this file would be noticed when
        // it is read back.
        fixture.folder.write("old.tni", "kept\n");
        const QString old = QString::fromStdString(fixture.folder.path("old.tni"));
        const QString fresh = QString::fromStdString(fixture.folder.path("fresh.tni"));

        // Cancel at the overwrite question shows the file dialog again.
        FileDialog::setNextFileName(old);
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        // File names are used up in the order they were queued: old.tni for the first dialog and
        // fresh.tni for the one after Cancel. The second name does not exist yet, so one overwrite
        // question is all that is asked.
        FileDialog::setNextFileName(fresh);
        form.saveConfigAs();
        QCOMPARE(MessageBox::takeAnsweredTexts(), QStringList{"File exists.  Overwrite it?"});
        QCOMPARE(fixture.folder.read("old.tni"), "kept\n");
        QCOMPARE(fixture.document.currentFile(), fresh.toStdString());
        QCOMPARE(form.windowTitle(), QStringLiteral("Swivelton - fresh.tni"));
        QVERIFY(!fixture.document.dirty());

        // A folder that does not exist: the user is told, nothing changes.
        fixture.document.markDirty();
        FileDialog::setNextFileName(QString::fromStdString(fixture.folder.path("missing/x.tni")));
        form.saveConfigAs();
        // This failure is reported through the fixture's messages and not through a MessageBox, so
        // no answer has to be queued for it.
        QCOMPARE(fixture.messages.texts,
                 std::vector<std::string>{"Unable to write to " + fixture.folder.path("missing/x.tni")});
        // After a failed write the changes still count as unsaved and the document keeps its
        // former name, so the next save goes to fresh.tni and not to the path that failed.
        QVERIFY(fixture.document.dirty());
        QCOMPARE(fixture.document.currentFile(), fresh.toStdString());
    }

    // Only changes with lines in the lists are worth the question; Cancel keeps everything as it is.
    void theSavePromptAsksForChangedLines() {
        testing::OptionsFixture fixture;
        OptionsWindow& form = fixture.options;
        // A tooltip changed while the lists are empty, which is not worth a question. The result
        // true tells the caller to go on.
        fixture.document.edited(DocumentChange::Tooltips);
        QVERIFY(form.querySaveChanges());
        QVERIFY(MessageBox::takeAnsweredTexts().isEmpty());

        fixture.config.runList.append("/bin/true", true);
        fixture.document.markDirty();
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        // False means that the caller has to stop what it was about to do. The changes are still
        // marked unsaved afterwards, so asking again brings the same question.
        QVERIFY(!form.querySaveChanges());
        QCOMPARE(MessageBox::takeAnsweredTexts(), QStringList{"Configuration settings have changed.  Save Changes?"});
        QVERIFY(fixture.document.dirty());
        MessageBox::setNextAnswer(QMessageBox::No);
        QVERIFY(form.querySaveChanges());
        QCOMPARE(MessageBox::takeAnsweredTexts().size(), 1);
    }

    void openLoadsAChosenFileAndRefusesAnUnreadableOne() {
        testing::OptionsFixture fixture;
        OptionsWindow& form = fixture.options;
        fixture.folder.write("b.tni", "[Run_Programs]\n0=1 /bin/b\n");
        FileDialog::setNextFileName(QString::fromStdString(fixture.folder.path("b.tni")));
        form.loadConfig();
        QCOMPARE(form.windowTitle(), QStringLiteral("Swivelton - b.tni"));
        QCOMPARE(fixture.config.runList.at(0).line, "/bin/b");

        // A pipe is never read, so nothing can block on it.
        QCOMPARE(::mkfifo(fixture.folder.path("pipe.tni").c_str(), 0600), 0);
        FileDialog::setNextFileName(QString::fromStdString(fixture.folder.path("pipe.tni")));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        form.loadConfig();
        QCOMPARE(MessageBox::takeAnsweredTexts().size(), 1);
        // The refused file leaves both the caption and the lines of b.tni in place, so a failed
        // open costs the user nothing that was loaded.
        QCOMPARE(form.windowTitle(), QStringLiteral("Swivelton - b.tni"));
        QCOMPARE(fixture.config.runList.at(0).line, "/bin/b");
    }
};

QTEST_MAIN(OptionsWindowTest)
#include "options_window_test.moc"
