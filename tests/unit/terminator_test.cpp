#include "config/entry_line.h"
#include "config/toggle_config.h"
#include "config/utf8.h"
#include "fake_process_backend.h"
#include "memory_file_system.h"
#include "process/process_pauser.h"
#include "process/single_line.h"
#include "process/terminator.h"
#include "recording_engine_host.h"
#include "recording_messages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace swivelton;
using namespace swivelton::testing;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

namespace {

class FakeScreenSaver : public ScreenSaver {
public:
    int disabled = 0;
    bool disableScreenSaver() override { return ++disabled, true; }
    bool enableScreenSaver() override { return false; }
};

class TerminatorTest : public ::testing::Test {
protected:
    TerminatorTest() { config.messageDelay = 10; }

    std::vector<std::string> eventsWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& event : timeline.events) {
            if (event.rfind(prefix, 0) == 0)
                found.push_back(event);
        }
        return found;
    }

    Timeline timeline;
    FakeProcessBackend backend{timeline};
    RecordingEngineHost host{timeline};
    RecordingMessages configMessages;
    MemoryFileSystem files;
    ToggleConfig config{configMessages, PathStyle::Posix, files};
    ProcessSnapshot snapshot{backend};
    FakeScreenSaver screenSaver;
    Terminator terminator{backend, snapshot, screenSaver, host, config};
};

// A process that ignores close requests, under each mode of a line. No mode reports the kills that work, and
// polite never kills. The pause after it is due from when its status line went up, so the wait counts towards it.
struct ModeCase {
    std::string options;
    int waitMs;
    bool killed;
    std::string firstPause;
    std::string lineAfter;
    bool dirty;
};

class TerminationModeTest : public TerminatorTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(TerminationModeTest, WaitsForcesAndRewritesByMode) {
    const ModeCase& c = GetParam();
    config.messageDelay = 10000;
    FakeProcess& stubborn = backend.add(100, "/opt/app/stubborn", -1);
    stubborn.killable = c.killed;
    std::string line = "*/stubborn" + c.options;
    terminator.terminateProcessLine(line);

