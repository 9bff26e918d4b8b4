/*
 * Starts real programs through the launcher and judges them from outside. Small shell scripts play
 * the launched program and write what they received to files beside themselves, and the tests read
 * those files and /proc. One global environment sets up the home and XDG folders before the first
 * test, and each test gets a folder of its own. A started program runs independently of the test,
 * so its effects are polled for with a time limit. Programs whose record was read through recordOf
 * are killed at the end of the test. The display tests add an X server and a window manager.
 */
#include "child_process.h"
#include "xvfb_session.h"

#include "../unit/recording_engine_host.h"
#include "../unit/recording_messages.h"
#include "config/global_settings.h"
#include "config/toggle_config.h"
#include "platform/linux/app_paths.h"
#include "platform/linux/linux_process_backend.h"
#include "platform/linux/open_file_limit.h"
#include "platform/linux/posix_file_system.h"
#include "platform/linux/posix_launcher.h"
#include "platform/linux/reg_file_registry.h"
#include "platform/linux/x11_screen_saver.h"
#include "process/program_runner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace swivelton;
using namespace swivelton::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Creates missing parent folders first. The stream is a temporary, so the file is closed before
// the mode is set and before the caller can start it: Linux refuses to execute a file that is
// still open for writing.
void writeFile(const fs::path& path, const std::string& content, fs::perms mode = fs::perms(0644)) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    fs::permissions(path, mode);
}

// Writes its arguments (NUL-separated) and then its pid and working folder beside itself, then stays until the
// test ends it.
const std::string Recorder = "#!/bin/sh\n"
                             "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.args\"\n"
                             "{ echo \"$$\"; pwd -P; } > \"$0.info.tmp\"\n"
                             "mv \"$0.info.tmp\" \"$0.info\"\n"
                             "exec sleep 60\n";

// What one run of a Recorder script left behind. The pid holds for the script's whole life,
// because its final exec turns the shell into sleep without changing the pid.
struct Record {
    pid_t pid = -1;
    std::string folder;
    std::vector<std::string> arguments;
};

std::optional<Record> waitForRecord(const fs::path& recorder) {
    const fs::path info = recorder.string() + ".info";
    if (!waitUntil([&] { return fs::exists(info); }, 10s))
        return std::nullopt;
    Record record;
    std::istringstream lines(readFile(info));
    lines >> record.pid;
    // Reading the pid stops before its line break. Without dropping that, getline would return an
    // empty folder.
    lines.ignore();
    std::getline(lines, record.folder);
    const std::string args = readFile(recorder.string() + ".args");
    // Each argument ends with a NUL, so empty ones are kept: "a", NUL, NUL, "b", NUL gives "a", ""
    // and "b". An empty file means no arguments.
    for (std::size_t start = 0, end; (end = args.find('\0', start)) != std::string::npos; start = end + 1)
        record.arguments.push_back(args.substr(start, end - start));
    return record;
}

struct ProcStatus {
    pid_t parent = 0;
    pid_t session = 0;
};

// The second field of the stat line is the command name in parentheses, which may itself hold
// spaces and parentheses, so reading starts after the last ')'. From "42 (a b) S 1 42 42" it takes
// state S, parent 1, group 42 and session 42. The process must still exist.
ProcStatus statusOf(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    char state = 0;
    pid_t group = 0;
    ProcStatus status;
    fields >> state >> status.parent >> group >> status.session;
    return status;
}

// Sorted as text, so the result does not depend on the order in which /proc lists the entries;
// "10" would come before "2".
std::vector<std::string> descriptorsOf(pid_t pid) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// One home for the whole program: GIO reads the XDG folders once. Its default handler for text files records
// what it was given.
class LaunchEnvironment : public ::testing::Environment {
public:
    // Empty until SetUp has run, so the paths built from it are usable only from within tests.
    static inline fs::path home;
    static fs::path viewer() { return home / "viewer"; }
    static fs::path viewerEntry() { return home / "data/applications/swivelton-test-viewer.desktop"; }

    // The variables must be in place before the first launch. The bus address is one that cannot
    // be connected to, which keeps the tests off the user's session bus, and DISPLAY is set again
    // only by the display tests.
    void SetUp() override {
        home = makeTemporaryFolder("swivelton-launch-home");
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        ::unsetenv("DISPLAY");
        writeFile(viewer(), Recorder, fs::perms(0755));
        // %f stands for one file path. When the entry is started without a file it expands to
        // nothing, and the viewer gets no arguments.
        writeFile(viewerEntry(), "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + viewer().string() +
                                     " %f\nMimeType=text/plain;\n");
        // Names the viewer as the default, so that another text editor installed on the machine is
        // not chosen instead.
        writeFile(home / "data/applications/mimeapps.list",
                  "[Default Applications]\ntext/plain=swivelton-test-viewer.desktop\n");
    }
    void TearDown() override { fs::remove_all(home); }
};

