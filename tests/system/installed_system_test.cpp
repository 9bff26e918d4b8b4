#include "child_process.h"
#include "xvfb_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace swivelton::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The program as `cmake --install` lays it out under a prefix of the tests' own, run from a folder that is not
// its build folder, on a desktop whose XDG folders are all private to the test.
class InstalledProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start";
        ASSERT_TRUE(fs::is_regular_file(swivelton)) << "not installed: " << swivelton;
        for (const char* folder : {"data", "config/swivelton", "home", "work"})
            fs::create_directories(root + "/" + folder);
        // A settings key that exists already: no first-run welcome.
        std::ofstream(root + "/config/swivelton/registry.reg")
            << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n";
    }

    void TearDown() override {
        for (const std::string& program : {swivelton, demo})
            for (pid_t pid : processesRunning(program))
                ::kill(pid, SIGKILL);
        fs::remove_all(root);
    }

    std::vector<std::string> environment() const {
        std::vector<std::string> env = xvfb.environment();
        const char* path = std::getenv("PATH");
        env.insert(env.end(), {"HOME=" + root + "/home", "XDG_CONFIG_HOME=" + root + "/config",
                               "XDG_DATA_HOME=" + root + "/data", "XDG_DATA_DIRS=" + prefix + "/share:/usr/share",
                               "PATH=" + prefix + "/bin:" + (path ? path : "/usr/bin:/bin")});
        return env;
    }

    std::string lastFile() const {
        const std::string settings = readFile(root + "/config/swivelton/registry.reg");
        const std::string key = "\"LastFile\"=\"";
        const std::size_t start = settings.find(key);
        if (start == std::string::npos)
            return {};
        return settings.substr(start + key.size(), settings.find('"', start + key.size()) - start - key.size());
    }

    XvfbSession xvfb;
    const std::string prefix = fs::canonical(SWIVELTON_INSTALL_PREFIX).string();
    const std::string swivelton = prefix + "/bin/swivelton";
    const std::string demo = prefix + "/" SWIVELTON_INSTALLED_DEMO;
    const std::string data = prefix + "/share/swivelton/";
    const std::string root = makeTemporaryFolder("swivelton-installed");
};

TEST_F(InstalledProgram, FindsItsDataInTheInstalledLayout) {
    const RunResult help = runToEnd({swivelton, "--help"}, environment());
    ASSERT_EQ(help.exitCode, 0);
    for (const std::string& line : {"Example configurations: " + data + "ConfigurationFiles/",
                                    "Help pages: " + data + "help/", "Release notes: " + data + "ReleaseNotes.txt"})
        EXPECT_NE(help.output.find(line + "\n"), std::string::npos) << help.output;
    EXPECT_TRUE(fs::is_regular_file(data + "help/index.html"));
    EXPECT_TRUE(fs::is_regular_file(data + "ReleaseNotes.txt"));

    // The example is found by name from any folder, and remembered by the path it was found at.
    ChildProcess program({swivelton, "bundled-example"}, environment(), root + "/work");
    ASSERT_TRUE(waitUntil([&] { return !windowsOf(xvfb.display(), program.pid()).empty(); }, 30s)) << program.output();
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(10s), 0) << program.output();
    EXPECT_EQ(lastFile(), data + "ConfigurationFiles/bundled-example.tni");
}

// A .tni file opened the way a file manager opens it: GIO finds the type and its default handler from the
// installed MIME definition and desktop entry, and starts the installed program on the file. The file is the
// installed example made to activate at start and quit, so it also shows that the example's program is installed.
TEST_F(InstalledProgram, OpeningATniFileStartsTheInstalledProgramOnIt) {
    const std::string file = root + "/work/activate now.tni";
    {
        std::string example = readFile(data + "ConfigurationFiles/bundled-example.tni");
        ASSERT_FALSE(example.empty());
        for (const auto& [from, to] : {std::pair{"Hide_Splashscreen=0", "Hide_Splashscreen=1"},
                                       std::pair{"Quit_after_activate=0", "Quit_after_activate=1"},
                                       std::pair{"Activate_onLaunch=0", "Activate_onLaunch=1"}}) {
            const std::size_t at = example.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            example.replace(at, std::string(from).size(), to);
        }
        std::ofstream(file) << example;
    }

    const RunResult type = runToEnd({"/usr/bin/gio", "info", "-a", "standard::content-type", file}, environment());
    EXPECT_NE(type.output.find("standard::content-type: application/x-swivelton-configuration"), std::string::npos)
        << type.output;
    // The quotes around the type in gio's answer follow the locale, so only the line's start and end are compared.
    const RunResult handler =
        runToEnd({"/usr/bin/gio", "mime", "application/x-swivelton-configuration"}, environment());
    const std::size_t start = handler.output.find("Default application for ");
    ASSERT_NE(start, std::string::npos) << handler.output;
    const std::string line = handler.output.substr(start, handler.output.find('\n', start) - start);
    EXPECT_TRUE(line.ends_with(": org.swivelton.Swivelton.desktop")) << handler.output;

    const RunResult open = runToEnd({"/usr/bin/gio", "open", file}, environment());
    EXPECT_EQ(open.exitCode, 0) << open.output;
    EXPECT_TRUE(waitUntil([&] { return processesRunning(demo).size() == 1; }, 30s)) << "the demo did not start";
    EXPECT_TRUE(waitUntil([&] { return lastFile() == file && processesRunning(swivelton).empty(); }, 30s))
        << "swivelton did not load the file and quit; last file: " << lastFile();
}

} // namespace
