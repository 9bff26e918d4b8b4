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
    start();
    ASSERT_TRUE(waitUntil([&] { return findItem(); }, 30s)) << swivelton->output();
    ASSERT_TRUE(waitUntil([&] { return item->toolTipSays("Swivelton: Double-Click to Run Programs"); }, 20s))
        << item->property("ToolTip");
    const std::string offIcon = item->icon();
    ASSERT_FALSE(offIcon.empty());

    // Two activations within the double-click interval toggle each way; icon and tooltip follow.
    item->activate();
    item->activate();
    ASSERT_TRUE(waitUntil([&] { return processesRunning(target).size() == 1; }, 20s)) << swivelton->output();
    EXPECT_TRUE(waitUntil([&] { return item->toolTipSays("Swivelton: Double-Click to Terminate Processes"); }, 20s));
    EXPECT_NE(item->icon(), offIcon);
    item->activate();
    item->activate();
    ASSERT_TRUE(waitUntil([&] { return processesRunning(target).empty(); }, 30s)) << swivelton->output();
    EXPECT_TRUE(waitUntil([&] { return item->toolTipSays("Swivelton: Double-Click to Run Programs"); }, 20s));
    EXPECT_EQ(item->icon(), offIcon);

    // One activation opens the tray menu at the pointer, as a click on an XEmbed icon does; it toggles nothing.
    const auto visibleWindows = [&] {
        return runToEnd({"/usr/bin/xdotool", "search", "--onlyvisible", "--pid", std::to_string(swivelton->pid())},
                        {"DISPLAY=" + xvfb.display()})
            .output;
    };
    ASSERT_EQ(visibleWindows(), "");
    item->activate();
    EXPECT_TRUE(waitUntil([&] { return !visibleWindows().empty(); }, 20s));
    runToEnd({"/usr/bin/xdotool", "key", "Escape"}, {"DISPLAY=" + xvfb.display()});
    EXPECT_TRUE(waitUntil([&] { return visibleWindows().empty(); }, 20s));
    EXPECT_TRUE(item->toolTipSays("Swivelton: Double-Click to Run Programs"));
    EXPECT_TRUE(processesRunning(target).empty());

    // The tray menu, exported for hosts that show menus only through DBusMenu, in order, with the state checked.
    ASSERT_NE(item->menuPath(), "/NO_DBUSMENU");
    std::vector<std::pair<std::string, int>> entries;
    ASSERT_TRUE(waitUntil([&] { return (entries = item->menuEntries()).size() == 13; }, 20s)) << item->menuLayout();
    std::vector<std::string> labels;
    for (const auto& entry : entries)
        labels.push_back(entry.first);
    EXPECT_EQ(labels,
              (std::vector<std::string>{"On", "Off", "-", "Options", "BrowseKill", "-", "Run Programs",
                                        "Terminate Processes", "-", "Help", "About", "-", "Shutdown Swivelton"}));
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

} // namespace
