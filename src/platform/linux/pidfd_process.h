#pragma once

#include "process/process_backend.h"

namespace swivelton {

class X11WindowList;

// A pidfd for the pid, or -1.
int pidfdOpen(std::uint32_t pid);

// A process held through a pidfd: signals reach that very process even if its pid is taken by another one.
class PidfdProcess : public OpenedProcess {
public:
    // Opens the process only when it is still the one that was listed (same start time and, where known, program)
    // and we may signal it. A null handle when it has ended, its pid names another process now or it runs another
    // program; an error when we may not signal it.
    static Result<std::unique_ptr<OpenedProcess>> open(const ProcessRef& target, X11WindowList& windows);
    ~PidfdProcess() override;
    PidfdProcess(const PidfdProcess&) = delete;
    PidfdProcess& operator=(const PidfdProcess&) = delete;

    void requestClose() override;
    WaitResult waitForEnd(int milliseconds, const std::function<bool()>& keepWaiting) override;
    bool kill() override;
    bool pause() override;
    bool resume() override;

private:
    PidfdProcess(int pidFd, const ProcessRef& process, X11WindowList& windows);
    bool hasEnded() const;

    int m_pidFd;
    ProcessRef m_process;
    // Read once, when the process was opened.
    bool m_stopped = false;
    X11WindowList& m_windows;
};

} // namespace swivelton