// Runs during static initialisation, before the tests start. GoogleTest takes ownership of the
// object and deletes it.
const auto* const Environment = ::testing::AddGlobalTestEnvironment(new LaunchEnvironment);

class Launching : public ::testing::Test {
protected:
    void TearDown() override {
        // Only what these tests started: the pids their own programs recorded.
        for (const pid_t pid : started)
            ::kill(pid, SIGKILL);
        // Comes after the kills, so the folder goes only once its programs have been told to end.
        // A Recorder whose record was never read is not in the list and ends when its 60 seconds
        // of sleep are over.
        fs::remove_all(folder);
    }

    // The script names its output files after its own path, so programs started in the same test
    // need different names to keep their records apart.
    fs::path recorder(const std::string& name) {
        writeFile(folder / name, Recorder, fs::perms(0755));
        return folder / name;
    }

    // Tests call this instead of waitForRecord, because it also notes the pid that TearDown has to
    // kill.
    std::optional<Record> recordOf(const fs::path& script) {
        std::optional<Record> record = waitForRecord(script);
        if (record)
            started.push_back(record->pid);
        return record;
    }

    fs::path folder = makeTemporaryFolder("swivelton-launch");
    std::vector<pid_t> started;
    PosixLauncher launcher;
};

TEST_F(Launching, AProgramGetsItsArgumentsAsSplitAndRunsOnItsOwn) {
    const fs::path script = recorder("record-args");
    fs::create_directories(folder / "work dir");
    // The test's folder goes to the front of PATH so that the bare name "record-args" is found
    // there; the old value is kept to be put back.
    const std::string savedPath = std::getenv("PATH");
    ::setenv("PATH", (folder.string() + ":" + savedPath).c_str(), 1);
    // Not close-on-exec: the program must not get it all the same.
    const int inherited = ::open("/dev/null", O_RDONLY);

    // The two literals join into one argument line. Quotes and backslashes group words as in a
    // shell, but nothing is expanded or run: "$(touch pwned)" arrives as the two words "$(touch"
    // and "pwned)".
    const LaunchRequest request{"record-args",
                                R"(plain "two  words" 'single "quoted"' back\ slash "" "say \"hi\"" )"
                                R"(; touch pwned $(touch pwned) `touch pwned` *.none $HOME ~ #no-comment)",
                                (folder / "work dir").string(), WindowShow::Normal};
    // The result is only stored here, because a failing ASSERT leaves the test at once and would
    // skip closing the descriptor and restoring PATH.
    const bool launched = launcher.launch(request).ok();
    ::close(inherited);
    ::setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(launched);

    const std::optional<Record> record = recordOf(script);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, (std::vector<std::string>{"plain", "two  words", "single \"quoted\"", "back slash", "",
                                                           "say \"hi\"", ";", "touch", "pwned", "$(touch", "pwned)",
                                                           "`touch", "pwned`", "*.none", "$HOME", "~", "#no-comment"}));
    // The script prints its folder with symbolic links resolved, so the expected path is resolved
    // as well.
    EXPECT_EQ(record->folder, fs::canonical(folder / "work dir").string());
    EXPECT_FALSE(fs::exists(folder / "work dir/pwned"));
    EXPECT_FALSE(fs::exists(folder / "pwned"));

    // Not our child, not in our session, nothing of ours but standard output and error.
    const ProcStatus status = statusOf(record->pid);
    EXPECT_NE(status.parent, ::getpid());
    EXPECT_NE(status.session, ::getsid(0));
    // With WNOHANG, 0 would mean a child that is still running and a pid one that had ended but
    // was not yet reaped. Only -1 says that the test process has no children at all.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(record->pid) + "/fd/0"), "/dev/null");
    // The shell holds its script open until it has become the program it runs last.
    const std::string comm = "/proc/" + std::to_string(record->pid) + "/comm";
    EXPECT_TRUE(waitUntil([&] { return readFile(comm) == "sleep\n"; }, 10s));
    EXPECT_EQ(descriptorsOf(record->pid), (std::vector<std::string>{"0", "1", "2"}));
}

