#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace swivelton::testing {

// Polls pred every 20 ms until it holds or the bound passes; returns its last value.
bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds bound);

// A new folder of the test's own in the temporary folder, its name prefix and six random characters.
std::string makeTemporaryFolder(const std::string& prefix);

// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::string& path);

// Whether the process has a handler for the signal (SigCgt of /proc/<pid>/status).
bool catchesSignal(pid_t pid, int signal);

// A program started by a test, with its output kept in a file. Killed and reaped at the end if still running.
class ChildProcess {
public:
    // environment: "NAME=value" entries added to (or replacing those of) the test's own environment.
    explicit ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
                          const std::string& workingFolder = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }
    bool running();
    void signal(int number) const;
    // Exit code, or 128 + signal number; nothing when it still runs after the bound.
    std::optional<int> waitForExit(std::chrono::milliseconds bound);
    // Standard output and error so far.
    std::string output() const;

private:
    pid_t m_pid = -1;
    std::optional<int> m_exitCode;
    std::string m_outputFile;
};

// A program only this test runs, named so that nothing else can match it: a copy of program at path.
std::string copyOf(const std::string& program, const std::string& path);

// A settings store under home/.config that exists already: no first-run welcome.
void writeSettings(const std::string& home);

// The record files the program keeps for configurations under home's default state folder.
std::vector<std::string> stateRecordFiles(const std::string& home);

// Pids of the processes that run this very file.
std::vector<pid_t> processesRunning(const std::string& path);

// Runs a program to its end (bounded) and returns its exit code and output.
struct RunResult {
    std::optional<int> exitCode;
    std::string output;
};
RunResult runToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
                   std::chrono::milliseconds bound = std::chrono::seconds(30));

// Clicks within the interval of a double-click's first click belong to it, so a double-click made just after a
// short walk may count for nothing: once the last walk's status window on the display is gone, the double-click
// is made again until the status trace grows (a walk started). Without an X display (Wayland) the caller waits
// for the last walk's end itself.
bool doubleClickUntilAWalkStarts(const std::string& display, const std::string& trace,
                                 const std::function<bool()>& doubleClick);

} // namespace swivelton::testing
