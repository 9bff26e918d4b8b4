#pragma once

#include "process/process_backend.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace swivelton {

// Walks /proc. What a process is does not change between walks unless it executes another program, so each one is
// read in full once and then checked with two cheap calls: the "exe" link read from the /proc descriptor, and its
// "comm" file, held open since it was first read. That file stays bound to the very process (a read fails once it
// has ended, even when its pid is taken again), and every exec writes the new program's name into it.
class ProcEnumerator {
public:
    ProcEnumerator();
    ~ProcEnumerator();
    ProcEnumerator(const ProcEnumerator&) = delete;
    ProcEnumerator& operator=(const ProcEnumerator&) = delete;

    // An error when /proc cannot be read.
    Result<std::vector<RunningProcess>> enumerate();

    // The start time of a process the last walk listed; nothing for a pid it did not list.
    std::optional<std::uint64_t> startTimeOf(std::uint32_t pid) const;

    // How many processes the last walk read in full (new ones, and those that executed another program).
    std::size_t fullReads() const { return m_fullReads; }

private:
    struct Known {
        // The process's "comm" file; -1 past the descriptor budget, and then it is read in full every walk.
        int commFd = -1;
        std::uint64_t startTime = 0;
        std::string comm;
        std::string executable;
        // The executable or, for a "#!" program, its script.
        std::string path;
        std::uint64_t walk = 0;
    };

    bool stillKnown(Known& known, std::string_view executable);
    std::optional<Known> readInFull(const char* name);
    void forget(Known& known);

    int m_procFd = -1;
    int m_openError = 0;
    std::unordered_map<std::uint32_t, Known> m_known;
    std::uint64_t m_walk = 0;
    std::size_t m_heldFds = 0;
    std::size_t m_fdBudget = 0;
    std::size_t m_fullReads = 0;
};

} // namespace swivelton
