/*
 * Runs programs for the system tests and observes them from outside, through their exit status,
 * their output file and /proc. Nearly every wait goes through waitUntil, which polls a condition;
 * waitForExit polls running(), the one place where a child is reaped and its exit code stored. The
 * constructor prepares the environment and arguments, forks and sends the child's output to a
 * temporary file, which output() rereads from the start on each call. The other helpers set up
 * files, list processes by executable and repeat a double-click until a trace file grows.
 */
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace swivelton::testing {

bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!pred()) {
        // The condition gets one more look after the deadline, so a change during the last sleep
        // still counts.
        if (std::chrono::steady_clock::now() >= deadline)
            return pred();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool catchesSignal(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // Bit signal - 1 of the hexadecimal mask stands for the signal: SIGTERM is 15, so a mask
        // of 4000 shifted right by 14 leaves 1.
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1U;
    }
    return false;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                           const std::string& workingFolder) {
    std::string pattern = (std::filesystem::temp_directory_path() / "swivelton-child-XXXXXX").string();
    const int outputFd = ::mkstemp(pattern.data());
    m_outputFile = pattern;

    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        // Names are compared up to the equals sign, so "DISPLAY=" replaces an inherited DISPLAY
        // with an empty value rather than removing it.
        for (const std::string& extra : environment)
            replaced = replaced || extra.substr(0, extra.find('=')) == name;
        if (!replaced)
            env.push_back(text);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    // execve takes plain pointers into these strings, so they are collected only once env has
    // stopped growing; a reallocation could move the text. A null pointer ends each list.
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& arg : args)
        argp.push_back(arg.data());
    argp.push_back(nullptr);

    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0) {
        // A test killed before its destructors run takes its programs with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would ever come; a changed
        // parent pid reveals that.
        if (::getppid() != parent)
            ::_exit(127);
        // Reading standard input gives end of file at once. Both outputs share one open file and
        // its offset, so neither overwrites the other.
        const int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, 0);
        ::dup2(outputFd, 1);
        ::dup2(outputFd, 2);
        ::setpgid(0, 0);
        // Also when the test itself is killed, nothing it started stays behind.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The folder changes before execve, so a relative program path is resolved against
        // workingFolder. Exit code 126 means the folder could not be entered, 127 that the program
        // could not be started.
        if (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0)
            ::_exit(126);
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    ::close(outputFd);
}

ChildProcess::~ChildProcess() {
    if (running()) {
        ::kill(m_pid, SIGKILL);
        // Waiting also reaps the killed child, which would otherwise remain a zombie.
        waitForExit(std::chrono::seconds(10));
    }
    std::filesystem::remove(m_outputFile);
}

bool ChildProcess::running() {
    if (m_exitCode || m_pid <= 0)
        return false;
    int status = 0;
    // A status can be collected only once, hence the stored code. With WNOHANG the result is 0
    // while the child runs; death by SIGKILL (9) is stored as 137.
    const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
    if (done == m_pid)
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return !m_exitCode;
}

void ChildProcess::signal(int number) const {
    ::kill(m_pid, number);
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds bound) {
    waitUntil([this] { return !running(); }, bound);
    return m_exitCode;
}

std::string ChildProcess::output() const {
    return readFile(m_outputFile);
}

RunResult runToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                   std::chrono::milliseconds bound) {
    ChildProcess child(argv, environment);
    RunResult result;
    result.exitCode = child.waitForExit(bound);
    // Read before child is destroyed, which kills a program still running after the bound and
    // deletes its output file.
    result.output = child.output();
    return result;
}

std::string makeTemporaryFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    return ::mkdtemp(pattern.data());
}

std::string copyOf(const std::string& program, const std::string& path) {
    std::filesystem::copy_file(program, path);
    return path;
}

void writeSettings(const std::string& home) {
    std::filesystem::create_directories(home + "/.config/swivelton");
    std::ofstream(home + "/.config/swivelton/registry.reg")
        << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n";
}

std::vector<std::string> stateRecordFiles(const std::string& home) {
    std::vector<std::string> found;
    std::error_code ec;
    // With ec, a missing folder gives an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(home + "/.local/state/swivelton", ec)) {
        if (entry.path().extension() == ".record")
            found.push_back(entry.path().string());
    }
    return found;
}

std::vector<pid_t> processesRunning(const std::string& path) {
    std::vector<pid_t> pids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink(entry.path() / "exe", ec);
        // Entries without a readable exe link, such as plain files in /proc or a process that has
        // just ended, set ec and are passed over.
        if (!ec && exe == path)
            pids.push_back(std::stoi(entry.path().filename().string()));
    }
    return pids;
}

bool doubleClickUntilAWalkStarts(const std::string& display, const std::string& trace,
                                 const std::function<bool()>& doubleClick) {
    const auto statusShown = [&] {
        return runToEnd({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^Swivelton: Terminating Processes$"},
                        {"DISPLAY=" + display}, std::chrono::seconds(10))
                   .exitCode == 0;
    };
    if (!display.empty() && !waitUntil([&] { return !statusShown(); }, std::chrono::seconds(20)))
        return false;
    // Measured once the last walk's window has gone, so that growth from here on points to a new
    // walk.
    const std::size_t traced = readFile(trace).size();
    return waitUntil(
        [&] {
            return doubleClick() && waitUntil([&] { return readFile(trace).size() > traced; }, std::chrono::seconds(3));
        },
        std::chrono::seconds(30));
}

} // namespace swivelton::testing
