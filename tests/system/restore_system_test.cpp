#include "child_process.h"
#include "session_bus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace swivelton::testing;
using namespace std::chrono_literals;

namespace {

// Off closes programs through lines that ask for them back, and On starts them again: the real program, run from
// the command line with no instance and no display, in a home of the test's own.
class RestoreSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(bus.address().empty()) << "no session bus";
        home = makeTemporaryFolder("swivelton-restore");
        writeSettings(home);
        marks = home + "/marks";
        std::filesystem::create_directory(marks);
    }
    void TearDown() override {
        // What the program started again is no child of ours.
        for (const std::string& program : programs) {
            for (pid_t pid : processesRunning(program))
                ::kill(pid, SIGKILL);
        }
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }

    std::string program(const std::string& name) {
        programs.push_back(copyOf(TERMINATION_TARGET, home + "/" + name));
        return programs.back();
    }

    std::string configWith(const std::string& terminateLines) const {
        const std::string config = home + "/restore.tni";
        std::ofstream(config) << "[Startup_Options]\nStart_with_windows=0\nHide_Splashscreen=1\nStart_State=0\n"
                              << "[Configuration]\nMessage_Delay=1\n[Run_Programs]\n[Terminate_Processes]\n"
                              << terminateLines;
        return config;
    }

    RunResult swivelton(const std::vector<std::string>& arguments) const {
        std::vector<std::string> argv{SWIVELTON_BINARY};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return runToEnd(argv, environment(), 60s);
    }
    std::vector<std::string> environment() const {
        return mergedEnvironment(bus.environment(),
                                 {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config", "XDG_STATE_HOME=", "DISPLAY=",
                                  "QT_QPA_PLATFORM=", "SWIVELTON_STATUS_TRACE=" + home + "/status.trace"});
    }

    bool ready(pid_t pid) const { return std::filesystem::exists(marks + "/ready-" + std::to_string(pid)); }

    // The argument vectors of the running copies of a program, sorted.
    static std::vector<std::string> commandLines(const std::string& path) {
        std::vector<std::string> lines;
        for (pid_t pid : processesRunning(path))
            lines.push_back(readFile("/proc/" + std::to_string(pid) + "/cmdline"));
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    static pid_t parentOf(pid_t pid) {
        const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
        const std::size_t end = stat.rfind(')');
        return end == std::string::npos ? 0 : std::atoi(stat.c_str() + stat.find(' ', end + 2) + 1);
    }
    static std::string folderOf(pid_t pid) {
        return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd").string();
    }

    SessionBus bus;
    std::string home;
    std::string marks;
    std::vector<std::string> programs;
};

std::string joined(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments)
        line += argument + '\0';
    return line;
}

