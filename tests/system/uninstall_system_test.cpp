#include "child_process.h"
#include "xvfb_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace swivelton::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const std::string Store = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n\"A\"=dword:00000001\n\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n\"LastFile\"=\"\"\n";
const std::string CleanedStore = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n\"A\"=dword:00000001\n\n";

void writeFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// The helper runs from a copy in a folder of the test's own, beside a stand-in for the main program, so the build
// output is never deleted; its configuration home is the test's too.
class UninstallHelperOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start";
        fs::create_directories(root / "bin");
        fs::create_directories(root / "work");
        fs::copy_file(UNINSTALL_BINARY, helper);
        writeFile(root / "bin/swivelton", "program");
        writeFile(root / "work/swivelton", "program");
        writeFile(root / "config/swivelton/registry.reg", Store);
        writeFile(root / "config/autostart/Swivelton1.desktop", "[Desktop Entry]\n");
        writeFile(root / "config/autostart/Swivelton41.desktop", "[Desktop Entry]\n");
    }
    void TearDown() override { fs::remove_all(root); }

    std::vector<std::string> environment() const {
        std::vector<std::string> env = xvfb.environment();
        env.push_back("HOME=" + root.string());
        env.push_back("XDG_CONFIG_HOME=" + (root / "config").string());
        return env;
    }

    std::vector<std::string> xdotool(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "/usr/bin/xdotool");
        std::istringstream lines(runToEnd(arguments, {"DISPLAY=" + xvfb.display()}, 10s).output);
        std::vector<std::string> output;
        for (std::string line; std::getline(lines, line);)
            output.push_back(line);
        return output;
    }

    std::vector<std::string> visibleWindows(pid_t pid) const {
        return xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid)});
    }

    std::vector<std::string> bannerWindows(pid_t pid) const {
        return xdotool({"search", "--all", "--onlyvisible", "--pid", std::to_string(pid), "--name",
                        "^Swivelton Installation Helper$"});
    }

    // The helper's other window, the question; it has no title of its own.
    std::string questionWindow(pid_t pid) const {
        const std::vector<std::string> banner = bannerWindows(pid);
        for (const std::string& window : visibleWindows(pid)) {
            if (std::find(banner.begin(), banner.end(), window) == banner.end())
                return window;
        }
        return {};
    }

    // The bottom button, "Completely Remove Swivelton Registry Settings", sits 5 pixels above the bottom edge.
    void clickCompletelyRemove(const std::string& question, int width, int height) const {
        xdotool(
            {"mousemove", "--window", question, std::to_string(width / 2), std::to_string(height - 12), "click", "1"});
    }

    XvfbSession xvfb;
    fs::path root = makeTemporaryFolder("swivelton-uninstall");
    fs::path helper = root / "bin/swivelton-registry-uninstall";
};

// The value of one NAME=value line of xdotool's --shell output.
int shellValue(const std::vector<std::string>& lines, const std::string& name) {
    for (const std::string& line : lines) {
        if (line.starts_with(name + "="))
            return std::stoi(line.substr(name.size() + 1));
    }
    return -1;
}

// "kill", answered "Completely Remove" with a click and the confirmation with Enter.
TEST_F(UninstallHelperOnDisplay, KillRemovesTheProgramAndTheSettings) {
    ChildProcess run({helper.string(), "kill"}, environment(), (root / "work").string());
    ASSERT_TRUE(waitUntil([&] { return visibleWindows(run.pid()).size() == 2; }, 20s)) << run.output();
    const std::vector<std::string> banner = bannerWindows(run.pid());
    ASSERT_EQ(banner.size(), 1U);
    const std::string question = questionWindow(run.pid());

    // Both on the 1280 x 1024 screen, although the banner's designed place is below it; at least their designed
    // sizes.
    const std::vector<std::string> bannerPlace = xdotool({"getwindowgeometry", "--shell", banner.front()});
    EXPECT_GE(shellValue(bannerPlace, "X"), 0);
    EXPECT_GE(shellValue(bannerPlace, "Y"), 0);
    EXPECT_LE(shellValue(bannerPlace, "X") + shellValue(bannerPlace, "WIDTH"), 1280);
    EXPECT_LE(shellValue(bannerPlace, "Y") + shellValue(bannerPlace, "HEIGHT"), 1024);
    EXPECT_GE(shellValue(bannerPlace, "WIDTH"), 201);
    const std::vector<std::string> questionPlace = xdotool({"getwindowgeometry", "--shell", question});
    const int width = shellValue(questionPlace, "WIDTH");
    const int height = shellValue(questionPlace, "HEIGHT");
    EXPECT_GE(width, 358);
    EXPECT_GE(height, 201);
    EXPECT_LE(shellValue(questionPlace, "X") + width, 1280);
    EXPECT_LE(shellValue(questionPlace, "Y") + height, 1024);

    // Motif hints: functions given (flag 1) as move and resize only, so no minimise, maximise or close button.
    const std::string hints =
        runToEnd({"/usr/bin/xprop", "-display", xvfb.display(), "-id", question, "-notype", "_MOTIF_WM_HINTS"}, {}, 10s)
            .output;
    EXPECT_NE(hints.find("_MOTIF_WM_HINTS = 0x1, 0x6,"), std::string::npos) << hints;
    const std::string icon =
        runToEnd({"/usr/bin/xprop", "-display", xvfb.display(), "-id", question, "_NET_WM_ICON"}, {}, 10s).output;
    EXPECT_NE(icon.find("Icon (32 x 32)"), std::string::npos) << icon.substr(0, 200);

    clickCompletelyRemove(question, width, height);
    ASSERT_TRUE(waitUntil([&] { return visibleWindows(run.pid()).size() == 3; }, 20s)) << run.output();
    xdotool({"key", "Return"});

    EXPECT_EQ(run.waitForExit(20s), 0) << run.output();
    EXPECT_FALSE(fs::exists(root / "bin/swivelton"));
    EXPECT_TRUE(fs::exists(helper));
    EXPECT_TRUE(fs::exists(root / "work/swivelton"));
    EXPECT_EQ(readFile(root / "config/swivelton/registry.reg"), CleanedStore);
    EXPECT_FALSE(fs::exists(root / "config/autostart/Swivelton1.desktop"));
    EXPECT_TRUE(fs::exists(root / "config/autostart/Swivelton41.desktop"));
}

