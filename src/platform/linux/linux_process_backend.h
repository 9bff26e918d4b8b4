#pragma once

#include "platform/linux/proc_enumerator.h"
#include "platform/linux/x11_window_list.h"
#include "process/process_backend.h"

namespace swivelton {

// Processes from /proc, windows from X11, termination through pidfds.
class LinuxProcessBackend : public ProcessBackend {
public:
    // ownExecutable: the running program's own executable, which a walk never ends.
    explicit LinuxProcessBackend(std::string ownExecutable);

    bool enumerateProcesses(std::vector<RunningProcess>& processes) override;
    std::vector<TopLevelWindow> topLevelWindows() override;
    OpenResult open(const ProcessRef& target, std::unique_ptr<OpenedProcess>& process) override;
    std::uint32_t ownPid() const override { return m_ownPid; }
    const std::string& ownExecutable() const override { return m_ownExecutable; }

private:
    ProcEnumerator m_processes;
    X11WindowList m_windows;
    std::uint32_t m_ownPid;
    std::string m_ownExecutable;
};

} // namespace swivelton
