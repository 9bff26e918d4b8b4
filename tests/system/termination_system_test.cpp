#include "child_process.h"
#include "config/toggle_config.h"
#include "platform/linux/app_paths.h"
#include "platform/linux/linux_process_backend.h"
#include "platform/linux/posix_file_system.h"
#include "process/terminator.h"
#include "system_engine_host.h"
#include "xvfb_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace swivelton;
using namespace swivelton::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

class NoScreenSaver : public ScreenSaver {
public:
    bool disableScreenSaver() override { return false; }
    bool enableScreenSaver() override { return false; }
};

// Every process here is started by the test from a folder of its own, and every pattern names that folder, so
// nothing else on the machine can match.
// Files a test's servers leave behind when the test ends them, removed with the test.
struct RemovedAtEnd {
    std::vector<std::string> paths;
    ~RemovedAtEnd() {
        for (const std::string& path : paths)
            ::unlink(path.c_str());
    }
};

class Termination : public ::testing::Test {
protected:
    Termination() {
        folder = makeTemporaryFolder("swivelton-term");
        ::unsetenv("DISPLAY");
    }
    ~Termination() override { fs::remove_all(folder); }

    std::string copyOf(const std::string& program, const std::string& name) const {
        const std::string copy = folder + "/" + name;
        fs::copy_file(program, copy);
        return copy;
    }
    std::string target() const { return copyOf(TERMINATION_TARGET, "target"); }

    // A display number no server of the machine uses.
    static int freeDisplay() {
        fs::create_directories("/tmp/.X11-unix");
        int display = 900 + static_cast<int>(::getpid() % 1000);
        while (fs::exists("/tmp/.X11-unix/X" + std::to_string(display)) ||
               fs::exists("/tmp/.X" + std::to_string(display) + "-lock"))
            ++display;
        return display;
    }