// One word of 102400 bytes stays below the 131072 bytes that Linux commonly allows for a single
// argument, so a loss would come from the way there and not from the kernel.
TEST_F(Launching, AHundredKilobytesOfArgumentsArriveWhole) {
    const fs::path script = recorder("record-long");
    const std::string word(100 * 1024, 'w');
    ASSERT_TRUE(launcher.launch({script.string(), "'" + word + "' last", {}, WindowShow::Normal}).ok());
    const std::optional<Record> record = recordOf(script);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, (std::vector<std::string>{word, "last"}));
    // An empty folder in the request means that the program runs in the caller's current folder.
    EXPECT_EQ(record->folder, fs::current_path().string());
}

TEST_F(Launching, WhatCannotBeStartedStartsNothingAndSaysWhyOnStandardError) {
    const fs::path script = recorder("record-bad");
    writeFile(folder / "a file", "text");
    ::mkfifo((folder / "fifo").c_str(), 0600);
    // Each request fails for one reason of its own: an unclosed double quote, an unclosed single
    // quote, a missing folder, a file given as folder, a missing program, a FIFO and an empty
    // program name. The FIFO has no writer, so opening it for reading in the usual blocking way
    // would hang the test.
    const LaunchRequest requests[] = {
        {script.string(), "\"open quote", {}, WindowShow::Normal},
        {script.string(), "it's", {}, WindowShow::Normal},
        {script.string(), {}, (folder / "missing").string(), WindowShow::Normal},
        {script.string(), {}, (folder / "a file").string(), WindowShow::Normal},
        {(folder / "missing").string(), {}, {}, WindowShow::Normal},
        {(folder / "fifo").string(), {}, {}, WindowShow::Normal},
        {{}, {}, {}, WindowShow::Normal},
    };
    for (const LaunchRequest& request : requests) {
        ::testing::internal::CaptureStderr();
        const Result<> launched = launcher.launch(request);
        // Ends the capture before the ASSERT can leave the loop; each request is captured
        // separately so that its message is compared alone.
        const std::string said = ::testing::internal::GetCapturedStderr();
        ASSERT_FALSE(launched.ok()) << request.program << " " << request.arguments;
        // The caller gets the same reason that standard error shows.
        EXPECT_EQ(said, "swivelton: " + launched.error() + "\n");
    }
    // The arguments file is the first thing the script writes, so it would show even a run that
    // was cut short.
    EXPECT_FALSE(fs::exists(script.string() + ".args"));
}

TEST_F(Launching, DocumentsAndDesktopEntriesOpenThroughTheirHandler) {
    const fs::path viewer = LaunchEnvironment::viewer();
    writeFile(folder / "report.txt", "hello\n");
    fs::create_directories(folder / "docs dir");
    // The request names a plain text file as its program. It is opened by the default handler,
    // which gets the file's path as its argument and the requested folder as its working folder.
    ASSERT_TRUE(
        launcher.launch({(folder / "report.txt").string(), {}, (folder / "docs dir").string(), WindowShow::Normal})
            .ok());
    std::optional<Record> record = recordOf(viewer);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, std::vector<std::string>{(folder / "report.txt").string()});
    EXPECT_EQ(record->folder, fs::canonical(folder / "docs dir").string());
    const ProcStatus status = statusOf(record->pid);
    EXPECT_NE(status.parent, ::getpid());
    EXPECT_NE(status.session, ::getsid(0));

    // The viewer is shared by the whole test run and its old .info file would satisfy the next
    // wait at once.
    fs::remove(viewer.string() + ".info");
    ASSERT_TRUE(launcher.launch({LaunchEnvironment::viewerEntry().string(), {}, {}, WindowShow::Normal}).ok());
    record = recordOf(viewer);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->arguments.empty());
}

