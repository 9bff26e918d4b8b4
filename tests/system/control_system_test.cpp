#include "child_process.h"
#include "desktop_session.h"
#include "session_bus.h"
#include "xvfb_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>

using namespace swivelton::testing;
using namespace std::chrono_literals;

namespace {

const std::string ObjectPath = "/org/swivelton/Swivelton";
const std::string Interface = "org.swivelton.Swivelton1";

// The name a configuration's instance owns, worked out here as a script would.
std::string busNameOf(const std::string& file) {
    const RunResult hash = runToEnd({"/bin/sh", "-c", "printf %s \"$1\" | sha256sum", "sh", file});
    return "org.swivelton.Swivelton.c" + hash.output.substr(0, 16);
}

// A configuration with the given state at start (0: On, 1: Off) and lists.
void writeConfig(const std::string& path, int startState, const std::string& run, const std::string& terminate) {
    std::ofstream(path) << "[Startup_Options]\nStart_with_windows=0\nHide_Splashscreen=1\nStart_State=" << startState
                        << "\n[Configuration]\nMessage_Delay=1\n[Run_Programs]\n"
                        << run << "[Terminate_Processes]\n"
                        << terminate;
}

// Running instances on a desktop of the test's own and a session bus of its own, driven as scripts and desktop
// settings drive them: with gdbus and the command line.
class ControlSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.ready()) << "no X server or tray";
        ASSERT_FALSE(bus.address().empty()) << "no session bus";
        writeSettings(desktop.home());
        trace = desktop.home() + "/status.trace";
    }

    std::vector<std::string> environment() const {
        std::vector<std::string> environment = mergedEnvironment(desktop.environment(), bus.environment());
        environment.push_back("SWIVELTON_STATUS_TRACE=" + trace);
        return environment;
    }

    // An instance on file, once it is on the bus under its name.
    std::unique_ptr<ChildProcess> startInstance(const std::string& file) {
        auto instance = std::make_unique<ChildProcess>(std::vector<std::string>{SWIVELTON_BINARY, file}, environment(),
                                                       desktop.home());
        EXPECT_TRUE(waitUntil([&] { return bus.hasOwner(busNameOf(file)); }, 30s)) << instance->output();
        return instance;
    }

    RunResult swivelton(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{SWIVELTON_BINARY};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return runToEnd(argv, environment(), 60s);
    }

    // A method of the instance's interface, with gdbus; its exit code and what it printed (an error's name among it).
    RunResult call(const std::string& name, const std::string& method) {
        return runToEnd({"/usr/bin/gdbus", "call", "--address", bus.address(), "--dest", name, "--object-path",
                         ObjectPath, "--method", Interface + "." + method},
                        bus.environment(), 20s);
    }

    std::string property(const std::string& name, const std::string& property) {
        return bus
            .gdbus({"call", "--dest", name, "--object-path", ObjectPath, "--method",
                    "org.freedesktop.DBus.Properties.Get", Interface, property})
            .value_or("");
    }

    // How many connections own or wait for a name.
    std::size_t queuedOwners(const std::string& name) {
        const std::string owners =
            bus.gdbus({"call", "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus", "--method",
                       "org.freedesktop.DBus.ListQueuedOwners", name})
                .value_or("");
        return static_cast<std::size_t>(std::count(owners.begin(), owners.end(), ':'));
    }

    bool idle(const std::string& name) { return property(name, "Walking") == "(<false>,)\n"; }

    std::string ownerOf(const std::string& name) {
        return bus
            .gdbus({"call", "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus", "--method",
                    "org.freedesktop.DBus.GetNameOwner", name})
            .value_or("none");
    }

    DesktopSession desktop;
    SessionBus bus;
    std::string trace;
};

