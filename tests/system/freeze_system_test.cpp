#include "child_process.h"
#include "desktop_session.h"
#include "session_bus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

using namespace swivelton::testing;
using namespace std::chrono_literals;

namespace {

// The state letter of /proc/<pid>/stat: 'T' while stopped; '?' once it has gone.
char stateOf(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t end = stat.rfind(')');
    return end == std::string::npos || end + 2 >= stat.size() ? '?' : stat[end + 2];
}

bool allIn(const std::vector<pid_t>& pids, bool paused) {
    for (pid_t pid : pids) {
        if ((stateOf(pid) == 'T') != paused)
            return false;
    }
    return true;
}

// Field 22 of /proc/<pid>/stat, as the record writes it.
std::string startTimeOf(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    std::size_t at = stat.rfind(')');
    for (int field = 2; field < 22 && at != std::string::npos; ++field)
        at = stat.find(' ', at + 1);
    return at == std::string::npos ? std::string() : stat.substr(at + 1, stat.find(' ', at + 1) - at - 1);
}

std::vector<pid_t> operator+(std::vector<pid_t> some, const std::vector<pid_t>& more) {
    some.insert(some.end(), more.begin(), more.end());
    return some;
}

// Off pauses what {freeze} lines match and On lets it go on: the real program, in a home of the test's own, with a
// tree of a parent and two children that only this test runs.
class FreezeSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(bus.address().empty()) << "no session bus";
        home = makeTemporaryFolder("swivelton-freeze");
        writeSettings(home);
        marks = home + "/marks";
        std::filesystem::create_directory(marks);
        parent = copyOf("/bin/sh", home + "/swivelton-freeze-parent");
        child = copyOf(TERMINATION_TARGET, home + "/swivelton-freeze-child");
        top = copyOf(TERMINATION_TARGET, home + "/swivelton-freeze-top");
        link = copyOf(TERMINATION_TARGET, home + "/swivelton-freeze-link");
        leaf = copyOf("/bin/sleep", home + "/swivelton-freeze-leaf");
    }
    void TearDown() override {
        // A stopped process acts on no signal but SIGKILL until it is continued; both, to be sure.
        for (const std::string& program : {parent, child, top, link, leaf}) {
            for (pid_t pid : processesRunning(program)) {
                ::kill(pid, SIGCONT);
                ::kill(pid, SIGKILL);
            }
        }
        tree.reset();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }

    // The parent and its two children, once both are ready; the parent first.
    std::vector<pid_t> startTree() {
        tree = std::make_unique<ChildProcess>(std::vector<std::string>{
            parent, "-c", "\"$0\" handle-term \"$1\" & \"$0\" handle-term \"$1\" & wait", child, marks});
        EXPECT_TRUE(waitUntil(
            [&] {
                const std::vector<pid_t> children = processesRunning(child);
                return children.size() == 2 && ready(children[0]) && ready(children[1]);
            },
            20s));
        std::vector<pid_t> pids{tree->pid()};
        for (pid_t pid : processesRunning(child))
            pids.push_back(pid);
        return pids;
    }

    std::string configWith(const std::string& terminateLines, const std::string& folder) const {
        const std::string config = folder + "/freeze.tni";
        std::ofstream(config) << "[Startup_Options]\nStart_with_windows=0\nHide_Splashscreen=1\nStart_State=0\n"
                              << "[Configuration]\nMessage_Delay=1\n[Run_Programs]\n[Terminate_Processes]\n"
                              << terminateLines;
        return config;
    }

    RunResult swivelton(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) const {
        std::vector<std::string> argv{SWIVELTON_BINARY};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return runToEnd(argv, environment, 60s);
    }
    std::vector<std::string> windowless() const {
        return mergedEnvironment(bus.environment(), {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                                                     "XDG_STATE_HOME=", "DISPLAY=", "QT_QPA_PLATFORM="});
    }

    bool ready(pid_t pid) const { return std::filesystem::exists(marks + "/ready-" + std::to_string(pid)); }
    bool anyTermMark() const {
        for (const auto& entry : std::filesystem::directory_iterator(marks)) {
            if (entry.path().filename().string().starts_with("term-"))
                return true;
        }
        return false;
    }

    // A tree that top starts (the line names top alone, so that only its descendants can take the rest), once the
    // test finds it ready: Off pauses all of it and exits 0, writing each down; On lets each go on.
    void pausesWhole(const std::vector<std::string>& arguments, const std::function<bool()>& ready) {
        tree = std::make_unique<ChildProcess>(arguments);
        ASSERT_TRUE(waitUntil(ready, 60s)) << tree->output();
        const std::string config = configWith("0=1 " + top + " {freeze}\n", home);

        const RunResult off = swivelton({"--off", config}, windowless());
        // Off has seen each stop arrive: nothing is left to start a process now.
        const std::vector<pid_t> pids = processesRunning(top) + processesRunning(link) + processesRunning(leaf);
        ASSERT_EQ(off.exitCode, 0) << off.output;
        std::size_t running = 0;
        for (pid_t pid : pids)
            running += stateOf(pid) == 'T' ? 0 : 1;
        EXPECT_EQ(running, 0u) << "of " << pids.size();
        const std::vector<std::string> written = stateRecordFiles(home);
        ASSERT_EQ(written.size(), 1u);
        const std::string record = readFile(written[0]);
        std::size_t unrecorded = 0;
        for (pid_t pid : pids)
            unrecorded += record.find("paused\t" + std::to_string(pid) + "\t") == std::string::npos ? 1 : 0;
        EXPECT_EQ(unrecorded, 0u) << "of " << pids.size();

        const RunResult on = swivelton({"--on", config}, windowless());
        ASSERT_EQ(on.exitCode, 0) << on.output;
        EXPECT_TRUE(waitUntil([&] { return allIn(pids, false); }, 20s));
    }

    SessionBus bus;
    std::string home;
    std::string marks;
    std::string parent;
    std::string child;
    std::string top;
    std::string link;
    std::string leaf;
    std::unique_ptr<ChildProcess> tree;
};

