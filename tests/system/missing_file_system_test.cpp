/*
 * Starts the real program with a configuration file that does not exist, on a desktop of the
 * test's own, and answers its windows by clicking at fixed points. The settings name a last file
 * that does exist, so a wrong fallback to it would have something to load. An autostart entry for
 * the missing file decides which window appears, so it must be written before the program starts.
 * The tests then check the exit code and, where there was an entry, whether it is still there.
 */
#include "child_process.h"
#include "desktop_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <utility>

using namespace swivelton::testing;
using namespace std::chrono_literals;

namespace {

// Where the windows have their buttons.
const std::pair<int, int> OkOfAttention{145, 174};
// The points are pixels from the window's own top left corner, so a changed layout needs new
// numbers.
const std::pair<int, int> DeleteChoice{40, 220};
const std::pair<int, int> OkOfNotFound{217, 289};

// A configuration named on the command line that does not exist: the program says so, or, when the file is
// registered to start at login, asks what to do.
class MissingFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.ready()) << "no X server or tray";
        missing = desktop.home() + "/gone.tni";
        last = desktop.home() + "/last.tni";
        std::ofstream(last) << "[Startup_Options]\nStart_with_windows=0\n";
        std::filesystem::create_directories(desktop.home() + "/.config/swivelton");
        std::ofstream(desktop.home() + "/.config/swivelton/registry.reg")
            << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n\"LastFile\"=\"" << last << "\"\n";
    }

    void registerMissingFile() {
        std::filesystem::create_directories(desktop.home() + "/.config/autostart");
        // The entry stands for the missing file because its Exec line names this program and
        // exactly the path that the tests pass on the command line.
        std::ofstream(autostartEntry()) << "[Desktop Entry]\nType=Application\nName=Swivelton\nExec=\""
                                        << std::filesystem::canonical(SWIVELTON_BINARY).string() << "\" \"" << missing
                                        << "\"\n";
    }

    std::string autostartEntry() const { return desktop.home() + "/.config/autostart/Swivelton1.desktop"; }

    bool windowShown(const std::string& title) const {
        // The title is matched as a regular expression. Without the anchors, "Swivelton" would
        // also match "Swivelton Configuration File Not Found".
        return desktop.xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
    }

    // Clicks these points of the window of that title once it is shown.
    bool click(const std::string& title, const std::vector<std::pair<int, int>>& points) {
        if (!waitUntil([&] { return windowShown(title); }, 30s))
            return false;
        // Clicks in the given order and stops at the first one that fails.
        return std::all_of(points.begin(), points.end(), [&](const std::pair<int, int>& point) {
            // %1 is the first window that the search in this same command has found.
            return desktop.xdotool({"search", "--onlyvisible", "--name", "^" + title + "$", "mousemove", "--window",
                                    "%1", std::to_string(point.first), std::to_string(point.second), "click", "1"});
        });
    }

    DesktopSession desktop;
    std::string missing;
    std::string last;
};

TEST_F(MissingFileSystemTest, UnregisteredStartsBlankEvenWithALastFile) {
    ChildProcess swivelton({SWIVELTON_BINARY, missing}, desktop.environment(), desktop.home());
    ASSERT_TRUE(click("Attention", {OkOfAttention})) << swivelton.output();
    // The options window with the blank configuration, not the last file.
    ASSERT_TRUE(waitUntil([&] { return windowShown("Swivelton"); }, 30s)) << swivelton.output();
    // The options window stays open, so the program has to be told to end.
    swivelton.signal(SIGTERM);
    EXPECT_EQ(swivelton.waitForExit(10s), 0);
}

TEST_F(MissingFileSystemTest, RegisteredAsksAndIgnoreEndsTheProgram) {
    registerMissingFile();
    ChildProcess swivelton({SWIVELTON_BINARY, missing}, desktop.environment(), desktop.home());
    // Only OK is clicked, which leaves the choice as the window first shows it: the program ends
    // by itself and the entry stays.
    ASSERT_TRUE(click("Swivelton Configuration File Not Found", {OkOfNotFound})) << swivelton.output();
    EXPECT_EQ(swivelton.waitForExit(20s), 0);
    EXPECT_TRUE(std::filesystem::exists(autostartEntry()));
}

TEST_F(MissingFileSystemTest, RegisteredDeleteRemovesTheStartEntry) {
    registerMissingFile();
    ChildProcess swivelton({SWIVELTON_BINARY, missing}, desktop.environment(), desktop.home());
    // The choice must be clicked before OK, which closes the window.
    ASSERT_TRUE(click("Swivelton Configuration File Not Found", {DeleteChoice, OkOfNotFound})) << swivelton.output();
    EXPECT_EQ(swivelton.waitForExit(20s), 0);
    // Looked at only after the program has ended, when its removal of the entry must be done.
    EXPECT_FALSE(std::filesystem::exists(autostartEntry()));
}

} // namespace