// Two instances on two files own one name each and answer for their own file; the first also owns the general
// name, which the other takes over when it quits. Toggle twice toggles twice, and the command line reads the state.
// A second instance on a file waits for the file's name until the first quits.
TEST_F(ControlSystemTest, InstancesAreFoundByTheirFilesAndToggleOnEachCall) {
    const std::string absent = desktop.home() + "/swivelton-control-absent";
    const std::string first = desktop.home() + "/first.tni";
    const std::string second = desktop.home() + "/second.tni";
    writeConfig(first, 0, "0=1 /bin/true\n", "0=1 " + absent + "\n");
    writeConfig(second, 0, "0=1 /bin/true\n", "0=1 " + absent + "\n");
    const auto firstInstance = startInstance(first);
    const auto secondInstance = startInstance(second);
    const std::string firstName = busNameOf(first);
    const std::string secondName = busNameOf(second);

    EXPECT_EQ(property(firstName, "ConfigurationFile"), "(<'" + first + "'>,)\n");
    EXPECT_EQ(property(secondName, "ConfigurationFile"), "(<'" + second + "'>,)\n");
    EXPECT_NE(ownerOf(firstName), ownerOf(secondName));
    EXPECT_EQ(ownerOf("org.swivelton.Swivelton"), ownerOf(firstName));

    for (const std::string expected : {"off", "on"}) {
        ASSERT_TRUE(waitUntil([&] { return idle(firstName); }, 20s));
        const RunResult toggled = call(firstName, "Toggle");
        ASSERT_EQ(toggled.exitCode, 0) << toggled.output;
        ASSERT_TRUE(waitUntil([&] { return property(firstName, "State") == "(<'" + expected + "'>,)\n"; }, 30s))
            << firstInstance->output();
    }
    ASSERT_TRUE(waitUntil([&] { return idle(firstName); }, 20s));
    EXPECT_EQ(call(firstName, "Toggle").exitCode, 0);
    // Found as the instance finds files: here without its extension.
    const RunResult secondState = swivelton({"--state", desktop.home() + "/second"});
    EXPECT_EQ(secondState.exitCode, 0);
    EXPECT_EQ(secondState.output, "on\n");
    ASSERT_TRUE(waitUntil([&] { return idle(firstName); }, 20s));
    EXPECT_EQ(swivelton({"--state", first}).output, "off\n");

    // A second instance on the first file works, but the first keeps the file's name; the second waits for it.
    ChildProcess duplicate({SWIVELTON_BINARY, first}, environment(), desktop.home());
    ASSERT_TRUE(waitUntil([&] { return queuedOwners(firstName) == 2; }, 30s)) << duplicate.output();
    const std::string firstOwner = ownerOf(firstName);

    // The names follow the instances.
    EXPECT_EQ(swivelton({"--quit", first}).exitCode, 0);
    EXPECT_EQ(firstInstance->waitForExit(20s), 0) << firstInstance->output();
    ASSERT_TRUE(waitUntil([&] { return ownerOf("org.swivelton.Swivelton") == ownerOf(secondName); }, 20s));
    ASSERT_TRUE(waitUntil([&] { return ownerOf(firstName) != firstOwner; }, 20s));
    EXPECT_EQ(swivelton({"--state", first}).output, "on\n");
    EXPECT_EQ(swivelton({"--quit", first}).exitCode, 0);
    EXPECT_EQ(duplicate.waitForExit(20s), 0) << duplicate.output();
    const RunResult gone = swivelton({"--toggle", first});
    EXPECT_EQ(gone.exitCode, 3);
    EXPECT_NE(gone.output.find("swivelton: no running instance for " + first), std::string::npos) << gone.output;
    EXPECT_EQ(swivelton({"--state"}).output, "on\n");
}