// More children than one read of the kernel's list gives.
TEST_F(FreezeSystemTest, OffPausesTwoThousandChildren) {
    pausesWhole({top, "wide", marks, "2000", leaf}, [&] { return processesRunning(leaf).size() == 2000; });
}

// Deeper than a bound on rounds would reach.
TEST_F(FreezeSystemTest, OffPausesAChain101Deep) {
    pausesWhole({top, "chain", marks, "101", "0", link}, [&] { return processesRunning(link).size() == 101; });
}

// A chain that starts its next process every 20 ms, up to 300, and is still doing so while Off pauses it.
TEST_F(FreezeSystemTest, OffPausesAChainThatIsStillForking) {
    pausesWhole({top, "chain", marks, "300", "20", link}, [&] { return processesRunning(link).size() >= 10; });
}

// A process its user stopped before Off (kill -STOP, Ctrl-Z) is not written down, and stays stopped after On; the
// rest of its tree is paused and let go on as ever.
TEST_F(FreezeSystemTest, AProcessStoppedBeforeOffStaysStoppedAfterOn) {
    const std::vector<pid_t> pids = startTree();
    ASSERT_EQ(pids.size(), 3u);
    ::kill(pids[1], SIGSTOP);
    ASSERT_TRUE(waitUntil([&] { return stateOf(pids[1]) == 'T'; }, 20s));
    const std::string config = configWith("0=1 " + parent + " {freeze}\n", home);

    const RunResult off = swivelton({"--off", config}, windowless());
    ASSERT_EQ(off.exitCode, 0) << off.output;
    EXPECT_TRUE(allIn(pids, true));
    const std::vector<std::string> written = stateRecordFiles(home);
    ASSERT_EQ(written.size(), 1u);
    const std::string record = readFile(written[0]);
    EXPECT_EQ(record.find("paused\t" + std::to_string(pids[1]) + "\t"), std::string::npos) << record;
    EXPECT_NE(record.find("paused\t" + std::to_string(pids[2]) + "\t"), std::string::npos) << record;

    const RunResult on = swivelton({"--on", config}, windowless());
    ASSERT_EQ(on.exitCode, 0) << on.output;
    EXPECT_TRUE(waitUntil([&] { return allIn({pids[0], pids[2]}, false); }, 20s));
    EXPECT_EQ(stateOf(pids[1]), 'T');
}