    std::string script(const std::string& name, const std::string& content) const {
        const std::string path = folder + "/" + name;
        std::ofstream(path) << content;
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    bool listed(const std::string& path, std::uint32_t pid) {
        const Result<std::vector<RunningProcess>> processes = backend.enumerateProcesses();
        return processes.ok() &&
               std::any_of(processes.value().begin(), processes.value().end(), [&](const RunningProcess& process) {
                   return process.path == path && process.process.pid == pid;
               });
    }
    // The test's own children run the test program until they have executed theirs.
    void waitListed(const std::string& path, ChildProcess& child) {
        ASSERT_TRUE(waitUntil([&] { return listed(path, static_cast<std::uint32_t>(child.pid())); }, 20s))
            << path << "\n"
            << child.output();
    }
    void waitReady(ChildProcess& child) {
        const std::string marker = folder + "/ready-" + std::to_string(child.pid());
        ASSERT_TRUE(waitUntil([&] { return fs::exists(marker); }, 20s)) << child.output();
    }
    bool gotSigterm(ChildProcess& child) const { return fs::exists(folder + "/term-" + std::to_string(child.pid())); }

    std::string folder;
    LinuxProcessBackend backend{ownExecutablePath()};
    ProcessSnapshot snapshot{backend};
    NoScreenSaver screenSaver;
    SystemEngineHost host;
    PosixFileSystem files;
    ToggleConfig config{host, backend.pathStyle(), files};
    Terminator terminator{backend, snapshot, screenSaver, host, config};
};

TEST_F(Termination, ProcessThatEndsOnSigtermIsClosed) {
    const std::string sleeper = copyOf("/bin/sleep", "sleeper");
    ChildProcess child({sleeper, "1000"});
    waitListed(sleeper, child);
    EXPECT_EQ(terminator.terminateMatching(sleeper, false, false, false), TerminationResult::Closed);
    EXPECT_EQ(child.waitForExit(10s), 128 + SIGTERM);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(Termination, HarshKillsWhatIgnoresSigtermAfterItsWait) {
    const std::string path = target();
    ChildProcess child({path, "ignore-term", folder});
    waitReady(child);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(terminator.terminateMatching(path, true, false, false), TerminationResult::Forced);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 500ms);
    EXPECT_EQ(child.waitForExit(10s), 128 + SIGKILL);
    // The status window is kept painted through the wait.
    EXPECT_GE(host.paints, 3);
}

TEST_F(Termination, PoliteNeverKills) {
    const std::string path = target();
    ChildProcess child({path, "ignore-term", folder});
    waitReady(child);
    EXPECT_EQ(terminator.terminateMatching(path, false, true, false), TerminationResult::Failed);
    EXPECT_TRUE(child.running());
    EXPECT_TRUE(host.messages.empty());
}

// A stopped process cannot act on the request; it is resumed after it, so it ends by its own handler.
TEST_F(Termination, StoppedProcessIsResumedToHandleTheRequest) {
    const std::string path = target();
    ChildProcess child({path, "handle-term", folder});
    waitReady(child);
    child.signal(SIGSTOP);
    ASSERT_TRUE(waitUntil(
        [&] {
            std::ifstream stat("/proc/" + std::to_string(child.pid()) + "/stat");
            std::string text((std::istreambuf_iterator<char>(stat)), {});
            return text.find(") T ") != std::string::npos;
        },
        10s));
    EXPECT_EQ(terminator.terminateMatching(path, false, false, false), TerminationResult::Closed);
    EXPECT_EQ(child.waitForExit(10s), 3);
    EXPECT_TRUE(gotSigterm(child));
}

TEST_F(Termination, BareExecutableNameMatchesNoProcess) {
    const std::string sleeper = copyOf("/bin/sleep", "bare-name-sleeper");
    ChildProcess child({sleeper, "1000"});
    waitListed(sleeper, child);
    EXPECT_EQ(terminator.terminateMatching("bare-name-sleeper", true, false, false), TerminationResult::NothingMatched);
    // Linux file names have a case of their own.
    const std::string inFolder = "*/" + fs::path(folder).filename().string() + "/";
    EXPECT_EQ(terminator.terminateMatching(inFolder + "BARE-name-sleeper", true, false, false),
              TerminationResult::NothingMatched);
    EXPECT_EQ(terminator.terminateMatching(inFolder + "bare-name-sleeper", true, false, false),
              TerminationResult::Closed);
    EXPECT_EQ(child.waitForExit(10s), 128 + SIGTERM);
}

struct ScriptCase {
    std::string name;
    std::string content;
    bool needsPython;
};

class Scripts : public Termination, public ::testing::WithParamInterface<ScriptCase> {};

// Listed by the script's own path, not the interpreter's, so a line can name the script.
TEST_P(Scripts, AreListedAndEndedByTheirScriptPath) {
    const ScriptCase& c = GetParam();
    if (c.needsPython && !fs::exists("/usr/bin/python3"))
        GTEST_SKIP() << "no /usr/bin/python3";
    const std::string path = script(c.name, c.content);
    ::mkfifo((path + ".fifo").c_str(), 0600);
    ChildProcess child({path}, {"PATH=/usr/bin:/bin"});
    waitListed(path, child);

    // Through env the script is started twice (env, then the interpreter); a snapshot taken during the second
    // exec cannot tell yet, so look until the interpreter runs.
    auto row = snapshot.rows().end();
    ASSERT_TRUE(waitUntil(
        [&] {
            snapshot.refresh(false);
            row = std::find_if(snapshot.rows().begin(), snapshot.rows().end(),
                               [&](const SnapshotRow& r) { return r.matchText == path; });
            return row != snapshot.rows().end();
        },
        10s));
    EXPECT_EQ(row->text.substr(14, c.name.size()), c.name);
    EXPECT_EQ(terminator.terminateMatching(path, true, false, false), TerminationResult::Closed);
    EXPECT_TRUE(child.waitForExit(10s).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Interpreters, Scripts,
    ::testing::Values(ScriptCase{"shell-script.sh", "#!/bin/sh\nexec 3<>\"$0.fifo\"\nread x <&3\n", false},
                      // A name longer than the kernel's 15-character command name.
                      ScriptCase{"python-script.py", "#!/usr/bin/python3\nimport time\ntime.sleep(1000)\n", true},
                      ScriptCase{"through-env.py", "#!/usr/bin/env python3\nimport time\ntime.sleep(1000)\n", true}));

// Started under another name (so the command name is not the executable's), with a script among its arguments:
// still listed as itself, since the script's "#!" names another program.
TEST_F(Termination, ProgramGivenAScriptIsNotTakenForIt) {
    const std::string path = target();
    const std::string alias = folder + "/alias";
    fs::create_symlink(path, alias);
    const std::string shellScript = script("tool.sh", "#!/bin/sh\n");
    ChildProcess child({alias, "ignore-term", folder, shellScript});
    waitReady(child);
    EXPECT_TRUE(listed(path, static_cast<std::uint32_t>(child.pid())));
}

// A process that executes another program keeps its pid; the walks that follow list it under the new program,
// whether its executable changes or it runs another script under the same interpreter.
struct ExecCase {
    std::string name;
    bool script;
};

class ExecutingProcess : public Termination, public ::testing::WithParamInterface<ExecCase> {};

TEST_P(ExecutingProcess, IsListedUnderWhatItExecuted) {
    const std::string go = folder + "/go";
    ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((folder + "/stay").c_str(), 0600), 0);
    // Both block on a pipe that is never written to; neither leaves a child behind.
    const std::string next =
        GetParam().script ? script("second.sh", "#!/bin/sh\nread line <> " + folder + "/stay\n") : target();
    const std::string arguments = GetParam().script ? "" : " handle-term " + folder;
    const std::string first = script("first.sh", "#!/bin/sh\nread line <> " + go + "\nexec " + next + arguments + "\n");
    ChildProcess child({first});
    waitListed(first, child);
    ASSERT_TRUE(listed(first, static_cast<std::uint32_t>(child.pid())));

    // Opens once the script has its end of the pipe open.
    int writer = -1;
    ASSERT_TRUE(waitUntil([&] { return (writer = ::open(go.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }, 20s));
    ASSERT_EQ(::write(writer, "\n", 1), 1);
    ::close(writer);
    waitListed(next, child);
    EXPECT_FALSE(listed(first, static_cast<std::uint32_t>(child.pid())));
}

INSTANTIATE_TEST_SUITE_P(Programs, ExecutingProcess,
                         ::testing::Values(ExecCase{"NewExecutable", false}, ExecCase{"SameInterpreter", true}),
                         [](const ::testing::TestParamInfo<ExecCase>& info) { return info.param.name; });

// The walk lists an executable by its real path: one longer than the kernel renders in the "exe" link, and one
// whose name ends in " (deleted)" although the file is there; a line naming either ends it.
TEST_F(Termination, ExecutablesAreListedAndEndedByTheirRealPaths) {
    // Longer than PATH_MAX, so built one folder at a time and run from its folder.
    std::string deep = folder;
    const std::string part(200, 'd');
    // Removed by a tool that walks it relatively; declared first, so gone after the children.
    struct RemoveDeep {
        std::string top;
        ~RemoveDeep() { runToEnd({"/bin/rm", "-rf", top}); }
    } removeDeep{folder + "/" + part};
    int dirFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < 22; ++i) {
        ASSERT_EQ(::mkdirat(dirFd, part.c_str(), 0700), 0);
        const int next = ::openat(dirFd, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(dirFd);
        dirFd = next;
        deep += "/" + part;
    }
    const int source = ::open(TERMINATION_TARGET, O_RDONLY | O_CLOEXEC);
    const int copy = ::openat(dirFd, "long-too", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
    ASSERT_GE(copy, 0);
    for (char buffer[65536]; const ssize_t length = ::read(source, buffer, sizeof buffer);)
        ASSERT_EQ(::write(copy, buffer, static_cast<std::size_t>(length)), length);
    ::close(source);
    ::close(copy);
    const std::string longPath = deep + "/long-too";
    ASSERT_GT(longPath.size(), 4095U);
    // Killed and reaped however the test ends.
    struct LongOne {
        pid_t pid;
        ~LongOne() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } longOne{::fork()};
    if (longOne.pid == 0) {
        ::fchdir(dirFd);
        ::execl("./long-too", "long-too", "handle-term", folder.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(dirFd);
    const std::string deletedPath = copyOf(TERMINATION_TARGET, "x (deleted)");
    ChildProcess deletedOne({deletedPath, "handle-term", folder});
    ASSERT_TRUE(waitUntil([&] { return listed(longPath, static_cast<std::uint32_t>(longOne.pid)); }, 20s));
    waitListed(deletedPath, deletedOne);
    EXPECT_FALSE(listed(folder + "/x", static_cast<std::uint32_t>(deletedOne.pid())));

    EXPECT_EQ(terminator.terminateMatching(folder + "/*/long-too", false, false, false), TerminationResult::Closed);
    EXPECT_TRUE(waitUntil([&] { return ::waitpid(longOne.pid, nullptr, WNOHANG) == longOne.pid; }, 10s));
    EXPECT_EQ(terminator.terminateMatching(deletedPath, false, false, false), TerminationResult::Closed);
    EXPECT_TRUE(deletedOne.waitForExit(10s).has_value());
}

// An executable removed while it runs is still listed under the path it had.
TEST_F(Termination, RemovedExecutableKeepsItsPath) {
    const std::string path = target();
    ChildProcess child({path, "handle-term", folder});
    waitReady(child);
    fs::remove(path);
    waitListed(path, child);
}

// In a pid namespace of its own nothing but the test's processes can be reached: there a "*" line runs for real. It
// ends the ordinary processes and passes over a program of the session-critical set and another instance of the
// program; a line naming the critical one by its full path still ends it.
TEST_F(Termination, WildcardLinePassesOverUnsafeProcesses) {
    if (::geteuid() != 0 || !fs::exists("/usr/bin/unshare"))
        GTEST_SKIP() << "needs root and unshare";
    const std::string ordinary = target();
    const std::string critical = copyOf(TERMINATION_TARGET, "Xorg");
    const std::string inside = script("inside.sh", R"(#!/bin/sh
F=")" + folder + R"("
state() { if [ -e /proc/$2/stat ] && ! grep -q ') Z ' /proc/$2/stat; then echo "$1 alive"; else echo "$1 gone"; fi; }
"$F/target" handle-term "$F" & ordinary=$!
"$F/Xorg" handle-term "$F" & critical=$!
)" + TERMINATE_TOOL + R"( --idle & instance=$!
until [ -e "$F/ready-$ordinary" ] && [ -e "$F/ready-$critical" ]; do sleep 0.02; done
)" + TERMINATE_TOOL + R"( --walk '*'
state ordinary $ordinary; state critical $critical; state instance $instance
)" + TERMINATE_TOOL + R"( --walk "$F/Xorg"
state critical-by-path $critical
)");
    // --kill-child: whatever happens, the namespace and all in it end with unshare.
    const RunResult run =
        runToEnd({"/usr/bin/unshare", "--pid", "--fork", "--mount-proc", "--kill-child", inside}, {}, 60s);
    if (run.output.find("ordinary") == std::string::npos)
        GTEST_SKIP() << "no pid namespace here: " << run.output;
    for (const char* state : {"ordinary gone", "critical alive", "instance alive", "critical-by-path gone"})
        EXPECT_NE(run.output.find(std::string(state) + "\n"), std::string::npos) << state << "\n" << run.output;
}

// A "*" line in a pid namespace passes over what the session needs, by name and by role: the programs of the
// name list, this program installed elsewhere, the launcher that started the walk, and the servers of the X and
// Wayland displays the walk's environment names, whatever they are called.
TEST_F(Termination, WildcardLinePassesOverTheSessionByNameAndRole) {
    if (::geteuid() != 0 || !fs::exists("/usr/bin/unshare"))
        GTEST_SKIP() << "needs root and unshare";
    const std::vector<std::string> names{"i3",
                                         "sway",
                                         "awesome",
                                         "Xvfb",
                                         "Xtigervnc",
                                         "xinit",
                                         "kwin_wayland_wrapper",
                                         "dbus-broker-launch",
                                         "xdg-desktop-portal-wlr"};
    target();
    std::string start;
    std::string report;
    for (const std::string& name : names) {
        copyOf(TERMINATION_TARGET, name);
        start += "\"$F/" + name + "\" handle-term \"$F\" & echo $! > \"$F/pid-" + name + "\"\n";
        report += "state " + name + " $(cat \"$F/pid-" + name + "\")\n";
    }
    fs::create_directory(folder + "/other");
    fs::copy_file(TERMINATE_TOOL, folder + "/other/swivelton");
    // Its server closes every connection at once, so that the walk finds no display behind it.
    const int display = freeDisplay();
    const std::string xSocket = "/tmp/.X11-unix/X" + std::to_string(display);
    const RemovedAtEnd removeSocket{{xSocket}};
    const std::string listen = "import socket, sys\n"
                               "s = socket.socket(socket.AF_UNIX)\n"
                               "s.bind(sys.argv[1])\n"
                               "s.listen(8)\n"
                               "open(sys.argv[2], 'w').close()\n"
                               "while True: s.accept()[0].close()\n";
    script("launcher.sh", "#!/bin/sh\n" + std::string(TERMINATE_TOOL) + " --walk '*'\necho launcher alive\n");
    std::string waitNamed = "for name in";
    for (const std::string& name : names)
        waitNamed += " " + name;
    waitNamed += R"sh(; do until [ -e "$F/ready-$(cat "$F/pid-$name")" ]; do sleep 0.02; done; done
)sh";
    const std::string inside = script(
        "inside.sh",
        R"sh(#!/bin/sh
F=")sh" + folder +
            R"sh("
state() { if [ -e /proc/$2/stat ] && ! grep -q ') Z ' /proc/$2/stat; then echo "$1 alive"; else echo "$1 gone"; fi; }
"$F/target" handle-term "$F" & ordinary=$!
"$F/other/swivelton" --idle & instance=$!
/usr/bin/python3 -c ")sh" +
            listen + R"sh(" ")sh" + xSocket + R"sh(" "$F/x-ready" & xserver=$!
/usr/bin/python3 -c ")sh" +
            listen + R"sh(" "$F/wayland-test" "$F/wayland-ready" & compositor=$!
)sh" + start +
            R"sh(until [ -e "$F/ready-$ordinary" ] && [ -e "$F/x-ready" ] && [ -e "$F/wayland-ready" ]; do sleep 0.02; done
)sh" + waitNamed +
            "DISPLAY=:" + std::to_string(display) +
            R"sh( XDG_RUNTIME_DIR="$F" WAYLAND_DISPLAY=wayland-test /bin/sh "$F/launcher.sh"
state ordinary $ordinary; state instance $instance; state x-server $xserver; state compositor $compositor
)sh" + report);
    // --kill-child: whatever happens, the namespace and all in it end with unshare.
    const RunResult run =
        runToEnd({"/usr/bin/unshare", "--pid", "--fork", "--mount-proc", "--kill-child", inside}, {}, 40s);
    if (run.output.find("ordinary") == std::string::npos)
        GTEST_SKIP() << "no pid namespace here: " << run.output;
    std::vector<std::string> expected{"ordinary gone", "launcher alive", "instance alive", "x-server alive",
                                      "compositor alive"};
    for (const std::string& name : names)
        expected.push_back(name + " alive");
    for (const std::string& state : expected)
        EXPECT_NE(run.output.find(state + "\n"), std::string::npos) << state << "\n" << run.output;
}

// The session bus the walk's address names is passed over by a "*" line whatever its program is called: here two
// buses of the test's own under names of its own, one on a socket path and one on an abstract name.
TEST_F(Termination, WildcardLinePassesOverTheSessionBus) {
    if (::geteuid() != 0 || !fs::exists("/usr/bin/unshare") || !fs::exists("/usr/bin/dbus-daemon"))
        GTEST_SKIP() << "needs root, unshare and dbus-daemon";
    target();
    copyOf("/usr/bin/dbus-daemon", "bus-on-path");
    copyOf("/usr/bin/dbus-daemon", "bus-on-name");
    // An address escapes every byte but a few.
    const auto escaped = [](const std::string& text) {
        std::string out;
        for (const unsigned char c : text) {
            if (std::isalnum(c) || std::string_view("-_/.").find(static_cast<char>(c)) != std::string_view::npos) {
                out += static_cast<char>(c);
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02x", c);
                out += hex;
            }
        }
        return out;
    };
    const std::string pathAddress = "unix:path=" + escaped(folder + "/bus");
    // Abstract names are shared by the whole machine: one of the test's own folder.
    const std::string nameAddress = "unix:abstract=" + escaped(folder + "/abstract-bus");
    const std::string inside =
        script("inside.sh", R"sh(#!/bin/sh
echo inside
F=")sh" + folder + R"sh("
state() { if [ -e /proc/$2/stat ] && ! grep -q ') Z ' /proc/$2/stat; then echo "$1 alive"; else echo "$1 gone"; fi; }
"$F/bus-on-path" --session --nofork --address=')sh" +
                                pathAddress + R"sh(' --print-address=1 >"$F/path-ready" 2>/dev/null & onPath=$!
"$F/bus-on-name" --session --nofork --address=')sh" +
                                nameAddress + R"sh(' --print-address=1 >"$F/name-ready" 2>/dev/null & onName=$!
"$F/target" handle-term "$F" & ordinary=$!
until [ -s "$F/path-ready" ] && [ -s "$F/name-ready" ] && [ -e "$F/ready-$ordinary" ]; do sleep 0.02; done
DBUS_SESSION_BUS_ADDRESS='tcp:host=localhost,port=1;)sh" +
                                pathAddress + ";" + nameAddress + R"sh(' )sh" + TERMINATE_TOOL + R"sh( --walk '*'
state ordinary $ordinary; state bus-on-path $onPath; state bus-on-name $onName
)sh");
    // --kill-child: whatever happens, the namespace and all in it end with unshare.
    const RunResult run =
        runToEnd({"/usr/bin/unshare", "--pid", "--fork", "--mount-proc", "--kill-child", inside}, {}, 40s);
    if (run.output.find("inside") == std::string::npos)
        GTEST_SKIP() << "no pid namespace here: " << run.output;
    for (const char* state : {"ordinary gone", "bus-on-path alive", "bus-on-name alive"})
        EXPECT_NE(run.output.find(std::string(state) + "\n"), std::string::npos) << state << "\n" << run.output;
}

// The window manager the display names (its _NET_SUPPORTING_WM_CHECK window's owner) is passed over by a "*" line
// whatever it is called: here a real one under a name of the test's own, on an X server in the namespace.
TEST_F(Termination, WildcardLinePassesOverTheWindowManager) {
    if (::geteuid() != 0 || !fs::exists("/usr/bin/unshare") || !fs::exists("/usr/bin/openbox"))
        GTEST_SKIP() << "needs root, unshare and openbox";
    target();
    copyOf("/usr/bin/openbox", "wm-test");
    const std::string display = ":" + std::to_string(freeDisplay());
    const RemovedAtEnd serverFiles{{"/tmp/.X11-unix/X" + display.substr(1), "/tmp/.X" + display.substr(1) + "-lock"}};
    const std::string inside = script("inside.sh", R"sh(#!/bin/sh
F=")sh" + folder + R"sh("
export DISPLAY=)sh" + display + R"sh( HOME="$F" XDG_CONFIG_HOME="$F" XDG_CACHE_HOME="$F"
state() { if [ -e /proc/$2/stat ] && ! grep -q ') Z ' /proc/$2/stat; then echo "$1 alive"; else echo "$1 gone"; fi; }
/usr/bin/Xvfb $DISPLAY -nolisten tcp 2>/dev/null &
until /usr/bin/xprop -root >/dev/null 2>&1; do sleep 0.05; done
"$F/wm-test" --sm-disable 2>/dev/null & wm=$!
until /usr/bin/xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 0x; do sleep 0.05; done
"$F/target" handle-term "$F" & ordinary=$!
until [ -e "$F/ready-$ordinary" ]; do sleep 0.02; done
)sh" + TERMINATE_TOOL + R"sh( --walk '*'
state ordinary $ordinary; state wm $wm
)sh");
    // --kill-child: whatever happens, the namespace and all in it end with unshare.
    const RunResult run =
        runToEnd({"/usr/bin/unshare", "--pid", "--fork", "--mount-proc", "--kill-child", inside}, {}, 40s);
    if (run.output.find("ordinary") == std::string::npos)
        GTEST_SKIP() << "no pid namespace here: " << run.output;
    EXPECT_NE(run.output.find("ordinary gone\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("wm alive\n"), std::string::npos) << run.output;
}

class TerminationOnDisplay : public Termination {
protected:
    void SetUp() override {
        ASSERT_FALSE(xvfb->display().empty()) << "Xvfb did not start";
        ::setenv("DISPLAY", xvfb->display().c_str(), 1);
    }

    std::unique_ptr<XvfbSession> xvfb = std::make_unique<XvfbSession>();
};

class WindowClosing : public TerminationOnDisplay, public ::testing::WithParamInterface<bool> {
protected:
    bool rootHas(const std::string& property) const {
        const RunResult result = runToEnd({"/usr/bin/xprop", "-root", property}, xvfb->environment(), 10s);
        return result.output.find("0x") != std::string::npos;
    }
};

// With a window manager the window sits in a frame of the manager's; it is found there all the same.
TEST_P(WindowClosing, WindowIsClosedThroughItselfWithoutSigterm) {
    std::unique_ptr<ChildProcess> windowManager;
    if (GetParam()) {
        // Openbox runs the startup command once it manages windows.
        const std::string started = folder + "/window-manager-started";
        windowManager = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/usr/bin/openbox", "--sm-disable", "--startup", "/usr/bin/touch " + started},
            xvfb->environment());
        ASSERT_TRUE(waitUntil([&] { return fs::exists(started); }, 20s)) << windowManager->output();
    }
    const std::string path = target();
    ChildProcess child({path, "window", folder, "Close me"}, xvfb->environment());
    waitReady(child);
    if (windowManager) {
        ASSERT_TRUE(waitUntil([&] { return rootHas("_NET_CLIENT_LIST"); }, 20s));
    }

    snapshot.refresh(true);
    const auto titles = std::count_if(snapshot.rows().begin(), snapshot.rows().end(), [&](const SnapshotRow& row) {
        return row.isTitle && row.process.pid == static_cast<std::uint32_t>(child.pid());
    });
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(terminator.terminateMatching(path, false, false, false), TerminationResult::Closed);
    EXPECT_EQ(child.waitForExit(10s), 0);
    EXPECT_FALSE(gotSigterm(child));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowClosing, ::testing::Bool());

// The windows are listed once per walk: a window that appears after one walk is found by the next.
TEST_F(TerminationOnDisplay, WindowOpenedAfterAWalkIsFoundByTheNext) {
    const std::string started = folder + "/window-manager-started";
    ChildProcess windowManager({"/usr/bin/openbox", "--sm-disable", "--startup", "/usr/bin/touch " + started},
                               xvfb->environment());
    ASSERT_TRUE(waitUntil([&] { return fs::exists(started); }, 20s)) << windowManager.output();
    const std::string path = target();
    ChildProcess first({path, "window", folder, "First"}, xvfb->environment());
    waitReady(first);
    const auto clients = [&] {
        const std::string list =
            runToEnd({"/usr/bin/xprop", "-root", "_NET_CLIENT_LIST"}, xvfb->environment(), 10s).output;
        return list.find("0x") == std::string::npos ? 0 : std::count(list.begin(), list.end(), ',') + 1;
    };
    ASSERT_TRUE(waitUntil([&] { return clients() == 1; }, 20s));
    host.titlesCount = true;
    snapshot.refresh(true);

    const std::string later = copyOf(TERMINATION_TARGET, "later");
    ChildProcess second({later, "window", folder, "Second"}, xvfb->environment());
    waitReady(second);
    ASSERT_TRUE(waitUntil([&] { return clients() == 2; }, 20s));
    EXPECT_EQ(terminator.terminateMatching(later, false, false, false), TerminationResult::Closed);
    EXPECT_EQ(second.waitForExit(10s), 0);
    EXPECT_FALSE(gotSigterm(second));
    EXPECT_TRUE(first.running());
}

TEST_F(TerminationOnDisplay, TitleRowsMatchOnlyWhenTitlesCount) {
    const std::string title = "Title of " + fs::path(folder).filename().string() + " " + std::string(10240, 'x');
    const std::string path = target();
    ChildProcess child({path, "window", folder, title}, xvfb->environment());
    waitReady(child);
    const std::string pattern = title.substr(0, 30) + "*";
    EXPECT_EQ(terminator.terminateMatching(pattern, false, false, false), TerminationResult::NothingMatched);
    EXPECT_TRUE(child.running());

    host.titlesCount = true;
    snapshot.refresh(true);
    const auto row = std::find_if(snapshot.rows().begin(), snapshot.rows().end(), [&](const SnapshotRow& r) {
        return r.isTitle && r.process.pid == std::uint32_t(child.pid());
    });
    ASSERT_NE(row, snapshot.rows().end());
    EXPECT_EQ(row->matchText, title.substr(0, 109));
    EXPECT_EQ(terminator.terminateMatching(pattern, false, false, false), TerminationResult::Closed);
    EXPECT_EQ(child.waitForExit(10s), 0);
}

TEST_F(TerminationOnDisplay, ServerGoneMidWalkFallsBackToSigterm) {
    const std::string sleeper = copyOf("/bin/sleep", "sleeper");
    ChildProcess child({sleeper, "1000"});
    waitListed(sleeper, child);
    host.titlesCount = true;
    snapshot.refresh(true);
    xvfb.reset();
    EXPECT_EQ(terminator.terminateMatching(sleeper, false, false, false), TerminationResult::Closed);
    EXPECT_EQ(child.waitForExit(10s), 128 + SIGTERM);
}

// Listed (we may read it) but not ours to signal: root without the right to kill, the target another user's.
TEST_F(Termination, OtherUsersProcessIsNotAccessible) {
    if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "needs root and setpriv";
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const std::string sleeper = copyOf("/bin/sleep", "other-user");
    ChildProcess child({"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", sleeper, "1000"});
    waitListed(sleeper, child);

    const RunResult run =
        runToEnd({"/usr/bin/setpriv", "--bounding-set=-kill", "--inh-caps=-kill", TERMINATE_TOOL, sleeper});
    if (run.output.find("result") == std::string::npos)
        GTEST_SKIP() << "cannot drop the right to kill here: " << run.output;
    EXPECT_NE(run.output.find("by-pid 4\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("message Error: could not terminate '" + sleeper + "' (pid #" +
                              std::to_string(child.pid()) + ").\nresult 0\n"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(child.running());
}

} // namespace
