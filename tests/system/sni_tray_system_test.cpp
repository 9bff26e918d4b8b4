#include "tray_item_test.h"
#include "xvfb_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>

using namespace swivelton::testing;
using namespace std::chrono_literals;

namespace {

// The real program on an X display whose only tray is a StatusNotifierItem watcher and host on a bus of the test's
// own (no XEmbed tray), driven as a panel drives it: through the item's and its menu's D-Bus methods.
class SniTraySystemTest : public TrayItemTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(xvfb.display().empty()) << "no X server";
        ASSERT_TRUE(tray.ready()) << "no status-notifier watcher and host";
        prepareHome("sni");
        config = home + "/toggle.tni";
        std::ofstream(config)
            << "[Startup_Options]\nStart_with_windows=0\nHide_Splashscreen=1\nStart_State=1\n"
            << "[Configuration]\nMessage_Delay=1\n[Icons]\nOn_Tooltip=Swivelton: Double-Click to Terminate "
            << "Processes\nOff_Tooltip=Swivelton: Double-Click to Run Programs\n"
            << "[Run_Programs]\n0=1 " << target << " {arg 600}\n"
            << "[Terminate_Processes]\n0=1 " << target << "\n";
    }

    void start() { startOn(xvfb.environment(), config); }
    bool findItem() { return TrayItemTest::findItem(tray); }

    XvfbSession xvfb;
    StatusNotifierTray tray{bus, xvfb.environment()};
    std::string config;
};

TEST_F(SniTraySystemTest, TheItemTogglesShowsTheStateAndShutsDownThroughItsMenu) {
    const std::string trace = home + "/status.trace";
    std::vector<std::string> environment = xvfb.environment();
    environment.push_back("SWIVELTON_STATUS_TRACE=" + trace);
    startOn(environment, config);
    ASSERT_TRUE(waitUntil([&] { return findItem(); }, 30s)) << swivelton->output();
    ASSERT_TRUE(waitUntil([&] { return item->toolTipSays("Swivelton: Double-Click to Run Programs"); }, 20s))
        << item->property("ToolTip");
    const std::string offIcon = item->icon();
    ASSERT_FALSE(offIcon.empty());
    const auto visibleWindows = [&] {
        return runToEnd({"/usr/bin/xdotool", "search", "--onlyvisible", "--pid", std::to_string(swivelton->pid())},
                        {"DISPLAY=" + xvfb.display()})
            .output;
    };

    // Some hosts send three activations for one double-click: each way, they toggle once and open no menu; icon
    // and tooltip follow.
    const auto doubleClickWalks = [&] {
        return doubleClickUntilAWalkStarts(xvfb.display(), trace, [&] {
            for (int i = 0; i < 3; ++i)
                item->activate();
            return true;
        });
    };
    ASSERT_TRUE(doubleClickWalks()) << swivelton->output();
    ASSERT_TRUE(waitUntil([&] { return processesRunning(target).size() == 1; }, 20s)) << swivelton->output();
    EXPECT_TRUE(waitUntil([&] { return item->toolTipSays("Swivelton: Double-Click to Terminate Processes"); }, 20s));
    EXPECT_NE(item->icon(), offIcon);
    ASSERT_TRUE(doubleClickWalks()) << swivelton->output();
    ASSERT_TRUE(waitUntil([&] { return processesRunning(target).empty(); }, 30s)) << readFile(trace);
    EXPECT_TRUE(waitUntil([&] { return item->toolTipSays("Swivelton: Double-Click to Run Programs"); }, 20s));
    EXPECT_EQ(item->icon(), offIcon);
    // The walk's status window goes; no menu comes after it.
    EXPECT_TRUE(waitUntil([&] { return visibleWindows().empty(); }, 20s));
    EXPECT_FALSE(waitUntil([&] { return !visibleWindows().empty(); }, 2s)) << "a menu opened after a double-click";

    // One activation opens the tray menu at the pointer, as a click on an XEmbed icon does; it toggles nothing.
    item->activate();
    EXPECT_TRUE(waitUntil([&] { return !visibleWindows().empty(); }, 20s));
    runToEnd({"/usr/bin/xdotool", "key", "Escape"}, {"DISPLAY=" + xvfb.display()});
    EXPECT_TRUE(waitUntil([&] { return visibleWindows().empty(); }, 20s));
    EXPECT_TRUE(item->toolTipSays("Swivelton: Double-Click to Run Programs"));
    EXPECT_TRUE(processesRunning(target).empty());

    // The tray menu, exported for hosts that show menus only through DBusMenu, in order, with the state checked.
    ASSERT_NE(item->menuPath(), "/NO_DBUSMENU");
    std::vector<std::pair<std::string, int>> entries;
    ASSERT_TRUE(waitUntil([&] { return (entries = item->menuEntries()).size() == 14; }, 20s)) << item->menuLayout();
    std::vector<std::string> labels;
    for (const auto& entry : entries)
        labels.push_back(entry.first);
    EXPECT_EQ(labels, (std::vector<std::string>{"On", "Off", "-", "Options", "BrowseKill", "-", "Run Programs",
                                                "Terminate Processes", "Start again what Off closed", "-", "Help",
                                                "About", "-", "Shutdown Swivelton"}));
    EXPECT_NE(item->menuLayout().find("'label': <'Off'>, 'toggle-state': <1>"), std::string::npos)
        << item->menuLayout();

    // Its "Shutdown Swivelton" ends the program in order: settings saved, exit code 0.
    item->clickMenuEntry(entries.back().second);
    EXPECT_EQ(swivelton->waitForExit(20s), 0) << swivelton->output();
    EXPECT_NE(readFile(home + "/.config/swivelton/registry.reg").find("\"LastFile\"=\"" + config + "\""),
              std::string::npos);
}

