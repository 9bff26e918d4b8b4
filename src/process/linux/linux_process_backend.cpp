/*
 * Answers the backend's questions by handing each to a specialist: the process table, the X11
 * window list or the pidfd wrapper. Opening a process also passes on the window list.
 */
#include "process/linux/linux_process_backend.h"

#include "process/linux/pidfd_process.h"
#include "process/linux/proc_text.h"

#include <fcntl.h>
#include <unistd.h>

namespace swivelton {

// An unreadable link leaves the own executable's path empty instead of making construction fail.
LinuxProcessBackend::LinuxProcessBackend()
    : m_ownPid(static_cast<std::uint32_t>(::getpid())),
      m_ownExecutable(ReadLinkAt(AT_FDCWD, "/proc/self/exe").value_or(std::string())) {}

bool LinuxProcessBackend::enumerateProcesses(std::vector<RunningProcess>& processes) {
    return m_processes.enumerate(processes);
}

std::vector<TopLevelWindow> LinuxProcessBackend::topLevelWindows() {
    return m_windows.list();
}

ProcessBackend::OpenResult LinuxProcessBackend::open(const ProcessRef& target,
                                                     std::unique_ptr<OpenedProcess>& process) {
    return PidfdProcess::open(target, m_windows, process);
}

} // namespace swivelton
