#include "child_process.h"
#include "desktop_session.h"
#include "platform/linux/process_events.h"
#include "session_bus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace swivelton::testing;
using namespace std::chrono_literals;

namespace {

const std::string ObjectPath = "/org/swivelton/Swivelton";
const std::string Interface = "org.swivelton.Swivelton1";
const std::string GameModeService = "com.feralinteractive.GameMode";

std::string busNameOf(const std::string& file) {
    const RunResult hash = runToEnd({"/bin/sh", "-c", "printf %s \"$1\" | sha256sum", "sh", file});
    return "org.swivelton.Swivelton.c" + hash.output.substr(0, 16);
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Instances on a desktop and a session bus of the test's own, switched by programs that only this test runs: a
// "game" whose start switches Off, and a "background" program that the Off walk ends.
class TriggerSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.ready()) << "no X server or tray";
        ASSERT_FALSE(bus.address().empty()) << "no session bus";
        std::filesystem::create_directories(desktop.home() + "/.config/swivelton");
        std::ofstream(desktop.home() + "/.config/swivelton/registry.reg")
            << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n";
        trace = desktop.home() + "/status.trace";
        marks = desktop.home() + "/marks";
        std::filesystem::create_directory(marks);
        game = copy("swivelton-trigger-game.bin");
        background = copy("swivelton-trigger-background");
    }

    std::string copy(const std::string& name) {
        const std::string path = desktop.home() + "/" + name;
        std::filesystem::copy_file(TERMINATION_TARGET, path);
        return path;
    }

    std::vector<std::string> environment() const {
        std::vector<std::string> environment = mergedEnvironment(desktop.environment(), bus.environment());
        environment.push_back("SWIVELTON_STATUS_TRACE=" + trace);
        return environment;
    }

    // Starts On; the Run list starts nothing that matters, the Terminate list ends the background program.
    std::string writeConfig(const std::string& triggers, bool gameMode = false, int messageDelay = 1) {
        const std::string path = desktop.home() + "/triggers.tni";
        std::ofstream(path) << "[Startup_Options]\nStart_with_windows=0\nHide_Splashscreen=1\nStart_State=0\n"
                            << "[Configuration]\nMessage_Delay=" << messageDelay
                            << "\nOff_while_game_mode=" << (gameMode ? 1 : 0) << "\n[Run_Programs]\n0=1 /bin/true\n"
                            << "[Terminate_Processes]\n0=1 " << background << " {harsh}\n"
                            << "[Trigger_Processes]\n"
                            << triggers;
        return path;
    }

    std::unique_ptr<ChildProcess> startInstance(const std::vector<std::string>& argv, const std::string& file) {
        auto instance = std::make_unique<ChildProcess>(argv, environment(), desktop.home());
        EXPECT_TRUE(waitUntil([&] { return bus.hasOwner(busNameOf(file)); }, 30s)) << instance->output();
        EXPECT_TRUE(waitUntil([&] { return state(file) == "on"; }, 30s)) << instance->output();
        return instance;
    }

    std::unique_ptr<ChildProcess> startBackground() {
        auto started = std::make_unique<ChildProcess>(std::vector<std::string>{background, "handle-term", marks});
        EXPECT_TRUE(waitUntil([&] { return !processesRunning(background).empty(); }, 20s));
        return started;
    }

    std::string property(const std::string& file, const std::string& name) {
        return bus
            .gdbus({"call", "--dest", busNameOf(file), "--object-path", ObjectPath, "--method",
                    "org.freedesktop.DBus.Properties.Get", Interface, name})
            .value_or("");
    }

    // "on", "off", or empty while it cannot be read.
    std::string state(const std::string& file) {
        const std::string answer = property(file, "State");
        const std::size_t start = answer.find("<'");
        return start == std::string::npos ? "" : answer.substr(start + 2, answer.find("'>") - start - 2);
    }

    bool settlesAt(const std::string& file, const std::string& expected) {
        return waitUntil([&] { return state(file) == expected && property(file, "Walking") == "(<false>,)\n"; }, 30s);
    }

    std::size_t offWalks() { return occurrences(readFile(trace), "Searching for"); }

    DesktopSession desktop;
    SessionBus bus;
    std::string trace;
    std::string marks;
    std::string game;
    std::string background;
};

