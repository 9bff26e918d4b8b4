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

    XvfbSession xvfb;
    fs::path root = [] {
        std::string pattern = (fs::temp_directory_path() / "swivelton-uninstall-XXXXXX").string();
        return fs::path(::mkdtemp(pattern.data()));
    }();
    fs::path helper = root / "bin/swivelton-registry-uninstall";
};

// "kill", answered "Completely Remove" with a click and the confirmation with Enter.
TEST_F(UninstallHelperOnDisplay, KillRemovesTheProgramAndTheSettings) {
    ChildProcess run({helper.string(), "kill"}, environment(), (root / "work").string());
    ASSERT_TRUE(waitUntil([&] { return visibleWindows(run.pid()).size() == 2; }, 20s)) << run.output();
    const std::vector<std::string> banner =
        xdotool({"search", "--all", "--onlyvisible", "--pid", std::to_string(run.pid()), "--name",
                 "^Swivelton Installation Helper$"});
    ASSERT_EQ(banner.size(), 1U);
    std::string question;
    for (const std::string& window : visibleWindows(run.pid())) {
        if (window != banner.front())
            question = window;
    }
    const std::vector<std::string> geometry = xdotool({"getwindowgeometry", "--shell", question});
    EXPECT_NE(std::find(geometry.begin(), geometry.end(), "WIDTH=358"), geometry.end());
    EXPECT_NE(std::find(geometry.begin(), geometry.end(), "HEIGHT=201"), geometry.end());

    // The middle of "Completely Remove Swivelton Registry Settings".
    xdotool({"mousemove", "--window", question, "179", "183", "click", "1"});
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

// "unload" asks nothing: the program in the current folder goes, nothing else is touched.
TEST_F(UninstallHelperOnDisplay, UnloadDeletesTheProgramInTheCurrentFolder) {
    ChildProcess run({helper.string(), "unload"}, environment(), (root / "work").string());
    EXPECT_EQ(run.waitForExit(20s), 0) << run.output();
    EXPECT_FALSE(fs::exists(root / "work/swivelton"));
    EXPECT_TRUE(fs::exists(root / "bin/swivelton"));
    EXPECT_EQ(readFile(root / "config/swivelton/registry.reg"), Store);
    EXPECT_TRUE(fs::exists(root / "config/autostart/Swivelton1.desktop"));
}

} // namespace
