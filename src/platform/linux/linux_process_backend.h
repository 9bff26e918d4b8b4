#pragma once

#include "platform/linux/proc_enumerator.h"
#include "platform/linux/process_events.h"
#include "platform/linux/unsafe_processes.h"
#include "platform/linux/x11_window_list.h"
#include "process/process_backend.h"

#include <optional>
#include <poll.h>

namespace swivelton {

// Processes from /proc, windows from X11, termination through pidfds.
class LinuxProcessBackend : public ProcessBackend {
public:
    // ownExecutable: the running program's own executable, whose instances are unsafe. events: the kernel's process
    // events where it sends them to us; without them each refresh walks all of /proc.
    explicit LinuxProcessBackend(std::string ownExecutable, ProcessEvents* events = nullptr);
    ~LinuxProcessBackend() override;
    LinuxProcessBackend(const LinuxProcessBackend&) = delete;
    LinuxProcessBackend& operator=(const LinuxProcessBackend&) = delete;

    Result<std::vector<RunningProcess>> enumerateProcesses() override;
    Result<> enumerateProcessesInto(std::vector<RunningProcess>& processes) override;
    std::uint64_t beginRefresh() override;
    std::vector<TopLevelWindow> topLevelWindows() override;
    Result<std::unique_ptr<OpenedProcess>> open(const ProcessRef& target) override;
    Result<std::optional<ProgramStart>> startOf(const ProcessRef& process) override;
    std::uint32_t parentOf(std::uint32_t pid) override;
    std::vector<ProcessRef> childrenOf(const ProcessRef& process) override;
    bool isOwnUsers(const ProcessRef& process) override;
    bool isStopped(const ProcessRef& process) override;
    PathStyle pathStyle() const override { return PathStyle::Posix; }
    bool isUntouchable(std::uint32_t pid) const override;
    bool isUnsafe(const RunningProcess& process) const override;
    bool isUnsafeNow(const ProcessRef& process) override;

    // How many walks went over all of /proc, and how many times the session's roles were looked up: for the checks
    // that events and the kept roles spare them.
    std::size_t fullWalks() const { return m_processes.fullWalks(); }
    std::size_t roleLookups() const { return m_roleLookups; }

private:
    SessionRoles sessionRoles();
    bool rolesOutdated(const ProcEnumerator::WalkNews& news);
    void keepRoles(SessionRoles roles);
    void releaseRoles();

    ProcEnumerator m_processes;
    X11WindowList m_windows;
    std::uint32_t m_ownPid;
    std::string m_ownExecutable;
    // Kept from walk to walk for the unsafe test of the rows, and looked up again when one of them ends, after
    // events were lost, or while some are missing and a process has started.
    std::optional<SessionRoles> m_roles;
    // A pidfd for each of the roles, readable once it has ended.
    std::vector<pollfd> m_roleWatch;
    bool m_roleGone = false;
    std::size_t m_roleLookups = 0;
};

} // namespace swivelton