// During a long walk (a program that ignores SIGTERM is waited for) every other walk is refused with Busy, and
// --wait keeps waiting; Stop ends the walk and --wait returns with 1, the walk having been stopped.
TEST_F(ControlSystemTest, AWalkRefusesOthersAndWaitReturnsWhenItEnds) {
    const std::string stubborn = copyOf(TERMINATION_TARGET, desktop.home() + "/swivelton-control-stubborn");
    std::filesystem::create_directory(desktop.home() + "/marks");
    ChildProcess victim({stubborn, "ignore-term", desktop.home() + "/marks"});
    ASSERT_TRUE(waitUntil([&] { return !std::filesystem::is_empty(desktop.home() + "/marks"); }, 20s));
    const std::string config = desktop.home() + "/long.tni";
    writeConfig(config, 0, "0=1 /bin/true\n", "0=1 " + stubborn + "\n");
    const auto instance = startInstance(config);
    const std::string name = busNameOf(config);

    ChildProcess waiting({SWIVELTON_BINARY, "--off", "--wait", config}, environment());
    // Two seconds into the wait for the program to close.
    ASSERT_TRUE(waitUntil([&] { return readFile(trace).find("to close: 13 s") != std::string::npos; }, 30s))
        << readFile(trace) << waiting.output();
    EXPECT_TRUE(waiting.running());
    EXPECT_EQ(property(name, "Walking"), "(<true>,)\n");
    for (const std::string method : {"On", "Off", "Toggle"}) {
        const RunResult refused = call(name, method);
        EXPECT_NE(refused.exitCode, 0);
        EXPECT_NE(refused.output.find("org.swivelton.Swivelton1.Error.Busy"), std::string::npos) << refused.output;
    }
    EXPECT_EQ(swivelton({"--on", config}).exitCode, 1);
    EXPECT_TRUE(waiting.running());

    EXPECT_EQ(call(name, "Stop").exitCode, 0);
    EXPECT_EQ(waiting.waitForExit(20s), 1) << waiting.output();
    EXPECT_TRUE(idle(name));
    EXPECT_TRUE(victim.running());
    EXPECT_EQ(property(name, "State"), "(<'on'>,)\n");

    // A termination signal to a waiting command stops the walk it asked for, and the command still waits for its end.
    ChildProcess interrupted({SWIVELTON_BINARY, "--off", "--wait", config}, environment());
    ASSERT_TRUE(waitUntil([&] { return property(name, "Walking") == "(<true>,)\n"; }, 30s)) << interrupted.output();
    ASSERT_TRUE(waitUntil([&] { return catchesSignal(interrupted.pid(), SIGTERM); }, 20s));
    interrupted.signal(SIGTERM);
    EXPECT_EQ(interrupted.waitForExit(20s), 1) << interrupted.output();
    EXPECT_TRUE(idle(name));
    EXPECT_TRUE(victim.running());
    EXPECT_EQ(property(name, "State"), "(<'on'>,)\n");
}

// The methods take no arguments: a call with one is refused and starts nothing. A configuration whose path is not
// UTF-8 is named as text (U+FFFD for the other bytes) and exactly as bytes.
TEST_F(ControlSystemTest, CallsWithArgumentsAreRefusedAndTheFileIsGivenAsBytes) {
    const std::string config = desktop.home() + "/caf\xe9.tni";
    writeConfig(config, 0, "0=1 /bin/true\n", "0=1 " + desktop.home() + "/swivelton-control-none\n");
    const auto instance = startInstance(config);
    const std::string name = busNameOf(config);
    for (const std::string method : {"On", "Off", "Toggle", "Stop", "Quit", "ShowOptions"}) {
        const RunResult refused = runToEnd({"/usr/bin/gdbus", "call", "--address", bus.address(), "--dest", name,
                                            "--object-path", ObjectPath, "--method", Interface + "." + method, "x"},
                                           bus.environment(), 20s);
        EXPECT_NE(refused.exitCode, 0) << method;
        EXPECT_NE(refused.output.find("org.freedesktop.DBus.Error.InvalidArgs"), std::string::npos) << refused.output;
    }
    EXPECT_TRUE(idle(name));
    EXPECT_EQ(property(name, "State"), "(<'on'>,)\n");
    EXPECT_TRUE(instance->running());

    EXPECT_NE(property(name, "ConfigurationFile").find("caf\xef\xbf\xbd.tni"), std::string::npos);
    // gdbus shows a byte string ending in a NUL as b'...', other bytes in octal.
    EXPECT_EQ(property(name, "ConfigurationFileBytes"), "(<b'" + desktop.home() + "/caf\\351.tni'>,)\n");
    // On accepted: its number comes back.
    EXPECT_NE(call(name, "On").output.find("(uint32 "), std::string::npos);
}

