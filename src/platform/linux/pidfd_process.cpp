#include "platform/linux/pidfd_process.h"

#include "platform/linux/proc_stat.h"
#include "platform/linux/x11_window_list.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace swivelton {

namespace {

constexpr int PaintInterval = 100;

// Through syscall(): the glibc 2.36 header declares it without C linkage for C++.
int pidfdSignal(int pidFd, int signal) {
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidFd, signal, nullptr, 0U));
}

// After a failed call: ESRCH means the process has gone, anything else that we may not signal it.
Result<std::unique_ptr<OpenedProcess>> goneOrNotAccessible(std::uint32_t pid) {
    const int error = errno;
    if (error == ESRCH)
        return std::unique_ptr<OpenedProcess>();
    return Error{"cannot signal process " + std::to_string(pid) + ": " + std::strerror(error)};
}

} // namespace

// Through syscall(), as pidfd_send_signal.
int pidfdOpen(std::uint32_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0U));
}

PidfdProcess::PidfdProcess(int pidFd, const ProcessRef& process, X11WindowList& windows)
    : m_pidFd(pidFd), m_process(process), m_windows(windows) {}

PidfdProcess::~PidfdProcess() {
    ::close(m_pidFd);
}

Result<std::unique_ptr<OpenedProcess>> PidfdProcess::open(const ProcessRef& target, X11WindowList& windows) {
    const int pidFd = pidfdOpen(target.pid);
    if (pidFd < 0)
        return goneOrNotAccessible(target.pid);
    std::unique_ptr<PidfdProcess> opened(new PidfdProcess(pidFd, target, windows));
    // The pid still names the process that was listed, running the same program: same start time and image, read
    // while the pidfd's process had not ended (until it has, its pid cannot be given to another process).
    const std::optional<ProcStat> stat = readProcStatOf(target.pid);
    if (!stat || stat->startTime != target.startTime ||
        (target.image != 0 && programImage(stat->comm, stat->startCode) != target.image) || opened->hasEnded())
        return std::unique_ptr<OpenedProcess>();
    opened->m_stopped = stat->state == 'T';
    if (pidfdSignal(pidFd, 0) != 0)
        return goneOrNotAccessible(target.pid);
    return std::unique_ptr<OpenedProcess>(std::move(opened));
}

bool PidfdProcess::hasEnded() const {
    pollfd ended{m_pidFd, POLLIN, 0};
    return ::poll(&ended, 1, 0) > 0;
}

void PidfdProcess::requestClose() {
    const std::vector<std::uint32_t> windows = m_windows.windowsOf(m_process);
    // Still running after its windows were listed, so those listed for its pid and start time are its own.
    if (hasEnded())
        return;
    if (m_windows.requestClose(windows) == 0)
        pidfdSignal(m_pidFd, SIGTERM);
    // A stopped process would act on the request only once it is resumed.
    if (m_stopped)
        pidfdSignal(m_pidFd, SIGCONT);
}

OpenedProcess::WaitResult PidfdProcess::waitForEnd(int milliseconds, const std::function<bool()>& keepWaiting) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ended{m_pidFd, POLLIN, 0};
        const int ready = ::poll(&ended, 1, static_cast<int>(std::clamp<long long>(left, 0, PaintInterval)));
        if (ready > 0)
            return WaitResult::Ended;
        if (!keepWaiting())
            return WaitResult::Abandoned;
        if (Clock::now() >= deadline)
            return WaitResult::TimedOut;
    }
}

bool PidfdProcess::kill() {
    return pidfdSignal(m_pidFd, SIGKILL) == 0 || errno == ESRCH;
}

// SIGSTOP rather than the cgroup freezer: it reaches exactly the processes named, whereas an application's cgroup
// may also hold processes no line matched, and it cannot be caught or ignored.
bool PidfdProcess::pause() {
    return pidfdSignal(m_pidFd, SIGSTOP) == 0;
}

bool PidfdProcess::resume() {
    return pidfdSignal(m_pidFd, SIGCONT) == 0;
}

} // namespace swivelton