    EXPECT_EQ(eventsWith("wait").front(), "wait 100 " + std::to_string(c.waitMs));
    EXPECT_EQ(eventsWith("kill").empty(), !c.killed);
    EXPECT_EQ(eventsWith("pause").front(), c.firstPause);
    EXPECT_TRUE(eventsWith("message").empty());
    EXPECT_EQ(line, c.lineAfter);
    EXPECT_EQ(eventsWith("dirty").size(), c.dirty ? 1U : 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TerminationModeTest,
    ::testing::Values(ModeCase{"", 15000, true, "pause 5000", "*/stubborn", false},
                      ModeCase{" {harsh}", 500, true, "pause 19500", "*/stubborn {harsh}", false},
                      ModeCase{" {polite}", 100, false, "pause 19900", "*/stubborn {polite}", false},
                      ModeCase{" {learn}", 20000, true, "pause 30000", "*/stubborn {harsh}", true},
                      ModeCase{" {rem x} {learn} {polite}", 20000, true, "pause 30000",
                               "*/stubborn {rem x} {harsh} {polite}", true},
                      ModeCase{" {harsh} {polite}", 500, true, "pause 19500", "*/stubborn {harsh} {polite}", false},
                      // Option names count only in lower case.
                      ModeCase{" {Harsh}", 15000, true, "pause 5000", "*/stubborn {Harsh}", false}));

TEST_F(TerminatorTest, TwoMatchesAreHandledInTheFirstPassAndTheLastResultCounts) {
    backend.add(7, "/opt/app/worker");
    backend.add(8, "/opt/app/worker", -1);
    EXPECT_EQ(terminator.terminateMatching("*/worker", false, false, false), TerminationResult::Forced);
    // The second one's wait outlasts its pause.
    EXPECT_THAT(timeline.events,
                ElementsAre("status Terminating /opt/app/worker", "close 7", "wait 7 15000", "pause 20",
                            "status Terminating /opt/app/worker", "close 8", "wait 8 15000", "kill 8", "wait 8 1000"));
    EXPECT_EQ(backend.enumerations, 4);
    EXPECT_EQ(timeline.clockMs, 20 + 15000);
}

// The host hears what each wait is for, under the name the user knows, and when it is over.
TEST_F(TerminatorTest, EveryWaitIsAnnouncedWithItsNameAndEnd) {
    backend.add(7, "/opt/app/worker");
    backend.add(8, "/opt/app/stubborn tool", -1);
    EXPECT_EQ(terminator.terminateMatching("*/opt/app/*", false, false, false), TerminationResult::Forced);
    EXPECT_THAT(host.waits, ElementsAre("closing worker 15000", "over", "closing stubborn tool 15000", "over",
                                        "ending stubborn tool 1000", "over"));

    host.waits.clear();
    host.titlesCount = true;
    backend.add(9, "/usr/bin/editor", -1).titles = {"Notes - Editor"};
    // Polite: asked again in every pass, never forced.
    EXPECT_EQ(terminator.terminateMatching("Notes*", false, true, false), TerminationResult::Failed);
    ASSERT_EQ(host.waits.size(), 8U);
    EXPECT_THAT(std::vector<std::string>(host.waits.begin(), host.waits.begin() + 2),
                ElementsAre("closing Notes - Editor 100", "over"));

    // An abandoned wait is over too.
    host.waits.clear();
    host.stopAfterPaints = host.paints + 2;
    terminator.terminateMatching("*/editor", false, false, false);
    EXPECT_THAT(host.waits, ElementsAre("closing editor 15000", "over"));
}

TEST_F(TerminatorTest, InaccessibleProcessIsReportedOnlyInTheLastPass) {
    backend.add(300, "/usr/sbin/daemon").accessible = false;
    EXPECT_EQ(terminator.terminateMatching("*/daemon", false, false, false), TerminationResult::Failed);
    EXPECT_EQ(eventsWith("status").size(), 4U);
    EXPECT_THAT(timeline.events, Not(Contains("close 300")));
    EXPECT_THAT(eventsWith("message"),
                ElementsAre("message Error: could not terminate '/usr/sbin/daemon' (pid #300)."));
    EXPECT_EQ(timeline.events.back(), eventsWith("message").back());
}

TEST_F(TerminatorTest, PoliteAndHiddenErrorsShowNoMessage) {
    backend.add(300, "/usr/sbin/daemon").accessible = false;
    EXPECT_EQ(terminator.terminateMatching("*/daemon", false, true, false), TerminationResult::Failed);
    config.hideErrors = true;
    EXPECT_EQ(terminator.terminateMatching("*/daemon", false, false, false), TerminationResult::Failed);
    backend.add(301, "/usr/bin/stuck", -1).killable = false;
    EXPECT_EQ(terminator.terminateMatching("*/stuck", true, false, false), TerminationResult::Failed);
    EXPECT_TRUE(eventsWith("message").empty());
}

TEST_F(TerminatorTest, FailedKillIsReportedInEveryPass) {
    backend.add(50, "/usr/bin/stuck", -1).killable = false;
    EXPECT_EQ(terminator.terminateMatching("*/stuck", true, false, false), TerminationResult::Failed);
    EXPECT_EQ(eventsWith("kill").size(), 4U);
    EXPECT_EQ(eventsWith("message").size(), 4U);
    EXPECT_EQ(eventsWith("message").front(), "message Error: could not terminate '/usr/bin/stuck' (pid #50).");
}

TEST_F(TerminatorTest, NothingMatchedLeavesLearningLineAlone) {
    backend.add(50, "/usr/bin/other");
    std::string line = "*/absent {learn}";
    terminator.terminateProcessLine(line);
    EXPECT_EQ(line, "*/absent {learn}");
    EXPECT_TRUE(timeline.events.empty());
    EXPECT_EQ(terminator.terminateMatching("other", false, false, false), TerminationResult::NothingMatched);
}

TEST_F(TerminatorTest, LearningLineThatClosedBecomesNormal) {
    backend.add(60, "/opt/{learn}/tool", 2500);
    std::string line = "*{learn}* {learn} {rem keep}";
    terminator.terminateProcessLine(line);
    EXPECT_EQ(line, "*{learn}* {rem keep}");
    EXPECT_THAT(timeline.events, ElementsAre("status Terminating /opt/{learn}/tool in Learn Mode (be patient)",
                                             "close 60", "wait 60 20000", "dirty"));
    EXPECT_EQ(timeline.clockMs, 2500);
}

TEST_F(TerminatorTest, ScreenSaverKeywordTouchesNoProcess) {
    backend.add(70, "/usr/bin/screensaver");
    for (std::string line : {"ScreenSaver", " screensaver {harsh}"})
        terminator.terminateProcessLine(line);
    EXPECT_EQ(screenSaver.disabled, 2);
    EXPECT_EQ(backend.enumerations, 0);
}

TEST_F(TerminatorTest, TitleRowsMatchOnlyWhenTitlesCount) {
    backend.add(80, "/usr/bin/office").titles = {"Budget - Sheet"};
    EXPECT_EQ(terminator.terminateMatching("Budget*", false, false, false), TerminationResult::NothingMatched);
    host.titlesCount = true;
    EXPECT_EQ(terminator.terminateMatching("Budget*", false, false, false), TerminationResult::Closed);
    EXPECT_EQ(eventsWith("status").front(), "status Terminating Budget - Sheet");
}

TEST_F(TerminatorTest, NeverSignalsInitOrItself) {
    backend.add(1, "/sbin/init");
    backend.add(backend.self, backend.selfPath);
    backend.add(90, "/opt/x/app");
    EXPECT_EQ(terminator.terminateMatching("*", true, false, false), TerminationResult::Closed);
    EXPECT_EQ(eventsWith("close"), std::vector<std::string>{"close 90"});
    EXPECT_EQ(eventsWith("status").size(), 1U);

    timeline.events.clear();
    for (const std::uint32_t pid : {0U, 1U, backend.self})
        EXPECT_EQ(terminator.terminateByPid({pid, 1000 + pid}, 500, false), TerminationResult::NotAccessible);
    EXPECT_TRUE(timeline.events.empty());
}

TEST_F(TerminatorTest, OnlyALineWithoutWildcardsEndsAnUnsafeProcess) {
    backend.add(60, "/usr/lib/xorg/Xorg").unsafe = true;
    FakeProcess& compositor = backend.add(61, "/usr/bin/xcompmgr");
    compositor.unsafe = true;
    compositor.titles = {"Compositor"};
    backend.add(62, "/opt/x/xeyes");
    host.titlesCount = true;
    for (const char* pattern : {"*", "*x*", "/usr/lib/xorg/Xor?", "/usr/lib/xorg/Xor[g]", "Comp*"})
        terminator.terminateMatching(pattern, true, false, false);
    EXPECT_EQ(eventsWith("close"), std::vector<std::string>{"close 62"});

    // POSIX paths compare exactly: another case names another file.
    EXPECT_EQ(terminator.terminateMatching("/usr/lib/xorg/XORG", true, false, false),
              TerminationResult::NothingMatched);
    EXPECT_EQ(terminator.terminateMatching("/usr/lib/xorg/Xorg", true, false, false), TerminationResult::Closed);
    EXPECT_EQ(terminator.terminateMatching("Compositor", true, false, false), TerminationResult::Closed);
    EXPECT_EQ(eventsWith("close"), (std::vector<std::string>{"close 62", "close 60", "close 61"}));
}

// The snapshot is older than the signal: while the line waits for one process, another executes a program that
// the line does not name (a new image), or takes on a role the session needs (the same image). Neither is signalled
// by the wildcard line; a line naming it exactly still ends it.
class ChangedSinceSnapshot : public TerminatorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ChangedSinceSnapshot, WildcardLineSparesWhatBecameUnsafe) {
    const bool executes = GetParam();
    backend.add(70, "/w/d/first", 9000);
    FakeProcess& second = backend.add(71, "/w/d/second");
    second.process.image = 5;
    backend.onClose = [this, executes](std::uint32_t pid) {
        FakeProcess& changing = backend.processes.back();
        if (pid != 70 || changing.process.pid != 71)
            return;
        if (executes) {
            changing.process.image = 6;
            changing.path = "/opt/other/tool";
        } else {
            changing.unsafe = true;
        }
    };
    terminator.terminateMatching("/w/d/*", false, false, false);
    EXPECT_EQ(eventsWith("close"), std::vector<std::string>{"close 70"});
    EXPECT_TRUE(backend.running(71));