// WalkFinished carries the program of a Run line that could not start, and --wait reports it and returns 1.
TEST_F(ControlSystemTest, WalkFinishedNamesTheProgramThatCouldNotStart) {
    const std::string missing = desktop.home() + "/swivelton-control-missing";
    const std::string config = desktop.home() + "/run.tni";
    writeConfig(config, 1, "0=1 /bin/true\n1=1 " + missing + "\n", "0=1 " + missing + "-too\n");
    const auto instance = startInstance(config);
    ChildProcess monitor({"/usr/bin/gdbus", "monitor", "--address", bus.address(), "--dest", busNameOf(config)},
                         bus.environment());
    ASSERT_TRUE(waitUntil([&] { return monitor.output().find("is owned by") != std::string::npos; }, 20s))
        << monitor.output();

    const RunResult on = swivelton({"--on", "--wait", config});
    EXPECT_EQ(on.exitCode, 1);
    EXPECT_NE(on.output.find("swivelton: could not start " + missing + "\n"), std::string::npos) << on.output;
    const std::string signal = Interface + ".WalkFinished ('on', true, ['" + missing + "'], uint32 ";
    EXPECT_TRUE(waitUntil([&] { return monitor.output().find(signal) != std::string::npos; }, 20s)) << monitor.output();
}

// --during through a running instance: a signal to it goes on to the command, which ends by it; On still runs,
// and the exit status is the command's.
TEST_F(ControlSystemTest, ASignalToDuringReachesTheCommandAndOnStillRuns) {
    const std::string started = desktop.home() + "/on-ran";
    const std::string marker = copyOf("/usr/bin/touch", desktop.home() + "/swivelton-control-touch");
    const std::string command = copyOf(TERMINATION_TARGET, desktop.home() + "/swivelton-control-game");
    const std::string config = desktop.home() + "/game.tni";
    writeConfig(config, 0, "0=1 " + marker + " {arg " + started + "}\n",
                "0=1 " + desktop.home() + "/swivelton-control-absent\n");
    const auto instance = startInstance(config);
    const std::string folder = desktop.home() + "/game-marks";
    std::filesystem::create_directory(folder);

    ChildProcess during({SWIVELTON_BINARY, "--during", config, "--", command, "handle-term", folder}, environment());
    ASSERT_TRUE(waitUntil([&] { return !std::filesystem::is_empty(folder); }, 30s)) << during.output();
    EXPECT_EQ(property(busNameOf(config), "State"), "(<'off'>,)\n");
    EXPECT_FALSE(std::filesystem::exists(started));
    during.signal(SIGTERM);
    // termination_target ends with 3 on SIGTERM.
    EXPECT_EQ(during.waitForExit(30s), 3) << during.output();
    bool signalled = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        signalled = signalled || entry.path().filename().string().starts_with("term-");
    EXPECT_TRUE(signalled);
    EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(started); }, 20s));
    EXPECT_EQ(property(busNameOf(config), "State"), "(<'on'>,)\n");
}

