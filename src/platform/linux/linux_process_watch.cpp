#include "platform/linux/linux_process_watch.h"

#include "platform/linux/pidfd_process.h"
#include "platform/linux/proc_stat.h"

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace swivelton {

LinuxProcessWatch::LinuxProcessWatch(ProcessEvents* events) : m_events(events) {
    if (m_events)
        m_events->addListener(*this);
}

LinuxProcessWatch::~LinuxProcessWatch() {
    if (m_events)
        m_events->removeListener(*this);
}

int LinuxProcessWatch::startsFd() {
    return m_events ? m_events->fd() : -1;
}

bool LinuxProcessWatch::takeStarts() {
    m_started = false;
    if (m_events)
        m_events->drain();
    return m_started;
}

void LinuxProcessWatch::processChanged(std::uint32_t, ProcessEvents::Change change) {
    // A fork runs its parent's program, already looked at; a rename changes no path.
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
