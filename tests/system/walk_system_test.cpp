#include "child_process.h"
#include "desktop_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace swivelton::testing;
using namespace std::chrono_literals;

namespace {

const std::string StatusWindowName = "^Swivelton: Terminating Processes$";

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

class WalkSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.ready()) << "no X server or tray";
        // A settings key that exists already: no first-run welcome.
        std::filesystem::create_directories(desktop.home() + "/.config/swivelton");
        std::ofstream(desktop.home() + "/.config/swivelton/registry.reg")
            << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n";
    }

    bool statusWindowShown() const { return desktop.xdotool({"search", "--onlyvisible", "--name", StatusWindowName}); }

    DesktopSession desktop;
};

// A walk over a program that ignores the close request counts the wait down; Esc ends it at once, the program
// keeps running, Swivelton keeps running and its state stays On, so the next double-click terminates again.
TEST_F(WalkSystemTest, TheWaitCountsDownAndEscStopsTheWalk) {
    const std::string stubborn = desktop.home() + "/swivelton-walk-stubborn";
    std::filesystem::copy_file(TERMINATION_TARGET, stubborn);
    std::filesystem::create_directory(desktop.home() + "/marks");
    ChildProcess victim({stubborn, "ignore-term", desktop.home() + "/marks"});
    ASSERT_TRUE(waitUntil([&] { return !std::filesystem::is_empty(desktop.home() + "/marks"); }, 20s));

    const std::string config = desktop.home() + "/walk.tni";
    std::ofstream(config) << "[Startup_Options]\nStart_with_windows=0\nHide_Splashscreen=1\nStart_State=0\n"
                          << "Activate_onLaunch=1\n[Configuration]\nMessage_Delay=1\n"
                          << "[Terminate_Processes]\n0=1 " << stubborn << "\n";
    const std::string trace = desktop.home() + "/status.trace";
    std::vector<std::string> environment = desktop.environment();
    environment.push_back("SWIVELTON_STATUS_TRACE=" + trace);
    ChildProcess swivelton({SWIVELTON_BINARY, config}, environment, desktop.home());

    // Two different counts: the line is alive, not one text put up once.
    const std::string waiting = "wait waiting for swivelton-walk-stubborn to close: ";
    ASSERT_TRUE(waitUntil([&] { return readFile(trace).find(waiting + "15 s") != std::string::npos; }, 30s))
        << swivelton.output() << readFile(trace);
    ASSERT_TRUE(waitUntil([&] { return readFile(trace).find(waiting + "13 s") != std::string::npos; }, 10s))
        << readFile(trace);
    ASSERT_TRUE(statusWindowShown());
    EXPECT_NE(readFile(trace).find("status Terminating " + stubborn + "\n"), std::string::npos);

    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_TRUE(desktop.xdotool({"key", "Escape"}));
    ASSERT_TRUE(waitUntil([&] { return !statusWindowShown(); }, 10s)) << readFile(trace);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pressed);
    RecordProperty("escape_to_hidden_ms", static_cast<int>(took.count()));
    std::cout << "Esc to a hidden status window: " << took.count() << " ms\n";
    // Nothing more was waited for: the count stopped where it was.
    EXPECT_EQ(linesOf(readFile(trace)).back(), "wait ");
    EXPECT_TRUE(victim.running());
    EXPECT_TRUE(swivelton.running());

    // Still On: the next double-click terminates again rather than running the (empty) Run list.
    std::optional<std::string> icon;
    ASSERT_TRUE(waitUntil([&] { return (icon = desktop.trayIconOf(swivelton.pid())).has_value(); }, 30s));
    const std::size_t before = readFile(trace).size();
    ASSERT_TRUE(
        desktop.xdotool({"mousemove", "--window", *icon, "6", "6", "click", "--repeat", "2", "--delay", "60", "1"}));
    ASSERT_TRUE(waitUntil([&] { return readFile(trace).find(waiting, before) != std::string::npos; }, 30s))
        << swivelton.output() << readFile(trace);
    ASSERT_TRUE(waitUntil(
        [&] {
            desktop.xdotool({"key", "Escape"});
            return !statusWindowShown();
        },
        10s));
    EXPECT_TRUE(victim.running());

    swivelton.signal(SIGTERM);
    EXPECT_EQ(swivelton.waitForExit(10s), 0) << swivelton.output();
}

