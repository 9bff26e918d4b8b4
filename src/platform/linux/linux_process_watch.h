#pragma once

#include "platform/linux/process_events.h"
#include "process/process_watch.h"

namespace swivelton {

// Starts from the kernel's process events where it sends them to us, ends through pidfds.
class LinuxProcessWatch : public ProcessWatch, private ProcessEvents::Listener {
public:
    // events: null where the kernel refused the subscription.
    explicit LinuxProcessWatch(ProcessEvents* events);
    ~LinuxProcessWatch() override;
    LinuxProcessWatch(const LinuxProcessWatch&) = delete;
    LinuxProcessWatch& operator=(const LinuxProcessWatch&) = delete;

    int startsFd() override;
    bool takeStarts() override;
    int endFd(const ProcessRef& process) override;

private:
    void processChanged(std::uint32_t pid, ProcessEvents::Change change) override;
    void eventsLost() override;

    ProcessEvents* m_events;
    bool m_started = false;
};

} // namespace swivelton
