#include "child_process.h"
#include "desktop_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using namespace swivelton::testing;
using namespace std::chrono_literals;

namespace {

// The real program on a desktop with a tray, toggling a program of the test's own: a copy of sleep under a name
// that nothing else has.
class TraySystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.ready()) << "no X server or tray";
        target = desktop.home() + "/swivelton-tray-target";
        std::filesystem::copy_file("/bin/sleep", target);
        std::filesystem::permissions(target, std::filesystem::perms::owner_all);
        // A settings key that exists already: no first-run welcome.
        std::filesystem::create_directories(desktop.home() + "/.config/swivelton");
        std::ofstream(desktop.home() + "/.config/swivelton/registry.reg")
            << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n";
    }

    void TearDown() override {
        for (pid_t pid : processesRunning(target))
            ::kill(pid, SIGKILL);
    }

    std::string writeConfiguration(const std::string& startupOptions) {
        const std::string path = desktop.home() + "/toggle.tni";
        std::ofstream(path) << "[Startup_Options]\nStart_with_windows=0\nHide_Splashscreen=1\n"
                            << startupOptions << "[Configuration]\nMessage_Delay=1\n"
                            << "[Run_Programs]\n0=1 " << target << " {arg 600}\n"
                            << "[Terminate_Processes]\n0=1 " << target << "\n";
        return path;
    }

    bool click(const std::string& window, int count) {
        return desktop.xdotool({"mousemove", "--window", window, "6", "6", "click", "--repeat", std::to_string(count),
                                "--delay", "60", "1"});
    }

    DesktopSession desktop;
    std::string target;
};

TEST_F(TraySystemTest, DoubleClicksToggleAndTheMenuShutsDown) {
    const std::string config = writeConfiguration("Start_State=1\n");
    const std::string trace = desktop.home() + "/status.trace";
    std::vector<std::string> environment = desktop.environment();
    environment.push_back("SWIVELTON_STATUS_TRACE=" + trace);
    ChildProcess swivelton({SWIVELTON_BINARY, config}, environment, desktop.home());
    std::optional<std::string> icon;
    ASSERT_TRUE(waitUntil([&] { return (icon = desktop.trayIconOf(swivelton.pid())).has_value(); }, 30s))
        << swivelton.output();

    const auto doubleClickWalks = [&] {
        return doubleClickUntilAWalkStarts(desktop.display(), trace, [&] { return click(*icon, 2); });
    };
    ASSERT_TRUE(doubleClickWalks()) << swivelton.output();
    ASSERT_TRUE(waitUntil([&] { return processesRunning(target).size() == 1; }, 20s)) << swivelton.output();

    ASSERT_TRUE(doubleClickWalks()) << swivelton.output();
    ASSERT_TRUE(waitUntil([&] { return processesRunning(target).empty(); }, 30s)) << readFile(trace);

    // One click opens the tray menu (after the double-click interval); "&Shutdown Swivelton" ends the program. A
    // click within the interval of the double-click's first click is part of it and opens nothing: clicked again
    // later, never twice within an interval.
    const auto menuShown = [&] {
        const RunResult found =
            runToEnd({"/usr/bin/xdotool", "search", "--onlyvisible", "--pid", std::to_string(swivelton.pid())},
                     {"DISPLAY=" + desktop.display()}, 10s);
        return std::count(found.output.begin(), found.output.end(), '\n') > 1;
    };
    ASSERT_TRUE(waitUntil([&] { return click(*icon, 1) && waitUntil(menuShown, 3s); }, 30s));
    ASSERT_TRUE(waitUntil(
        [&] {
            desktop.xdotool({"key", "s"});
            return !swivelton.running();
        },
        20s));
    EXPECT_EQ(swivelton.waitForExit(10s), 0);
    EXPECT_NE(readFile(desktop.home() + "/.config/swivelton/registry.reg").find("\"LastFile\"=\"" + config + "\""),
              std::string::npos);
}

TEST_F(TraySystemTest, TheIconComesBackWhenTheTrayDoes) {
    const std::string config = writeConfiguration("Start_State=1\n");
    ChildProcess swivelton({SWIVELTON_BINARY, config}, desktop.environment(), desktop.home());
    ASSERT_TRUE(waitUntil([&] { return desktop.trayIconOf(swivelton.pid()).has_value(); }, 30s)) << swivelton.output();
    ASSERT_TRUE(desktop.restartTray());
    std::optional<std::string> icon;
    ASSERT_TRUE(waitUntil([&] { return (icon = desktop.trayIconOf(swivelton.pid())).has_value(); }, 30s))
        << swivelton.output();
    ASSERT_TRUE(click(*icon, 2));
    EXPECT_TRUE(waitUntil([&] { return processesRunning(target).size() == 1; }, 20s)) << swivelton.output();
}

// Also without any display or tray: the walk does not depend on them.
TEST_F(TraySystemTest, ActivationOnLaunchRunsTheListAndQuitsWithoutATray) {
    const std::string config = writeConfiguration("Start_State=1\nActivate_onLaunch=1\nQuit_after_activate=1\n");
    ChildProcess swivelton({SWIVELTON_BINARY, config},
                           {"QT_QPA_PLATFORM=offscreen", "DISPLAY=", "HOME=" + desktop.home(),
                            "XDG_CONFIG_HOME=" + desktop.home() + "/.config"},
                           desktop.home());
    EXPECT_EQ(swivelton.waitForExit(30s), 0) << swivelton.output();
    EXPECT_EQ(processesRunning(target).size(), 1u);
}

