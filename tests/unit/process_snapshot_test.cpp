/*
 * Checks how ProcessSnapshot turns a back-end's processes into sorted text rows, in the plain form
 * of refresh and the display form of refreshForShow. The tests fill a FakeProcessBackend, refresh
 * the snapshot and compare rows(), so a test has to refresh after each change it wants to see. The
 * fixture tests pin down the layout, order and marks of the rows. The two refresh tests at the end
 * keep one snapshot across many changes and compare it with a new one, or count how often the
 * back-end was enumerated. The bool given to a refresh says whether window titles get rows of
 * their own.
 */
#include "fake_process_backend.h"
#include "process/process_snapshot.h"

#include <gtest/gtest.h>

#include <functional>

using namespace swivelton;
using namespace swivelton::testing;

namespace {

std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}

class ProcessSnapshotTest : public ::testing::Test {
protected:
    std::vector<std::string> rowTexts() const {
        std::vector<std::string> texts;
        for (const SnapshotRow& row : snapshot.rows())
            texts.push_back(row.text);
        return texts;
    }

    // Declaration order matters: the back-end is built from the timeline and the snapshot from the
    // back-end, so each has to stay below what it is given.
    Timeline timeline;
    FakeProcessBackend backend{timeline};
    ProcessSnapshot snapshot{backend};
};

TEST_F(ProcessSnapshotTest, ProcessRowsHaveFixedColumns) {
    backend.add(9, "/usr/bin/sleep");
    backend.add(4194304, "/opt/tools/abcdefghijklmnopqrs"); // a name of 19 characters
    backend.add(31, "/opt/tools/a long name with blanks");  // longer, with blanks
    backend.add(32, "noslash");
    backend.add(33, "/srv/caf\xC3\xA9");
    backend.add(34, "");
    snapshot.refresh(false);

    // The pid fills 14 columns and the name is padded to 20, counted in characters: "sleep" gets
    // 15 blanks, and the four characters of the name in /srv get 16 although they take five bytes.
    // The name of 23 characters is not cut; one blank parts it from its folder. Pid 34 has an
    // empty path and gets no row. Pids sort as text, so 4194304 comes before 9.
    const std::vector<std::string> expected{
        "31" + blanks(12) + "a long name with blanks /opt/tools/",
        "32" + blanks(12) + "noslash" + blanks(13),
        "33" + blanks(12) + "caf\xC3\xA9" + blanks(16) + "/srv/",
        "4194304" + blanks(7) + "abcdefghijklmnopqrs /opt/tools/",
        "9" + blanks(13) + "sleep" + blanks(15) + "/usr/bin/",
    };
    EXPECT_EQ(rowTexts(), expected);
    EXPECT_EQ(snapshot.rows()[0].matchText, "/opt/tools/a long name with blanks");
    // The fake's start time is 1000 plus the pid, hence 1031 for pid 31.
    EXPECT_EQ(snapshot.rows()[0].process.startTime, 1031U);
}

TEST_F(ProcessSnapshotTest, RowsSplitPathsInTheBackEndsStyle) {
    backend.style = PathStyle::Windows;
    backend.add(7, "C:\\Tools\\ed.exe");
    backend.add(8, "D:notes.exe");
    backend.add(9, "/usr/bin/sleep");
    snapshot.refresh(false);

    // The folder runs up to and including the last backslash, or is the drive prefix where there
    // is none, as in D:notes.exe. The forward slashes of pid 9 split nothing in this style, so its
    // whole path is the name and its folder is empty.
    const std::vector<std::string> expected{
        "7" + blanks(13) + "ed.exe" + blanks(13) + " C:\\Tools\\",
        "8" + blanks(13) + "notes.exe" + blanks(10) + " D:",
        "9" + blanks(13) + "/usr/bin/sleep" + blanks(5) + " ",
    };
    EXPECT_EQ(rowTexts(), expected);
}

TEST_F(ProcessSnapshotTest, TitleRowsOnlyWhenTitlesCount) {
    // One usable title, an empty one that yields no row, and one that is longer than the 109
    // characters a title may keep.
    backend.add(12, "/usr/bin/editor").titles = {"Notes", "", std::string(200, 'x')};
    snapshot.refresh(false);
    EXPECT_EQ(snapshot.rows().size(), 1U);

    snapshot.refresh(true);
    ASSERT_EQ(snapshot.rows().size(), 3U);
    // Eleven blanks after the two digits put the caret at index 13, just before the column where
    // process names start.
    EXPECT_EQ(snapshot.rows()[1].text, "12" + blanks(11) + "^Notes");
    EXPECT_TRUE(snapshot.rows()[1].isTitle);
    EXPECT_EQ(snapshot.rows()[1].matchText, "Notes");
    EXPECT_EQ(snapshot.rows()[2].matchText, std::string(109, 'x'));
}

