#include "child_process.h"
#include "desktop_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

using namespace swivelton::testing;
using namespace std::chrono_literals;

namespace {

const std::string BrowseKillTitle =
    R"(^Processes Currently Running - Check the ones to terminate and then hit the "Kill" button$)";

// BrowseKill on a desktop of the test's own. Two programs of the test's own run: the target, which the Terminate
// list names exactly, and a bystander no list names. Unspecified programs are not marked by default, so only the
// target may end, whatever else runs on the machine.
class BrowseKillSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.ready()) << "no X server or tray";
        for (std::string* program : {&target, &bystander}) {
            std::filesystem::copy_file("/bin/sleep", *program);
            std::filesystem::permissions(*program, std::filesystem::perms::owner_all);
        }
        std::filesystem::create_directories(desktop.home() + "/.config/swivelton");
        std::ofstream(desktop.home() + "/.config/swivelton/registry.reg")
            << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n";
        targetProcess = std::make_unique<ChildProcess>(std::vector<std::string>{target, "600"});
        bystanderProcess = std::make_unique<ChildProcess>(std::vector<std::string>{bystander, "600"});
        ASSERT_TRUE(waitUntil(
            [&] { return processesRunning(target).size() == 1 && processesRunning(bystander).size() == 1; }, 20s));
    }

    std::string writeConfiguration(const std::string& startupOptions) const {
        const std::string path = desktop.home() + "/browse.tni";
        std::ofstream(path) << "[Startup_Options]\nStart_with_windows=0\nHide_Splashscreen=1\n"
                            << startupOptions << "[Configuration]\nMessage_Delay=1\nBrowseKill_DefaultChecks=0\n"
                            << "[Terminate_Processes]\n0=1 " << target << "\n";
        return path;
    }

    bool browseKillShown() const { return desktop.xdotool({"search", "--onlyvisible", "--name", BrowseKillTitle}); }

    DesktopSession desktop;
    std::string target = desktop.home() + "/swivelton-browse-target";
    std::string bystander = desktop.home() + "/swivelton-browse-bystander";
    std::unique_ptr<ChildProcess> targetProcess;
    std::unique_ptr<ChildProcess> bystanderProcess;
};

TEST_F(BrowseKillSystemTest, TheTrayMenuOpensItAndKillAllCheckedEndsOnlyTheChecked) {
    ChildProcess swivelton({SWIVELTON_BINARY, writeConfiguration("")}, desktop.environment(), desktop.home());
    std::optional<std::string> icon;
    ASSERT_TRUE(waitUntil([&] { return (icon = desktop.trayIconOf(swivelton.pid())).has_value(); }, 30s))
        << swivelton.output();
    // One click opens the tray menu after the double-click interval; "&BrowseKill" opens the window.
    ASSERT_TRUE(desktop.xdotool({"mousemove", "--window", *icon, "6", "6", "click", "1"}));
    ASSERT_TRUE(waitUntil(
        [&] {
            desktop.xdotool({"key", "b"});
            return browseKillShown();
        },
        30s))
        << swivelton.output();

    // "&Kill All Checked" is the window's default button.
    ASSERT_TRUE(desktop.xdotool({"search", "--onlyvisible", "--name", BrowseKillTitle, "windowactivate", "--sync"}));
    ASSERT_TRUE(desktop.xdotool({"key", "Return"}));
    EXPECT_TRUE(waitUntil([&] { return processesRunning(target).empty(); }, 30s)) << swivelton.output();
    EXPECT_EQ(processesRunning(bystander).size(), 1u);
    swivelton.signal(SIGTERM);
    EXPECT_EQ(swivelton.waitForExit(10s), 0) << swivelton.output();
}

TEST_F(BrowseKillSystemTest, StartingInItWithActivationEndsTheCheckedWithoutTheWindow) {
    ChildProcess swivelton(
        {SWIVELTON_BINARY, writeConfiguration("Start_Location=1\nActivate_onLaunch=1\nQuit_after_activate=1\n")},
        desktop.environment(), desktop.home());
    bool shown = false;
    const bool ended = waitUntil(
        [&] {
            shown = shown || browseKillShown();
            return !swivelton.running();
        },
        30s);
    ASSERT_TRUE(ended) << swivelton.output();
    EXPECT_EQ(swivelton.waitForExit(1s), 0) << swivelton.output();
    EXPECT_FALSE(shown);
    EXPECT_TRUE(processesRunning(target).empty());
    EXPECT_EQ(processesRunning(bystander).size(), 1u);
}

// AutoAdd lists every running program no list names yet, the test's own among them; Save writes them.
TEST_F(BrowseKillSystemTest, AutoAddThenSaveWritesLinesForRunningPrograms) {
    const std::string config = writeConfiguration("");
    ChildProcess swivelton({SWIVELTON_BINARY, config}, desktop.environment(), desktop.home());
    std::optional<std::string> icon;
    ASSERT_TRUE(waitUntil([&] { return (icon = desktop.trayIconOf(swivelton.pid())).has_value(); }, 30s))
        << swivelton.output();
    ASSERT_TRUE(desktop.xdotool({"mousemove", "--window", *icon, "6", "6", "click", "1"}));
    const std::string options = "^Swivelton - browse.tni$";
    ASSERT_TRUE(waitUntil(
        [&] {
            desktop.xdotool({"key", "o"});
            return desktop.xdotool({"search", "--onlyvisible", "--name", options});
        },
        30s))
        << swivelton.output();

    // Keys for a window once it is shown and has the focus; the focus may take a moment to come back to a window
    // when a dialog above it closes.
    const auto pressIn = [&](const std::string& window, std::vector<std::string> keys) {
        std::vector<std::string> arguments{"search", "--onlyvisible", "--name",  window, "windowactivate",
                                           "--sync", "key",           "--delay", "100"};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        return waitUntil([&] { return desktop.xdotool(arguments); }, 30s);
    };
    // File menu, "&Run AutoAdd", then the confirmation's default button and the result's OK, then Save.
    ASSERT_TRUE(pressIn(options, {"alt", "Down", "r"}));
    // A new dialog has the focus: Enter presses its default button, once each time until it has gone.
    for (const char* window : {"^AutoAdd$", "^AutoAdd Complete$"}) {
        const auto shown = [&] { return desktop.xdotool({"search", "--onlyvisible", "--name", window}); };
        ASSERT_TRUE(waitUntil(shown, 30s)) << window << swivelton.output();
        ASSERT_TRUE(waitUntil(
            [&] {
                desktop.xdotool({"key", "Return"});
                return waitUntil([&] { return !shown(); }, 3s);
            },
            30s))
            << window;
    }
    ASSERT_TRUE(pressIn(options, {"alt", "Down", "s"}));

    // One line in each list: the Run line starts it unless it runs, the Terminate line ends it politely.
    const auto saved = [&] {
        const std::string text = readFile(config);
        return text.find("=1 " + bystander + " {nop " + bystander + "} {rem autoadded}\n") != std::string::npos &&
               text.find("=1 " + bystander + " {polite} {rem autoadded}\n") != std::string::npos;
    };
    EXPECT_TRUE(waitUntil(saved, 30s)) << readFile(config);
    EXPECT_EQ(processesRunning(bystander).size(), 1u);
    swivelton.signal(SIGTERM);
    EXPECT_EQ(swivelton.waitForExit(10s), 0) << swivelton.output();
}

} // namespace