// The program raises its own limit of open files; what it starts may wait with select() and gets the limit back, both
// a program it starts itself and one a desktop entry's handler starts.
TEST_F(Launching, StartedProgramsGetTheOpenFileLimitTheProgramStartedWith) {
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    const rlim_t startedWith = 512;
    // With a hard limit of 512 or less, there is no room above the starting value to raise to, and
    // the test would show nothing.
    if (files.rlim_max <= startedWith)
        GTEST_SKIP() << "the hard limit of open files is " << files.rlim_max;
    files.rlim_cur = startedWith;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &files), 0);
    // Must follow the setrlimit call above: 512 is then the limit in force before the raise, and
    // so the one that started programs should get back.
    raiseOpenFileLimit();
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    EXPECT_EQ(files.rlim_cur, files.rlim_max);

    // Writes the soft limit to a temporary name and renames it, so the .limit file is never seen
    // half written. The script ends by itself and needs no kill.
    const std::string recordLimit = "#!/bin/sh\nulimit -Sn > \"$0.tmp\"\nmv \"$0.tmp\" \"$0.limit\"\n";
    writeFile(folder / "direct", recordLimit, fs::perms(0755));
    writeFile(folder / "by-handler", recordLimit, fs::perms(0755));
    writeFile(folder / "limit.desktop",
              "[Desktop Entry]\nType=Application\nName=Limit\nExec=" + (folder / "by-handler").string() + "\n");
    ASSERT_TRUE(launcher.launch({(folder / "direct").string(), {}, {}, WindowShow::Normal}).ok());
    ASSERT_TRUE(launcher.launch({(folder / "limit.desktop").string(), {}, {}, WindowShow::Normal}).ok());
    for (const char* name : {"direct", "by-handler"}) {
        const fs::path limit = folder / (std::string(name) + ".limit");
        ASSERT_TRUE(waitUntil([&] { return fs::exists(limit); }, 10s)) << name;
        EXPECT_EQ(readFile(limit), std::to_string(startedWith) + "\n") << name;
    }
}

// Fills the runner's parameter in a test that has no display to act on.
class UnusedScreenSaver : public ScreenSaver {
public:
    bool disableScreenSaver() override { return false; }
    bool enableScreenSaver() override { return false; }
};

TEST_F(Launching, ALineIsSkippedWhileItsProcessRuns) {
    const fs::path script = recorder("record-nop");
    // A process of the test's own, under a name nothing else has.
    fs::copy_file("/bin/sleep", folder / "keeper");
    auto keeper = std::make_unique<ChildProcess>(std::vector<std::string>{(folder / "keeper").string(), "60"});

    RecordingMessages messages;
    PosixFileSystem files;
    ToggleConfig config(messages, PathStyle::Posix, files);
    Timeline timeline;
    RecordingEngineHost host(timeline);
    LinuxProcessBackend backend{ownExecutablePath()};
    ProcessSnapshot snapshot(backend);
    UnusedScreenSaver screenSaver;
    ProgramRunner runner(backend, snapshot, launcher, screenSaver, host, config);
    // Replaces the leading slash with a star: "/tmp/a/keeper" becomes "*tmp/a/keeper".
    const std::string pattern = "*" + (folder / "keeper").string().substr(1);
    ASSERT_TRUE(waitUntil([&] { return runner.isProcessRunning(pattern); }, 10s));

    // The line passes "x" to the script and is to be skipped while a process matching the pattern
    // runs.
    const std::string line = script.string() + " {arg x} {nop " + pattern + "}";
    EXPECT_FALSE(runner.launchProgramLine(line));
    EXPECT_EQ(timeline.events.back(), "status Skipping " + shortenForStatus(script.string(), 76));

    keeper.reset();
    // The very same line now starts the program, so the runner must not answer from the process
    // list it saw while the keeper was running.
    EXPECT_TRUE(runner.launchProgramLine(line));
    EXPECT_EQ(timeline.events.back(), "status Starting " + shortenForStatus(script.string(), 76));
    const std::optional<Record> record = recordOf(script);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, std::vector<std::string>{"x"});
}

