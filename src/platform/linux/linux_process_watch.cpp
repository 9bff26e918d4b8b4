#include "platform/linux/linux_process_watch.h"

#include "platform/linux/pidfd_process.h"
#include "platform/linux/proc_stat.h"

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace swivelton {

LinuxProcessWatch::~LinuxProcessWatch() {
    stopStarts();
}

// Asked again after a refusal, the kernel would refuse again: the namespaces and the rights stay.
int LinuxProcessWatch::startsFd() {
    if (!m_events && !m_refused) {
        Result<std::unique_ptr<ProcessEvents>> events = ProcessEvents::subscribe(0, ProcessEvents::Kinds::ExecutedOnly);
        m_refused = !events.ok();
        if (events.ok()) {
            m_events = std::move(events.value());
            m_events->addListener(*this);
        }
    }
    return m_events ? m_events->fd() : -1;
}

void LinuxProcessWatch::stopStarts() {
    if (m_events)
        m_events->removeListener(*this);
    m_events.reset();
}

bool LinuxProcessWatch::takeStarts() {
    m_started = false;
    if (m_events)
        m_events->drain();
    return m_started;
}

void LinuxProcessWatch::processChanged(std::uint32_t, ProcessEvents::Change change) {
    if (change == ProcessEvents::Change::Executed)
        m_started = true;
}

void LinuxProcessWatch::eventsLost() {
    m_started = true;
}

int LinuxProcessWatch::endFd(const ProcessRef& process) {
    const int pidFd = pidfdOpen(process.pid);
    if (pidFd < 0)
        return -1;
    // Read while the pidfd holds the process, whose pid cannot name another one until it has ended.
    struct stat owner {};
    const std::optional<ProcStat> stat = readProcStatOf(process.pid);
    if (!stat || stat->startTime != process.startTime ||
        ::stat(("/proc/" + std::to_string(process.pid)).c_str(), &owner) != 0 || owner.st_uid != ::getuid()) {
        ::close(pidFd);
        return -1;
    }
    return pidFd;
}

} // namespace swivelton