    const std::string exact = executes ? "/opt/other/tool" : "/w/d/second";
    EXPECT_EQ(terminator.terminateMatching(exact, false, false, false), TerminationResult::Closed);
    EXPECT_FALSE(backend.running(71));
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedSinceSnapshot, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ExecutesAnotherProgram" : "TakesOnARole";
                         });

TEST_F(TerminatorTest, EndedOrReusedPidIsNotSignalled) {
    backend.add(95, "/opt/x/app", -1);
    EXPECT_EQ(terminator.terminateByPid({95, 1}, 500, false), TerminationResult::Closed);
    EXPECT_EQ(terminator.terminateByPid({96, 1096}, 500, false), TerminationResult::Closed);
    EXPECT_TRUE(timeline.events.empty());
    EXPECT_TRUE(backend.running(95));
}

TEST_F(TerminatorTest, StopRequestAbandonsTheWaitAndTheWalk) {
    backend.add(97, "/opt/x/app", -1);
    backend.add(98, "/opt/x/other", -1);
    host.stopAfterPaints = 3;
    CheckList list(PathStyle::Posix);
    list.append("*/app", true);
    list.append("*/other", true);
    terminator.terminateCheckedProcesses(list);

    EXPECT_EQ(eventsWith("wait"), std::vector<std::string>{"wait 97 15000"});
    EXPECT_TRUE(eventsWith("kill").empty());
    EXPECT_TRUE(eventsWith("message").empty());
    EXPECT_EQ(backend.enumerations, 1);
    EXPECT_EQ(timeline.events.back(), "hide");
    EXPECT_EQ(timeline.clockMs, 30 + 300);
}

