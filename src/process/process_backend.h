#pragma once

#include "config/path_style.h"
#include "config/result.h"
#include "process/program_start.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace swivelton {

// One process over its whole life. Pid numbers are reused; a pid together with the process's start time is not.
struct ProcessRef {
    std::uint32_t pid = 0;
    std::uint64_t startTime = 0;
    // The program the process ran when it was listed, as a value of the back-end's that changes with every exec;
    // 0 where it is not known (a window's owner).
    std::uint64_t image = 0;
};

// The same process: the same pid with the same start time, whatever it runs now.
inline bool sameProcess(const ProcessRef& a, const ProcessRef& b) {
    return a.pid == b.pid && a.startTime == b.startTime;
}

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

    // Stops the process where it is, and lets a stopped one go on; false when the signal could not be sent.
    virtual bool pause() = 0;
    virtual bool resume() = 0;
};

// The operating system's side of the process snapshot and of termination, with the system's rules for them.
class ProcessBackend {
public:
    virtual ~ProcessBackend() = default;

    // One entry per running user-space process that can be read: no kernel threads, no zombies, no processes
    // whose executable cannot be read. An error when processes cannot be walked at all.
    virtual Result<std::vector<RunningProcess>> enumerateProcesses() = 0;
    // The same into processes, for a caller that walks again and again: a back-end may reuse its storage.
    virtual Result<> enumerateProcessesInto(std::vector<RunningProcess>& processes) {
        Result<std::vector<RunningProcess>> walked = enumerateProcesses();
        if (!walked.ok())
            return Error{walked.error()};
        processes = std::move(walked.value());
        return {};
    }

    // A refresh of the snapshot begins. Returns a stamp of the processes as the back-end knows them now: while it
    // stays the same, none started, ran another program or ended, and a walk would list what the walk made after it
    // was first given listed. 0 when the back-end cannot tell.
    virtual std::uint64_t beginRefresh() { return 0; }

    // Every top-level window of the desktop, mapped or not, whose owner is known; empty without a display.
    virtual std::vector<TopLevelWindow> topLevelWindows() = 0;

    // A null handle when the process has ended, its pid now belongs to another process, or it has executed another
    // program than the one it was listed with; an error when it runs but we may not signal it.
    virtual Result<std::unique_ptr<OpenedProcess>> open(const ProcessRef& target) = 0;

    // How to start the listed process's program again as it runs now; nothing when it has ended or its pid names
    // another process now; an error when it runs but cannot be read whole.
    virtual Result<std::optional<ProgramStart>> startOf(const ProcessRef& process) = 0;
    // The pid of the process's parent; 0 when it has none or has ended.
    virtual std::uint32_t parentOf(std::uint32_t pid) = 0;
    // The process's children as they are now; none when it has ended or its pid names another process now.
    virtual std::vector<ProcessRef> childrenOf(const ProcessRef& process) = 0;
    // Whether the process runs as the user that runs this program.
    virtual bool isOwnUsers(const ProcessRef& process) = 0;
    // Whether the process is stopped, every thread of it (a stop signal, Ctrl-Z, a debugger); false when it runs, has
    // ended or its pid names another process now.
    virtual bool isStopped(const ProcessRef& process) = 0;

    // How the paths of the processes are written.
    virtual PathStyle pathStyle() const = 0;

    // A process that nothing may end, whatever a line says: no process at all, the system's first process, or
    // our own.
    virtual bool isUntouchable(std::uint32_t pid) const = 0;

    // A process that the desktop session or the machine cannot do without, or an instance of this program: lists
    // mark it, and a line with a wildcard passes over it.
    virtual bool isUnsafe(const RunningProcess& process) const = 0;
    // The same test made again now, for a process listed earlier: what it runs and does may have changed since.
    virtual bool isUnsafeNow(const ProcessRef& process) = 0;
};

} // namespace swivelton