// With no instance on the file: a desktop with no tray and a bus with no tray host, then no desktop at all.
class ControlWithoutInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(xvfb.display().empty()) << "no X server";
        ASSERT_FALSE(bus.address().empty()) << "no session bus";
        home = makeTemporaryFolder("swivelton-control");
        writeSettings(home);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }

    std::vector<std::string> environment(bool display) const {
        std::vector<std::string> environment = mergedEnvironment(xvfb.environment(), bus.environment());
        environment.insert(environment.end(), {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                                               "SWIVELTON_STATUS_TRACE=" + home + "/status.trace"});
        if (!display)
            environment = mergedEnvironment(environment, {"DISPLAY=", "QT_QPA_PLATFORM="});
        return environment;
    }

    RunResult swivelton(const std::vector<std::string>& arguments, bool display = true) const {
        std::vector<std::string> argv{SWIVELTON_BINARY};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return runToEnd(argv, environment(display), 60s);
    }

    XvfbSession xvfb;
    SessionBus bus;
    std::string home;
};

// --off walks here and exits 0 once the processes are closed, on a desktop without a tray and without any desktop;
// the commands that need an instance say there is none.
TEST_F(ControlWithoutInstanceTest, OffWalksHereWithoutATrayAndWithoutADisplay) {
    const std::string target = copyOf(TERMINATION_TARGET, home + "/swivelton-control-here");
    const std::string config = home + "/here.tni";
    writeConfig(config, 0, "", "0=1 " + target + "\n");
    const std::string folder = home + "/marks";
    std::filesystem::create_directory(folder);

    for (const bool display : {true, false}) {
        ChildProcess victim({target, "handle-term", folder});
        ASSERT_TRUE(
            waitUntil([&] { return std::filesystem::exists(folder + "/ready-" + std::to_string(victim.pid())); }, 20s));
        const RunResult off = swivelton({config, "--off"}, display);
        EXPECT_EQ(off.exitCode, 0) << off.output;
        EXPECT_TRUE(std::filesystem::exists(folder + "/term-" + std::to_string(victim.pid()))) << off.output;
        EXPECT_NE(readFile(home + "/status.trace").find("status Terminating " + target), std::string::npos);
        // Without a window the walk reports on standard error.
        EXPECT_EQ(off.output.find("swivelton: Terminating " + target) != std::string::npos, !display) << off.output;
    }

    const RunResult toggle = swivelton({"--toggle", config});
    EXPECT_EQ(toggle.exitCode, 3);
    EXPECT_NE(toggle.output.find("swivelton: no running instance for " + config), std::string::npos) << toggle.output;
    EXPECT_EQ(swivelton({"--state"}).exitCode, 3);
    EXPECT_EQ(swivelton({"--on", home + "/absent.tni"}).exitCode, 2);
    // Nothing to start: the walk had nothing to do.
    EXPECT_EQ(swivelton({"--on", config}, false).exitCode, 1);
}

// --during with no instance: Off here, then the command (its arguments exactly as given), then On here; the
// command starts after Off has ended and On after it has exited, and its exit status is the program's.
TEST_F(ControlWithoutInstanceTest, DuringRunsTheCommandBetweenTheWalks) {
    const std::string target = copyOf(TERMINATION_TARGET, home + "/swivelton-control-background");
    const std::string marker = copyOf("/bin/sh", home + "/swivelton-control-marker");
    const std::string config = home + "/game.tni";
    writeConfig(config, 0, "0=1 " + marker + " {arg -c \"date +%s%N > " + home + "/on.time\"}\n",
                "0=1 " + target + "\n");
    const std::string folder = home + "/marks";
    std::filesystem::create_directory(folder);
    ChildProcess victim({target, "handle-term", folder});
    const std::string ended = folder + "/term-" + std::to_string(victim.pid());
    ASSERT_TRUE(
        waitUntil([&] { return std::filesystem::exists(folder + "/ready-" + std::to_string(victim.pid())); }, 20s));

    // What the command finds when it starts, its arguments, and when it ends.
    const std::string script = "test -e \"$1\" && echo off-done > \"$2/command\"; shift 2;"
                               "printf '[%s]' \"$@\" >> \"" +
                               home + "/command\"; date +%s%N > \"" + home + "/command.time\"; ulimit -Sn > \"" + home +
                               "/command.limit\"; exit 7";
    // Started with a low limit of open files, which the program raises for itself but not for the command.
    const RunResult during =
        runToEnd({"/bin/sh", "-c", "ulimit -Sn 700 && exec \"$@\"", "sh", SWIVELTON_BINARY, "--during", config, "--",
                  "/bin/sh", "-c", script, "sh", ended, home, "a b", "", "--wait", "*"},
                 environment(true), 60s);
    EXPECT_EQ(during.exitCode, 7) << during.output;
    EXPECT_EQ(readFile(home + "/command"), "off-done\n[a b][][--wait][*]");
    EXPECT_EQ(readFile(home + "/command.limit"), "700\n");
    const std::string commandEnd = readFile(home + "/command.time");
    const std::string onStart = readFile(home + "/on.time");
    ASSERT_FALSE(commandEnd.empty());
    ASSERT_FALSE(onStart.empty()) << during.output;
    EXPECT_LT(std::stoll(commandEnd), std::stoll(onStart));
}

} // namespace

