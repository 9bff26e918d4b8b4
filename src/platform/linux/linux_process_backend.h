#pragma once

#include "platform/linux/proc_enumerator.h"
#include "platform/linux/x11_window_list.h"
#include "process/process_backend.h"

namespace swivelton {

// Processes from /proc, windows from X11, termination through pidfds.
class LinuxProcessBackend : public ProcessBackend {
public:
    // ownExecutable: the running program's own executable, whose instances are unsafe.
    explicit LinuxProcessBackend(std::string ownExecutable);

    Result<std::vector<RunningProcess>> enumerateProcesses() override;
    Result<> enumerateProcessesInto(std::vector<RunningProcess>& processes) override;
    std::vector<TopLevelWindow> topLevelWindows() override;
    Result<std::unique_ptr<OpenedProcess>> open(const ProcessRef& target) override;
    PathStyle pathStyle() const override { return PathStyle::Posix; }
    bool isUntouchable(std::uint32_t pid) const override;
    bool isUnsafe(const RunningProcess& process) const override;
    bool isUnsafeNow(const ProcessRef& process) override;

private:
    std::vector<ProcessRef> sessionRoles();

    ProcEnumerator m_processes;
    X11WindowList m_windows;
    std::uint32_t m_ownPid;
    std::string m_ownExecutable;
    // Found again with every walk, for the unsafe test of its rows.
    std::vector<ProcessRef> m_roles;
};

} // namespace swivelton