TEST_F(TerminatorTest, ExceptionEndsTheLineWithAMessage) {
    backend.throwOnEnumerate = true;
    EXPECT_EQ(terminator.terminateMatching("*", false, false, false), TerminationResult::NothingMatched);
    EXPECT_EQ(backend.enumerations, 1);
    EXPECT_THAT(eventsWith("message"), ElementsAre("message Error: exception trying to terminate process."));
    config.hideErrors = true;
    EXPECT_EQ(terminator.terminateMatching("*", false, false, false), TerminationResult::NothingMatched);
    EXPECT_EQ(eventsWith("message").size(), 1U);
}

TEST_F(TerminatorTest, CheckedWalkShowsStatusProgressAndPauses) {
    backend.add(11, "/opt/one");
    CheckList list(PathStyle::Posix);
    list.append("*/one", true);
    list.append("/opt/two {polite}", false);
    list.append("  ", true);
    terminator.terminateCheckedProcesses(list);
    EXPECT_THAT(timeline.events,
                ElementsAre("progress 0", "status ", "show", "status ", "progress 1", "status Searching for */one",
                            "progress 0", "pause 30", "status Terminating /opt/one", "close 11", "wait 11 15000",
                            "pause 20", "progress 33", "status Skipping /opt/two {polite}", "progress 33", "pause 30",
                            "progress 66", "pause 30", "hide"));
}

// BrowseKill's list holds every running program: the unchecked lines are one count in the closing status line,
// with no pause of their own. Checked lines that matched nothing are told to the host, in both forms of the walk.
TEST_F(TerminatorTest, CountedWalkPausesOnlyForCheckedLinesAndTellsWhatMatchedNothing) {
    backend.add(11, "/opt/one");
    CheckList list(PathStyle::Posix);
    list.append("/opt/idle-a", false);
    list.append("*/one", true);
    list.append("", false);
    list.append("/opt/idle-b", false);
    list.append("napper", true);
    list.append("screensaver", true);
    terminator.terminateCheckedProcesses(list, UncheckedLines::Counted);

    EXPECT_THAT(eventsWith("status "),
                ElementsAre("status ", "status ", "status Searching for */one", "status Terminating /opt/one",
                            "status Searching for napper", "status Searching for screensaver",
                            "status Skipping 2 unchecked programs"));
    // One for each checked line, one after the process was asked to close, one at the end.
    EXPECT_EQ(eventsWith("pause").size(), 5U);
    EXPECT_EQ(host.unmatchedLines, std::vector<std::string>{"napper"});

    // The Terminate list's walk keeps a line and a pause for each unchecked line.
    timeline.events.clear();
    host.unmatchedLines.clear();
    terminator.terminateCheckedProcesses(list);
    EXPECT_THAT(eventsWith("status Skipping"),
                ElementsAre("status Skipping /opt/idle-a", "status Skipping /opt/idle-b"));
    EXPECT_EQ(host.unmatchedLines, (std::vector<std::string>{"*/one", "napper"}));
}

