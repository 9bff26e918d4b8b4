/*
 * Shows the small notices and prompts and checks their wording, their layout and the keys and
 * buttons that close them. A blocking window is answered in one of two ways: an answer queued in
 * MessageBox or FileDialog before the call, or whenShown, whose zero timer fires inside the
 * window's own event loop, runs a check and clicks a button. Both have to be set up before the
 * call that shows the window. The queues and the list of answered texts are static state shared by
 * the tests, so each test takes what it caused and cleanup drops the rest.
 */
#include "gui/common/file_dialog.h"
#include "gui/common/message_box.h"
#include "gui/common/notice_text.h"
#include "gui/editor/auto_add_advert.h"
#include "gui/editor/empty_lists_notice.h"
#include "gui/editor/missing_file_dialog.h"
#include "gui/editor/start_at_login_note.h"
#include "gui/shell/attention_dialog.h"
#include "gui/shell/first_run_welcome.h"
#include "gui/shell/welcome_window.h"
#include "layout_faults.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace swivelton;
using swivelton::testing::whenShown;

namespace {

// Needs a shown window, as sizes and visibility count only then. The faults are returned as text
// so that a check inside the window's event loop can carry them out, and the test compares them
// after the window has closed; an empty list means no fault.
QStringList layoutFaults(const QWidget& window) {
    return testing::titleBarFaults(window) + testing::contentFaults(window);
}

} // namespace

class NoticesTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, so a text left behind by one
    // test is not counted by the next.
    void cleanup() { MessageBox::takeAnsweredTexts(); }

    // Each row gives the lines as written and the paragraphs expected from them. A lone line break
    // becomes one blank, an empty line keeps paragraphs apart, and indented lines keep their
    // breaks.
    void paragraphsJoinIntoWrappableLines_data() {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("joined");
        QTest::newRow("trailing blank") << "Double-click to alternate \nbetween"
                                        << "Double-click to alternate between";
        QTest::newRow("no trailing blank") << "processes that do not\nterminate"
                                           << "processes that do not terminate";
        // The two blanks after the full stop lie within the line and stay. Just the blank before
        // the break merges with it, so "When \nnext" gets one blank and not two.
        QTest::newRow("double blanks kept") << "Off state.  When \nnext"
                                            << "Off state.  When next";
        // The blank at the end of "one " goes as well, although no line is joined to it.
        QTest::newRow("paragraphs stay apart") << "one \n\ntwo\n\nthree"
                                               << "one\n\ntwo\n\nthree";
        QTest::newRow("leading empty line") << "\nfirst \nsecond"
                                            << "\nfirst second";
        // A line holding nothing but a blank counts as empty, so a and b end up with exactly one
        // empty line between them.
        QTest::newRow("blank-only line ends a paragraph") << "a \n \nb"
                                                          << "a\n\nb";
        // The break after "This is to:" stays because the next line is indented, and "to end"
        // stays on its own line although it continues item 2.
        QTest::newRow("indented items keep their lines")
            << "This is to:\n    1) Close\n    2) Choose the one\n       to end"
            << "This is to:\n    1) Close\n    2) Choose the one\n       to end";
        QTest::newRow("empty") << ""
                               << "";
    }
    void paragraphsJoinIntoWrappableLines() {
        QFETCH(QString, lines);
        QFETCH(QString, joined);
        QCOMPARE(NoticeText::joinParagraphs(lines), joined);
    }

    // The height a text area asks for is exactly what shows its text without scrolling, at any width.
    void aTextAreaAsksForTheHeightItsTextNeeds() {
        NoticeText text;
        // The path with its 80 letters has no blank to wrap at, so a height worked out from breaks
        // between words alone would be too small at the narrow widths.
        text.setParagraphs(EmptyListsNotice::text() + QStringLiteral("\n\n/a/path/without/any/blank/") +
                           QString(80, 'p'));
        text.show();
        QVERIFY(QTest::qWaitForWindowExposed(&text));
        const int line = text.fontMetrics().lineSpacing();
        // Two checks at each width pin the height from both sides: at the height asked for nothing
        // scrolls, and with one line less the text must scroll, so the height is not merely
        // generous.
        for (int width : {120, 200, 333, 500}) {
            const int needed = text.heightForWidth(width);
            text.resize(width, needed);
            // A shown window may take its new size only after the event loop has run, so the size
            // is waited for before the scroll bar is read.
            QTRY_COMPARE(text.size(), QSize(width, needed));
            QVERIFY2(text.verticalScrollBar()->maximum() == 0, qPrintable(QString::number(width)));
            text.resize(width, needed - line);
            QTRY_COMPARE(text.size(), QSize(width, needed - line));
            QVERIFY2(text.verticalScrollBar()->maximum() > 0, qPrintable(QString::number(width)));
        }
    }

    void noTextStatesAWindowsFact_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("welcome") << WelcomeWindow::text();
        QTest::newRow("advert") << AutoAddAdvert::greeting() + AutoAddAdvert::feature();
        QTest::newRow("empty lists") << EmptyListsNotice::text();
        QTest::newRow("start at login") << StartAtLoginNote::text(
            QStringLiteral("/home/u/.config/autostart/S1.desktop"));
        // This wording is read out of the dialog's own text area, so a dialog has to be built for
        // it. The row keeps a copy of the text, and the dialog may go when the function returns.
        MissingFileDialog missing;
        QTest::newRow("missing file") << missing.findChild<NoticeText*>(QStringLiteral("request"))->toPlainText();
    }
    void noTextStatesAWindowsFact() {
        QFETCH(QString, text);
        // Case is ignored here, so "Start with" also matches inside a sentence. The check after
        // the loop does heed case, since it looks for one misspelling and an ordinary "Windows"
        // has to pass it.
        for (const char* windowsWording : {"with Windows", "windows starts", "reboot windows", "restart windows",
                                           "registry", "can might", "Start with"})
            QVERIFY2(!text.contains(QLatin1String(windowsWording), Qt::CaseInsensitive), windowsWording);
        QVERIFY(!text.contains(QLatin1String("WIndows")));
    }

    // A first start shows the welcome and then the word on AutoAdd; an ending program shows neither.
    void aFirstRunWelcomesThenPointsToAutoAdd() {
        bool endRequested = false;
        FirstRunWelcome welcome(endRequested);
        // One answer for each of the two windows. The texts come back in the order the windows
        // showed, which is how the test knows that the welcome came first.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        welcome.showWelcome();
        QCOMPARE(MessageBox::takeAnsweredTexts(), (QStringList{WelcomeWindow::text(), AutoAddAdvert::greeting()}));

        // The variable was handed over once and is changed afterwards, so the welcome has to look
        // at it on each showing. No answer is queued, because no window may appear.
        endRequested = true;
        welcome.showWelcome();
        QVERIFY(MessageBox::takeAnsweredTexts().isEmpty());
    }

    // An answer given in advance acts on its window as a user would; one given for a type of window leaves the
    // windows of other types that show before it to be answered as they show.
    void answersGivenInAdvanceActOnTheirWindow() {
        // The function is given the window itself and picks the radio button before its return
        // value closes the window, so ask reads the choice as if a user had made it.
        MessageBox::setNextAnswer([](QWidget& window) {
            window.findChild<QRadioButton*>(QStringLiteral("deleteChoice"))->setChecked(true);
            return QMessageBox::Ok;
        });
        MissingFileDialog dialog;
        QCOMPARE(dialog.ask("/srv/gone.tni").choice, MissingFileDialog::Choice::Delete);
        QCOMPARE(MessageBox::takeAnsweredTexts(), QStringList{QStringLiteral("/srv/gone.tni")});

        // This answer is meant for the note, but the notice shows first. If the notice took it,
        // the check in whenShown would not see the notice and noticeShown would stay false.
        MessageBox::setNextAnswerFor<StartAtLoginNote>([](StartAtLoginNote&) { return false; });
        EmptyListsNotice notice;
        bool noticeShown = false;
        whenShown(notice, QStringLiteral("okButton"), [&] { noticeShown = notice.isVisible(); });
        notice.showNotice();
        QVERIFY(noticeShown);
        StartAtLoginNote note;
        QVERIFY(!note.confirmNewStartEntry("/home/u/.config/autostart/S1.desktop"));
        // One text, the note's: the notice was closed by a click on its button and is not recorded
        // as answered in advance.
        QCOMPARE(MessageBox::takeAnsweredTexts().size(), 1);
    }

    void theAttentionWindowGrowsForALongMessage() {
        AttentionDialog attention;
        const QString text = QStringLiteral(
            "Swivelton was invoked with no filename specified, so the last file used was loaded automatically.  "
            "However, this configuration file is set to activate and/or terminate when launched.  For safety, this "
            "can only be performed when Swivelton is invoked with an explicit filename.  If you intended to have "
            "Swivelton "
            "perform these actions, you need to change the launcher or command that starts Swivelton to specify the "
            "name of the target configuration file as a commandline argument.\nA second line");
        QStringList faults;
        QSize size;
        whenShown(attention, QStringLiteral("okButton"), [&] {
            faults = layoutFaults(attention);
            size = attention.size();
            // A failing QCOMPARE leaves just this lambda. whenShown still clicks the button
            // afterwards, so the window closes and the test goes on to report the failure.
            QCOMPARE(attention.focusWidget(), attention.findChild<QPushButton*>(QStringLiteral("okButton")));
        });
        attention.showAttention(text);
        QCOMPARE(faults.join(QStringLiteral("; ")), QString());
        // The message makes the window taller and not wider: the width is exactly 291 while the
        // height passes 198.
        QCOMPARE(size.width(), 291);
        QVERIFY(size.height() > 198);
        QCOMPARE(attention.text(), text);
    }

    void theEmptyListsNoticeShowsItsWholeTextInItsDesignSize() {
        EmptyListsNotice notice;
        QStringList faults;
        QString shown;
        whenShown(notice, QStringLiteral("okButton"), [&] {
            faults = layoutFaults(notice);
            shown = notice.findChild<NoticeText*>(QStringLiteral("text"))->toPlainText();
            // Enter answers the window, not the text.
            QCOMPARE(notice.focusWidget(), notice.findChild<QPushButton*>(QStringLiteral("okButton")));
        });
        notice.showNotice();
        QCOMPARE(faults.join(QStringLiteral("; ")), QString());
        QCOMPARE(shown, NoticeText::joinParagraphs(EmptyListsNotice::text()));
        // The notice's text is set in a larger font than the rest of the window, so it does not
        // simply inherit the window's font.
        QVERIFY(notice.font().pointSizeF() <
                notice.findChild<NoticeText*>(QStringLiteral("text"))->font().pointSizeF());
    }

    void theStartAtLoginNoteWrapsAndCancelsWithEsc() {
        StartAtLoginNote note;
        // The 120 letters without a blank give the note a path that no line can hold whole, which
        // it has to wrap without cutting or scrolling.
        const QString location = QStringLiteral("/home/someone/.config/autostart/") + QString(120, 'n') +
                                 QStringLiteral("/Swivelton1.desktop");
        QStringList faults;
        whenShown(note, QStringLiteral("okButton"), [&] { faults = layoutFaults(note); });
        QVERIFY(note.confirmNewStartEntry(location.toStdString()));
        QCOMPARE(faults.join(QStringLiteral("; ")), QString());
        QVERIFY(note.findChild<NoticeText*>(QStringLiteral("text"))->toPlainText().contains(location));

        // The timer is started before the call because confirmNewStartEntry returns only once the
        // note is closed. The same note is shown three times, and OK alone gives true.
        QTimer::singleShot(0, &note, [&note] { QTest::keyClick(&note, Qt::Key_Escape); });
        QVERIFY(!note.confirmNewStartEntry(location.toStdString()));
        whenShown(note, QStringLiteral("cancelButton"), [] {});
        QVERIFY(!note.confirmNewStartEntry(location.toStdString()));
    }

    void theMissingFileDialogFitsAnyNameAndLeavesOnlyByOk() {
        MissingFileDialog dialog;
        const std::string name = "/srv/" + std::string(300, 'x') + "/gone.tni";
        QStringList faults;
        bool stayedAfterEsc = false;
        whenShown(dialog, QStringLiteral("okButton"), [&] {
            faults = layoutFaults(dialog);
            QCOMPARE(dialog.findChild<NoticeText*>(QStringLiteral("fileName"))->toPlainText(),
                     QString::fromStdString(name));
            // keyClick delivers the key before it returns, so the next line already sees whether
            // Esc closed the dialog. If it had, ask would return without the choice made below.
            QTest::keyClick(&dialog, Qt::Key_Escape);
            stayedAfterEsc = dialog.isVisible();
            dialog.findChild<QRadioButton*>(QStringLiteral("deleteChoice"))->setChecked(true);
        });
        QCOMPARE(dialog.ask(name).choice, MissingFileDialog::Choice::Delete);
        QCOMPARE(faults.join(QStringLiteral("; ")), QString());
        QVERIFY(stayedAfterEsc);

        // Ignore is chosen again at every showing; Browse hands over the picked file.
        whenShown(dialog, QStringLiteral("okButton"), [&] {
            // The same dialog was left on Delete by the showing before, so finding Ignore checked
            // proves that ask resets the choice.
            QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("ignoreChoice"))->isChecked());
            dialog.findChild<QRadioButton*>(QStringLiteral("browseChoice"))->setChecked(true);
        });
        // Queued before ask, because the file dialog opens within that call once Browse is
        // confirmed.
        FileDialog::setNextFileName(QStringLiteral("/srv/found.tni"));
        const MissingFileDialog::Answer browsed = dialog.ask("/srv/gone.tni");
        QCOMPARE(browsed.choice, MissingFileDialog::Choice::Browse);
        QCOMPARE(browsed.file, std::string("/srv/found.tni"));
    }
};

// Supplies main and the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(NoticesTest)
#include "notices_test.moc"