// Run as root, On finds in the record another user's stopped process, as a record another program wrote could name
// it: it is not let go on.
TEST_F(FreezeSystemTest, OnLetsNoOtherUsersProcessGoOn) {
    if (::geteuid() != 0 || !std::filesystem::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "needs root and setpriv";
    // The other user may pass through the test's home to run its copy there, and nothing more.
    std::filesystem::permissions(home, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
    const std::string foreign = copyOf("/bin/sleep", home + "/swivelton-freeze-foreign");
    // Killed with the test: the change of user clears what the test's child set, so it is set again after.
    ChildProcess other({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--pdeathsig", "KILL",
                        foreign, "300"});
    ASSERT_TRUE(waitUntil([&] { return processesRunning(foreign).size() == 1; }, 20s)) << other.output();
    struct stat owner {};
    ASSERT_EQ(::stat(("/proc/" + std::to_string(other.pid())).c_str(), &owner), 0);
    ASSERT_EQ(owner.st_uid, 65534u);
    other.signal(SIGSTOP);
    ASSERT_TRUE(waitUntil([&] { return stateOf(other.pid()) == 'T'; }, 20s));
    const std::vector<pid_t> pids = startTree();
    const std::string config = configWith("0=1 " + parent + " {freeze}\n", home);
    ASSERT_EQ(swivelton({"--off", config}, windowless()).exitCode, 0);
    const std::vector<std::string> written = stateRecordFiles(home);
    ASSERT_EQ(written.size(), 1u);
    std::ofstream(written[0], std::ios::app) << "paused\t" << other.pid() << "\t" << startTimeOf(other.pid()) << "\n";

    const RunResult on = swivelton({"--on", config}, windowless());
    ASSERT_EQ(on.exitCode, 0) << on.output;
    EXPECT_TRUE(waitUntil([&] { return allIn(pids, false); }, 20s));
    EXPECT_EQ(stateOf(other.pid()), 'T');
}

// A line naming the parent pauses it and both children, ends none of them and writes them down privately; On lets
// all three go on and clears the record.
TEST_F(FreezeSystemTest, OffPausesTheTreeAndOnLetsItGoOn) {
    const std::vector<pid_t> pids = startTree();
    ASSERT_EQ(pids.size(), 3u);
    const std::string config = configWith("0=1 " + parent + " {freeze}\n", home);

    const RunResult off = swivelton({"--off", config}, windowless());
    ASSERT_EQ(off.exitCode, 0) << off.output;
    EXPECT_TRUE(waitUntil([&] { return allIn(pids, true); }, 20s)) << off.output;
    const std::vector<std::string> written = stateRecordFiles(home);
    ASSERT_EQ(written.size(), 1u);
    struct stat info {};
    ASSERT_EQ(::stat(written[0].c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    const std::string record = readFile(written[0]);
    for (pid_t pid : pids)
        EXPECT_NE(record.find("paused\t" + std::to_string(pid) + "\t"), std::string::npos) << record;

    const RunResult on = swivelton({"--on", config}, windowless());
    ASSERT_EQ(on.exitCode, 0) << on.output;
    EXPECT_TRUE(waitUntil([&] { return allIn(pids, false); }, 20s)) << on.output;
    EXPECT_TRUE(stateRecordFiles(home).empty());
    EXPECT_FALSE(anyTermMark());
}

// The record names the pid with another start time, as when the paused process ended and its pid was given to a
// new one: On signals nothing, and the record is cleared all the same.
TEST_F(FreezeSystemTest, APidReusedBetweenOffAndOnIsNotSignalled) {
    ChildProcess other({child, "handle-term", marks, "--other"});
    ASSERT_TRUE(waitUntil([&] { return ready(other.pid()); }, 20s));
    const std::string config = configWith("0=1 " + child + " {freeze}\n", home);
    ASSERT_EQ(swivelton({"--off", config}, windowless()).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return stateOf(other.pid()) == 'T'; }, 20s));
    const std::vector<std::string> written = stateRecordFiles(home);
    ASSERT_EQ(written.size(), 1u);
    std::string record = readFile(written[0]);
    const std::string entry = "paused\t" + std::to_string(other.pid()) + "\t";
    const std::size_t at = record.find(entry);
    ASSERT_NE(at, std::string::npos) << record;
    const std::size_t startAt = at + entry.size();
    const std::size_t startEnd = record.find('\n', startAt);
    const unsigned long long startTime = std::stoull(record.substr(startAt, startEnd - startAt));
    record.replace(startAt, startEnd - startAt, std::to_string(startTime + 1));
    std::ofstream(written[0], std::ios::trunc) << record;

    const RunResult on = swivelton({"--on", config}, windowless());
    ASSERT_EQ(on.exitCode, 0) << on.output;
    EXPECT_EQ(stateOf(other.pid()), 'T');
    EXPECT_TRUE(stateRecordFiles(home).empty());
}

// In a pid namespace of its own a "*" {freeze} line runs for real: it pauses the ordinary process and none of the
// session's (an X server, the message bus, the sound server), whatever the line says.
TEST_F(FreezeSystemTest, AWildcardLinePausesNoSessionProcess) {
    if (::geteuid() != 0 || !std::filesystem::exists("/usr/bin/unshare"))
        GTEST_SKIP() << "needs root and unshare";
    std::string start;
    std::string report;
    for (const std::string name : {"Xorg", "dbus-daemon", "pipewire", "swivelton-freeze-child"}) {
        if (name != "swivelton-freeze-child")
            copyOf(TERMINATION_TARGET, home + "/" + name);
        start += "\"$F/" + name + "\" handle-term \"$F/marks\" & echo $! > \"$F/pid-" + name + "\"\n";
        report += "p=$(cat \"$F/pid-" + name + "\"); until [ -e \"$F/marks/ready-$p\" ]; do sleep 0.02; done\n";
    }
    const std::string config = configWith("0=1 * {freeze}\n", home);
    const std::string inside = home + "/inside.sh";
    std::ofstream(inside) << "#!/bin/sh\nF=\"" << home << "\"\n"
                          << start << report << "\"" << SWIVELTON_BINARY << "\" --off \"" << config << "\"\n"
                          << "for name in Xorg dbus-daemon pipewire swivelton-freeze-child; do\n"
                          << "  echo \"$name $(sed 's/.*) \\(.\\).*/\\1/' /proc/$(cat \"$F/pid-$name\")/stat)\"\n"
                          << "done\n";
    std::filesystem::permissions(inside, std::filesystem::perms::owner_all);
    // --kill-child: whatever happens, the namespace and all in it end with unshare.
    const RunResult run =
        runToEnd({"/usr/bin/unshare", "--pid", "--fork", "--mount-proc", "--kill-child", inside}, windowless(), 60s);
    if (run.output.find("Xorg") == std::string::npos)
        GTEST_SKIP() << "no pid namespace here: " << run.output;
    EXPECT_NE(run.output.find("swivelton-freeze-child T\n"), std::string::npos) << run.output;
    for (const std::string name : {"Xorg", "dbus-daemon", "pipewire"}) {
        EXPECT_NE(run.output.find(name + " S\n"), std::string::npos) << name << "\n" << run.output;
    }
}

// A running instance on a desktop of the test's own: killed while the tree is paused, the next start of the
// configuration lets it go on; paused again, a termination signal to the instance lets it go on before it ends.
class FreezeInstanceTest : public FreezeSystemTest {
protected:
    std::vector<std::string> onDesktop() const {
        return mergedEnvironment(mergedEnvironment(desktop.environment(), bus.environment()), {"XDG_STATE_HOME="});
    }
    // The instance on config, once it answers to the command line.
    std::unique_ptr<ChildProcess> startInstance(const std::string& config) {
        auto instance = std::make_unique<ChildProcess>(std::vector<std::string>{SWIVELTON_BINARY, config}, onDesktop(),
                                                       desktop.home());
        EXPECT_TRUE(waitUntil(
            [&] {
                return swivelton({"--state", config}, onDesktop()).exitCode == 0;
            },
            30s))
            << instance->output();
        return instance;
    }

    DesktopSession desktop;
};

TEST_F(FreezeInstanceTest, AKilledInstanceOrATerminationSignalLeavesNothingPaused) {
    ASSERT_TRUE(desktop.ready()) << "no X server or tray";
    writeSettings(desktop.home());
    const std::vector<pid_t> pids = startTree();
    const std::string config = configWith("0=1 " + parent + " {freeze}\n", desktop.home());

    auto instance = startInstance(config);
    ASSERT_EQ(swivelton({"--off", config}, onDesktop()).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return allIn(pids, true); }, 20s)) << instance->output();
    instance->signal(SIGKILL);
    ASSERT_TRUE(instance->waitForExit(10s).has_value());
    EXPECT_TRUE(allIn(pids, true));
    ASSERT_EQ(stateRecordFiles(desktop.home()).size(), 1u);

    instance = startInstance(config);
    EXPECT_TRUE(waitUntil([&] { return allIn(pids, false); }, 20s)) << instance->output();
    EXPECT_TRUE(stateRecordFiles(desktop.home()).empty());

    ASSERT_EQ(swivelton({"--off", config}, onDesktop()).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return allIn(pids, true); }, 20s)) << instance->output();
    instance->signal(SIGTERM);
    ASSERT_TRUE(instance->waitForExit(20s).has_value());
    EXPECT_TRUE(allIn(pids, false)) << instance->output();
    EXPECT_TRUE(stateRecordFiles(desktop.home()).empty());
    EXPECT_FALSE(anyTermMark());
}

} // namespace
