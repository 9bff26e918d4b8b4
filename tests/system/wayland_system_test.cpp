#include "tray_item_test.h"
#include "weston_session.h"
#include "xvfb_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>

using namespace swivelton::testing;
using namespace std::chrono_literals;

namespace {

// The real program as a native Wayland client on a headless compositor with DISPLAY unset, its tray a
// StatusNotifierItem watcher and host on a bus of the test's own.
class WaylandSystemTest : public TrayItemTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(weston.ready()) << "no Wayland compositor";
        ASSERT_TRUE(tray.ready()) << "no status-notifier watcher and host";
        prepareHome("wayland");
    }

    bool findItem() { return TrayItemTest::findItem(tray); }

    int menuEntry(const std::string& label) {
        for (const auto& [name, id] : item->menuEntries())
            if (name == label)
                return id;
        return -1;
    }

    WestonSession weston;
    // The standalone host draws with GTK on X11 only; it serves the item over the bus whatever the program uses.
    XvfbSession hostDisplay;
    StatusNotifierTray tray{bus, hostDisplay.environment()};
};

// Launching with {min} and terminating with the polite close: on Wayland the window state is skipped with its
// reason on standard error and the close falls back to SIGTERM, neither waits nor crashes.
TEST_F(WaylandSystemTest, TogglesThroughTheTrayAndShutsDownWithoutAnXServer) {
    const std::string config = home + "/wayland.tni";
    std::ofstream(config)
        << "[Startup_Options]\nStart_with_windows=0\nHide_Splashscreen=1\nStart_State=1\n"
        << "[Configuration]\nMessage_Delay=1\n[Icons]\nOn_Tooltip=Swivelton: Double-Click to Terminate "
        << "Processes\nOff_Tooltip=Swivelton: Double-Click to Run Programs\n"
        << "[Run_Programs]\n0=1 " << target << " {arg 600} {min}\n"
        << "[Terminate_Processes]\n0=1 " << target << "\n";
    const std::string trace = home + "/status.trace";
    std::vector<std::string> environment = weston.environment();
    environment.push_back("SWIVELTON_STATUS_TRACE=" + trace);
    startOn(environment, config);
    ASSERT_TRUE(waitUntil([&] { return findItem(); }, 30s)) << swivelton->output();
    ASSERT_TRUE(waitUntil([&] { return item->toolTipSays("Double-Click to Run Programs"); }, 20s));
    const auto doubleClickWalks = [&] {
        return doubleClickUntilAWalkStarts("", trace, [&] {
            item->activate();
            item->activate();
            return true;
        });
    };

    ASSERT_TRUE(doubleClickWalks()) << swivelton->output();
    ASSERT_TRUE(waitUntil([&] { return processesRunning(target).size() == 1; }, 20s)) << swivelton->output();
    EXPECT_TRUE(waitUntil([&] { return item->toolTipSays("Double-Click to Terminate Processes"); }, 20s));
    EXPECT_NE(swivelton->output().find("was not minimised: no X display"), std::string::npos) << swivelton->output();

    ASSERT_TRUE(doubleClickWalks()) << swivelton->output();
    EXPECT_TRUE(waitUntil([&] { return processesRunning(target).empty(); }, 30s)) << swivelton->output();
    EXPECT_TRUE(waitUntil([&] { return item->toolTipSays("Double-Click to Run Programs"); }, 20s));

    // The options window opens from the exported menu; the shutdown after it still ends the program in order.
    const int options = menuEntry("Options");
    ASSERT_GE(options, 0) << item->menuLayout();
    item->clickMenuEntry(options);

    const int shutdown = menuEntry("Shutdown Swivelton");
    ASSERT_GE(shutdown, 0);
    item->clickMenuEntry(shutdown);
    EXPECT_EQ(swivelton->waitForExit(20s), 0) << swivelton->output();
}

} // namespace
