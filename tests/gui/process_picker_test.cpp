/*
 * Tests the process picker dialog against a fake process backend, from filling its list to the
 * text that a pick hands back. The Picker fixture chains backend, snapshot and dialog, so a
 * process added to the backend shows up only once the snapshot has been refreshed. Because the
 * dialog is modal, each pick queues a callback that plays the user inside the dialog's own event
 * loop and has to close it. The test slots then compare the returned text, the visible rows, the
 * titles signal, the help calls or the window size. Each slot builds its own fixture, so no state
 * passes between tests.
 */
#include "gui/editor/process_picker.h"
#include "process/process_snapshot.h"

#include "gui_fakes.h"

#include "../unit/fake_process_backend.h"

#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace swivelton;

namespace {

// A picker over a snapshot of processes that exist only in the test.
struct Picker {
    // Declaration order matters: members are built top down and each one takes a reference to
    // those above it. Destruction runs in reverse, so the form goes before the snapshot and
    // backend it uses.
    testing::Timeline timeline;
    testing::FakeProcessBackend backend{timeline};
    ProcessSnapshot snapshot{backend};
    testing::FakeHelp help;
    ProcessPicker form{snapshot, help};

    Picker() {
        // The second title ends like a folder path, so code that took it for a process row with
        // name and folder would return the wrong text.
        backend.add(1200, "/usr/bin/kate").titles = {"notes.txt - Kate", "Folder listing of the /home/"};
        // A name of more than 19 characters with blanks: its row cannot be split back into name and folder.
        backend.add(310, "/opt/my tools/A Very Long Program Name");
        backend.add(77, "/usr/lib/xorg/Xorg").unsafe = true;
        // The program's own process is not flagged unsafe here, yet its row is expected to carry
        // the unsafe mark as well.
        backend.add(backend.self, backend.selfPath);
    }

    QListView* list() const { return form.findChild<QListView*>("processList"); }
    QPushButton* button(const char* name) const { return form.findChild<QPushButton*>(name); }
    QCheckBox* titlesBox() const { return form.findChild<QCheckBox*>("windowTitlesBox"); }
    QStringList rows() const {
        QStringList texts;
        const QAbstractItemModel* model = list()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, 0).data().toString();
        return texts;
    }
    // Returns the first row containing the text, or an invalid index if there is none. The match
    // is case-sensitive: "kate " finds the process row but not the title "notes.txt - Kate".
    QModelIndex rowHolding(const QString& text) const {
        const QStringList texts = rows();
        for (int row = 0; row < texts.size(); ++row) {
            if (texts[row].contains(text))
                return list()->model()->index(row, 0);
        }
        return {};
    }
    void select(const QString& text) const {
        const QModelIndex index = rowHolding(text);
        // A failed check leaves only this function, so the caller's remaining steps still run.
        QVERIFY2(index.isValid(), qPrintable(text));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualRect(index).center());
    }

    // Shows the picker modally; act() plays the user while it is open and must close it. A picker left open
    // fails the test and is cancelled, so no test waits on it.
    std::optional<std::string> pick(bool refreshFirst, const std::function<void()>& act) {
        // Queued before the blocking call below, the zero timer fires once the modal event loop
        // runs. With the form as context, it cannot fire after the form is gone.
        QTimer::singleShot(0, &form, [this, act] {
            act();
            // A failed QVERIFY inside act() returns from act() alone and may skip the closing
            // step, which is how the picker can still be open here.
            if (form.isVisible()) {
                QTest::qFail("the picker is still open", __FILE__, __LINE__);
                form.reject();
            }
        });
        return form.pickEntryText(refreshFirst);
    }
};

} // namespace