TEST_F(ProcessSnapshotTest, LongTitlesAreCutByCharacters) {
    std::string title;
    for (int i = 0; i < 200; ++i)
        title += "\xC3\xA9";
    backend.add(5, "/bin/a").titles = {title};
    snapshot.refresh(true);
    // Each character takes two bytes, so 109 characters are 218 bytes; a cut after 109 bytes would
    // split a character in the middle.
    EXPECT_EQ(snapshot.rows()[1].matchText, title.substr(0, 2 * 109));
}

TEST_F(ProcessSnapshotTest, RowsSortLikeTextWithTitlesAfterTheirProcess) {
    for (std::uint32_t pid : {9U, 10U, 100U, 12U, 1234U, 12345U})
        backend.add(pid, "/bin/p");
    // In the order of adding, index 3 is pid 12 and index 4 is pid 1234.
    backend.processes[3].titles = {"B title", "a title"};
    backend.processes[4].titles = {"T"};
    snapshot.refresh(true);

    std::vector<std::string> order;
    for (const SnapshotRow& row : snapshot.rows())
        order.push_back(std::to_string(row.process.pid) + (row.isTitle ? "^" + row.matchText : ""));
    // Pids compare as text, so 100 stands before 12 and 9 comes last. Titles follow their own
    // process, ahead of a longer pid that begins with the same digits, and sort without regard to
    // case: "a title" comes first although B is the smaller byte.
    const std::vector<std::string> expected{"10",   "100",    "12",    "12^a title", "12^B title",
                                            "1234", "1234^T", "12345", "9"};
    EXPECT_EQ(order, expected);
}

TEST_F(ProcessSnapshotTest, DisplayFormDropsTitlePidsAndMarksUnsafeRows) {
    // Pid 1 is not flagged here, yet its row is expected to carry the mark.
    backend.add(1, "/sbin/init");
    backend.add(40, "/usr/lib/xorg/Xorg").unsafe = true;
    // Neither this name, which merely begins like Xorg, nor the title below that mentions Xorg may
    // bring a mark.
    backend.add(41, "/opt/x/xorgish");
    backend.add(42, "/usr/bin/sleep").titles = {"Manage Xorg settings", "Plain"};
    FakeProcess& self = backend.add(backend.self, backend.selfPath);
    self.titles = {"Swivelton: Terminating Processes"};
    self.unsafe = true;
    backend.add(43, "/usr/bin/dbus-daemon").unsafe = true;
    // A window whose owner is not listed (its executable cannot be read) is as unsafe as that owner.
    FakeProcess& hidden = backend.add(44, "");
    hidden.titles = {"Hidden owner"};
    hidden.unsafe = true;
    snapshot.refreshForShow(true);

    std::vector<std::string> marked;
    for (const SnapshotRow& row : snapshot.rows()) {
        // In the display form a title row starts with a blank instead of its pid, and the title
        // itself begins at index 17. The mark stands at index 13 in both kinds of row.
        EXPECT_EQ(row.text[0] == ' ', row.isTitle) << row.text;
        if (row.isTitle) {
            EXPECT_EQ(row.text.substr(17), row.matchText);
        }
        if (row.text[13] == '*')
            marked.push_back(row.matchText);
    }
    // This order holds only while backend.self sorts as text after 40 and before 43. Pid 44 has no
    // process row because its path is empty, but its title row is listed and marked.
    const std::vector<std::string> expected{"/sbin/init",           "/usr/lib/xorg/Xorg",
                                            backend.selfPath,       "Swivelton: Terminating Processes",
                                            "/usr/bin/dbus-daemon", "Hidden owner"};
    EXPECT_EQ(marked, expected);
}

} // namespace

