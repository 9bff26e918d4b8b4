#include "platform/linux/linux_process_backend.h"

#include "platform/linux/pidfd_process.h"
#include "platform/linux/proc_stat.h"
#include "platform/linux/proc_text.h"
#include "platform/linux/program_start_reader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <utility>

namespace swivelton {

namespace {

// A zombie, or a thread on its way out.
bool hasEnded(const ProcStat& stat) {
    return stat.state == 'Z' || stat.state == 'X' || stat.state == 'x';
}

// The threads' folder of the process, while its pid still names it; nothing when it has ended.
DIR* openTasksOf(const ProcessRef& process) {
    const std::string folder = "/proc/" + std::to_string(process.pid);
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return nullptr;
    const std::optional<ProcStat> stat = readProcStat(dirFd);
    const int taskFd =
        stat && stat->startTime == process.startTime ? ::openat(dirFd, "task", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    ::close(dirFd);
    DIR* tasks = taskFd >= 0 ? ::fdopendir(taskFd) : nullptr;
    if (!tasks && taskFd >= 0)
        ::close(taskFd);
    return tasks;
}

} // namespace

LinuxProcessBackend::LinuxProcessBackend(std::string ownExecutable, ProcessEvents* events)
    : m_processes(events), m_windows([this](std::uint32_t pid) { return m_processes.startTimeOf(pid); }),
      m_ownPid(static_cast<std::uint32_t>(::getpid())), m_ownExecutable(std::move(ownExecutable)) {}

LinuxProcessBackend::~LinuxProcessBackend() {
    releaseRoles();
}

SessionRoles LinuxProcessBackend::sessionRoles() {
    ++m_roleLookups;
    return findSessionRoles(m_ownPid, m_windows.windowManagers());
}

void LinuxProcessBackend::releaseRoles() {
    for (const pollfd& watch : m_roleWatch)
        ::close(watch.fd);
    m_roleWatch.clear();
    m_roleGone = false;
}

void LinuxProcessBackend::keepRoles(SessionRoles roles) {
    releaseRoles();
    for (const ProcessRef& role : roles.processes) {
        const int pidFd = pidfdOpen(role.pid);
        // Opened after the lookup: the pid must still be the role's process.
        const std::optional<ProcStat> stat = pidFd >= 0 ? readProcStatOf(role.pid) : std::nullopt;
        if (stat && stat->startTime == role.startTime) {
            m_roleWatch.push_back({pidFd, POLLIN, 0});
        } else {
            m_roleGone = true;
            if (pidFd >= 0)
                ::close(pidFd);
        }
    }
    m_roles = std::move(roles);
}

bool LinuxProcessBackend::rolesOutdated(const ProcEnumerator::WalkNews& news) {
    if (!m_roles || m_roleGone || news.caughtUp || (news.newProcess && !m_roles->complete))
        return true;
    return !m_roleWatch.empty() && ::poll(m_roleWatch.data(), m_roleWatch.size(), 0) > 0;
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
    Result<> walked = m_processes.enumerate(processes);
    if (rolesOutdated(m_processes.takeNews()))
        keepRoles(sessionRoles());
    return walked;
}

std::uint64_t LinuxProcessBackend::beginRefresh() {
    // Windows come and go while their processes stay: listed again for every refresh.
    m_windows.startPass();
    return m_processes.changeStamp();
}

std::vector<TopLevelWindow> LinuxProcessBackend::topLevelWindows() {
    return m_windows.list();
}

Result<std::unique_ptr<OpenedProcess>> LinuxProcessBackend::open(const ProcessRef& target) {
    return PidfdProcess::open(target, m_windows);
}

Result<std::optional<ProgramStart>> LinuxProcessBackend::startOf(const ProcessRef& process) {
    return readProgramStart(process.pid, process.startTime);
}

std::uint32_t LinuxProcessBackend::parentOf(std::uint32_t pid) {
    const std::optional<ProcStat> stat = readProcStatOf(pid);
    return stat ? static_cast<std::uint32_t>(stat->parentPid) : 0;
}

std::vector<ProcessRef> LinuxProcessBackend::childrenOf(const ProcessRef& process) {
    std::vector<ProcessRef> children;
    DIR* tasks = openTasksOf(process);
    if (!tasks)
        return children;
    // Each thread lists the children it started; a process started by a thread other than the first is one too.
    while (const dirent* task = ::readdir(tasks)) {
        if (task->d_name[0] == '.')
            continue;
        const std::string list = std::string(task->d_name) + "/children";
        // All of it: a read gives one page, a few hundred children.
        std::istringstream pids(readFileToEndAt(::dirfd(tasks), list.c_str()).value_or(std::string()));
        for (std::uint32_t child = 0; pids >> child;) {
            // Its parent is still the process we were given, whose start time was checked while it held the pid.
            if (const std::optional<ProcStat> childStat = readProcStatOf(child);
                childStat && childStat->parentPid == process.pid && !hasEnded(*childStat))
                children.push_back({child, childStat->startTime});
        }
    }
    ::closedir(tasks);
    return children;
}

bool LinuxProcessBackend::isStopped(const ProcessRef& process) {
    DIR* tasks = openTasksOf(process);
    if (!tasks)
        return false;
    // A stop reaches the threads one by one; until the last has stopped, it can still start processes.
    bool stopped = false;
    bool running = false;
    while (const dirent* task = ::readdir(tasks)) {
        if (task->d_name[0] == '.')
            continue;
        const int threadFd = ::openat(::dirfd(tasks), task->d_name, O_PATH | O_DIRECTORY | O_CLOEXEC);
        const std::optional<ProcStat> thread = threadFd >= 0 ? readProcStat(threadFd) : std::nullopt;
        if (threadFd >= 0)
            ::close(threadFd);
        if (!thread || hasEnded(*thread))
            continue;
        // 't': held by a debugger.
        if (thread->state == 'T' || thread->state == 't')
            stopped = true;
        else
            running = true;
    }
    ::closedir(tasks);
    return stopped && !running;
}

bool LinuxProcessBackend::isOwnUsers(const ProcessRef& process) {
    struct stat owner {};
    const std::string folder = "/proc/" + std::to_string(process.pid);
    return ::stat(folder.c_str(), &owner) == 0 && owner.st_uid == ::getuid();
}

// pid 0 is no process, pid 1 takes the machine with it, and a walk must not end itself.
bool LinuxProcessBackend::isUntouchable(std::uint32_t pid) const {
    return pid == 0 || pid == 1 || pid == m_ownPid;
}

bool LinuxProcessBackend::isUnsafe(const RunningProcess& process) const {
    return isUnsafeProcess(process, m_ownExecutable,
                           m_roles ? std::span<const ProcessRef>(m_roles->processes) : std::span<const ProcessRef>());
}

bool LinuxProcessBackend::isUnsafeNow(const ProcessRef& process) {
    const std::string folder = "/proc/" + std::to_string(process.pid);
    const int dirFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return false;
    const std::optional<std::string> path = readExecutablePath(dirFd);
    ::close(dirFd);
    // Looked up afresh: the kept roles may be older than the process's last change.
    return isUnsafeProcess({process, path.value_or(std::string())}, m_ownExecutable, sessionRoles().processes);
}

} // namespace swivelton