class ProcessPickerTest : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a text to look up in the list with the text the pick must return. The blank
    // after a process name ties the lookup to the name column.
    void pickedTextIsTheFullPathOrTheTitle_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("picked");
        QTest::newRow("process") << "kate "
                                 << "/usr/bin/kate";
        QTest::newRow("long name with blanks") << "A Very Long"
                                               << "/opt/my tools/A Very Long Program Name";
        QTest::newRow("unsafe process") << "Xorg "
                                        << "/usr/lib/xorg/Xorg";
        QTest::newRow("own instance") << "swivelton "
                                      << "/opt/swivelton/swivelton";
        QTest::newRow("title") << "notes.txt"
                               << "notes.txt - Kate";
        QTest::newRow("title that looks like a name and a folder") << "Folder listing"
                                                                   << "Folder listing of the /home/";
    }
    void pickedTextIsTheFullPathOrTheTitle() {
        QFETCH(QString, row);
        QFETCH(QString, picked);
        Picker picker;
        // Ticking the box also fills the list, so the pick can do without a refresh and still find
        // both process and title rows.
        picker.titlesBox()->setChecked(true);
        const std::optional<std::string> text = picker.pick(false, [&] {
            picker.select(row);
            QTest::mouseClick(picker.button("okButton"), Qt::LeftButton);
        });
        QCOMPARE(QString::fromStdString(text.value_or("(nothing)")), picked);
    }

    void listShowsTheDisplayRowsWithTheirUnsafeMarks() {
        Picker picker;
        picker.form.refreshForShow();
        for (const char* name : {"Xorg ", "swivelton "}) {
            const QString row = picker.rowHolding(name).data().toString();
            // The mark takes the last character of the pid column, directly before the name.
            QCOMPARE(row.at(ProcessSnapshot::PidColumnWidth - 1), QLatin1Char('*'));
        }
        QCOMPARE(picker.rowHolding("kate ").data().toString().at(ProcessSnapshot::PidColumnWidth - 1),
                 QLatin1Char(' '));
    }

    void doubleClickPicksAsOkDoes() {
        Picker picker;
        const std::optional<std::string> text = picker.pick(true, [&] {
            const QModelIndex index = picker.rowHolding("kate ");
            QVERIFY(index.isValid());
            const QPoint where = picker.list()->visualRect(index).center();
            // The plain click comes first because an item view takes a double click on an item
            // that was not pressed before as a mere press.
            QTest::mouseClick(picker.list()->viewport(), Qt::LeftButton, {}, where);
            QTest::mouseDClick(picker.list()->viewport(), Qt::LeftButton, {}, where);
        });
        QCOMPARE(text, std::optional<std::string>("/usr/bin/kate"));
    }

    void cancelEscAndNoSelectionGiveNothing() {
        Picker picker;
        // A row is selected before cancelling, so the empty result comes from the cancel and not
        // from a missing selection.
        QCOMPARE(picker.pick(true,
                             [&] {
                                 picker.select("kate ");
                                 QTest::mouseClick(picker.button("cancelButton"), Qt::LeftButton);
                             }),
                 std::nullopt);
        QCOMPARE(picker.pick(true,
                             [&] {
                                 picker.select("kate ");
                                 QTest::keyClick(picker.list(), Qt::Key_Escape);
                             }),
                 std::nullopt);
        // Enter presses OK; with no row chosen there is nothing to hand back.
        QCOMPARE(picker.pick(true,
                             [&] {
                                 picker.list()->clearSelection();
                                 QTest::keyClick(picker.list(), Qt::Key_Return);
                                 QVERIFY(!picker.form.isVisible());
                             }),
                 std::nullopt);
    }

    void openedWithoutRefreshShowsTheLastRefreshOfAnyUser() {
        Picker picker;
        std::optional<std::string> text = picker.pick(false, [&] {
            // Nothing has refreshed the snapshot yet, so the list is empty and disabled until the
            // Refresh button fills it with the fixture's four processes.
            QVERIFY(!picker.list()->isEnabled());
            QCOMPARE(picker.rows(), QStringList());
            QTest::mouseClick(picker.button("refreshButton"), Qt::LeftButton);
            QVERIFY(picker.list()->isEnabled());
            QCOMPARE(picker.rows().size(), 4);
            picker.select("kate ");
            QTest::mouseClick(picker.button("okButton"), Qt::LeftButton);
        });
        QCOMPARE(text, std::optional<std::string>("/usr/bin/kate"));

        // A walk rebuilds the snapshot while the picker is hidden: the next pick shows what it found.
        picker.backend.add(5000, "/usr/bin/gimp");
        // Refreshes the snapshot directly, bypassing the form: four processes plus the new one
        // make five rows.
        picker.snapshot.refresh(false);
        text = picker.pick(false, [&] {
            QCOMPARE(picker.rows().size(), 5);
            picker.select("gimp");
            QTest::keyClick(picker.list(), Qt::Key_Return);
        });
        QCOMPARE(text, std::optional<std::string>("/usr/bin/gimp"));
    }

    void titlesBoxAddsTitleRowsAndDecidesForTheWalks() {
        Picker picker;
        QSignalSpy counts(&picker.form, &ProcessPicker::windowTitlesCountChanged);
        QVERIFY(!picker.form.windowTitlesCount());
        picker.form.refreshForShow();
        QCOMPARE(picker.rows().size(), 4);

        picker.titlesBox()->setChecked(true);
        QVERIFY(picker.form.windowTitlesCount());
        QCOMPARE(counts.takeFirst(), QVariantList{true});
        // Four process rows plus the two titles of kate.
        QCOMPARE(picker.rows().size(), 6);
        // The process row comes first, then its windows' titles, without their pid.
        const int kate = picker.rows().indexOf(QRegularExpression("1200 +kate .*"));
        // Without this check a missing row would give -1, and mid(kate + 1, 2) would silently
        // compare the first two rows.
        QVERIFY(kate >= 0);
        // The titles are expected in a different order from the one the backend was given,
        // indented by 17 blanks where process rows show their pid.
        QCOMPARE(picker.rows().mid(kate + 1, 2), (QStringList{QString(17, ' ') + "Folder listing of the /home/",
                                                              QString(17, ' ') + "notes.txt - Kate"}));

        picker.titlesBox()->setChecked(false);
        QVERIFY(!picker.form.windowTitlesCount());
        QCOMPARE(counts.takeFirst(), QVariantList{false});
        QCOMPARE(picker.rows().size(), 4);
    }

    // The settings set the box without telling anyone; picking a title row while titles do not count ticks it.
    void theBoxTakesTheKeptSettingAndATitlePickTicksIt() {
        Picker picker;
        QSignalSpy counts(&picker.form, &ProcessPicker::windowTitlesCountChanged);
        picker.form.setWindowTitlesCount(true);
        QVERIFY(picker.titlesBox()->isChecked());
        QVERIFY(counts.isEmpty());

        // The walks refreshed the snapshot with titles; the box was unticked since.
        picker.snapshot.refreshForShow(true);
        // Clearing the setting leaves the title rows in the snapshot, so the pick below can still
        // select one.
        picker.form.setWindowTitlesCount(false);
        const auto picked = picker.pick(false, [&] {
            picker.select("notes.txt - Kate");
            picker.button("okButton")->click();
        });
        QCOMPARE(picked, std::optional<std::string>("notes.txt - Kate"));
        QVERIFY(picker.form.windowTitlesCount());
        // The first recorded signal is the one from the pick. Had setting the box to false emitted
        // as well, false would come first here.
        QCOMPARE(counts.takeFirst(), QVariantList{true});
    }

    void helpOpensItsTopicWhenThePagesExist() {
        Picker picker;
        // Set before the picker opens, since the Help button's state is expected to follow it at
        // each opening.
        picker.help.pagesExist = false;
        picker.pick(true, [&] {
            QVERIFY(!picker.button("helpButton")->isEnabled());
            picker.form.reject();
        });
        picker.help.pagesExist = true;
        picker.pick(true, [&] {
            QTest::mouseClick(picker.button("helpButton"), Qt::LeftButton);
            picker.form.reject();
        });
        // Exactly one entry: the first pick opened no help, the second opened topic 1.
        QCOMPARE(picker.help.opened, QList<int>{1});
    }

    void sizeStartsAsDesignedAndKeepsItsMinimum() {
        Picker picker;
        const QSize designed = picker.form.outerSize();
        // Deliberately below the minimum in both directions, so the size read back is the minimum
        // itself.
        picker.form.setOuterSize(QSize(300, 100));
        const QSize minimum = picker.form.outerSize();
        // Only lower bounds, because the content may need more room than 630 x 160.
        QVERIFY(minimum.width() >= 630 && minimum.height() >= 160);
        // The designed size, unless the content needs more.
        QCOMPARE(designed, QSize(693, 509).expandedTo(minimum));
        // A plain resize must stop at the same minimum as setOuterSize.
        picker.form.resize(200, 50);
        QCOMPARE(picker.form.outerSize(), minimum);
        // A saved size comes back as it was.
        picker.form.setOuterSize(minimum + QSize(40, 30));
        QCOMPARE(picker.form.outerSize(), minimum + QSize(40, 30));
    }
};

// Supplies main(), which runs the private slots as tests. The moc include after it is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ProcessPickerTest)
#include "process_picker_test.moc"