// A snapshot that is refreshed again and again shows what a new one would show, whatever changed in between.
TEST(ProcessSnapshotRefreshTest, KeptRowsFollowEveryChange) {
    Timeline timeline;
    FakeProcessBackend backend{timeline};
    ProcessSnapshot kept{backend};
    // Refreshes both snapshots from the same back-end state. A failed ASSERT leaves just this
    // lambda, which is enough to keep the loop below from indexing rows that one side lacks.
    const auto sameAsNew = [&](bool titles, bool forShow) {
        ProcessSnapshot fresh{backend};
        forShow ? kept.refreshForShow(titles) : kept.refresh(titles);
        forShow ? fresh.refreshForShow(titles) : fresh.refresh(titles);
        ASSERT_EQ(kept.rows().size(), fresh.rows().size());
        for (std::size_t i = 0; i < fresh.rows().size(); ++i) {
            const SnapshotRow& a = kept.rows()[i];
            const SnapshotRow& b = fresh.rows()[i];
            EXPECT_EQ(a.text, b.text) << i;
            EXPECT_EQ(a.matchText, b.matchText) << i;
            EXPECT_EQ(a.process.pid, b.process.pid) << i;
            EXPECT_EQ(a.process.startTime, b.process.startTime) << i;
            EXPECT_EQ(a.isTitle, b.isTitle) << i;
            EXPECT_EQ(a.unsafe, b.unsafe) << i;
        }
    };
    for (std::uint32_t pid : {9U, 10U, 100U, 12U, 1234U})
        backend.add(pid, "/bin/p" + std::to_string(pid));
    backend.processes[2].titles = {"Window"};

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on each other, and their indexes count on it: with pid 10 erased at index 1
    // the list is 9, 100, 12, 1234, and then 1 and 123 are appended. So index 0 is pid 9, index 1
    // is pid 100 and index 2 is pid 12. As text, 123 sorts between 12 and 1234.
    const std::vector<Step> steps{
        {"nothing", [] {}},
        {"a process ends", [&] { backend.processes.erase(backend.processes.begin() + 1); }},
        {"new ones start, one sorting first, one between",
         [&] {
             backend.add(1, "/sbin/init");
             backend.add(123, "/bin/new");
         }},
        // The same pid and start time under another executable, as after an exec.
        {"one executes another program", [&] { backend.processes[0].path = "/usr/lib/xorg/Xorg"; }},
        // The same pid for a later process of the same program, which the test makes unsafe where the old one was
        // not.
        {"a pid is taken again",
         [&] {
             backend.processes[1].process.startTime += 50;
             backend.processes[1].unsafe = true;
         }},
        {"the executable cannot be read any more", [&] { backend.processes[2].path.clear(); }},
        {"every process ends", [&] { backend.processes.clear(); }},
        {"processes start again", [&] { backend.add(7, "/bin/seven").titles = {"Seven"}; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Each form in turn, so that the marks and title rows of one never stay behind in the next.
        for (const bool forShow : {false, true, false}) {
            // Both loops end on the value they began with, so each option is switched on and off
            // again, nine comparisons for each step.
            for (const bool titles : {false, true, false})
                sameAsNew(titles, forShow);
        }
    }
}

// A back-end that knows nothing started, executed or ended since its stamp was given spares the walk: the rows stay
// as they were, while the windows are asked again. A new stamp, or none, walks.
TEST(ProcessSnapshotRefreshTest, AnUnchangedStampSparesTheWalk) {
    Timeline timeline;
    FakeProcessBackend backend{timeline};
    ProcessSnapshot snapshot{backend};
    const auto pids = [&] {
        std::vector<std::uint32_t> listed;
        for (const SnapshotRow& row : snapshot.rows())
            listed.push_back(row.process.pid);
        return listed;
    };
    backend.add(10, "/bin/ten");
    backend.stamp = 7;
    snapshot.refresh(false);
    EXPECT_EQ(backend.enumerations, 1);

    // Known to the test only: the back-end vouches for its stamp.
    backend.add(11, "/bin/eleven");
    backend.processes[0].titles = {"Ten"};
    snapshot.refresh(true);
    EXPECT_EQ(backend.enumerations, 1);
    // The first 10 is the process row and the second its new title row; pid 11 stays out until the
    // next walk finds it.
    EXPECT_EQ(pids(), (std::vector<std::uint32_t>{10, 10}));
    // The display form works from the same kept walk, so changing the form costs no enumeration.
    snapshot.refreshForShow(false);
    EXPECT_EQ(backend.enumerations, 1);
    EXPECT_EQ(pids(), (std::vector<std::uint32_t>{10}));

    backend.stamp = 8;
    snapshot.refresh(false);
    EXPECT_EQ(backend.enumerations, 2);
    EXPECT_EQ(pids(), (std::vector<std::uint32_t>{10, 11}));

    // A stamp of 0 stands for none: the second refresh walks again although the value is the same,
    // which takes the count from 2 to 4.
    backend.stamp = 0;
    snapshot.refresh(false);
    snapshot.refresh(false);
    EXPECT_EQ(backend.enumerations, 4);
}