TEST_F(TerminatorTest, CheckedWalkShortensStatusAndKeepsRewrittenLines) {
    backend.add(12, "/opt/learner", 0);
    CheckList list(PathStyle::Posix);
    const std::string longLine = "/very/long/" + std::string(100, 'x');
    list.append(longLine, false);
    list.append("*/learner {learn}", true);
    list.append(longLine, true);
    terminator.terminateCheckedProcesses(list);

    const std::vector<std::string> statuses = eventsWith("status ");
    EXPECT_EQ(utf8::charCount(statuses[2]), 7U + 9 + 75);
    EXPECT_EQ(statuses[2], "status Skipping /very..." + std::string(67, 'x'));
    EXPECT_EQ(utf8::charCount(statuses.back()), 7U + 14 + 70);
    EXPECT_EQ(list.at(1).line, "*/learner");
    EXPECT_TRUE(list.at(1).checked);
    EXPECT_EQ(list.at(2).line, longLine);
    EXPECT_THAT(timeline.events, Contains("dirty"));
}

// One line from the options window: shown for a moment, learning mode settled, the rewritten line handed back.
TEST_F(TerminatorTest, OneLineNowShowsItselfAndComesBackRewritten) {
    backend.add(60, "/opt/tool", 2500);
    const std::string rewritten = terminateSingleLine(terminator, host, config, "*/tool {learn}");
    EXPECT_EQ(rewritten, "*/tool");
    EXPECT_THAT(timeline.events,
                ElementsAre("show", "progress 50", "status Searching for */tool {learn}", "pause 10",
                            "status Terminating /opt/tool in Learn Mode (be patient)", "close 60", "wait 60 20000",
                            "dirty", "progress 75", "pause 20", "progress 100", "pause 20", "hide"));
    timeline.events.clear();
    terminateSingleLine(terminator, host, config, std::string(80, 'x'));
    EXPECT_EQ(timeline.events[2], "status Searching for " + shortenForStatus(std::string(80, 'x'), 71));
}

} // namespace

namespace {

// Keeps what it is given in a record as the program's store does, and marks the moment in the timeline, so that a
// test sees it come before the first signal; fails on request.
class RecordingClosedLog : public WalkRecordLog {
public:
    explicit RecordingClosedLog(Timeline& timeline) : m_timeline(timeline) {}
    Result<> addClosedPrograms(const std::vector<ProgramStart>& programs,
                               const std::vector<ProcessRef>& closing) override {
        m_timeline.add("record");
        if (!failWith.empty())
            return Error{failWith};
        record.addClosedPrograms(programs, closing);
        return {};
    }
    Result<> addPausedProcesses(const std::vector<ProcessRef>& processes) override {
        std::string event = "record";
        for (const ProcessRef& process : processes)
            event += " " + std::to_string(process.pid);
        m_timeline.add(event);
        if (!failWith.empty())
            return Error{failWith};
        record.addPausedProcesses(processes);
        return {};
    }
    std::string failWith;
    StateRecord record;

private:
    Timeline& m_timeline;
};

class RestoringTerminatorTest : public TerminatorTest {
protected:
    RecordingClosedLog log{timeline};
    Terminator restoring{backend, snapshot, screenSaver, host, config, &log};

    std::string terminate(std::string line) {
        CheckList list(PathStyle::Posix);
        list.append(line, true);
        restoring.terminateCheckedProcesses(list);
        return list.at(0).line;
    }
};

} // namespace

