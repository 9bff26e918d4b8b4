/*
 * Checks how program lines are read and how ProgramRunner works through them: which are started,
 * skipped or reported, and what the user sees meanwhile. readProgramLine splits a line into a head
 * and its options; the runner compares a {nop} pattern with the process snapshot and hands a start
 * to the launcher or the screen saver. The fakes record those calls, while the host writes status,
 * progress and pauses to the timeline, whose order several tests compare exactly. The last tests
 * add a StateRecord of programs closed earlier, which are dealt with after the lines and come back
 * as settled.
 */
#include "process/program_runner.h"
#include "process/single_line.h"

#include "memory_file_system.h"
#include "recording_engine_host.h"
#include "recording_messages.h"

#include <gtest/gtest.h>

using namespace swivelton;

namespace {

TEST(readProgramLine, TheOptionNearestTheHeadWins) {
    // The head is the text before the first option, trimmed at both ends but with its inner blanks
    // kept. Where an option is repeated, or {min} meets {max}, the first one counts. Option names
    // are case-sensitive, so {Min}, {MAX} and {Arg x} are passed over like unknown ones. The text
    // of {arg a  b } keeps its double and its trailing blank.
    const struct {
        const char* line;
        const char* program;
        const char* arguments;
        const char* directory;
        const char* skip;
        WindowShow show;
    } cases[] = {
        {"app {arg -q} {dir /tmp} {nop *app} {rem note} {min}", "app", "-q", "/tmp", "*app", WindowShow::Minimized},
        {"app {arg one} {arg two}", "app", "one", "", "", WindowShow::Normal},
        {"app {min} {max}", "app", "", "", "", WindowShow::Minimized},
        {"app {max} {min}", "app", "", "", "", WindowShow::Maximized},
        {"notepad {Min} {MAX} {Arg x}", "notepad", "", "", "", WindowShow::Normal},
        {"app {unknown stuff} {} {rem x}", "app", "", "", "", WindowShow::Normal},
        {"/opt/My Tools/ed {arg a  b } {dir /my dir}", "/opt/My Tools/ed", "a  b ", "/my dir", "", WindowShow::Normal},
        {"app {arg }", "app", "", "", "", WindowShow::Normal},
        {"  app  ", "app", "", "", "", WindowShow::Normal},
        {"", "", "", "", "", WindowShow::Normal},
    };
    for (const auto& c : cases) {
        const ProgramLine read = readProgramLine(c.line);
        EXPECT_EQ(read.launch.program, c.program) << c.line;
        EXPECT_EQ(read.launch.arguments, c.arguments) << c.line;
        EXPECT_EQ(read.launch.directory, c.directory) << c.line;
        EXPECT_EQ(read.skipPattern, c.skip) << c.line;
        EXPECT_EQ(read.launch.show, c.show) << c.line;
    }
}

class FakeLauncher : public Launcher {
public:
    Result<> launch(const LaunchRequest& request) override {
        // Recorded before the outcome is decided, so requests counts attempts, failed ones
        // included.
        requests.push_back(request);
        if (request.program.starts_with("/missing/"))
            return Error{"'" + request.program + "' cannot be found"};
        return {};
    }
    Result<> startAgain(const ProgramStart& program) override {
        // Goes to a list of its own, so that a test can tell a program started again from one
        // started by a line. Here too a failed attempt is recorded.
        startedAgain.push_back(program);
        if (program.executable.starts_with("/missing/"))
            return Error{"it cannot be found"};
        return {};
    }
    void waitForPending(std::chrono::milliseconds) override {}
    std::vector<LaunchRequest> requests;
    std::vector<ProgramStart> startedAgain;
};

class FakeScreenSaver : public ScreenSaver {
public:
    bool disableScreenSaver() override { return false; }
    bool enableScreenSaver() override {
        ++enabled;
        return true;
    }
    int enabled = 0;
};

class ProgramRunning : public ::testing::Test {
protected:
    ProgramRunning() {
        // The expected pauses are multiples of this delay: 50 after each line of a walk and 30
        // before the status is hidden.
        config.messageDelay = 10;
        backend.add(42, "/opt/tools/daemon");
        // The title has blanks at both ends, yet the pattern "My Editor" matches it once titles
        // count, so its row has to hold it trimmed.
        backend.add(43, "/usr/bin/Other Program").titles = {" My Editor "};
    }

