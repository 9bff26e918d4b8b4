#pragma once

#include "process/process_backend.h"

namespace swivelton {

// What the system tells of processes as they come and go, for watching a few programs without walking every process
// again and again.
class ProcessWatch {
public:
    virtual ~ProcessWatch() = default;

    // Readable when processes have executed programs, from the first call until stopStarts(); -1 when the system does
    // not tell us, and callers poll.
    virtual int startsFd() = 0;
    // Reads what waits on startsFd(): true when some process executed a program since the last read, or when events
    // were lost and any may have.
    virtual bool takeStarts() = 0;
    // Nothing is told of starts any more, until startsFd() is asked for again.
    virtual void stopStarts() = 0;

    // A descriptor, readable once the process has ended, for a process of our own user that is still the one listed;
    // -1 for any other. The caller closes it.
    virtual int endFd(const ProcessRef& process) = 0;
};

} // namespace swivelton
