/*
 * Runs the built program as a child process and checks how it starts and ends: its command-line
 * answers, its failure without a display, and its exit on signals. The first tests need only the
 * output and exit code of a finished run. The others share a fixture that gives each test its own
 * X server and home folder, and wait for a sign of progress before they send a signal.
 */
#include "child_process.h"
#include "xvfb_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>

using namespace swivelton::testing;
using namespace std::chrono_literals;

namespace {

TEST(Startup, VersionAndHelpPrintAndExit) {
    const RunResult version = runToEnd({SWIVELTON_BINARY, "--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "swivelton 1.0.6\n");

    const RunResult help = runToEnd({SWIVELTON_BINARY, "--help", "ignored.tni"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("Usage: swivelton"), std::string::npos);
    // Equal output also shows that the extra file name after --help changed nothing.
    EXPECT_EQ(runToEnd({SWIVELTON_BINARY, "-h"}).output, help.output);
}

// Without a desktop to show its windows on, the program says so in one line and ends, with no core dump.
TEST(Startup, WithoutADisplayItSaysSoInOneLine) {
    // Two ways to have no display: no name at all, and an X display name where no server is
    // expected.
    const std::vector<std::vector<std::string>> desktops{
        {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="},
        {"DISPLAY=:4999", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="},
    };
    for (const std::vector<std::string>& environment : desktops) {
        const RunResult result = runToEnd({SWIVELTON_BINARY, "bundled-example"}, environment);
        EXPECT_EQ(result.exitCode, 1) << result.output;
        // rfind from position 0 finds only a prefix, so any text printed before the message fails
        // the test.
        EXPECT_EQ(result.output.rfind("swivelton: cannot open a window: ", 0), 0u) << result.output;
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
    }
}

// The parameter is the signal to send. TEST_F tests on this fixture have none and must not call
// GetParam().
class StartupOnDisplay : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start"; }

    std::vector<std::string> environment() const {
        std::vector<std::string> env = xvfb.environment();
        env.push_back("HOME=" + home);
        env.push_back("XDG_CONFIG_HOME=" + home + "/.config");
        return env;
    }

    XvfbSession xvfb;
    std::string home = makeTemporaryFolder("swivelton-home");

    // The child is a local of the test body, so it is gone before its working folder is removed.
    void TearDown() override { std::filesystem::remove_all(home); }
};

// The bundled example is found in the ConfigurationFiles folder beside the program and shows the splash.
TEST_P(StartupOnDisplay, RunsTheExampleUntilASignalEndsItInOrder) {
    ChildProcess swivelton({SWIVELTON_BINARY, "bundled-example"}, environment(), home);
    ASSERT_TRUE(waitUntil([&] { return !windowsOf(xvfb.display(), swivelton.pid()).empty(); }, 20s))
        << swivelton.output();
    EXPECT_TRUE(swivelton.running());
    swivelton.signal(GetParam());
    // Exit code 0 shows that the program handled the signal; death by an unhandled SIGTERM would
    // read as 128 + 15 = 143.
    EXPECT_EQ(swivelton.waitForExit(5s), 0) << swivelton.output();
}

INSTANTIATE_TEST_SUITE_P(Signals, StartupOnDisplay, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

// Waits for the handler rather than a window, so the signal can arrive while startup is still
// going on.
TEST_F(StartupOnDisplay, ASignalRightAtTheStartEndsItInOrder) {
    ChildProcess swivelton({SWIVELTON_BINARY, "no such configuration"}, environment(), home);
    // As soon as the program has its handler; before that the signal would meet the default action.
    ASSERT_TRUE(waitUntil([&] { return catchesSignal(swivelton.pid(), SIGTERM); }, 20s));
    swivelton.signal(SIGTERM);
    EXPECT_EQ(swivelton.waitForExit(10s), 0) << swivelton.output();
}

} // namespace