// A browser with two helpers it started, a second copy of it with the same arguments and a third with others: the
// record names each run once, leaves the helpers to their browser and is written before anything is signalled.
TEST_F(RestoringTerminatorTest, ProgramsAreRecordedOnceBeforeTheFirstSignal) {
    backend.add(20, "/opt/web/browser").arguments = {"browser", "--profile", "a b"};
    backend.add(21, "/opt/web/browser").parent = 20;
    backend.add(22, "/opt/web/helper").parent = 21;
    backend.add(23, "/opt/web/browser").arguments = {"browser", "--profile", "a b"};
    backend.add(24, "/opt/web/browser").arguments = {"browser", "--profile", ""};
    backend.add(30, "/opt/other/tool");

    EXPECT_EQ(terminate("/opt/web/* {restore}"), "/opt/web/* {restore}");
    EXPECT_EQ(log.record.closedPrograms,
              (std::vector<ProgramStart>{{"/opt/web/browser", {"browser", "--profile", "a b"}, "/", ""},
                                         {"/opt/web/browser", {"browser", "--profile", ""}, "/", ""}}));
    ASSERT_EQ(eventsWith("record").size(), 1u);
    const auto recorded = std::find(timeline.events.begin(), timeline.events.end(), "record");
    const auto firstClose = std::find_if(timeline.events.begin(), timeline.events.end(),
                                         [](const std::string& e) { return e.starts_with("close"); });
    EXPECT_LT(recorded, firstClose);
    EXPECT_EQ(eventsWith("close").size(), 5u);
    EXPECT_TRUE(backend.running(30));
    // The processes asked to close for them, so that On does not take one still closing for a run of its own.
    std::vector<std::uint32_t> closing;
    for (const ProcessRef& process : log.record.closingProcesses)
        closing.push_back(process.pid);
    EXPECT_THAT(closing, ElementsAre(20, 23, 24));
}

// The learning mode rewrites its own option and keeps the record's; without the option nothing is recorded.
TEST_F(RestoringTerminatorTest, OnlyALineWithTheOptionRecords) {
    backend.add(40, "/opt/x/app");
    EXPECT_EQ(terminate("*/app {learn} {restore} {rem keep}"), "*/app {restore} {rem keep}");
    EXPECT_EQ(eventsWith("record").size(), 1u);
    backend.add(41, "/opt/x/app");
    terminate("*/app {harsh}");
    EXPECT_EQ(eventsWith("record").size(), 1u);
    EXPECT_FALSE(backend.running(41));
}

// What cannot be written down, or not whole (a working folder too long to read), is not closed: the user is told
// why, and the program keeps running.
TEST_F(RestoringTerminatorTest, AFailedRecordLeavesTheProcessesRunning) {
    backend.add(50, "/opt/x/app");
    log.failWith = "cannot write /state/x.record: No space left on device";
    terminate("*/app {restore}");
    backend.add(51, "/opt/y/app").startReadable = false;
    log.failWith.clear();
    terminate("/opt/y/app {restore}");
    EXPECT_TRUE(eventsWith("close").empty());
    EXPECT_TRUE(backend.running(50) && backend.running(51));
    EXPECT_TRUE(log.record.closedPrograms.empty());
    EXPECT_THAT(eventsWith("message"),
                ElementsAre("message Could not write down how to start the programs again, so they were left "
                            "running: cannot write /state/x.record: No space left on device",
                            "message Could not write down how to start the programs again, so they were left "
                            "running: cannot read how process 51 was started"));
}

