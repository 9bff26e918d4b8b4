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

    // An error when /proc cannot be read.
    Result<std::vector<RunningProcess>> enumerate();

private:
    int m_procFd = -1;
    int m_openError = 0;
};

} // namespace swivelton
