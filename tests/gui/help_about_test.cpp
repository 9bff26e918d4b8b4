/*
 * Drives the help, about and welcome windows as a user would and checks what they show, with pages
 * and release notes read from a data folder. Tests build their own windows, find the inner widgets
 * by object name, click or type, then compare the current page or visible text, so renaming an
 * object in those windows breaks them here. Where a window would block or reach outside the
 * program, the test prepares first: a zero timer acts inside a modal loop, a replaced opener
 * collects addresses, and a preset answer stands in for a message box.
 */
#include "gui/common/help_window.h"
#include "gui/common/message_box.h"
#include "gui/common/notice_text.h"
#include "gui/editor/about_window.h"
#include "gui/shell/welcome_window.h"
#include "layout_faults.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

using namespace swivelton;

namespace {

// An empty list means nothing was found, so callers compare with an empty QStringList and a
// failure prints the faults.
QStringList layoutFaults(const QWidget& window) {
    return testing::contentFaults(window);
}

// The delivered help pages and release notes, as the program finds them in its data folder.
const QString testDataFolder = QStringLiteral(SWIVELTON_TEST_DATA_FOLDER);

QString shownText(const HelpWindow& help) {
    return help.findChild<QTextBrowser*>(QStringLiteral("pageView"))->toPlainText();
}

// Returns void because QVERIFY leaves the enclosing function with a plain return when the check
// fails. The file is closed when the QFile goes out of scope, so the content is on disk before the
// caller opens a window on it.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name without the ending. No window is shared between
// tests.
class HelpAboutTest : public QObject {
    Q_OBJECT
private slots:
    // These rows pin the number of each topic to its page and heading. Changing a number on one
    // side only makes a command open the wrong page.
    void helpOpensThePageOfEachTopic_data() {
        QTest::addColumn<int>("contextNumber");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("heading");
        QTest::newRow("contents") << 0 << "index.html"
                                  << "Swivelton Help";
        QTest::newRow("picker") << 1 << "process-picker.html"
                                << "Choosing a Running Process";
        QTest::newRow("program entry") << 2 << "program-entry.html"
                                       << "Program Entry";
        QTest::newRow("process entry") << 3 << "process-entry.html"
                                       << "Process Entry";
        QTest::newRow("getting started") << 4 << "getting-started.html"
                                         << "Getting Started";
        QTest::newRow("browsekill") << 5 << "browsekill.html"
                                    << "BrowseKill";
        QTest::newRow("options window") << 6 << "options-window.html"
                                        << "The Options Window";
    }

    void helpOpensThePageOfEachTopic() {
        QFETCH(int, contextNumber);
        QFETCH(QString, page);
        QFETCH(QString, heading);
        HelpWindow help(testDataFolder);
        QVERIFY(help.available());
        // Zero is only this table's mark for the contents; it goes through openContents and is
        // never passed to openTopic.
        if (contextNumber == 0)
            help.openContents();
        else
            help.openTopic(contextNumber);
        QVERIFY(help.isVisible());
        QCOMPARE(help.currentPage().fileName(), page);
        // The heading is looked for in the rendered text, so a page that was found but came up
        // blank fails too. The message is cut to 200 characters to keep the log readable.
        QVERIFY2(shownText(help).contains(heading), qPrintable(shownText(help).left(200)));
    }

    // Every link of every page leads to a page that is there.
    void linksBetweenPagesLeadToPages() {
        // The folder name is joined without a separator, so testDataFolder has to end in a slash.
        const QDir folder(testDataFolder + QStringLiteral("help"));
        const QStringList pages = folder.entryList({QStringLiteral("*.html")});
        // Without a minimum, an empty or misplaced folder would pass, since the loop would have
        // nothing to check.
        QVERIFY(pages.size() >= 11);
        // The capture stops at a quote or a #, so "page.html#part" is checked as "page.html",
        // while a bare "#part" does not match because at least one character must come first.
        const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)"));
        for (const QString& page : pages) {
            QFile file(folder.filePath(page));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(file.readAll());
            for (auto match = link.globalMatch(html); match.hasNext();) {
                const QString target = match.next().captured(1);
                QVERIFY2(folder.exists(target), qPrintable(page + QStringLiteral(" links to ") + target));
            }
        }
    }

    // Topics 4 and 2 are opened in one window, so Back returns to getting-started.html and Forward
    // to program-entry.html. Hiding the window must not stop a later command from showing it
    // again.
    void oneHelpWindowServesEveryCommand() {
        HelpWindow help(testDataFolder);
        help.openTopic(4);
        help.openTopic(2);
        QCOMPARE(help.currentPage().fileName(), QStringLiteral("program-entry.html"));
        auto* back = help.findChild<QToolButton*>(QStringLiteral("backButton"));
        QVERIFY(back->isEnabled());
        back->click();
        QCOMPARE(help.currentPage().fileName(), QStringLiteral("getting-started.html"));
        help.findChild<QToolButton*>(QStringLiteral("forwardButton"))->click();
        QCOMPARE(help.currentPage().fileName(), QStringLiteral("program-entry.html"));

        help.hide();
        help.openContents();
        QVERIFY(help.isVisible());
        QCOMPARE(help.currentPage().fileName(), QStringLiteral("index.html"));
    }