// Awkward arguments and a folder of their own come back exactly; two runs with other arguments both come back, a
// second one with the same arguments once, the helper a program started is left to it, and a line without the
// option brings nothing back. The record is private while it holds anything and gone after On.
TEST_F(RestoreSystemTest, WhatOffClosedComesBackExactlyOnce) {
    const std::string editor = program("swivelton-restore-editor");
    const std::string plain = program("swivelton-restore-plain");
    const std::string starter = copyOf("/bin/sh", home + "/swivelton-restore-starter");
    programs.push_back(starter);
    const std::string helper = program("swivelton-restore-helper");
    const std::string workFolder = home + "/work dir";
    std::filesystem::create_directory(workFolder);

    const std::vector<std::string> awkward{editor,          "handle-term", marks,      "two words", "",
                                           "--quote=\"x\"", "\xff\x01",    "-leading", "it's"};
    const std::vector<std::string> other{editor, "handle-term", marks, "other"};
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (const auto* arguments : {&awkward, &awkward, &other})
        children.push_back(std::make_unique<ChildProcess>(*arguments, std::vector<std::string>{}, workFolder));
    children.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{plain, "handle-term", marks}));
    // A program that starts a helper of its own and waits for it.
    children.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{starter, "-c", "\"$0\" handle-term \"$1\" & wait", helper, marks}));
    ASSERT_TRUE(waitUntil([&] { return processesRunning(helper).size() == 1; }, 20s));
    for (const auto& child : children)
        ASSERT_TRUE(child->pid() == children.back()->pid() || waitUntil([&] { return ready(child->pid()); }, 20s));

    // The helper's own line comes after its starter's, which has ended it by then.
    const std::string config =
        configWith("0=1 */swivelton-restore-editor {harsh} {restore}\n1=1 " + starter + " {harsh} {restore}\n2=1 " +
                   helper + " {harsh} {restore}\n3=1 " + plain + "\n");
    const RunResult off = swivelton({"--off", config});
    ASSERT_EQ(off.exitCode, 0) << off.output;
    for (const std::string& path : {editor, plain, starter, helper})
        EXPECT_TRUE(waitUntil([&] { return processesRunning(path).empty(); }, 20s)) << path;
    const std::vector<std::string> written = stateRecordFiles(home);
    ASSERT_EQ(written.size(), 1u);
    struct stat info {};
    ASSERT_EQ(::stat(written[0].c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(readFile(written[0]).find("two words"), std::string::npos) << "arguments are kept escaped";

    const RunResult on = swivelton({"--on", config});
    ASSERT_EQ(on.exitCode, 0) << on.output;
    EXPECT_TRUE(waitUntil([&] { return commandLines(editor).size() == 2; }, 20s)) << on.output;
    std::vector<std::string> expected{joined(awkward), joined(other)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(commandLines(editor), expected);
    for (pid_t pid : processesRunning(editor))
        EXPECT_EQ(folderOf(pid), workFolder);
    // The helper comes back once, started by its starter.
    const std::vector<pid_t> starters = processesRunning(starter);
    ASSERT_EQ(starters.size(), 1u);
    const auto startedByStarter = [&] {
        const std::vector<pid_t> helpers = processesRunning(helper);
        return helpers.size() == 1 && parentOf(helpers[0]) == starters[0];
    };
    EXPECT_TRUE(waitUntil(startedByStarter, 20s));
    EXPECT_TRUE(processesRunning(plain).empty());
    EXPECT_TRUE(stateRecordFiles(home).empty());
    // Arguments never reach the output: they may hold secrets.
    EXPECT_EQ(on.output.find("two words"), std::string::npos) << on.output;
}

// The program killed in the middle of Off: what it had closed comes back with the next On; what it had asked to close
// but had not ended yet is not started twice, and stays recorded until it has ended, so that the On after that
// brings it back.
TEST_F(RestoreSystemTest, AnOffCutShortByAKillLosesNothing) {
    const std::string quick = program("swivelton-restore-quick");
    const std::string stubborn = program("swivelton-restore-stubborn");
    ChildProcess first({quick, "handle-term", marks, "--quick"});
    ChildProcess second({stubborn, "ignore-term", marks, "--stubborn"});
    ASSERT_TRUE(waitUntil([&] { return ready(first.pid()) && ready(second.pid()); }, 20s));
    const std::string config = configWith("0=1 " + quick + " {restore}\n1=1 " + stubborn + " {restore}\n");

    std::vector<std::string> argv{SWIVELTON_BINARY, "--off", config};
    ChildProcess off(argv, environment());
    // It waits 15 s for the stubborn one to close, long after writing it down.
    const auto waitsForStubborn = [&] {
        std::istringstream trace(readFile(home + "/status.trace"));
        for (std::string line; std::getline(trace, line);) {
            if (line.starts_with("wait ") && line.find("stubborn") != std::string::npos)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(waitUntil(waitsForStubborn, 30s));
    ASSERT_TRUE(first.waitForExit(10s).has_value());
    off.signal(SIGKILL);
    ASSERT_TRUE(off.waitForExit(10s).has_value());
    ASSERT_EQ(stateRecordFiles(home).size(), 1u);

    const RunResult on = swivelton({"--on", config});
    EXPECT_EQ(on.exitCode, 0) << on.output;
    EXPECT_TRUE(waitUntil([&] { return processesRunning(quick).size() == 1; }, 20s)) << on.output;
    EXPECT_EQ(commandLines(quick), std::vector<std::string>{joined({quick, "handle-term", marks, "--quick"})});
    EXPECT_EQ(processesRunning(stubborn), std::vector<pid_t>{second.pid()});
    EXPECT_EQ(stateRecordFiles(home).size(), 1u);

    second.signal(SIGKILL);
    ASSERT_TRUE(second.waitForExit(10s).has_value());
    const RunResult next = swivelton({"--on", config});
    EXPECT_EQ(next.exitCode, 0) << next.output;
    EXPECT_TRUE(waitUntil([&] { return processesRunning(stubborn).size() == 1; }, 20s)) << next.output;
    EXPECT_EQ(commandLines(stubborn), std::vector<std::string>{joined({stubborn, "ignore-term", marks, "--stubborn"})});
    EXPECT_EQ(commandLines(quick).size(), 1u);
    EXPECT_TRUE(stateRecordFiles(home).empty());
}

// On right after a polite Off: programs asked to close that have not ended yet are not taken for runs of their own.
// They stay recorded, and once they have ended the next On starts each again, once.
TEST_F(RestoreSystemTest, ProgramsStillClosingAreNotLost) {
    const std::string slow = program("swivelton-restore-slow");
    std::vector<std::unique_ptr<ChildProcess>> running;
    for (const char* tag : {"--one", "--two", "--three"})
        running.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{slow, "ignore-term", marks, tag}));
    ASSERT_TRUE(waitUntil(
        [&] { return std::all_of(running.begin(), running.end(), [&](const auto& c) { return ready(c->pid()); }); },
        20s));
    const std::string config = configWith("0=1 " + slow + " {polite} {restore}\n");

    swivelton({"--off", config});
    const RunResult on = swivelton({"--on", config});
    EXPECT_EQ(on.exitCode, 0) << on.output;
    EXPECT_EQ(processesRunning(slow).size(), 3u);
    for (auto& child : running) {
        child->signal(SIGKILL);
        ASSERT_TRUE(child->waitForExit(10s).has_value());
    }
    const RunResult next = swivelton({"--on", config});
    EXPECT_EQ(next.exitCode, 0) << next.output;
    EXPECT_TRUE(waitUntil([&] { return processesRunning(slow).size() == 3; }, 20s)) << next.output;
    EXPECT_EQ(commandLines(slow), (std::vector<std::string>{joined({slow, "ignore-term", marks, "--one"}),
                                                            joined({slow, "ignore-term", marks, "--three"}),
                                                            joined({slow, "ignore-term", marks, "--two"})}));
    EXPECT_TRUE(stateRecordFiles(home).empty());
}

// A program whose working folder is too long to read cannot be started again as it ran: it is left running, the
// user is told, and nothing is recorded.
TEST_F(RestoreSystemTest, WhatCannotBeRecordedWholeIsLeftRunning) {
    const std::string deep = program("swivelton-restore-deep");
    // Made and entered a step at a time, the child starting there: the whole path is longer than a system call takes.
    const int back = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::chdir(home.c_str()), 0);
    for (int step = 0; step < 22; ++step) {
        ASSERT_EQ(::mkdir(std::string(200, 'd').c_str(), 0700), 0);
        ASSERT_EQ(::chdir(std::string(200, 'd').c_str()), 0);
    }
    ChildProcess child({deep, "handle-term", marks});
    ASSERT_EQ(::fchdir(back), 0);
    ::close(back);
    ASSERT_TRUE(waitUntil([&] { return ready(child.pid()); }, 20s)) << child.output();
    const std::string config = configWith("0=1 " + deep + " {restore}\n");

    const RunResult off = swivelton({"--off", config});
    EXPECT_NE(off.output.find("Could not write down how to start the programs again, so they were left running"),
              std::string::npos)
        << off.output;
    EXPECT_EQ(off.exitCode, 1);
    EXPECT_TRUE(child.running());
    EXPECT_TRUE(stateRecordFiles(home).empty());
    child.signal(SIGKILL);
    child.waitForExit(10s);
    runToEnd({"/bin/rm", "-rf", home + "/" + std::string(200, 'd')});
}

} // namespace
