/*
 * Checks the dialogs that edit a single program or process entry, mainly by parsing a line into
 * fields and building it again. A test sets a line or types into named controls and then reads
 * line(), where the options come out in a fixed order and characters that would upset the syntax
 * are replaced. ask() is answered in one of two ways: a handler queued with MessageBox answers
 * without the dialog being shown, while ModalResponder answers windows that really open. The
 * picker, the help and the hint flags belong to the test object and are shared by its tests, so a
 * test that counts calls clears them or uses its own.
 */
#include "gui/common/file_dialog.h"
#include "gui/common/message_box.h"
#include "gui/editor/first_entry_hint.h"
#include "gui/editor/process_entry_dialog.h"
#include "gui/editor/program_entry_dialog.h"

#include "gui_fakes.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>

using namespace swivelton;

namespace {

// Answers the modal windows that open while it lives, in order, and records their names. A window no handler is
// left for is rejected, so a test fails instead of blocking.
class ModalResponder : public QObject {
public:
    using Handler = std::function<void(QDialog&)>;
    // One name for each window answered, in order, so both the number and the sequence can be
    // checked.
    QStringList seen;

    // Polls with a timer because a modal dialog blocks its caller, and only events still run
    // inside its loop.
    explicit ModalResponder(QList<Handler> handlers = {}) : m_handlers(std::move(handlers)) {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Without a modal dialog the tick does nothing and the next handler is kept for a
            // later one.
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen << dialog->objectName();
            // A handler is taken off the list before it runs and has to close its window. One left
            // open would still be the active modal window at the next tick, be recorded a second
            // time and use up the following handler.
            if (m_handlers.isEmpty())
                dialog->reject();
            else
                m_handlers.takeFirst()(*dialog);
        });
        // Fires every 5 milliseconds until the object is destroyed, so the responder has to
        // outlive the calls it is to answer.
        m_timer.start(5);
    }

private:
    QList<Handler> m_handlers;
    QTimer m_timer;
};

// A missing control ends the whole run with its name, so callers may use the result without
// checking it.
template <typename T> T* child(QWidget& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

QString text(QWidget& parent, const char* name) {
    return child<QLineEdit>(parent, name)->text();
}

// Replaces the field's whole content at once and sends no key events.
void type(QWidget& parent, const char* name, const QString& value) {
    child<QLineEdit>(parent, name)->setText(value);
}

// A handler for setNextAnswerFor that accepts the dialog and leaves its fields as they are.
bool pressOk(ProgramEntryDialog&) {
    return true;
}

} // namespace

