/*
 * Runs addUnlistedPrograms over invented processes and checks which lines it appends to a
 * terminate list and a run list. Processes go into a fake backend, a snapshot is refreshed from
 * it, and its rows are held against both lists. Lines reach the lists through callbacks that the
 * tests supply, and the fixture's callbacks also record them, so that a test can compare the lines
 * and their order as well as the counts returned. What a list already holds decides what is left
 * out of that list alone.
 */
#include "config/check_list.h"
#include "config/entry_line.h"
#include "fake_process_backend.h"
#include "process/auto_add_lines.h"
#include "process/process_snapshot.h"
#include "process/wildcard.h"

#include <gtest/gtest.h>

using namespace swivelton;
using namespace swivelton::testing;

namespace {

const std::string Rem = " {rem autoadded}";

std::string terminateLine(const std::string& path) {
    return path + " {polite}" + Rem;
}
// The path stands twice, as the program to start and again as the argument of nop: /usr/bin/kate
// {nop /usr/bin/kate} {rem autoadded}.
std::string runLine(const std::string& path) {
    return path + " {nop " + path + "}" + Rem;
}

class AutoAddTest : public ::testing::Test {
protected:
    // One AutoAdd over the running processes: the lines appended to each list, in order.
    AutoAddCounts addUnlisted(bool withWindowTitles = true) {
        // Refreshed on every call, so that processes a test has just added to the backend are in
        // the rows.
        snapshot.refreshForShow(withWindowTitles);
        const auto appendTo = [](CheckList& list, std::vector<std::string>& added) {
            return [&list, &added](const std::string& line) {
                // Recorded before the list is asked, so the record holds what was offered, even a
                // line that a full list refuses. The returned bool tells the caller whether the
                // list took it.
                added.push_back(line);
                return list.append(line, true);
            };
        };
        // Emptied first, so the records hold the lines of this call and not those of an earlier
        // one.
        terminateAdded.clear();
        runAdded.clear();
        return addUnlistedPrograms(snapshot.rows(), backend.pathStyle(), terminateList,
                                   appendTo(terminateList, terminateAdded), runList, appendTo(runList, runAdded));
    }

