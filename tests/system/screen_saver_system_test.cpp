#include "child_process.h"
#include "session_bus.h"
#include "xvfb_session.h"

#include "platform/linux/desktop_screen_saver.h"
#include "platform/linux/reg_file_registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

using namespace swivelton;
using namespace swivelton::testing;
using namespace std::chrono_literals;

namespace {

// A private session bus with a screen-saver service of the test's own that writes down every call.
class ScreenSaverService : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(bus.address().empty()) << "no dbus-daemon";
        folder = makeTemporaryFolder("swivelton-saver");
        calls = folder + "/calls";
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
        ::unsetenv("DISPLAY");
    }

    void TearDown() override {
        service.reset();
        std::filesystem::remove_all(folder);
    }

    void startService() {
        service = std::make_unique<ChildProcess>(std::vector<std::string>{FAKE_SCREEN_SAVER, calls}, bus.environment());
        ASSERT_TRUE(waitUntil([&] { return bus.hasOwner("org.freedesktop.ScreenSaver"); }, 20s)) << service->output();
    }

    SessionBus bus;
    std::string folder;
    std::string calls;
    std::unique_ptr<ChildProcess> service;
};

// No X server, as in a Wayland session: the inhibition alone holds the screen saver off, once however often off
// comes, and on hands back the very cookie it got.
TEST_F(ScreenSaverService, OffHoldsOneInhibitionNamingTheConfigurationAndOnReleasesIt) {
    startService();
    RegFileRegistry registry(folder + "/config");
    DesktopScreenSaver screenSaver(registry);
    screenSaver.setConfigurationName([] { return std::string("/somewhere/Night games.tni"); });

    EXPECT_TRUE(screenSaver.disableScreenSaver());
    EXPECT_TRUE(screenSaver.disableScreenSaver());
    EXPECT_EQ(readFile(calls),
              "Inhibit\tSwivelton\tScreen saver switched off by the Swivelton configuration Night games.tni\t7001\n");
    EXPECT_TRUE(screenSaver.enableScreenSaver());
    screenSaver.enableScreenSaver();
    EXPECT_EQ(readFile(calls),
              "Inhibit\tSwivelton\tScreen saver switched off by the Swivelton configuration Night games.tni\t7001\n"
              "UnInhibit\t7001\n");
}

// With an X server as well, the X11 timeout goes to 0 and comes back beside the inhibition.
TEST_F(ScreenSaverService, AnXServerKeepsTheTimeoutPathBesideTheInhibition) {
    startService();
    XvfbSession xvfb;
    ASSERT_FALSE(xvfb.display().empty());
    ::setenv("DISPLAY", xvfb.display().c_str(), 1);
    const auto timeout = [&] {
        const RunResult query = runToEnd({"/usr/bin/xset", "q"}, {"DISPLAY=" + xvfb.display()});
        std::smatch match;
        return std::regex_search(query.output, match, std::regex(R"(timeout:\s+(\d+))")) ? std::stoi(match[1]) : -1;
    };
    ASSERT_EQ(runToEnd({"/usr/bin/xset", "s", "300"}, {"DISPLAY=" + xvfb.display()}).exitCode, 0);

    RegFileRegistry registry(folder + "/config");
    DesktopScreenSaver screenSaver(registry);
    EXPECT_TRUE(screenSaver.disableScreenSaver());
    EXPECT_EQ(timeout(), 0);
    EXPECT_TRUE(screenSaver.enableScreenSaver());
    EXPECT_EQ(timeout(), 300);
    EXPECT_EQ(readFile(calls), "Inhibit\tSwivelton\tScreen saver switched off by Swivelton\t7001\nUnInhibit\t7001\n");
}

// Neither a service nor an X server: off says it did not take, and nothing waits for a reply that never comes.
TEST_F(ScreenSaverService, WithoutServiceOrXServerOffFailsAtOnce) {
    RegFileRegistry registry(folder + "/config");
    DesktopScreenSaver screenSaver(registry);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(screenSaver.disableScreenSaver());
    EXPECT_FALSE(screenSaver.enableScreenSaver());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
}

// The real program: a Terminate list with the keyword, activated at launch, inhibits in the configuration's name.
TEST_F(ScreenSaverService, TheProgramInhibitsInItsConfigurationsName) {
    startService();
    std::filesystem::create_directories(folder + "/config/swivelton");
    std::ofstream(folder + "/config/swivelton/registry.reg")
        << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n";
    const std::string config = folder + "/quiet.tni";
    std::ofstream(config) << "[Startup_Options]\nStart_with_windows=0\nHide_Splashscreen=1\nStart_State=0\n"
                          << "Activate_onLaunch=1\nQuit_after_activate=1\n[Configuration]\nMessage_Delay=1\n"
                          << "[Run_Programs]\n0=1 screensaver\n[Terminate_Processes]\n0=1 screensaver\n";
    std::vector<std::string> environment = bus.environment();
    environment.insert(environment.end(), {"QT_QPA_PLATFORM=offscreen", "DISPLAY=", "WAYLAND_DISPLAY=",
                                           "HOME=" + folder, "XDG_CONFIG_HOME=" + folder + "/config"});
    ChildProcess swivelton({SWIVELTON_BINARY, config}, environment, folder);
    EXPECT_EQ(swivelton.waitForExit(30s), 0) << swivelton.output();
    EXPECT_EQ(readFile(calls).rfind("Inhibit\tSwivelton\tScreen saver switched off by the Swivelton configuration "
                                    "quiet.tni\t",
                                    0),
              0u)
        << readFile(calls) << swivelton.output();
}

} // namespace