// A parent with a child and a grandchild, and a second child it starts just as it is paused: each is written down
// before its signal and all four are paused once, none closed. Another user's child, a session process named exactly
// and a process the pattern does not name stay running.
TEST_F(RestoringTerminatorTest, FreezePausesTheWholeTreeAfterRecordingIt) {
    backend.add(20, "/opt/x/app").titles = {"/opt/x/app"};
    backend.add(21, "/opt/x/helper").parent = 20;
    backend.add(22, "/opt/x/helper").parent = 21;
    FakeProcess& foreign = backend.add(26, "/opt/x/helper");
    foreign.parent = 20;
    foreign.ownUsers = false;
    FakeProcess& bus = backend.add(27, "/usr/bin/dbus-daemon");
    bus.parent = 20;
    bus.unsafe = true;
    backend.add(30, "/usr/bin/pipewire").unsafe = true;
    backend.add(31, "/opt/other/tool");
    // Its window's row matches too.
    host.titlesCount = true;
    backend.onPause = [this](std::uint32_t pid) {
        if (pid == 20 && !backend.running(25))
            backend.add(25, "/opt/x/late").parent = 20;
    };

    terminate("/opt/x/app {freeze}");
    terminate("/usr/bin/pipewire {freeze}");

    // What could be seen below it is written down in one go; the child it started as it was paused, next.
    EXPECT_THAT(eventsWith("stop"), ElementsAre("stop 20", "stop 21", "stop 22", "stop 25"));
    EXPECT_THAT(eventsWith("record"), ElementsAre("record 20", "record 21 22", "record 25"));
    std::string recorded;
    for (const std::string& event : timeline.events) {
        if (event.starts_with("record")) {
            recorded += event.substr(6) + " ";
        } else if (event.starts_with("stop")) {
            EXPECT_NE(recorded.find(event.substr(4) + " "), std::string::npos) << event;
        }
    }
    EXPECT_EQ(log.record.pausedProcesses.size(), 4u);
    EXPECT_TRUE(eventsWith("close").empty());
    EXPECT_FALSE(backend.isPaused(26) || backend.isPaused(27) || backend.isPaused(30) || backend.isPaused(31));
    EXPECT_THAT(eventsWith("status Pausing"), ElementsAre("status Pausing app"));
    EXPECT_TRUE(eventsWith("message").empty());
    EXPECT_TRUE(host.failedLines.empty());
}

// Trees deeper than any bound on rounds: a chain of 150, and one whose newest process starts the next as it is
// paused, up to 300 deep. Each is paused whole, with nothing to report.
TEST_F(RestoringTerminatorTest, FreezePausesDeepAndStillForkingChainsWhole) {
    for (const bool forking : {false, true}) {
        SCOPED_TRACE(forking ? "forking" : "deep");
        const std::uint32_t first = forking ? 1000 : 100;
        const std::uint32_t depth = forking ? 300 : 150;
        backend.processes.clear();
        log.record = {};
        host.failedLines.clear();
        backend.add(first, forking ? "/opt/x/forking" : "/opt/x/deep");
        for (std::uint32_t pid = first + 1; pid < first + (forking ? 3 : depth); ++pid)
            backend.add(pid, "/opt/x/link").parent = pid - 1;
        backend.onPause = [&](std::uint32_t pid) {
            const bool tip = !backend.processes.empty() && backend.processes.back().process.pid == pid;
            if (forking && tip && pid + 1 < first + depth)
                backend.add(pid + 1, "/opt/x/link").parent = pid;
        };

        terminate(forking ? "/opt/x/forking {freeze}" : "/opt/x/deep {freeze}");

        EXPECT_EQ(backend.processes.size(), depth);
        for (const FakeProcess& process : backend.processes)
            EXPECT_TRUE(process.paused) << process.process.pid;
        EXPECT_EQ(log.record.pausedProcesses.size(), depth);
        EXPECT_TRUE(eventsWith("message").empty());
        EXPECT_TRUE(host.failedLines.empty());
    }
}

// A tree that starts processes faster than they can be paused, for ever: pausing ends after a few seconds, not
// rounds, what was paused stays paused and written down, and the line fails: with a message unless errors are
// hidden, and reported to the walk either way.
TEST_F(RestoringTerminatorTest, ATreeThatOutrunsThePausingFailsTheLine) {
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "errors hidden" : "errors shown");
        timeline.events.clear();
        backend.processes.clear();
        log.record = {};
        host.failedLines.clear();
        config.hideErrors = hidden;
        backend.add(70, "/opt/x/bomb");
        std::uint32_t next = 71;
        // Each process starts another before its stop reaches it, and every pause takes 10 ms.
        backend.onPause = [&](std::uint32_t pid) {
            backend.add(next++, "/opt/x/spawn").parent = pid;
            timeline.clockMs += 10;
        };
        const long long began = timeline.clockMs;

        terminate("/opt/x/bomb {freeze}");

        EXPECT_GE(timeline.clockMs - began, 3000);
        EXPECT_LE(timeline.clockMs - began, 10000);
        EXPECT_GT(eventsWith("stop").size(), 64u);
        EXPECT_EQ(log.record.pausedProcesses.size(), eventsWith("stop").size());
        if (hidden)
            EXPECT_TRUE(eventsWith("message").empty());
        else
            EXPECT_THAT(eventsWith("message"),
                        ElementsAre("message Error: could not pause all of '/opt/x/bomb' (pid #70) and the processes "
                                    "it started: some of them keep running."));
        EXPECT_THAT(host.failedLines, ElementsAre("/opt/x/bomb {freeze}"));
    }
}

