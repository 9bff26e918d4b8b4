#include "platform/linux/linux_process_backend.h"

#include "platform/linux/pidfd_process.h"
#include "platform/linux/unsafe_processes.h"

#include "platform/linux/proc_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace swivelton {

LinuxProcessBackend::LinuxProcessBackend(std::string ownExecutable)
    : m_windows([this](std::uint32_t pid) { return m_processes.startTimeOf(pid); }),
      m_ownPid(static_cast<std::uint32_t>(::getpid())), m_ownExecutable(std::move(ownExecutable)) {}

std::vector<ProcessRef> LinuxProcessBackend::sessionRoles() {
    return findSessionRoles(m_ownPid, m_windows.windowManagers());
}

Result<std::vector<RunningProcess>> LinuxProcessBackend::enumerateProcesses() {
    std::vector<RunningProcess> processes;
    Result<> walked = enumerateProcessesInto(processes);
    if (!walked.ok())
        return Error{walked.error()};
    return processes;
}

Result<> LinuxProcessBackend::enumerateProcessesInto(std::vector<RunningProcess>& processes) {
    // Windows are matched to the processes of the latest walk.
    m_windows.startPass();
    m_roles = sessionRoles();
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
    return isUnsafeProcess(process, m_ownExecutable, m_roles);
}

bool LinuxProcessBackend::isUnsafeNow(const ProcessRef& process) {
    const std::string folder = "/proc/" + std::to_string(process.pid);
    const int dirFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return false;
    const std::optional<std::string> path = readExecutablePath(dirFd);
    ::close(dirFd);
    return isUnsafeProcess({process, path.value_or(std::string())}, m_ownExecutable, sessionRoles());
}

} // namespace swivelton