// A termination signal during a walk abandons the wait: nothing more is signalled, the settings are saved and the
// program ends with 0 long before the walk would have forced the process.
TEST_F(TraySystemTest, ASignalDuringAWalkEndsTheProgramInOrder) {
    const std::string stubborn = desktop.home() + "/swivelton-stubborn-target";
    std::filesystem::copy_file(TERMINATION_TARGET, stubborn);
    std::filesystem::create_directory(desktop.home() + "/marks");
    ChildProcess victim({stubborn, "ignore-term", desktop.home() + "/marks"});
    ASSERT_TRUE(waitUntil([&] { return !std::filesystem::is_empty(desktop.home() + "/marks"); }, 20s));

    const std::string config = desktop.home() + "/stop.tni";
    std::ofstream(config) << "[Startup_Options]\nStart_with_windows=0\nHide_Splashscreen=1\nStart_State=0\n"
                          << "Activate_onLaunch=1\n[Configuration]\nMessage_Delay=1\n"
                          << "[Terminate_Processes]\n0=1 " << stubborn << "\n";
    ChildProcess swivelton({SWIVELTON_BINARY, config}, desktop.environment(), desktop.home());
    ASSERT_TRUE(waitUntil(
        [&] {
            return desktop.xdotool({"search", "--onlyvisible", "--name", "^Swivelton: Terminating Processes$"});
        },
        30s))
        << swivelton.output();
    swivelton.signal(SIGTERM);
    EXPECT_EQ(swivelton.waitForExit(10s), 0) << swivelton.output();
    EXPECT_TRUE(victim.running());
    EXPECT_NE(readFile(desktop.home() + "/.config/swivelton/registry.reg").find("\"LastFile\"=\"" + config + "\""),
              std::string::npos);
}

// Processes whose environment carries the entry: a program's descendants keep it even once a daemon has left the
// process tree.
std::vector<pid_t> processesCarrying(const std::string& entry) {
    std::vector<pid_t> found;
    for (const auto& process : std::filesystem::directory_iterator("/proc")) {
        const std::string name = process.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string environment = readFile(process.path().string() + "/environ");
        if (environment.find(std::string(1, '\0') + entry + '\0') != std::string::npos ||
            environment.starts_with(entry + '\0'))
            found.push_back(std::stoi(name));
    }
    return found;
}

// With a display but no session bus named, the program makes no bus of its own (libdbus and GIO would start
// dbus-launch and a dbus-daemon that outlive it): not at start, not for a walk's notification, which the tray shows
// itself.
TEST_F(TraySystemTest, WithoutASessionBusNoneIsStarted) {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string runtime = desktop.home() + "/runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const std::string marker = "SWIVELTON_TEST_MARK=" + desktop.home();
    // Unset, not the test desktops' "disabled:".
    std::vector<std::string> environment = desktop.environment();
    std::erase_if(environment, [](const std::string& entry) { return entry.starts_with("DBUS_SESSION_BUS_ADDRESS="); });
    environment.insert(environment.end(), {"XDG_RUNTIME_DIR=" + runtime, marker});
    const std::string missing = desktop.home() + "/swivelton-nobus-missing";
    const std::string config = desktop.home() + "/nobus.tni";
    std::ofstream(config) << "[Startup_Options]\nStart_with_windows=0\nHide_Splashscreen=1\nStart_State=1\n"
                          << "[Configuration]\nMessage_Delay=1\n[Run_Programs]\n0=1 " << missing << "\n";
    ChildProcess swivelton({SWIVELTON_BINARY, config}, environment, desktop.home());
    const auto strays = [&] {
        std::vector<pid_t> others = processesCarrying(marker);
        std::erase(others, swivelton.pid());
        return others;
    };
    struct KillStrays {
        std::function<std::vector<pid_t>()> find;
        ~KillStrays() {
            for (pid_t pid : find())
                ::kill(pid, SIGKILL);
        }
    } killStrays{strays};

    std::optional<std::string> icon;
    ASSERT_TRUE(waitUntil([&] { return (icon = desktop.trayIconOf(swivelton.pid())).has_value(); }, 30s))
        << swivelton.output();
    EXPECT_EQ(strays(), std::vector<pid_t>{});

    // The walk's notification is the tray's own message, a window beside the icon.
    const auto windowCount = [&] {
        const RunResult found =
            runToEnd({"/usr/bin/xdotool", "search", "--onlyvisible", "--pid", std::to_string(swivelton.pid())},
                     {"DISPLAY=" + desktop.display()}, 10s);
        return std::count(found.output.begin(), found.output.end(), '\n');
    };
    ASSERT_TRUE(click(*icon, 2));
    EXPECT_TRUE(waitUntil([&] { return swivelton.output().find("cannot be found") != std::string::npos; }, 30s))
        << swivelton.output();
    EXPECT_TRUE(waitUntil(
        [&] {
            return !desktop.xdotool({"search", "--onlyvisible", "--name", "^Swivelton: Terminating Processes$"});
        },
        30s));
    EXPECT_TRUE(waitUntil([&] { return windowCount() > 1; }, 30s)) << swivelton.output();
    EXPECT_EQ(strays(), std::vector<pid_t>{}) << swivelton.output();
}

} // namespace