    // Esc and Ctrl+W close the window. Asked from a modal dialog it opens in front of it, modal itself, so that it
    // takes input; asked again from anywhere else it is an ordinary window.
    void helpClosesByKeysAndOpensInFrontOfADialog() {
        HelpWindow help(testDataFolder);
        for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)}) {
            help.openContents();
            // Shortcuts are matched only in an active window, so keys sent earlier could be lost.
            // Each round opens the window again because the previous key closed it.
            QVERIFY(QTest::qWaitForWindowActive(&help));
            QTest::keySequence(&help, keys);
            QVERIFY2(!help.isVisible(), qPrintable(keys.toString()));
        }
        QDialog dialog;
        bool inFront = false;
        // The timer fires once dialog.exec() runs its event loop, the only time the dialog is
        // modal. The result is stored rather than verified here, because a failing QVERIFY would
        // leave just the lambda, skip reject() and keep exec() from returning.
        QTimer::singleShot(0, &dialog, [&] {
            help.openTopic(3);
            inFront = help.isVisible() && QApplication::activeModalWidget() == &help &&
                      help.windowHandle()->transientParent() == dialog.windowHandle();
            help.close();
            dialog.reject();
        });
        dialog.exec();
        QVERIFY(inFront);
        // The same window is used again, so the modality and the transient parent taken on for the
        // dialog must both be undone.
        help.openContents();
        QCOMPARE(help.windowModality(), Qt::NonModal);
        QVERIFY(!help.windowHandle()->transientParent());
    }

    void searchListsThePagesThatHoldTheWords() {
        HelpWindow help(testDataFolder);
        // Setting the text is enough to fill the list; no key press or button follows.
        help.findChild<QLineEdit*>(QStringLiteral("searchField"))->setText(QStringLiteral("screensaver nop"));
        auto* index = help.findChild<QListWidget*>(QStringLiteral("topicList"));
        QStringList titles;
        for (int i = 0; i < index->count(); ++i)
            titles << index->item(i)->text();
        QVERIFY2(titles.contains(QStringLiteral("The Configuration File")), qPrintable(titles.join(u',')));
        QVERIFY(!titles.contains(QStringLiteral("BrowseKill")));
        index->setCurrentRow(titles.indexOf(QStringLiteral("The Configuration File")));
        // Emitted by hand in place of a double click or Enter on the selected row, which is known
        // to exist from the check above.
        emit index->itemActivated(index->currentItem());
        QCOMPARE(help.currentPage().fileName(), QStringLiteral("configuration-file.html"));
    }

    void aMissingPageIsReportedInTheWindow() {
        // An existing but empty folder: available() is false, yet openTopic still shows the window
        // and names the page it could not read.
        QTemporaryDir empty;
        HelpWindow help(empty.path() + u'/');
        QVERIFY(!help.available());
        help.openTopic(3);
        QVERIFY(help.isVisible());
        QVERIFY2(shownText(help).contains(QStringLiteral("process-entry.html could not be read")),
                 qPrintable(shownText(help)));
    }

    // One AboutWindow is shown three times while the notes file exists, is gone and is written
    // anew. The text has to change each time, so upShow must read the file on every call rather
    // than keep an earlier copy.
    void aboutShowsTheVersionAndTheReleaseNotesAsTheyAreNow() {
        QTemporaryDir folder;
        const QString data = folder.path() + u'/';
        const QString notes = data + QStringLiteral("ReleaseNotes.txt");
        writeFile(notes, "Version 9\n- everything\n");
        AboutWindow about(data, {});
        auto* notesView = about.findChild<QPlainTextEdit*>(QStringLiteral("releaseNotes"));
        auto* aboutText = about.findChild<NoticeText*>(QStringLiteral("aboutText"));

        about.upShow();
        QVERIFY(about.isVisible());
        // The version is independent of the notes, which say 9 here, and it must still be shown
        // once the file is gone. This literal has to be changed together with the program's
        // version.
        QVERIFY(aboutText->toPlainText().startsWith(QStringLiteral("Swivelton version 1.0.6\n")));
        QCOMPARE(notesView->toPlainText(), QStringLiteral("Version 9\n- everything\n"));

        QVERIFY(QFile::remove(notes));
        about.upShow();
        QCOMPARE(notesView->toPlainText(), QStringLiteral("\nError: file %1 could not be found.").arg(notes));
        QVERIFY(aboutText->toPlainText().startsWith(QStringLiteral("Swivelton version 1.0.6\n")));

        writeFile(notes, "Version 10\n");
        about.upShow();
        QCOMPARE(notesView->toPlainText(), QStringLiteral("Version 10\n"));
    }

    // The page is remembered by the window object across closing and showing, so the same
    // AboutWindow must be used for both.
    void aboutKeepsThePageLastLookedAt() {
        AboutWindow about(testDataFolder, {});
        auto* pages = about.findChild<QTabWidget*>(QStringLiteral("pages"));
        about.upShow();
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("aboutPage"));
        pages->setCurrentIndex(1);
        about.findChild<QPushButton*>(QStringLiteral("closeButton"))->click();
        QVERIFY(!about.isVisible());
        about.upShow();
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("releaseNotesPage"));
        QVERIFY(!about.findChild<QPlainTextEdit*>(QStringLiteral("releaseNotes"))
                     ->toPlainText()
                     .contains(QStringLiteral("Error")));
    }

    void aboutButtonsOpenTheBuiltAddresses_data() {
        QTest::addColumn<QString>("webPage");
        QTest::addColumn<QString>("donation");
        QTest::addColumn<QUrl>("webPageUrl");
        // With no web page set, the button falls back to the local help index; with no donation
        // address, the donate button is hidden.
        QTest::newRow("no web site, no donations")
            << QString() << QString() << QUrl::fromLocalFile(testDataFolder + QStringLiteral("help/index.html"));
        QTest::newRow("both set") << QStringLiteral("https://example.org/swivelton")
                                  << QStringLiteral("https://example.org/give")
                                  << QUrl(QStringLiteral("https://example.org/swivelton"));
    }

    void aboutButtonsOpenTheBuiltAddresses() {
        QFETCH(QString, webPage);
        QFETCH(QString, donation);
        QFETCH(QUrl, webPageUrl);
        AboutWindow about(testDataFolder, {webPage, donation});
        QList<QUrl> opened;
        // Replaces the real opener so that no browser starts; returning true reports the address
        // as opened.
        about.setUrlOpener([&opened](const QUrl& url) {
            opened << url;
            return true;
        });
        about.upShow();
        auto* pages = about.findChild<QTabWidget*>(QStringLiteral("pages"));
        for (int page = 0; page < 2; ++page) {
            // The page must be current before its buttons are examined, as isVisible() is false
            // for widgets on a tab that is not shown.
            pages->setCurrentIndex(page);
            const QString prefix = page == 0 ? QString() : QStringLiteral("notes");
            // Both pages carry the same buttons under different names: "donateButton" on the first
            // page is "notesDonateButton" on the second.
            auto button = [&about, &prefix](const char* name) {
                QString objectName = QString::fromLatin1(name);
                if (!prefix.isEmpty())
                    objectName = prefix + objectName.left(1).toUpper() + objectName.mid(1);
                return about.findChild<QPushButton*>(objectName);
            };
            QCOMPARE(button("donateButton")->isVisible(), !donation.isEmpty());
            button("webPageButton")->click();
            if (!donation.isEmpty())
                button("donateButton")->click();
        }
        QList<QUrl> expected{webPageUrl};
        if (!donation.isEmpty())
            expected << QUrl(donation);
        // The expected list is doubled because both pages are clicked through in the same order:
        // with a donation address that makes four entries, without one two.
        QCOMPARE(opened, expected + expected);
    }

    void welcomeIsAnsweredInAdvance() {
        // The answer must be set before present(), which then returns without showing the window
        // and leaves its text for takeAnsweredTexts().
        MessageBox::setNextAnswer(QMessageBox::Ok);
        WelcomeWindow welcome;
        welcome.present();
        QVERIFY(!welcome.isVisible());
        const QStringList texts = MessageBox::takeAnsweredTexts();
        QCOMPARE(texts, QStringList{WelcomeWindow::text()});
        QVERIFY(texts.first().startsWith(QStringLiteral("Welcome to Swivelton\n")));
        QVERIFY(texts.first().contains(QStringLiteral("log out and back in")));
        // The comparison ignores case, so even the plain plural "windows" may not appear in the
        // welcome text.
        QVERIFY(!texts.first().contains(QStringLiteral("windows"), Qt::CaseInsensitive));
    }

    void windowsShowAllTheirText() {
        WelcomeWindow welcome;
        QStringList faults;
        // No answer is preset here, so present() shows the real window; the timer measures it and
        // then clicks OK to let present() return.
        QTimer::singleShot(0, &welcome, [&] {
            faults << layoutFaults(welcome);
            welcome.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        });
        welcome.present();
        QCOMPARE(faults, QStringList());

        // A donation address is given so that the donate buttons are visible and their layout is
        // checked too.
        AboutWindow about(testDataFolder, {QString(), QStringLiteral("https://example.org/give")});
        about.upShow();
        // Sizes are settled only once the window is on screen, so measuring waits for that.
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        auto* pages = about.findChild<QTabWidget*>(QStringLiteral("pages"));
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            QCOMPARE(layoutFaults(about), QStringList());
        }
    }
};

// Supplies a main() with a QApplication, which widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in a source file, not a header.
QTEST_MAIN(HelpAboutTest)
#include "help_about_test.moc"
