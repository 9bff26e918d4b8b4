/*
 * Checks three modal windows, a notice and two questions, by what their calls return and by how
 * they look. Answers reach them in two ways: MessageBox::setNextAnswer() supplies one beforehand
 * so that no user is needed, or whenShown() queues clicks and keys that run once the window's own
 * event loop turns. In both ways the answer is prepared before the blocking call, because nothing
 * after that call runs until the window closes. The texts answered in advance pile up in
 * MessageBox until takeAnsweredTexts() hands them over.
 */
#include "gui/common/message_box.h"
#include "gui/editor/overwrite_prompt.h"
#include "gui/editor/save_changes_prompt.h"
#include "gui/editor/select_first_notice.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace swivelton;

namespace {

// Plays the user once the window is up; act() must close it. A window left open fails the test and is rejected,
// so no test waits on it.
void whenShown(QDialog& window, const std::function<void()>& act) {
    // The zero timer fires from the event loop that the blocking call starts, so whenShown() has
    // to come before that call. The function object is copied into the lambda because the caller's
    // temporary is gone by then; the window is held by reference and also serves as context, so
    // its destruction cancels the timer.
    QTimer::singleShot(0, &window, [&window, act] {
        act();
        if (window.isVisible()) {
            // qFail() records the failure but does not leave the lambda, so reject() still runs
            // and lets the blocking call return.
            QTest::qFail("the window is still open", __FILE__, __LINE__);
            window.reject();
        }
    });
}

QPushButton* button(QDialog& window, const char* name) {
    return window.findChild<QPushButton*>(name);
}

} // namespace

class PromptsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after every test function, so texts left over from one that stopped early
    // do not show up in the next one's list.
    void cleanup() { MessageBox::takeAnsweredTexts(); }

    void textsCaptionsAndButtonsAsTheUserSeesThem() {
        SelectFirstNotice notice;
        OverwritePrompt overwrite;
        SaveChangesPrompt saveChanges;
        const struct {
            QDialog* window;
            QString caption;
            QString text;
            QStringList buttons;
            bool onTop;
        } cases[] = {
            {&notice, "Attention", "You must first select an entry", {"okButton"}, true},
            {&overwrite, "Overwrite file?", "File exists.  Overwrite it?", {"okButton", "cancelButton"}, true},
            {&saveChanges,
             "Swivelton - Save Changes?",
             "Configuration settings have changed.  Save Changes?",
             {"yesButton", "noButton", "cancelButton"},
             false},
        };
        // The table holds the windows as QDialog pointers, which have no text(), so the texts are
        // compared one by one after the loop.
        for (const auto& c : cases) {
            QCOMPARE(c.window->windowTitle(), c.caption);
            QVERIFY(!c.window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
            QCOMPARE(c.window->windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.onTop);
            // The window is shown first so that its layout has placed the buttons before their
            // positions are read.
            c.window->show();
            // Starting at -1 lets a first button at x = 0 pass; every later one must lie further
            // right than the one before.
            int left = -1;
            for (const QString& name : c.buttons) {
                QPushButton* pushButton = button(*c.window, qPrintable(name));
                QVERIFY2(pushButton && pushButton->x() > left, qPrintable(name));
                left = pushButton->x();
            }
            c.window->hide();
        }
        QCOMPARE(notice.text(), cases[0].text);
        QCOMPARE(overwrite.text(), cases[1].text);
        QCOMPARE(saveChanges.text(), cases[2].text);
    }

    void answersGivenInAdvanceAreTaken() {
        SaveChangesPrompt saveChanges;
        const std::pair<QMessageBox::StandardButton, SaveChangesPrompt::Answer> saveAnswers[] = {
            {QMessageBox::Yes, SaveChangesPrompt::Answer::Yes},
            {QMessageBox::No, SaveChangesPrompt::Answer::No},
            {QMessageBox::Cancel, SaveChangesPrompt::Answer::Cancel},
        };
        for (const auto& [given, answer] : saveAnswers) {
            MessageBox::setNextAnswer(given);
            QCOMPARE(saveChanges.ask(), answer);
        }
        // Three questions leave three equal texts. Taking them also empties the record, so the
        // comparison at the end of this test sees just the later windows.
        QCOMPARE(MessageBox::takeAnsweredTexts(), QStringList(3, saveChanges.text()));

        OverwritePrompt overwrite;
        MessageBox::setNextAnswer(QMessageBox::Ok);
        QVERIFY(overwrite.confirmOverwrite());
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        QVERIFY(!overwrite.confirmOverwrite());

        SelectFirstNotice notice;
        MessageBox::setNextAnswer(QMessageBox::Ok);
        // showNotice() returns nothing, so the recorded text is what proves that the notice was
        // given.
        notice.showNotice();
        QCOMPARE(MessageBox::takeAnsweredTexts(),
                 (QStringList{overwrite.text(), overwrite.text(), "You must first select an entry"}));
    }

    void saveChangesAnswersByButtonAndKey() {
        SaveChangesPrompt prompt;
        const struct {
            const char* name;
            std::function<void()> act;
            SaveChangesPrompt::Answer answer;
        } cases[] = {
            {"Yes", [&] { QTest::mouseClick(button(prompt, "yesButton"), Qt::LeftButton); },
             SaveChangesPrompt::Answer::Yes},
            {"No", [&] { QTest::mouseClick(button(prompt, "noButton"), Qt::LeftButton); },
             SaveChangesPrompt::Answer::No},
            {"Cancel", [&] { QTest::mouseClick(button(prompt, "cancelButton"), Qt::LeftButton); },
             SaveChangesPrompt::Answer::Cancel},
            {"Esc", [&] { QTest::keyClick(&prompt, Qt::Key_Escape); }, SaveChangesPrompt::Answer::Cancel},
            // No holds the focus, yet Enter does not drop the changes.
            {"Enter",
             [&] {
                 // A failing QCOMPARE leaves just this lambda. The window then stays open, and
                 // whenShown() closes it.
                 QCOMPARE(prompt.focusWidget(), button(prompt, "noButton"));
                 QTest::keyClick(prompt.focusWidget(), Qt::Key_Return);
             },
             SaveChangesPrompt::Answer::Yes},
            {"Space on No", [&] { QTest::keyClick(button(prompt, "noButton"), Qt::Key_Space); },
             SaveChangesPrompt::Answer::No},
            // The desktop's captions come with their mnemonics; a mnemonic clicks its button a moment later.
            {"Alt+Y",
             [&] {
                 // windowHandle() exists once the window has been created natively, which holds
                 // here because the lambda runs while the prompt is up.
                 QTest::keyClick(prompt.windowHandle(), Qt::Key_Y, Qt::AltModifier);
                 // whenShown() looks at the window as soon as act() returns, so the delayed click
                 // has to be waited for here.
                 QTRY_VERIFY(!prompt.isVisible());
             },
             SaveChangesPrompt::Answer::Yes},
            {"Alt+N",
             [&] {
                 QTest::keyClick(prompt.windowHandle(), Qt::Key_N, Qt::AltModifier);
                 QTRY_VERIFY(!prompt.isVisible());
             },
             SaveChangesPrompt::Answer::No},
        };
        // One prompt serves all the cases, so this also shows that it can be asked again after any
        // of its answers.
        for (const auto& c : cases) {
            whenShown(prompt, c.act);
            QVERIFY2(prompt.ask() == c.answer, c.name);
        }
    }

    void overwriteAndNoticeCloseByKey() {
        OverwritePrompt overwrite;
        // focusWidget() is read inside the lambda, when the window is up and the focus has
        // settled, and not when the timer is set.
        whenShown(overwrite, [&] { QTest::keyClick(overwrite.focusWidget(), Qt::Key_Return); });
        QVERIFY(overwrite.confirmOverwrite());
        whenShown(overwrite, [&] { QTest::keyClick(&overwrite, Qt::Key_Escape); });
        QVERIFY(!overwrite.confirmOverwrite());
        whenShown(overwrite, [&] { QTest::mouseClick(button(overwrite, "cancelButton"), Qt::LeftButton); });
        QVERIFY(!overwrite.confirmOverwrite());

        SelectFirstNotice notice;
        // The notice has no result to compare; the check is that Enter closes it, since
        // whenShown() fails the test otherwise.
        whenShown(notice, [&] { QTest::keyClick(notice.focusWidget(), Qt::Key_Return); });
        notice.showNotice();
    }
};

QTEST_MAIN(PromptsTest)
#include "prompts_test.moc"