// The game's start switches Off, which ends the background program; its end switches On again. A manual On while
// the game runs stays: the game's end does nothing, and only its next start switches Off again.
TEST_F(TriggerSystemTest, AGameSwitchesOffWhileItRunsAndAManualSwitchWins) {
    const std::string config = writeConfig("0=1 " + desktop.home() + "/*.bin\n1=0 /usr/bin/*\n");
    const auto instance = startInstance({SWIVELTON_BINARY, config}, config);
    auto backgroundProgram = startBackground();

    auto running = std::make_unique<ChildProcess>(std::vector<std::string>{game, "handle-term", marks});
    ASSERT_TRUE(settlesAt(config, "off")) << instance->output();
    EXPECT_TRUE(backgroundProgram->waitForExit(20s).has_value());
    EXPECT_EQ(offWalks(), 1u);
    running->signal(SIGTERM);
    running->waitForExit(20s);
    ASSERT_TRUE(settlesAt(config, "on")) << instance->output();

    running = std::make_unique<ChildProcess>(std::vector<std::string>{game, "handle-term", marks});
    ASSERT_TRUE(settlesAt(config, "off"));
    EXPECT_EQ(offWalks(), 2u);
    ASSERT_EQ(runToEnd({SWIVELTON_BINARY, "--on", "--wait", config}, environment(), 60s).exitCode, 0);
    ASSERT_TRUE(settlesAt(config, "on"));
    running->signal(SIGTERM);
    running->waitForExit(20s);
    // Watching again: the next start switches Off, and the manual On was never undone in between.
    running = std::make_unique<ChildProcess>(std::vector<std::string>{game, "handle-term", marks});
    ASSERT_TRUE(settlesAt(config, "off"));
    EXPECT_EQ(offWalks(), 3u);
    EXPECT_EQ(state(config), "off");
    running->signal(SIGTERM);
    running->waitForExit(20s);
    ASSERT_TRUE(settlesAt(config, "on"));
    // Where this test may subscribe to process events, so may the instance.
    const bool events = swivelton::ProcessEvents::subscribe().ok();
    EXPECT_NE(instance->output().find(events ? "triggers see programs start through the kernel's process events"
                                             : "triggers look at the processes every 2 s"),
              std::string::npos)
        << instance->output();
}

// The game ends and another starts while the game's Off walk runs (slowed by its message pauses): once the walk has
// ended the second one holds the state, and only its end switches On, with one walk each way.
TEST_F(TriggerSystemTest, ChangesDuringAWalkAreLookedAtOnceAfterIt) {
    const std::string second = copy("swivelton-trigger-second.bin");
    const std::string config = writeConfig("0=1 " + desktop.home() + "/*.bin\n", false, 700);
    const auto instance = startInstance({SWIVELTON_BINARY, config}, config);

    auto first = std::make_unique<ChildProcess>(std::vector<std::string>{game, "handle-term", marks});
    ASSERT_TRUE(waitUntil([&] { return property(config, "Walking") == "(<true>,)\n"; }, 30s)) << instance->output();
    first->signal(SIGTERM);
    first->waitForExit(20s);
    ChildProcess later({second, "handle-term", marks});
    ASSERT_TRUE(waitUntil([&] { return !processesRunning(second).empty(); }, 20s));
    EXPECT_EQ(property(config, "Walking"), "(<true>,)\n") << "the walk ended before the test could change anything";

    ASSERT_TRUE(settlesAt(config, "off"));
    later.signal(SIGTERM);
    later.waitForExit(20s);
    ASSERT_TRUE(settlesAt(config, "on")) << instance->output();
    EXPECT_EQ(offWalks(), 1u) << readFile(trace);
}