    // The order of these members matters: backend is built from timeline and snapshot from
    // backend, and members are initialised as they are declared.
    Timeline timeline;
    FakeProcessBackend backend{timeline};
    ProcessSnapshot snapshot{backend};
    CheckList terminateList{PathStyle::Posix};
    CheckList runList{PathStyle::Posix};
    std::vector<std::string> terminateAdded;
    std::vector<std::string> runAdded;
};

TEST_F(AutoAddTest, AddsEachUnlistedProgramOncePerList) {
    // Two processes of one program, with and without a window title, must give one line per list.
    backend.add(11, "/usr/bin/kate").titles = {"notes.txt - Kate"};
    backend.add(12, "/usr/bin/kate");
    backend.add(13, "/usr/bin/gedit");
    backend.add(14, "/opt/app/player");
    backend.add(15, "/usr/bin/xterm");
    // An unsafe process and the program's own one are running too, but appear in neither expected
    // list.
    backend.add(16, "/usr/lib/xorg/Xorg").unsafe = true;
    backend.add(backend.self, backend.selfPath);
    backend.add(17, "/opt/my tools/A Very Long Program Name");
    backend.add(18, "/srv/caf\xC3\xA9/r\xC3\xA9sum\xC3\xA9");
    // Listed already: on one list each, unchecked still counts.
    terminateList.append("/usr/bin/gedit {harsh}", true);
    runList.append("/opt/app/player {nop x}", false);
    // Not the same name and folder, so not listed.
    terminateList.append("xterm", true);
    // As a wildcard this would match the path, but a line counts as listed by its name and folder,
    // not by what it matches.
    terminateList.append("*xterm*", true);
    runList.append("/USR/BIN/XTERM", true);

    const AutoAddCounts counts = addUnlisted();

    // gedit is missing here and player below, each because that list already had it. This leaves
    // five of the six programs for either list.
    const std::vector<std::string> terminateExpected{terminateLine("/usr/bin/kate"), terminateLine("/opt/app/player"),
                                                     terminateLine("/usr/bin/xterm"),
                                                     terminateLine("/opt/my tools/A Very Long Program Name"),
                                                     terminateLine("/srv/caf\xC3\xA9/r\xC3\xA9sum\xC3\xA9")};
    const std::vector<std::string> runExpected{
        runLine("/usr/bin/kate"), runLine("/usr/bin/gedit"), runLine("/usr/bin/xterm"),
        runLine("/opt/my tools/A Very Long Program Name"), runLine("/srv/caf\xC3\xA9/r\xC3\xA9sum\xC3\xA9")};
    EXPECT_EQ(terminateAdded, terminateExpected);
    EXPECT_EQ(runAdded, runExpected);
    EXPECT_EQ(counts.processesAdded, 5);
    EXPECT_EQ(counts.programsAdded, 5);

    // Everything running is listed now.
    const AutoAddCounts again = addUnlisted();
    EXPECT_EQ(again.processesAdded + again.programsAdded, 0);
    EXPECT_TRUE(terminateAdded.empty());
    EXPECT_TRUE(runAdded.empty());
}

TEST_F(AutoAddTest, ItemsReadAsTheListsShowThem) {
    backend.add(20, "/usr/bin/kate");
    addUnlisted();
    // The name is padded to 19 characters (4 + 15), and one blank follows before the folder. The
    // options then read from last to first, so rem comes ahead of polite or nop.
    const std::string name = "kate" + std::string(15, ' ') + " /usr/bin/" + std::string(OptionsGap, ' ');
    EXPECT_EQ(terminateList.listText(0), name + " {rem autoadded} {polite}");
    EXPECT_EQ(runList.listText(0), name + " {rem autoadded} {nop /usr/bin/kate}");
    EXPECT_TRUE(terminateList.at(0).checked);
    EXPECT_TRUE(runList.at(0).checked);

    // The Terminate line's mode and comment, and the Run line's pattern, come back out of the lines.
    std::string terminate = terminateList.at(0).line;
    // popOption takes the last option off the line it is given, so the second call finds the one
    // before it.
    EXPECT_EQ(popOption(terminate)->argument, "autoadded");
    EXPECT_EQ(popOption(terminate)->tag, "polite");
    std::string run = runList.at(0).line;
    EXPECT_EQ(popOption(run)->argument, "autoadded");
    EXPECT_EQ(popOption(run)->argument, "/usr/bin/kate");
}

// A process string must name its own program and no other: braces would start options, a "*" or a cut line would
// reach other programs, a line break would split the file's line, a trailing blank would be trimmed away.
TEST_F(AutoAddTest, PathsThatNoLineNamesExactlyAreSkippedOrNeutralized) {
    // Each brace becomes a "?" and the program gets its line. The next three paths, with a line
    // break, a star and a trailing blank, get none.
    backend.add(30, "/opt/a{b}/tool {min}");
    backend.add(31, "/opt/evil\n/usr/bin/sh");
    backend.add(32, "/opt/star*");
    backend.add(33, "/opt/blank ");
    // 5 + 1100 characters are too many and the program is skipped, while the 5 + 1000 of the next
    // one still fit.
    backend.add(34, "/opt/" + std::string(1100, 'x'));
    backend.add(35, "/opt/" + std::string(1000, 'y'));
    // Programs the braces' "?" must not reach.
    backend.add(36, "/opt/ab/tool");
    backend.add(37, "/opt/a{b}/tool");

    addUnlisted();

    const std::string neutralized = "/opt/a?b?/tool ?min?";
    const std::vector<std::string> expected{terminateLine(neutralized), terminateLine("/opt/" + std::string(1000, 'y')),
                                            terminateLine("/opt/ab/tool"), terminateLine("/opt/a?b?/tool")};
    EXPECT_EQ(terminateAdded, expected);
    // Fatal on a mismatch, because the first line is used below.
    ASSERT_EQ(runAdded.size(), expected.size());
    EXPECT_EQ(runAdded[0], runLine(neutralized));
    for (const std::string& line : runAdded)
        EXPECT_EQ(line.find('\n'), std::string::npos);

    std::string run = runAdded[0];
    EXPECT_EQ(popOption(run)->tag, "rem");
    const std::optional<EntryOption> nop = popOption(run);
    EXPECT_EQ(nop->tag, "nop");
    EXPECT_EQ(nop->argument, neutralized);
    // Each "?" stands for one character. /opt/ab/tool has nothing to put in their places around
    // the b, and /opt/a{b}/tool lacks the part after the blank.
    const WildcardMask pattern(stripOptions(terminateAdded[0]), PathStyle::Posix);
    EXPECT_TRUE(pattern.matches("/opt/a{b}/tool {min}"));
    EXPECT_FALSE(pattern.matches("/opt/ab/tool"));
    EXPECT_FALSE(pattern.matches("/opt/a{b}/tool"));
}

TEST_F(AutoAddTest, NothingToAddLeavesTheListsAlone) {
    backend.add(40, "/usr/lib/xorg/Xorg").unsafe = true;
    backend.add(41, "/usr/bin/kate").titles = {"notes.txt - Kate"};
    terminateList.append("/usr/bin/kate {polite}", false);
    runList.append("/usr/bin/kate", false);

    // The result must be the same whether or not window titles are read.
    for (bool titles : {false, true}) {
        const AutoAddCounts counts = addUnlisted(titles);
        EXPECT_EQ(counts.processesAdded, 0);
        EXPECT_EQ(counts.programsAdded, 0);
        EXPECT_EQ(terminateList.size(), 1u);
        EXPECT_EQ(runList.size(), 1u);
    }
}

TEST_F(AutoAddTest, AFullListCountsNothingForIt) {
    backend.add(50, "/usr/bin/kate");
    backend.add(51, "/usr/bin/xterm");
    for (std::size_t i = 0; i < CheckList::MaxItems; ++i)
        runList.append("/usr/bin/other" + std::to_string(i), true);

    // The Terminate list has room and takes both programs. The count for the Run list follows what
    // that list accepted, not what was running.
    const AutoAddCounts counts = addUnlisted();
    EXPECT_EQ(counts.processesAdded, 2);
    EXPECT_EQ(counts.programsAdded, 0);
    EXPECT_EQ(runList.size(), CheckList::MaxItems);
}

TEST_F(AutoAddTest, WindowsPathsSplitAtTheirOwnSeparator) {
    backend.style = PathStyle::Windows;
    // The fixture's own lists read paths the Posix way, so this test brings lists of the Windows
    // style and calls addUnlistedPrograms itself.
    CheckList windowsTerminate(PathStyle::Windows);
    CheckList windowsRun(PathStyle::Windows);
    backend.add(60, "C:\\Program Files\\Editor\\ed.exe");
    snapshot.refreshForShow(false);
    const AppendLine appendTerminate = [&](const std::string& line) { return windowsTerminate.append(line, true); };
    const AppendLine appendRun = [&](const std::string& line) { return windowsRun.append(line, true); };

    const AutoAddCounts counts = addUnlistedPrograms(snapshot.rows(), PathStyle::Windows, windowsTerminate,
                                                     appendTerminate, windowsRun, appendRun);
    EXPECT_EQ(counts.processesAdded, 1);
    EXPECT_EQ(windowsTerminate.at(0).line, terminateLine("C:\\Program Files\\Editor\\ed.exe"));
    // The text asked for has name and folder apart, so the path must have been split at its last
    // backslash: 6 + 13 characters, a blank, then the folder.
    EXPECT_TRUE(isListed("ed.exe" + std::string(13, ' ') + " C:\\Program Files\\Editor\\", windowsTerminate));
}

} // namespace
