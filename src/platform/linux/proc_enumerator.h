#pragma once

#include "process/process_backend.h"

#include <vector>

namespace swivelton {

// Walks /proc: one directory descriptor per pid, the executable from its "exe" link.
class ProcEnumerator {
public:
    ProcEnumerator();
    ~ProcEnumerator();
    ProcEnumerator(const ProcEnumerator&) = delete;
    ProcEnumerator& operator=(const ProcEnumerator&) = delete;

    // False when /proc cannot be read.
    bool enumerate(std::vector<RunningProcess>& processes);

private:
    int m_procFd = -1;
};

} // namespace swivelton
