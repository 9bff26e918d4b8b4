#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace swivelton {

// One process over its whole life. Pid numbers are reused; a pid together with the process's start time is not.
struct ProcessRef {
    std::uint32_t pid = 0;
    std::uint64_t startTime = 0;
};

struct RunningProcess {
    ProcessRef process;
    // Absolute path of the executable; for a program run by an interpreter through "#!", the script's path.
    std::string path;
};

struct TopLevelWindow {
    ProcessRef owner;
    std::string title;
};

// A process opened for termination: it was verified to be the process that was listed and we may signal it.
class OpenedProcess {
public:
    virtual ~OpenedProcess() = default;

    // Asks the process to end: a close request to each of its top-level windows that accepts one, else the
    // standard termination signal. A stopped process is also resumed, so that it can act on the request.
    virtual void requestClose() = 0;

    enum class WaitResult { Ended, TimedOut, Abandoned };
    // Waits up to the given time for the process to end. keepWaiting is called at least every 100 ms; when it
    // returns false the wait is abandoned.
    virtual WaitResult waitForEnd(int milliseconds, const std::function<bool()>& keepWaiting) = 0;

    // Forced termination; true when the process is gone or going.
    virtual bool kill() = 0;
};

// The operating system's side of the process snapshot and of termination.
class ProcessBackend {
public:
    virtual ~ProcessBackend() = default;

    // Appends one entry per running user-space process that can be read: no kernel threads, no zombies, no
    // processes whose executable cannot be read. False when processes cannot be walked at all.
    virtual bool enumerateProcesses(std::vector<RunningProcess>& processes) = 0;

    // Every top-level window of the desktop, mapped or not, whose owner is known; empty without a display.
    virtual std::vector<TopLevelWindow> topLevelWindows() = 0;

    enum class OpenResult { Opened, Gone, NotAccessible };
    // Gone: the process has ended, or its pid now belongs to another process. NotAccessible: it runs, but we may
    // not signal it. Only on Opened is process set.
    virtual OpenResult open(const ProcessRef& target, std::unique_ptr<OpenedProcess>& process) = 0;

    virtual std::uint32_t ownPid() const = 0;
    // Absolute path of the program's own executable.
    virtual const std::string& ownExecutable() const = 0;
};

} // namespace swivelton