TEST_F(SniTraySystemTest, TheItemReturnsWhenTheWatcherRestarts) {
    start();
    ASSERT_TRUE(waitUntil([&] { return findItem(); }, 30s)) << swivelton->output();
    ASSERT_TRUE(tray.restartWatcher());
    ASSERT_TRUE(waitUntil([&] { return findItem(); }, 30s)) << swivelton->output();
    item->activate();
    item->activate();
    EXPECT_TRUE(waitUntil([&] { return processesRunning(target).size() == 1; }, 20s)) << swivelton->output();
}

// A panel's Activate is answered at once, not when the walk it starts ends; activations during the walk make one
// more walk at most.
TEST_F(SniTraySystemTest, ActivateIsAnsweredAtOnceAndCallsDuringAWalkCoalesce) {
    const std::string stubborn = home + "/swivelton-sni-stubborn";
    std::filesystem::copy_file(TERMINATION_TARGET, stubborn);
    std::filesystem::create_directory(home + "/marks");
    ChildProcess victim({stubborn, "ignore-term", home + "/marks"});
    ASSERT_TRUE(waitUntil([&] { return !std::filesystem::is_empty(home + "/marks"); }, 20s));
    // On: the first walk terminates the stubborn program (a long wait), the next would start the target, the one
    // after that would terminate it again.
    std::ofstream(config) << "[Startup_Options]\nStart_with_windows=0\nHide_Splashscreen=1\nStart_State=0\n"
                          << "[Configuration]\nMessage_Delay=1\n"
                          << "[Run_Programs]\n0=1 " << target << " {arg 600}\n"
                          << "[Terminate_Processes]\n0=1 " << stubborn << "\n1=1 " << target << "\n";
    const std::string trace = home + "/status.trace";
    std::vector<std::string> environment = xvfb.environment();
    environment.push_back("SWIVELTON_STATUS_TRACE=" + trace);
    startOn(environment, config);
    ASSERT_TRUE(waitUntil([&] { return findItem(); }, 30s)) << swivelton->output();

    item->activate();
    item->activate();
    // The second call came back while the walk it started still waits for the stubborn program.
    EXPECT_TRUE(victim.running());
    ASSERT_TRUE(waitUntil([&] { return readFile(trace).find("wait ") != std::string::npos; }, 20s))
        << swivelton->output();
    for (int i = 0; i < 40 && victim.running(); ++i)
        item->activate();
    ASSERT_TRUE(victim.running()) << "the walk ended before the calls were made";

    // One more walk: the target starts, and nothing terminates it again.
    ASSERT_TRUE(victim.waitForExit(60s).has_value());
    ASSERT_TRUE(waitUntil([&] { return processesRunning(target).size() == 1; }, 30s)) << readFile(trace);
    EXPECT_FALSE(waitUntil([&] { return processesRunning(target).empty(); }, 5s)) << readFile(trace);
}

} // namespace