// A private session bus with a notification service of the test's own: a Run list with a program that is not
// there gives one notification that names it; a list whose programs all start gives none.
TEST_F(WalkSystemTest, AProgramThatCannotStartIsNotifiedOnce) {
    const std::string bus = desktop.home() + "/bus";
    ChildProcess daemon({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + bus});
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(bus); }, 20s)) << daemon.output();
    const std::string busAddress = "DBUS_SESSION_BUS_ADDRESS=unix:path=" + bus;
    const std::string notes = desktop.home() + "/notifications";
    ChildProcess recorder({NOTIFICATION_RECORDER, notes}, {busAddress, "QT_QPA_PLATFORM=offscreen"});
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(notes); }, 20s)) << recorder.output();

    const std::string good = desktop.home() + "/swivelton-walk-good";
    std::filesystem::copy_file("/bin/true", good);
    const std::string missing = desktop.home() + "/swivelton-walk-missing";
    // In place of the desktop's "no bus at all".
    std::vector<std::string> environment = desktop.environment();
    std::erase_if(environment, [](const std::string& entry) { return entry.starts_with("DBUS_SESSION_BUS_ADDRESS="); });
    environment.push_back(busAddress);
    const auto walk = [&](const std::string& runList) {
        const std::string config = desktop.home() + "/run.tni";
        std::ofstream(config) << "[Startup_Options]\nStart_with_windows=0\nHide_Splashscreen=1\nStart_State=1\n"
                              << "Activate_onLaunch=1\nQuit_after_activate=1\n[Configuration]\nMessage_Delay=1\n"
                              << "[Run_Programs]\n"
                              << runList;
        ChildProcess swivelton({SWIVELTON_BINARY, config}, environment, desktop.home());
        EXPECT_EQ(swivelton.waitForExit(60s), 0) << swivelton.output();
        return swivelton.output();
    };

    const std::string output = walk("0=1 " + good + "\n1=1 " + missing + " {arg x}\n2=1 " + good + "\n");
    // Standard error keeps its line.
    EXPECT_NE(output.find("swivelton: '" + missing + "' cannot be found"), std::string::npos) << output;
    // Sent without waiting for the answer: it may reach the service after the program has ended.
    std::vector<std::string> received;
    ASSERT_TRUE(waitUntil([&] { return !(received = linesOf(readFile(notes))).empty(); }, 20s))
        << output << recorder.output();
    ASSERT_EQ(received.size(), 1u) << output << recorder.output();
    EXPECT_EQ(received[0],
              "Swivelton could not start a program\t'" + missing + "' cannot be found: No such file or directory");

    walk("0=1 " + good + "\n1=0 " + missing + "\n");
    EXPECT_EQ(linesOf(readFile(notes)).size(), 1u) << readFile(notes);
}

// A notification service that never answers holds nothing up: the message goes out without waiting for a reply
// and the program ends after its walk.
TEST_F(WalkSystemTest, ASilentNotificationServiceDoesNotHoldTheWalk) {
    const std::string bus = desktop.home() + "/bus";
    ChildProcess daemon({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + bus});
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(bus); }, 20s)) << daemon.output();
    const std::string busAddress = "DBUS_SESSION_BUS_ADDRESS=unix:path=" + bus;
    const std::string notes = desktop.home() + "/notifications";
    ChildProcess recorder({NOTIFICATION_RECORDER, notes, "silent"}, {busAddress, "QT_QPA_PLATFORM=offscreen"});
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(notes); }, 20s)) << recorder.output();

    const std::string missing = desktop.home() + "/swivelton-silent-missing";
    const std::string config = desktop.home() + "/run.tni";
    std::ofstream(config) << "[Startup_Options]\nStart_with_windows=0\nHide_Splashscreen=1\nStart_State=1\n"
                          << "Activate_onLaunch=1\nQuit_after_activate=1\n[Configuration]\nMessage_Delay=1\n"
                          << "[Run_Programs]\n0=1 " << missing << "\n";
    std::vector<std::string> environment = desktop.environment();
    std::erase_if(environment, [](const std::string& entry) { return entry.starts_with("DBUS_SESSION_BUS_ADDRESS="); });
    environment.push_back(busAddress);
    ChildProcess swivelton({SWIVELTON_BINARY, config}, environment, desktop.home());
    EXPECT_EQ(swivelton.waitForExit(60s), 0) << swivelton.output();
    ASSERT_TRUE(waitUntil([&] { return !readFile(notes).empty(); }, 20s)) << recorder.output();
    EXPECT_EQ(linesOf(readFile(notes)), std::vector<std::string>{"Swivelton could not start a program\t'" + missing +
                                                                 "' cannot be found: No such file or directory"})
        << recorder.output();
}

} // namespace