namespace {

// An instance that tells the end of the walk before only after it has accepted a new one: a command waits for the
// end of its own walk, known by the number the acceptance gave it.
class LateEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(bus.address().empty()) << "no session bus";
        home = makeTemporaryFolder("swivelton-late-end");
        config = home + "/late.tni";
        writeConfig(config, 0, "", "");
        log = home + "/walks.log";
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }

    std::unique_ptr<ChildProcess> startInstance(const std::string& name) {
        auto instance =
            std::make_unique<ChildProcess>(std::vector<std::string>{LATE_END_INSTANCE, name, log}, bus.environment());
        EXPECT_TRUE(waitUntil([&] { return bus.hasOwner(name); }, 20s)) << instance->output();
        return instance;
    }

    std::vector<std::string> environment() const {
        return mergedEnvironment(bus.environment(), {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                                                     "XDG_STATE_HOME=" + home + "/.state", "DISPLAY="});
    }

    SessionBus bus;
    std::string home;
    std::string config;
    std::string log;
};

} // namespace

// --wait returns with its own walk's end (uncompleted: 1), not with the one before (completed), told after it.
TEST_F(LateEndTest, WaitReturnsWithItsOwnWalk) {
    const auto instance = startInstance("org.swivelton.Swivelton");
    const RunResult off = runToEnd({SWIVELTON_BINARY, "--off", "--wait"}, environment(), 30s);
    EXPECT_EQ(off.exitCode, 1) << off.output;
    EXPECT_EQ(readFile(log), "end 7\n");
}

// --during runs its command only after its own Off walk has ended, and waits for its own On.
TEST_F(LateEndTest, DuringRunsTheCommandAfterItsOwnOff) {
    const auto instance = startInstance(busNameOf(config));
    const RunResult during =
        runToEnd({SWIVELTON_BINARY, "--during", config, "--", "/bin/sh", "-c", "echo command >>\"$0\"", log},
                 environment(), 30s);
    EXPECT_EQ(during.exitCode, 0) << during.output;
    EXPECT_EQ(readFile(log), "end 7\ncommand\nend 9\n");
}

// A configuration that cannot be found is a usage error that names it, a name too long to read shortened in the
// middle.
TEST_F(LateEndTest, AMissingConfigurationIsNamedShortly) {
    const std::string name = home + "/" + std::string(100000, 'n') + "-end";
    const RunResult state = runToEnd({SWIVELTON_BINARY, "--state", name}, environment(), 30s);
    EXPECT_EQ(state.exitCode, 2);
    EXPECT_LT(state.output.size(), 300u) << state.output.size();
    EXPECT_NE(state.output.find("configuration not found: "), std::string::npos) << state.output;
    EXPECT_NE(state.output.find("nnn-end\n"), std::string::npos) << state.output;
}
