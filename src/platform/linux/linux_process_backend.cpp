#include "platform/linux/linux_process_backend.h"

#include "platform/linux/pidfd_process.h"

#include <unistd.h>

#include <utility>

namespace swivelton {

LinuxProcessBackend::LinuxProcessBackend(std::string ownExecutable)
    : m_ownPid(static_cast<std::uint32_t>(::getpid())), m_ownExecutable(std::move(ownExecutable)) {}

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