class LaunchOnDisplay : public Launching {
protected:
    void SetUp() override {
        ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start";
        ::setenv("DISPLAY", xvfb.display().c_str(), 1);
        // A window manager, which also keeps the server from resetting its settings between clients.
        windowManager =
            std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/bin/openbox"}, xvfb.environment());
        // The window manager is ready once it has set this property on the root window. Windows
        // opened earlier might find nobody to maximise or minimise them.
        ASSERT_TRUE(waitUntil(
            [&] {
                return run({"/usr/bin/xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
                       std::string::npos;
            },
            20s));
    }
    void TearDown() override {
        ::unsetenv("DISPLAY");
        Launching::TearDown();
    }

    std::string run(std::vector<std::string> argv) const { return runToEnd(argv, xvfb.environment(), 10s).output; }

    // Declared before the window manager and therefore destroyed after it, so the server outlives
    // its client.
    XvfbSession xvfb;
    std::unique_ptr<ChildProcess> windowManager;
};

TEST_F(LaunchOnDisplay, TheFirstWindowIsMaximisedOrMinimised) {
    // Records its pid, then becomes an X client that sets no _NET_WM_PID.
    const std::string opener = "#!/bin/sh\n{ echo \"$$\"; pwd -P; } > \"$0.info.tmp\"\nmv \"$0.info.tmp\" \"$0.info\"\n"
                               "exec /usr/bin/xmessage -name \"$1\" \"$1\"\n";
    // Two copies, because each writes its .info file under its own name. Both are started before
    // either window is awaited, so each window must get the state of its own request.
    writeFile(folder / "opener", opener, fs::perms(0755));
    writeFile(folder / "opener2", opener, fs::perms(0755));
    ASSERT_TRUE(launcher.launch({(folder / "opener").string(), "swivelton-maxed", {}, WindowShow::Maximized}).ok());
    ASSERT_TRUE(launcher.launch({(folder / "opener2").string(), "swivelton-mined", {}, WindowShow::Minimized}).ok());
    ASSERT_TRUE(recordOf(folder / "opener"));
    ASSERT_TRUE(recordOf(folder / "opener2"));

    // A name search may list several windows, one id per line; one with the wanted text is enough.
    // Without a match it returns false and the caller polls again.
    const auto shows = [&](const std::string& name, const std::string& property, const std::string& wanted) {
        std::istringstream ids(run({"/usr/bin/xdotool", "search", "--classname", name}));
        for (std::string id; std::getline(ids, id);) {
            if (run({"/usr/bin/xprop", "-id", id, property}).find(wanted) != std::string::npos)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(waitUntil(
        [&] {
            return shows("swivelton-maxed", "_NET_WM_STATE",
                         "_NET_WM_STATE_MAXIMIZED_VERT, "
                         "_NET_WM_STATE_MAXIMIZED_HORZ");
        },
        15s));
    // A minimised window has the state Iconic in WM_STATE.
    EXPECT_TRUE(waitUntil([&] { return shows("swivelton-mined", "WM_STATE", "Iconic"); }, 15s));
    // Gives the launcher up to 10 seconds to finish what is still pending while the display is
    // there.
    launcher.waitForPending(10s);
}

TEST_F(LaunchOnDisplay, TheScreenSaverSwitchesOffAndBackToTheUsersTimeout) {
    // Picks the seconds out of a line such as "timeout:  300    cycle:  600". It returns -1 when
    // there is no such line, so a failed query is not mistaken for 0, which means off.
    const auto timeout = [&] {
        std::smatch match;
        const std::string query = run({"/usr/bin/xset", "q"});
        return std::regex_search(query, match, std::regex(R"(timeout:\s+(\d+))")) ? std::stoi(match[1]) : -1;
    };
    run({"/usr/bin/xset", "s", "300"});
    ASSERT_EQ(timeout(), 300);

    RegFileRegistry registry((LaunchEnvironment::home / "config").string());
    X11ScreenSaver screenSaver(registry);
    EXPECT_TRUE(screenSaver.disableScreenSaver());
    EXPECT_EQ(timeout(), 0);
    auto key = registry.openKey(SettingsKey);
    ASSERT_TRUE(key.ok() && key.value());
    // Switching off has stored the user's 300 in the settings, where switching on finds it again.
    EXPECT_EQ(key.value()->readInteger("ScreenSaverTimeout").value(), 300u);
    // Off twice keeps the user's timeout, not the 0.
    EXPECT_TRUE(screenSaver.disableScreenSaver());
    EXPECT_EQ(key.value()->readInteger("ScreenSaverTimeout").value(), 300u);

    // The keyword of a Run-list line switches it on.
    RecordingMessages messages;
    PosixFileSystem files;
    ToggleConfig config(messages, PathStyle::Posix, files);
    Timeline timeline;
    RecordingEngineHost host(timeline);
    LinuxProcessBackend backend{ownExecutablePath()};
    ProcessSnapshot snapshot(backend);
    ProgramRunner runner(backend, snapshot, launcher, screenSaver, host, config);
    // The keyword goes through the same screen saver object, which brings back the stored 300.
    EXPECT_TRUE(runner.launchProgramLine("ScreenSaver"));
    EXPECT_EQ(timeout(), 300);

    // Without a kept timeout, on is the server's default.
    ASSERT_TRUE(key.value()->deleteValue("ScreenSaverTimeout").ok());
    // Sets the timeout to 0 first, so that the 600 seconds below can only come from switching on.
    run({"/usr/bin/xset", "s", "off"});
    ASSERT_EQ(timeout(), 0);
    EXPECT_TRUE(screenSaver.enableScreenSaver());
    EXPECT_EQ(timeout(), 600);
}

} // namespace
