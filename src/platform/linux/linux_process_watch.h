#pragma once

#include "platform/linux/process_events.h"
#include "process/process_watch.h"

#include <memory>

namespace swivelton {

// Starts from a subscription of its own to the kernel's process events, for program executions alone, made when
// first asked for and where the kernel allows it; ends through pidfds.
class LinuxProcessWatch : public ProcessWatch, private ProcessEvents::Listener {
public:
    LinuxProcessWatch() = default;
    ~LinuxProcessWatch() override;
    LinuxProcessWatch(const LinuxProcessWatch&) = delete;
    LinuxProcessWatch& operator=(const LinuxProcessWatch&) = delete;

    int startsFd() override;
    bool takeStarts() override;
    void stopStarts() override;
    int endFd(const ProcessRef& process) override;

private:
    void processChanged(std::uint32_t pid, ProcessEvents::Change change) override;
    void eventsLost() override;

    std::unique_ptr<ProcessEvents> m_events;
    bool m_refused = false;
    bool m_started = false;
};

} // namespace swivelton