// A trigger program that another user runs counts for nothing: once the user's own one has ended, the state goes On
// while the other still runs.
TEST_F(TriggerSystemTest, ProgramsOfOtherUsersNeverTrigger) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a program as another user";
    std::string pattern = "/tmp/swivelton-trigger-other-XXXXXX";
    const std::string shared = ::mkdtemp(pattern.data());
    std::filesystem::permissions(shared, std::filesystem::perms::all);
    const std::string theirs = shared + "/theirs.bin";
    const std::string mine = shared + "/mine.bin";
    std::filesystem::copy_file(TERMINATION_TARGET, theirs);
    std::filesystem::copy_file(TERMINATION_TARGET, mine);
    const std::string config = writeConfig("0=1 " + shared + "/*.bin\n");
    const auto instance = startInstance({SWIVELTON_BINARY, config}, config);
    {
        ChildProcess other(
            {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", theirs, "handle-term", shared});
        ASSERT_TRUE(waitUntil([&] { return !processesRunning(theirs).empty(); }, 20s)) << other.output();
        ChildProcess own({mine, "handle-term", marks});
        ASSERT_TRUE(settlesAt(config, "off")) << instance->output();
        own.signal(SIGTERM);
        own.waitForExit(20s);
        EXPECT_TRUE(settlesAt(config, "on")) << instance->output();
        EXPECT_TRUE(other.running());
        EXPECT_EQ(offWalks(), 1u);
    }
    std::filesystem::remove_all(shared);
}

// Without the kernel's process events (refused in a pid namespace of its own) the instance looks every 2 s: the game,
// started in the same namespace once the instance is up, switches Off, and its end switches On.
TEST_F(TriggerSystemTest, WithoutProcessEventsTheInstanceLooksAtTheProcesses) {
    const std::string config = writeConfig("0=1 " + game + "\n");
    const std::string go = desktop.home() + "/go";
    const auto instance =
        startInstance({"/usr/bin/unshare", "--pid", "--fork", "--mount-proc", "--kill-child", "/bin/sh", "-c",
                       "\"$1\" \"$2\" & while [ ! -e \"$3\" ]; do sleep 0.1; done; \"$4\" handle-term \"$5\" & wait",
                       "sh", SWIVELTON_BINARY, config, go, game, marks},
                      config);
    std::ofstream(go).close();
    ASSERT_TRUE(settlesAt(config, "off")) << instance->output();
    const std::vector<pid_t> games = processesRunning(game);
    ASSERT_EQ(games.size(), 1u);
    ::kill(games.front(), SIGTERM);
    ASSERT_TRUE(settlesAt(config, "on")) << instance->output();
    EXPECT_NE(instance->output().find("no process events from the kernel; triggers look at the processes every 2 s"),
              std::string::npos)
        << instance->output();
    EXPECT_EQ(offWalks(), 1u);
    ASSERT_EQ(runToEnd({SWIVELTON_BINARY, "--quit", config}, environment(), 60s).exitCode, 0);
    EXPECT_TRUE(instance->waitForExit(20s).has_value());
}

// The real game mode service on the test's bus: a program run through gamemoderun is a client while it runs.
TEST_F(TriggerSystemTest, AGameInGameModeSwitchesOffWhileItRuns) {
    const std::string runner =
        std::filesystem::exists("/usr/games/gamemoderun") ? "/usr/games/gamemoderun" : "/usr/bin/gamemoderun";
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/gamemoded") && std::filesystem::exists(runner))
        << "the gamemode package is missing";
    const std::string runtime = desktop.home() + "/runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    std::vector<std::string> gameEnvironment =
        mergedEnvironment(environment(), {"XDG_RUNTIME_DIR=" + runtime,
                                          // gamemoderun preloads its library ahead of the sanitizer's.
                                          "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"});
    ChildProcess service({"/usr/bin/gamemoded"}, gameEnvironment, desktop.home());
    ASSERT_TRUE(waitUntil([&] { return bus.hasOwner(GameModeService); }, 30s)) << service.output();

    const std::string config = writeConfig("", true);
    const auto instance = startInstance({SWIVELTON_BINARY, config}, config);
    auto backgroundProgram = startBackground();
    ChildProcess played({runner, game, "handle-term", marks}, gameEnvironment, desktop.home());
    ASSERT_TRUE(settlesAt(config, "off")) << instance->output() << service.output();
    EXPECT_TRUE(backgroundProgram->waitForExit(20s).has_value());
    played.signal(SIGTERM);
    played.waitForExit(20s);
    // The service counts the client out when its reaper finds it gone.
    ASSERT_TRUE(settlesAt(config, "on")) << instance->output() << service.output();
    EXPECT_EQ(offWalks(), 1u);
}

} // namespace
