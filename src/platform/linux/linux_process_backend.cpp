#include "platform/linux/linux_process_backend.h"

#include "platform/linux/pidfd_process.h"
#include "platform/linux/unsafe_processes.h"

#include <unistd.h>

#include <utility>

namespace swivelton {

LinuxProcessBackend::LinuxProcessBackend(std::string ownExecutable)
    : m_windows([this](std::uint32_t pid) { return m_processes.startTimeOf(pid); }),
      m_ownPid(static_cast<std::uint32_t>(::getpid())), m_ownExecutable(std::move(ownExecutable)) {}

Result<std::vector<RunningProcess>> LinuxProcessBackend::enumerateProcesses() {
    // Windows are matched to the processes of the latest walk.
    m_windows.startPass();
    return m_processes.enumerate();
}

Result<> LinuxProcessBackend::enumerateProcessesInto(std::vector<RunningProcess>& processes) {
    m_windows.startPass();
    return m_processes.enumerate(processes);
}

std::vector<TopLevelWindow> LinuxProcessBackend::topLevelWindows() {
    return m_windows.list();
}

Result<std::unique_ptr<OpenedProcess>> LinuxProcessBackend::open(const ProcessRef& target) {
    return PidfdProcess::open(target, m_windows);
}

// pid 0 is no process, pid 1 takes the machine with it, and a walk must not end itself.
bool LinuxProcessBackend::isUntouchable(std::uint32_t pid) const {
    return pid == 0 || pid == 1 || pid == m_ownPid;
}

bool LinuxProcessBackend::isUnsafe(const RunningProcess& process) const {
    return isUnsafeProcess(process, m_ownExecutable);
}

} // namespace swivelton
