#include "child_process.h"
#include "xvfb_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace swivelton::testing;
using namespace std::chrono_literals;

namespace {

class RegistryOnDisplay : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start"; }
    void TearDown() override { std::filesystem::remove_all(home); }

    // The user's real settings are never touched: home and config home are the test's own.
    std::vector<std::string> environment() const {
        std::vector<std::string> env = xvfb.environment();
        env.push_back("HOME=" + home);
        env.push_back("XDG_CONFIG_HOME=" + home + "/config");
        return env;
    }

    std::string storeText() const {
        std::ifstream in(home + "/config/swivelton/registry.reg", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool storeHas(const std::string& line) const { return storeText().find(line + "\n") != std::string::npos; }

    // Runs the program until it has a window (the welcome on a first run, else the splash), then ends it with
    // SIGTERM, the orderly shutdown that saves the settings.
    void runUntilAWindowShows(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{SWIVELTON_BINARY};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ChildProcess swivelton(argv, environment(), home);
        ASSERT_TRUE(waitUntil([&] { return !windowsOf(xvfb.display(), swivelton.pid()).empty(); }, 20s))
            << swivelton.output();
        swivelton.signal(SIGTERM);
        EXPECT_EQ(swivelton.waitForExit(5s), 0) << swivelton.output();
    }

    XvfbSession xvfb;
    std::string home = makeTemporaryFolder("swivelton-home");
};

TEST_F(RegistryOnDisplay, TheLastFileOfOneRunIsLoadedByAnEmptyCommandLine) {
    const std::string configuration = home + "/My Work.tni";
    std::ofstream(configuration) << "[Startup_Options]\nStart_with_windows=0\nHide_Splashscreen=0\n";
    const std::string lastFileLine = "\"LastFile\"=\"" + configuration + "\"";

    // First run: the settings key exists before the welcome is shown.
    runUntilAWindowShows({configuration});
    EXPECT_TRUE(storeText().starts_with("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n\"Version\"=\"\"\n"))
        << storeText();
    EXPECT_TRUE(storeHas("\"ProgramHint\"=dword:00000001")) << storeText();

    // The file named on the command line becomes lastFile at shutdown.
    runUntilAWindowShows({configuration});
    EXPECT_TRUE(storeHas(lastFileLine)) << storeText();

    // An empty command line works on lastFile, so shutdown writes it back; without it lastFile would become empty.
    runUntilAWindowShows({});
    EXPECT_TRUE(storeHas(lastFileLine)) << storeText();

    // A lastFile that is gone is passed over: the blank configuration has no file.
    std::filesystem::remove(configuration);
    ChildProcess swivelton({SWIVELTON_BINARY}, environment(), home);
    ASSERT_TRUE(waitUntil([&] { return catchesSignal(swivelton.pid(), SIGTERM); }, 20s));
    swivelton.signal(SIGTERM);
    EXPECT_EQ(swivelton.waitForExit(10s), 0) << swivelton.output();
    EXPECT_TRUE(storeHas("\"LastFile\"=\"\"")) << storeText();
}

TEST_F(RegistryOnDisplay, ABrokenStoreIsKeptAsideAndTheProgramGoesOn) {
    std::filesystem::create_directories(home + "/config/swivelton");
    // Not REGEDIT4 at all: lines that are merely not understood would be kept.
    std::ofstream(home + "/config/swivelton/registry.reg") << "[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n"
                                                              "\"LastFile\"=\"cut off";
    // The window that shows is the message box saying "Error accessing registry.".
    runUntilAWindowShows({});
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home + "/config/swivelton"))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names[0].starts_with("registry.reg.broken-")) << names[0];
}

TEST_F(RegistryOnDisplay, ASettingsSaveThatFailsAfterSigtermEndsTheProgramWithoutABox) {
    const std::string folder = home + "/config/swivelton";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/registry.reg")
        << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n\"Version\"=\"\"\n\"LastFile\"=\"\"\n";
    const std::string configuration = home + "/read-only.tni";
    std::ofstream(configuration) << "[Startup_Options]\nStart_with_windows=0\nHide_Splashscreen=0\n";
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);

    // Root writes anywhere; without its override capabilities the folder's mode holds for it too.
    std::vector<std::string> argv{SWIVELTON_BINARY, configuration};
    if (::geteuid() == 0)
        argv.insert(argv.begin(), {"/usr/bin/setpriv", "--bounding-set=-dac_override,-dac_read_search"});
    ChildProcess swivelton(argv, environment(), home);
    ASSERT_TRUE(waitUntil([&] { return !windowsOf(xvfb.display(), swivelton.pid()).empty(); }, 20s))
        << swivelton.output();
    swivelton.signal(SIGTERM);
    const std::optional<int> code = swivelton.waitForExit(1s);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(code, 0) << swivelton.output();
    // The box's text, on standard error, names the file and the system's reason.
    EXPECT_NE(swivelton.output().find("swivelton: Error accessing registry to save last file used: cannot open " +
                                      folder + "/registry.reg.lock: Permission denied\n"),
              std::string::npos)
        << swivelton.output();
    EXPECT_EQ(storeText(),
              "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n\"Version\"=\"\"\n\"LastFile\"=\"\"\n");
}

} // namespace