// A process its user had stopped before Off is neither written down nor signalled, so On leaves it stopped; what it
// started is paused with the rest, and a matched process stopped already counts as found.
TEST_F(RestoringTerminatorTest, FreezeLeavesAProcessStoppedBeforeOffToItsUser) {
    backend.add(20, "/opt/x/app");
    FakeProcess& stopped = backend.add(21, "/opt/x/helper");
    stopped.parent = 20;
    stopped.paused = true;
    backend.add(22, "/opt/x/worker").parent = 21;
    backend.add(30, "/opt/y/tool").paused = true;

    terminate("/opt/x/app {freeze}");
    terminate("/opt/y/tool {freeze}");

    EXPECT_THAT(eventsWith("stop"), ElementsAre("stop 20", "stop 22"));
    std::vector<std::uint32_t> recorded;
    for (const ProcessRef& process : log.record.pausedProcesses)
        recorded.push_back(process.pid);
    EXPECT_THAT(recorded, ElementsAre(20, 22));
    EXPECT_TRUE(host.unmatchedLines.empty());
    ProcessPauser(backend).resume(log.record.pausedProcesses);
    EXPECT_FALSE(backend.isPaused(20) || backend.isPaused(22));
    EXPECT_TRUE(backend.isPaused(21) && backend.isPaused(30));
}

// What cannot be written down is not paused.
TEST_F(RestoringTerminatorTest, AFailedRecordPausesNothing) {
    backend.add(50, "/opt/x/app");
    log.failWith = "cannot write /state/x.record: No space left on device";
    terminate("*/app {freeze}");
    EXPECT_TRUE(eventsWith("stop").empty());
    EXPECT_THAT(eventsWith("message"),
                ElementsAre("message Could not write down which processes to pause, so they were left running: "
                            "cannot write /state/x.record: No space left on device"));
    EXPECT_THAT(host.failedLines, ElementsAre("*/app {freeze}"));
}

// Without a record nothing could let a paused process go on: the line pauses nothing.
TEST_F(TerminatorTest, FreezeWithoutARecordPausesNothing) {
    backend.add(50, "/opt/x/app");
    std::string line = "*/app {freeze}";
    terminator.terminateProcessLine(line);
    EXPECT_TRUE(eventsWith("stop").empty());
    EXPECT_TRUE(eventsWith("close").empty());
}

// Resuming lets go on what still runs as it was recorded and what this program may pause; an ended process, a pid
// that names another process now, and what a planted record may name (pid 1, this program, another user's process,
// one the session depends on) are left alone.
TEST_F(TerminatorTest, ResumeLetsGoOnOnlyWhatItMayPause) {
    backend.add(60, "/opt/x/app").paused = true;
    backend.add(61, "/opt/x/other").paused = true;
    backend.add(1, "/sbin/init").paused = true;
    backend.add(backend.self, backend.selfPath).paused = true;
    FakeProcess& foreign = backend.add(63, "/opt/x/app");
    foreign.paused = true;
    foreign.ownUsers = false;
    FakeProcess& session = backend.add(64, "/usr/bin/dbus-daemon");
    session.paused = true;
    session.unsafe = true;
    ProcessPauser(backend).resume(
        {{60, 1060}, {61, 999}, {62, 1062}, {1, 1001}, {backend.self, 1000 + backend.self}, {63, 1063}, {64, 1064}});
    EXPECT_THAT(eventsWith("continue"), ElementsAre("continue 60"));
    EXPECT_TRUE(backend.isPaused(61) && backend.isPaused(1) && backend.isPaused(backend.self) && backend.isPaused(63) &&
                backend.isPaused(64));
}