// A store made read-only on purpose is not replaced, even by root; the message and standard error say which file
// and why.
TEST_F(UninstallHelperOnDisplay, ARegistryErrorNamesTheFileOnStandardError) {
    const fs::path store = root / "config/swivelton/registry.reg";
    fs::permissions(store, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ChildProcess run({helper.string()}, environment(), (root / "work").string());
    ASSERT_TRUE(waitUntil([&] { return visibleWindows(run.pid()).size() == 2; }, 20s)) << run.output();
    const std::string question = questionWindow(run.pid());
    const std::vector<std::string> place = xdotool({"getwindowgeometry", "--shell", question});
    clickCompletelyRemove(question, shellValue(place, "WIDTH"), shellValue(place, "HEIGHT"));
    ASSERT_TRUE(waitUntil([&] { return visibleWindows(run.pid()).size() == 3; }, 20s)) << run.output();
    xdotool({"key", "Return"});

    EXPECT_EQ(run.waitForExit(20s), 0) << run.output();
    EXPECT_NE(run.output().find("swivelton-registry-uninstall: cannot remove the registry settings: cannot write " +
                                store.string() + ": the file is read-only\n"),
              std::string::npos)
        << run.output();
    EXPECT_EQ(readFile(store), Store);
    EXPECT_EQ(fs::status(store).permissions(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(fs::exists(root / "bin/swivelton"));
}

// "unload" asks nothing: the program in the current folder goes, nothing else is touched.
TEST_F(UninstallHelperOnDisplay, UnloadDeletesTheProgramInTheCurrentFolder) {
    ChildProcess run({helper.string(), "unload"}, environment(), (root / "work").string());
    EXPECT_EQ(run.waitForExit(20s), 0) << run.output();
    EXPECT_FALSE(fs::exists(root / "work/swivelton"));
    EXPECT_TRUE(fs::exists(root / "bin/swivelton"));
    EXPECT_EQ(readFile(root / "config/swivelton/registry.reg"), Store);
    EXPECT_TRUE(fs::exists(root / "config/autostart/Swivelton1.desktop"));
}

// Standard output only, through a shell that sends standard error elsewhere.
RunResult runHelperAlone(const std::string& argument, const std::vector<std::string>& environment,
                         const char* redirect) {
    const std::string script = std::string("exec \"$0\" $1 ") + redirect;
    return runToEnd({"/bin/sh", "-c", script, UNINSTALL_BINARY, argument}, environment, 20s);
}

TEST(UninstallHelperUsage, HelpPrintsTheModesAndOpensNoWindow) {
    for (const std::string argument : {"--help", "-h"}) {
        // No display at all: the usage needs none.
        const RunResult help = runHelperAlone(argument, {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}, "2>&1");
        EXPECT_EQ(help.exitCode, 0) << argument;
        EXPECT_TRUE(help.output.starts_with("Usage: swivelton-registry-uninstall [kill | unload]\n")) << help.output;
        for (const char* mode : {"\n  kill ", "\n  unload ", "(nothing)"})
            EXPECT_NE(help.output.find(mode), std::string::npos) << mode;
    }
}

// No display set, or one nobody answers on, whichever platform is asked for: one line on standard error and exit
// code 1, not Qt's abort.
TEST(UninstallHelperUsage, WithoutADisplayItSaysSoAndExits) {
    int unused = 900;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(unused)) ||
           fs::exists("/tmp/.X" + std::to_string(unused) + "-lock"))
        ++unused;
    const std::string display = ":" + std::to_string(unused);
    const std::string unset =
        "swivelton-registry-uninstall: cannot open a window: no desktop to show it on (DISPLAY is not set)\n";
    const std::string unreachable =
        "swivelton-registry-uninstall: cannot open a window: the display " + display + " cannot be reached\n";
    const struct {
        std::vector<std::string> environment;
        std::string line;
    } cases[] = {
        {{"DISPLAY=", "QT_QPA_PLATFORM="}, unset},
        {{"DISPLAY=" + display, "QT_QPA_PLATFORM="}, unreachable},
        {{"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"}, unreachable},
        {{"DISPLAY=" + display, "QT_QPA_PLATFORM=wayland;xcb"}, unreachable},
    };
    for (auto [environment, line] : cases) {
        environment.push_back("WAYLAND_DISPLAY=");
        SCOPED_TRACE(environment.front() + " " + environment[1]);
        const RunResult errors = runHelperAlone("", environment, "2>&1 >/dev/null");
        EXPECT_EQ(errors.exitCode, 1);
        EXPECT_EQ(errors.output, line);
        EXPECT_EQ(runHelperAlone("", environment, "2>/dev/null").output, "");
    }
}

} // namespace