    CheckList listOf(std::initializer_list<std::pair<const char*, bool>> lines) {
        CheckList list(PathStyle::Posix);
        for (const auto& [line, checked] : lines)
            list.append(line, checked);
        return list;
    }

    // Members are built in this order and are handed ones declared above them. The back-end and
    // the host share one timeline, and the runner, which takes most of the others, has to stay
    // last.
    swivelton::testing::RecordingMessages messages;
    swivelton::testing::MemoryFileSystem files;
    ToggleConfig config{messages, PathStyle::Posix, files};
    swivelton::testing::Timeline timeline;
    swivelton::testing::FakeProcessBackend backend{timeline};
    ProcessSnapshot snapshot{backend};
    FakeLauncher launcher;
    FakeScreenSaver screenSaver;
    swivelton::testing::RecordingEngineHost host{timeline};
    ProgramRunner runner{backend, snapshot, launcher, screenSaver, host, config};
};

TEST_F(ProgramRunning, WalksTheListWithItsStatusProgressAndPauses) {
    runner.runCheckedPrograms(listOf({{"/usr/bin/app {arg -x} {max}", true},
                                      {"other {rem r}", false},
                                      {"ScreenSaver", true},
                                      {"", true},
                                      {"", false},
                                      {"run {nop */daemon}", true}}));
    // With six lines the progress at line n is 100 * n / 6 rounded down: 16, 33, 50, 66, 83, 100.
    // It is set before the status text, after it and again after the pause. An unchecked line is
    // shown whole, as in "Skipping other {rem r}", whereas a checked one held back by its {nop}
    // shows just its head, as in "Skipping run".
    const std::vector<std::string> expected{
        "progress 1", "status ", "show", "progress 16", "status Starting /usr/bin/app", "progress 16", "pause 50",
        "progress 16", "progress 33", "status Skipping other {rem r}", "progress 33", "pause 50", "progress 33",
        "progress 50", "status Starting ScreenSaver", "progress 50", "pause 50", "progress 50",
        // Empty lines are not passed over: a checked one goes to the launcher, an unchecked one is skipped.
        "progress 66", "status Starting ", "progress 66", "pause 50", "progress 66", "progress 83", "status Skipping ",
        "progress 83", "pause 50", "progress 83", "progress 100", "status Skipping run", "progress 100", "pause 50",
        "progress 100", "pause 30", "hide"};
    EXPECT_EQ(timeline.events, expected);

    ASSERT_EQ(launcher.requests.size(), 2u);
    EXPECT_EQ(launcher.requests[0].program, "/usr/bin/app");
    EXPECT_EQ(launcher.requests[0].arguments, "-x");
    EXPECT_EQ(launcher.requests[0].show, WindowShow::Maximized);
    // The ScreenSaver line went to the screen saver and not to the launcher, so the second request
    // is the empty line.
    EXPECT_EQ(launcher.requests[1].program, "");
    EXPECT_EQ(screenSaver.enabled, 1);
    // One enumeration of the processes serves the whole walk.
    EXPECT_EQ(backend.enumerations, 1);
}

TEST_F(ProgramRunning, OneLineReachesAHundredBeforeItsPause) {
    runner.runCheckedPrograms(listOf({{"app", true}}));
    // The progress counts the line being handled, so a list of one stands at 100 before its
    // program is started.
    EXPECT_EQ(timeline.events,
              (std::vector<std::string>{"progress 1", "status ", "show", "progress 100", "status Starting app",
                                        "progress 100", "pause 50", "progress 100", "pause 30", "hide"}));
}

TEST_F(ProgramRunning, LongTextsAreShortenedOnTheStatusLine) {
    const std::string program = "/opt/" + std::string(100, 'p');
    runner.launchProgramLine(program + " {arg x}");
    // Called on its own, launchProgramLine writes just the status text; showing, progress and
    // pauses belong to the walk around it.
    ASSERT_EQ(timeline.events.size(), 1u);
    EXPECT_EQ(timeline.events[0], "status Starting " + shortenForStatus(program, 76));
    // The program has 105 characters, and the limit of 76 yields a text of 75.
    EXPECT_EQ(timeline.events[0].size(), std::string("status Starting ").size() + 75);
}

TEST_F(ProgramRunning, ARunningProcessThatMatchesSkipsTheLine) {
    const struct {
        const char* line;
        bool started;
    } cases[] = {
        {"app {nop */daemon}", false},
        {"app {nop /opt/tools/daemon}", false},
        // POSIX paths compare exactly.
        {"app {nop /OPT/TOOLS/DAEMON}", true},
        // "[" and "]" stand for any one character.
        {"app {nop */daem[]}", false},
        {"app {nop */Other Program}", false},
        {"app {nop daemon}", true},
        {"app {nop */other}", true},
        {"screensaver {nop */daemon}", false},
        // Title rows count only when the process list shows them.
        {"app {nop My Editor}", true},
    };
    for (const auto& c : cases) {
        // The counts below are for one line, so each case starts from empty records.
        timeline.events.clear();
        launcher.requests.clear();
        EXPECT_EQ(runner.launchProgramLine(c.line), c.started) << c.line;
        EXPECT_EQ(launcher.requests.size(), c.started ? 1u : 0u) << c.line;
        ASSERT_EQ(timeline.events.size(), 1u) << c.line;
        EXPECT_EQ(timeline.events[0], std::string(c.started ? "status Starting " : "status Skipping ") +
                                          readProgramLine(c.line).launch.program)
            << c.line;
    }
    // The {nop} holds back a screensaver line just as it does a program.
    EXPECT_EQ(screenSaver.enabled, 0);
}

TEST_F(ProgramRunning, WindowTitlesCountWhenTheListShowsThem) {
    host.titlesCount = true;
    EXPECT_FALSE(runner.launchProgramLine("app {nop My Editor}"));
    EXPECT_TRUE(launcher.requests.empty());
}

TEST_F(ProgramRunning, NothingIsStartedAfterAStopRequest) {
    host.stopAfterPaints = 0;
    // With the limit at 0, stopRequested is true before the first paint. The result is true all
    // the same: it tells that no {nop} held the line back, not that something was started.
    EXPECT_TRUE(runner.launchProgramLine("app"));
    runner.runCheckedPrograms(listOf({{"app", true}, {"screensaver", true}}));
    EXPECT_TRUE(launcher.requests.empty());
    EXPECT_EQ(screenSaver.enabled, 0);
    // Even a stopped walk has to take its status window down.
    EXPECT_EQ(timeline.events.back(), "hide");
}

// A program that cannot be started is reported to the host with its reason; the walk goes on as before.
TEST_F(ProgramRunning, FailedStartsAreReportedAndTheWalkGoesOn) {
    runner.runCheckedPrograms(listOf({{"/missing/one {arg -x}", true}, {"/missing/unchecked", false}, {"app", true}}));
    // The failed attempt and "app"; the unchecked line is neither tried nor reported, although it
    // would fail as well.
    EXPECT_EQ(launcher.requests.size(), 2u);
    EXPECT_EQ(host.launchFailures, std::vector<std::string>{"/missing/one: '/missing/one' cannot be found"});
    EXPECT_EQ(timeline.events.back(), "hide");

    host.launchFailures.clear();
    EXPECT_TRUE(runner.launchProgramLine("app {arg fine}"));
    EXPECT_TRUE(host.launchFailures.empty());
}

// One line from the options window starts even unchecked, and shows itself for a moment.
TEST_F(ProgramRunning, OneLineNowStartsAndShowsItself) {
    runSingleLine(runner, host, config, "/usr/bin/app {arg -x}");
    ASSERT_EQ(launcher.requests.size(), 1u);
    EXPECT_EQ(launcher.requests[0].arguments, "-x");
    // Progress goes through fixed stages here, and the first status shows the whole line with its
    // options. The status with the head alone comes from the runner.
    EXPECT_EQ(timeline.events, (std::vector<std::string>{"progress 50", "status Running /usr/bin/app {arg -x}", "show",
                                                         "status Starting /usr/bin/app", "pause 10", "progress 75",
                                                         "pause 20", "progress 100", "pause 20", "hide"}));
}

// After the Run lines, what Off closed: started exactly as recorded, shown by name alone (arguments may hold secrets),
// skipped when it already runs with the same arguments, reported when it cannot start; all of them dealt with.
TEST_F(ProgramRunning, WhatOffClosedIsStartedAgainAfterTheLines) {
    // Runs with the same program and arguments as the first record below, which is therefore
    // skipped. The second record differs in one argument, which is enough for it to be started.
    backend.add(60, "/opt/chat/chat").arguments = {"chat", "--token=secret"};
    StateRecord record;
    record.closedPrograms = {
        {"/opt/chat/chat", {"chat", "--token=secret"}, "/home/u", ""},
        {"/opt/chat/chat", {"chat", "--token=other"}, "/home/u", ""},
        {"/missing/editor", {"editor", "--token=secret", ""}, "/home/u/project", ""},
    };
    const std::vector<ProgramStart>& closed = record.closedPrograms;
    // Settled takes in all three outcomes, in the order of the record: already running, started,
    // and failed to start.
    EXPECT_EQ(runner.runCheckedPrograms(listOf({{"app", true}}), record).settled, closed);
    EXPECT_EQ(launcher.requests.size(), 1u);
    EXPECT_EQ(launcher.startedAgain, (std::vector<ProgramStart>{closed[1], closed[2]}));
    EXPECT_EQ(host.launchFailures, std::vector<std::string>{"editor: it cannot be found"});
    std::vector<std::string> statuses;
    for (const std::string& event : timeline.events) {
        // Looks at every event and not just the status texts, so that no argument slips out by
        // another call.
        EXPECT_EQ(event.find("secret"), std::string::npos) << event;
        if (event.starts_with("status "))
            statuses.push_back(event);
    }
    EXPECT_EQ(statuses, (std::vector<std::string>{"status ", "status Starting app", "status Skipping chat",
                                                  "status Starting chat", "status Starting editor"}));
    EXPECT_EQ(timeline.events.back(), "hide");
}

// A walk stopped during the lines leaves what Off closed for the next On.
TEST_F(ProgramRunning, AStoppedWalkLeavesWhatOffClosed) {
    host.stopAfterPaints = 0;
    StateRecord record;
    record.closedPrograms = {{"/opt/chat/chat", {"chat"}, "/", ""}};
    // Nothing settled means that the record still holds the program after this walk.
    EXPECT_TRUE(runner.runCheckedPrograms(listOf({{"app", true}}), record).settled.empty());
    EXPECT_TRUE(launcher.startedAgain.empty());
}

// A process Off asked to close that has not ended is no sign that its program runs: the program is skipped and
// stays recorded, so that it is started once that process has ended. Another run of it counts; an ended one is
// told, so the record lets it go.
TEST_F(ProgramRunning, AProgramStillClosingStaysRecorded) {
    backend.add(60, "/opt/chat/chat").arguments = {"chat", "-a"};
    backend.add(61, "/opt/mail/mail").arguments = {"mail"};
    backend.add(62, "/opt/mail/mail").arguments = {"mail"};
    StateRecord record;
    record.closedPrograms = {{"/opt/chat/chat", {"chat", "-a"}, "/", ""},
                             {"/opt/mail/mail", {"mail"}, "/", ""},
                             {"/opt/news/news", {"news"}, "/", ""}};
    // A closing process is told by its pid and start time. The fake's start times are 1000 plus
    // the pid, so the first two entries are still there, while no process has pid 70. Pid 62 is a
    // second run of mail that nobody asked to close, so mail counts as running although pid 61 is
    // closing.
    record.closingProcesses = {{60, 1060}, {61, 1061}, {70, 7}};
    // The list is empty: the recorded programs are dealt with even when there are no lines to
    // walk.
    const ProgramRunner::StartAgainOutcome outcome = runner.runCheckedPrograms(listOf({}), record);
    // Mail is settled because it runs and news because it was started; chat is left out and so
    // stays recorded.
    EXPECT_EQ(outcome.settled, (std::vector<ProgramStart>{record.closedPrograms[1], record.closedPrograms[2]}));
    EXPECT_EQ(launcher.startedAgain, std::vector<ProgramStart>{record.closedPrograms[2]});
    ASSERT_EQ(outcome.ended.size(), 1u);
    EXPECT_EQ(outcome.ended[0].pid, 70u);
    EXPECT_NE(std::find(timeline.events.begin(), timeline.events.end(), "status Skipping chat: still closing"),
              timeline.events.end());
}

} // namespace