class EntryDialogsTest : public QObject {
    Q_OBJECT
    testing::FakePicker m_picker;
    testing::FakeHelp m_help;
    // Both flags start cleared, so no hint comes up in the tests that pass them. The dialogs take
    // them by reference, as one of them may be cleared by a hint.
    bool m_programHint = false;
    bool m_processHint = false;

private slots:
    void programLineComesBackInTheFixedOrder_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("rebuilt");
        // Whatever order the options had, they come back as arg, dir, nop, rem and finally min or
        // max.
        QTest::newRow("options in another order") << "/usr/bin/kate {min} {rem note} {nop kate*} {dir /tmp} {arg -n x}"
                                                  << "/usr/bin/kate {arg -n x} {dir /tmp} {nop kate*} {rem note} {min}";
        // Tags are compared with regard to case, so "{Min}" is as unknown as "{keep me}" and both
        // are lost when the line is rebuilt.
        QTest::newRow("unknown and miscased tags dropped") << "/opt/tool {keep me} {Min}"
                                                           << "/opt/tool";
        // This row and the next belong together: they show that position decides, and not a fixed
        // preference for min or max.
        QTest::newRow("max left of min wins") << "app {max} {min}"
                                              << "app {max}";
        QTest::newRow("min left of max wins") << "app {min} {max}"
                                              << "app {min}";
        QTest::newRow("repeated option: leftmost") << "app {arg one} {arg two}"
                                                   << "app {arg one}";
        // The first blank separates tag and value, and the other two are the value. A value of
        // blanks is therefore not treated as empty.
        QTest::newRow("blank-only value kept") << "app {rem   }"
                                               << "app {rem   }";
        // Blanks at both ends of the line go, but the head keeps its own trailing blank. The
        // separator adds another, so two stand before "{dir /x}".
        QTest::newRow("line trimmed, head not") << "  my app  {dir /x}  "
                                                << "my app  {dir /x}";
        // The separator before the first option is written even when the head is empty, hence the
        // leading blank.
        QTest::newRow("options only") << "{min}"
                                      << " {min}";
    }
    void programLineComesBackInTheFixedOrder() {
        QFETCH(QString, line);
        QFETCH(QString, rebuilt);
        ProgramEntryDialog dialog(m_picker, m_help, m_programHint);
        dialog.setLine(line.toStdString());
        QCOMPARE(QString::fromStdString(dialog.line()), rebuilt);
    }

    void programFieldsBuildTheLine() {
        ProgramEntryDialog dialog(m_picker, m_help, m_programHint);
        QCOMPARE(QString::fromStdString(dialog.line()), QString()); // created empty, Start Normal
        // Each field gets something the line's syntax cannot hold or might lose: braces, outer
        // blanks, a value of blanks only and a line break.
        type(dialog, "programEdit", " /opt/{x}/run ");
        type(dialog, "argumentsEdit", "  ");
        type(dialog, "notIfRunningEdit", "*run}");
        type(dialog, "commentEdit", "{a}\r\nb");
        child<QRadioButton>(dialog, "startMaximized")->setChecked(true);
        QCOMPARE(dialog.startMode(), WindowShow::Maximized);
        // The program field keeps its outer blanks, and the separator makes two before "{arg".
        // Braces turn into "?", because inside an option they would end it early. "\r\n" becomes
        // two blanks, one for each character.
        QCOMPARE(QString::fromStdString(dialog.line()),
                 QStringLiteral(" /opt/?x?/run  {arg   } {nop *run?} {rem ?a?  b} {max}"));
    }

    // Edit refills every field; Add keeps what the last use left, whatever its answer was.
    void fieldsKeepTheirContentsBetweenUses() {
        ProgramEntryDialog dialog(m_picker, m_help, m_programHint);
        dialog.setLine("/bin/a {rem was here} {min} {arg -x}");
        QCOMPARE(text(dialog, "commentEdit"), QStringLiteral("was here"));
        QCOMPARE(text(dialog, "argumentsEdit"), QStringLiteral("-x"));
        // This line has no rem, arg or min, so the fields filled by the first line have to be
        // emptied and the start mode has to return to Normal.
        dialog.setLine("/bin/b {dir /srv}");
        QCOMPARE(text(dialog, "commentEdit"), QString());
        QCOMPARE(text(dialog, "argumentsEdit"), QString());
        QVERIFY(child<QRadioButton>(dialog, "startNormal")->isChecked());

        MessageBox::setNextAnswerFor<ProgramEntryDialog>([](ProgramEntryDialog& shown) {
            // Types first and refuses afterwards, so the text stays in the field although ask()
            // returns false.
            type(shown, "commentEdit", "typed, then cancelled");
            return false;
        });
        QVERIFY(!dialog.ask(ProgramEntryDialog::Purpose::Edit));
        MessageBox::setNextAnswerFor<ProgramEntryDialog>(pressOk);
        QVERIFY(dialog.ask(ProgramEntryDialog::Purpose::Add));
        // The line mixes two uses: program and folder come from the second setLine(), the comment
        // from the cancelled Edit.
        QCOMPARE(QString::fromStdString(dialog.line()),
                 QStringLiteral("/bin/b {dir /srv} {rem typed, then cancelled}"));
    }

    void processLineComesBackWithModeThenComment_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("rebuilt");
        QTest::newRow("comment before mode") << "Untitled - Notepad {rem editor} {polite}"
                                             << "Untitled - Notepad {polite} {rem editor}";
        // Normal is written as no option at all, so a line without a mode does not gain one.
        QTest::newRow("no mode is normal") << "*/bin/worker {rem  }"
                                           << "*/bin/worker {rem  }";
        QTest::newRow("leftmost mode wins") << "app {harsh} {learn} {polite}"
                                            << "app {harsh}";
        // min is an option of program lines and unknown here, and "{Harsh}" fails on its capital
        // letter. learn is the one valid mode left.
        QTest::newRow("unknown tag dropped") << "app {min} {learn} {Harsh}"
                                             << "app {learn}";
        // Unlike the program line, the head loses its trailing blanks too: the two before
        // "{polite}" become the single separator.
        QTest::newRow("head trimmed") << "  spaced out  {polite}"
                                      << "spaced out {polite}";
        // restore is not a mode but an addition to one, so it does not compete with harsh although
        // it stands further left.
        QTest::newRow("start again after the mode") << "*/chat {rem token} {restore} {harsh}"
                                                    << "*/chat {harsh} {restore} {rem token}";
        QTest::newRow("pause") << "*/game {rem save first} {freeze}"
                               << "*/game {freeze} {rem save first}";
        // Being leftmost does not help restore here: with freeze as the mode it is dropped.
        QTest::newRow("pause never starts again") << "*/game {restore} {freeze}"
                                                  << "*/game {freeze}";
    }
    void processLineComesBackWithModeThenComment() {
        QFETCH(QString, line);
        QFETCH(QString, rebuilt);
        ProcessEntryDialog dialog(m_picker, m_help, m_processHint);
        dialog.setLine(line.toStdString());
        QCOMPARE(QString::fromStdString(dialog.line()), rebuilt);
    }

    void processEntryAddStartsInLearningModeAndEditKeepsTheMode() {
        ProcessEntryDialog dialog(m_picker, m_help, m_processHint);
        // The mode of a new dialog, before any line has been set.
        QCOMPARE(dialog.mode(), ProcessEntryDialog::Mode::Learning);
        dialog.setLine("a {rem old} {harsh}");
        MessageBox::setNextAnswerFor<ProcessEntryDialog>([](ProcessEntryDialog& shown) {
            child<QCheckBox>(shown, "addRunLine")->setChecked(true);
            return true;
        });
        QVERIFY(dialog.ask(ProcessEntryDialog::Purpose::Edit));
        // The Run-line box has no option in the line. Ticking it leaves the text unchanged, and
        // its state is read through addRunLine().
        QCOMPARE(QString::fromStdString(dialog.line()), QStringLiteral("a {harsh} {rem old}"));
        QVERIFY(dialog.addRunLine());
        // The start-again box, ticked with the keyboard, writes its option; an Add unticks it again.
        MessageBox::setNextAnswerFor<ProcessEntryDialog>([](ProcessEntryDialog& shown) {
            auto* startAgain = child<QCheckBox>(shown, "startAgain");
            startAgain->setFocus();
            QTest::keyClick(startAgain, Qt::Key_Space);
            return true;
        });
        QVERIFY(dialog.ask(ProcessEntryDialog::Purpose::Edit));
        QCOMPARE(QString::fromStdString(dialog.line()), QStringLiteral("a {harsh} {restore} {rem old}"));
        // Pausing, chosen with the mouse, greys the start-again box and shows the note on sound.
        QVERIFY(dialog.soundWarning().isEmpty());
        // These are filled inside the handler, because they describe the dialog at the moment the
        // mode is clicked.
        QString pauseText;
        bool startAgainEnabled = true;
        QString note;
        MessageBox::setNextAnswerFor<ProcessEntryDialog>([&](ProcessEntryDialog& shown) {
            auto* pause = child<QRadioButton>(shown, "freezeMode");
            pauseText = pause->text();
            QTest::mouseClick(pause, Qt::LeftButton);
            startAgainEnabled = child<QCheckBox>(shown, "startAgain")->isEnabled();
            note = shown.soundWarning();
            return true;
        });
        QVERIFY(dialog.ask(ProcessEntryDialog::Purpose::Edit));
        QCOMPARE(pauseText, QStringLiteral("Pause (On lets it continue)"));
        QVERIFY(!startAgainEnabled);
        QVERIFY(note.contains(QStringLiteral("sound")));
        // restore was in the line after the previous Edit; choosing the pause mode takes it out
        // again.
        QCOMPARE(QString::fromStdString(dialog.line()), QStringLiteral("a {freeze} {rem old}"));

        // Add: string and comment as left, learning mode, the Run-line box unticked again.
        bool boxTickedWhenShown = true;
        MessageBox::setNextAnswerFor<ProcessEntryDialog>([&](ProcessEntryDialog& shown) {
            boxTickedWhenShown = shown.addRunLine();
            // The string loses its outer blanks and line break, its braces become "?", and the "*"
            // stays as a wildcard: "  my{app}*\n" gives "my?app?*". In the comment the single "\n"
            // becomes one blank.
            type(shown, "processEdit", "  my{app}*\n");
            type(shown, "commentEdit", "x}\nsecond");
            return true;
        });
        QVERIFY(dialog.ask(ProcessEntryDialog::Purpose::Add));
        // The variable starts as true, so this would also fail if the handler had not run.
        QVERIFY(!boxTickedWhenShown);
        QCOMPARE(QString::fromStdString(dialog.processString()), QStringLiteral("my?app?*"));
        // The mode is learn although the Edit before it left freeze: an Add resets the mode but
        // not the text fields.
        QCOMPARE(QString::fromStdString(dialog.line()), QStringLiteral("my?app?* {learn} {rem x? second}"));

        // The string is repeated as given, wildcard included, once as the program and once as the
        // value of nop.
        QCOMPARE(runLineForProcess("note*"), std::string("note* {nop note*}"));
        QCOMPARE(runLineForProcess("/usr/bin/kate"), std::string("/usr/bin/kate {nop /usr/bin/kate}"));
    }

    // The hint shows only before an Add and only while its flag is set, with the entry dialog behind it; only a
    // ticked box clears the flag, also when the hint is closed with its close box.
    void hintGatesTheFirstAdd_data() {
        QTest::addColumn<bool>("processDialog");
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("flagAfter");
        // Five cases for each of the two dialogs; the kind is put in front so that the ten row
        // names stay distinct.
        for (bool process : {false, true}) {
            const char* kind = process ? "process: " : "program: ";
            // The return type is spelled out because plain deduction would drop the reference and
            // try to copy the row.
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow((QByteArray(kind) + name).constData());
            };
            row("add, box left unticked") << process << true << true << false << false << true << true;
            row("add, box ticked") << process << true << true << true << false << true << false;
            row("add, ticked, close box") << process << true << true << true << true << true << false;
            // The tick column has no effect when no hint is shown, because the handler that would
            // apply it does not run.
            row("add, flag cleared") << process << true << false << true << false << false << false;
            // An Edit shows no hint and leaves a set flag alone, so the hint still comes before
            // the next Add.
            row("edit") << process << false << true << true << false << false << true;
        }
    }
    void hintGatesTheFirstAdd() {
        QFETCH(bool, processDialog);
        QFETCH(bool, add);
        QFETCH(bool, flag);
        QFETCH(bool, tick);
        QFETCH(bool, closeBox);
        QFETCH(bool, shown);
        QFETCH(bool, flagAfter);

        bool entryDialogBehind = false;
        // Runs while the hint is the active modal window, the one moment at which the entry dialog
        // must be visible as its parent.
        ModalResponder responder({[&](QDialog& hint) {
            entryDialogBehind = hint.parentWidget() && hint.parentWidget()->isVisible();
            child<QCheckBox>(hint, "dontShowAgain")->setChecked(tick);
            if (closeBox)
                hint.close();
            else
                QTest::mouseClick(child<QPushButton>(hint, "okButton"), Qt::LeftButton);
        }});
        // A variable of its own, since the dialog clears it by reference and the outcome is
        // compared with flagAfter at the end.
        bool hint = flag;
        // Starts with the value that would fail, so that a handler that did not run cannot pass
        // unnoticed.
        bool dialogVisibleWhenAsked = true;
        bool answered = false;
        if (processDialog) {
            ProcessEntryDialog dialog(m_picker, m_help, hint);
            MessageBox::setNextAnswerFor<ProcessEntryDialog>([&](ProcessEntryDialog& d) {
                dialogVisibleWhenAsked = d.isVisible();
                // The assignment is also the answer: it notes that the handler ran and accepts the
                // dialog.
                return answered = true;
            });
            QVERIFY(dialog.ask(add ? ProcessEntryDialog::Purpose::Add : ProcessEntryDialog::Purpose::Edit));
        } else {
            ProgramEntryDialog dialog(m_picker, m_help, hint);
            MessageBox::setNextAnswerFor<ProgramEntryDialog>([&](ProgramEntryDialog& d) {
                dialogVisibleWhenAsked = d.isVisible();
                return answered = true;
            });
            QVERIFY(dialog.ask(add ? ProgramEntryDialog::Purpose::Add : ProgramEntryDialog::Purpose::Edit));
        }
        QVERIFY(answered);
        // Also guards the rows without a hint: a window that opened unexpectedly would have been
        // recorded.
        QCOMPARE(responder.seen.size(), shown ? 1 : 0);
        if (shown) {
            QCOMPARE(responder.seen.constFirst(),
                     processDialog ? QStringLiteral("FirstProcessHint") : QStringLiteral("FirstProgramHint"));
            QVERIFY(entryDialogBehind);
        }
        QVERIFY(!dialogVisibleWhenAsked); // hidden again before its own modal showing
        QCOMPARE(hint, flagAfter);
    }

    void hintTextsAreTheCorrectedOnes() {
        for (auto kind : {FirstEntryHint::Kind::Program, FirstEntryHint::Kind::Process}) {
            const QString hint = FirstEntryHint::text(kind);
            QVERIFY(hint.contains(QStringLiteral("Choose the process to terminate")));
            QVERIFY(hint.contains(QStringLiteral("in addition to an entry")));
        }
    }

    // The picker's text goes into the field that names a process; nothing picked leaves it as it was.
    void pickerResultFillsTheProcessField() {
        ProgramEntryDialog program(m_picker, m_help, m_programHint);
        ProcessEntryDialog process(m_picker, m_help, m_processHint);
        type(program, "notIfRunningEdit", "before");
        type(process, "processEdit", "before");

        // The picker is shared with the other tests, so refreshes recorded earlier are removed
        // before they are counted.
        m_picker.refreshes.clear();
        m_picker.answer = "/usr/lib/x/daemon";
        child<QToolButton>(program, "pickProcessButton")->click();
        child<QToolButton>(process, "pickProcessButton")->click();
        QCOMPARE(text(program, "notIfRunningEdit"), QStringLiteral("/usr/lib/x/daemon"));
        QCOMPARE(text(process, "processEdit"), QStringLiteral("/usr/lib/x/daemon"));
        // The picked process goes into the field for a process that must not be running, and the
        // program field stays untouched.
        QCOMPARE(text(program, "programEdit"), QString());
        QCOMPARE(m_picker.refreshes, (QList<bool>{false, true})); // only the Process Entry refreshes first

        // An answer without a value means that nothing was picked.
        m_picker.answer.reset();
        child<QToolButton>(program, "pickProcessButton")->click();
        child<QToolButton>(process, "pickProcessButton")->click();
        QCOMPARE(text(program, "notIfRunningEdit"), QStringLiteral("/usr/lib/x/daemon"));
        QCOMPARE(text(process, "processEdit"), QStringLiteral("/usr/lib/x/daemon"));
    }

    void browsingReplacesTheProgramOnlyOnOk() {
        ProgramEntryDialog dialog(m_picker, m_help, m_programHint);
        type(dialog, "programEdit", "/usr/bin/old");
        // An empty name stands for a cancelled choice, as it does with QFileDialog.
        FileDialog::setNextFileName(QString());
        child<QToolButton>(dialog, "selectProgramButton")->click();
        QCOMPARE(text(dialog, "programEdit"), QStringLiteral("/usr/bin/old"));
        FileDialog::setNextFileName(QStringLiteral("/opt/new tool/run"));
        child<QToolButton>(dialog, "selectProgramButton")->click();
        QCOMPARE(text(dialog, "programEdit"), QStringLiteral("/opt/new tool/run"));
    }

    void helpOpensTheDialogsTopicOrIsDisabled() {
        for (bool available : {true, false}) {
            // A new FakeHelp in each round, so the list of opened topics starts empty. Its state
            // is set before the dialogs are built, in case they read it at that point.
            testing::FakeHelp help;
            help.pagesExist = available;
            ProgramEntryDialog program(m_picker, help, m_programHint);
            ProcessEntryDialog process(m_picker, help, m_processHint);
            // The casts give both pointers the same type, without which the braced list has no
            // element type.
            for (QDialog* dialog : {static_cast<QDialog*>(&program), static_cast<QDialog*>(&process)}) {
                auto* button = child<QPushButton>(*dialog, "helpButton");
                QCOMPARE(button->isEnabled(), available);
                // click() does nothing on a disabled button, so the round without pages must
                // record no topic.
                button->click();
            }
            // The parentheses keep the commas inside the braces from splitting the macro's
            // arguments.
            QCOMPARE(help.opened, (available ? QList<int>{2, 3} : QList<int>{}));
        }
    }

    // A process string without "/" and "*" matches only a whole path (or a whole title): said under the field, with
    // the button that makes it a pattern for any folder. F1 opens the dialog's topic as its Help button does.
    void aBareNameIsToldWithItsFix() {
        ProcessEntryDialog process(m_picker, m_help, m_processHint);
        // Blanks and options are removed before the string is judged, so "  napper {harsh}" is
        // warned about like "napper". "screensaver" and an empty string are exempt although they
        // have neither "/" nor "*".
        const struct {
            const char* typed;
            bool warned;
        } cases[] = {
            {"napper", true},           {"  napper {harsh}", true}, {"Untitled - Kate", true}, {"*/napper", false},
            {"/usr/bin/napper", false}, {"napp*", false},           {"screensaver", false},    {"", false}};
        for (const auto& c : cases) {
            process.setLine(c.typed);
            // True when a note is there exactly where one is expected: for "napper" isEmpty() is
            // false and warned is true, so the two differ.
            QVERIFY2(process.bareNameWarning().isEmpty() != c.warned, c.typed);
        }
        process.setLine("napper {polite}");
        QVERIFY(process.bareNameWarning().contains("*/napper"));
        child<QPushButton>(process, "fixBareName")->click();
        QCOMPARE(process.processString(), std::string("*/napper"));
        QCOMPARE(process.line(), std::string("*/napper {polite}"));
        QVERIFY(process.bareNameWarning().isEmpty());

        testing::FakeHelp help;
        ProgramEntryDialog program(m_picker, help, m_programHint);
        program.show();
        // Shortcuts work only in the active window, so the key press has to wait until the window
        // system has activated it.
        QVERIFY(QTest::qWaitForWindowActive(&program));
        // Sent to the window and not to one widget, so Qt delivers it by way of focus and
        // shortcuts like a real key press.
        QTest::keyClick(program.windowHandle(), Qt::Key_F1);
        QCOMPARE(help.opened, QList<int>{2});
    }

    // The real modal showing: Enter in a field presses OK, Esc cancels, and the dialog has no close button.
    void keysAnswerTheRealDialogs() {
        ProgramEntryDialog program(m_picker, m_help, m_programHint);
        ProcessEntryDialog process(m_picker, m_help, m_processHint);
        for (QDialog* dialog : {static_cast<QDialog*>(&program), static_cast<QDialog*>(&process)}) {
            QVERIFY(!(dialog->windowFlags() & Qt::WindowCloseButtonHint));
            QVERIFY(dialog->windowFlags() & Qt::WindowTitleHint);
        }
        // Makes a handler for one key. The key goes to the focused widget if that lies inside the
        // dialog, so a field sees it first, and otherwise to the dialog itself. It is captured by
        // value because the handler runs long after press has returned.
        auto press = [](Qt::Key key) {
            return [key](QDialog& dialog) {
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus && dialog.isAncestorOf(focus) ? focus : &dialog, key);
            };
        };
        // One handler for each ask() below, in the same order. Return and Enter are separate key
        // codes in Qt, and each is tried on one of the dialogs.
        ModalResponder responder(
            {press(Qt::Key_Return), press(Qt::Key_Escape), press(Qt::Key_Enter), press(Qt::Key_Escape)});
        type(program, "programEdit", "kept");
        // No answer is queued with MessageBox, so ask() really shows the dialog and blocks until
        // the responder has sent its key.
        QVERIFY(program.ask(ProgramEntryDialog::Purpose::Edit));
        QVERIFY(!program.ask(ProgramEntryDialog::Purpose::Edit));
        QVERIFY(process.ask(ProcessEntryDialog::Purpose::Edit));
        QVERIFY(!process.ask(ProcessEntryDialog::Purpose::Edit));
        // Both hint flags are clear, so no hint is recorded between the four showings.
        QCOMPARE(responder.seen,
                 (QStringList{"ProgramEntryDialog", "ProgramEntryDialog", "ProcessEntryDialog", "ProcessEntryDialog"}));
        // Neither OK nor Esc may clear what was typed.
        QCOMPARE(text(program, "programEdit"), QStringLiteral("kept"));
    }
};

QTEST_MAIN(EntryDialogsTest)
#include "entry_dialogs_test.moc"
