#pragma once

#include "process/process_backend.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace swivelton {

// Walks /proc. What a process is does not change between walks unless it executes another program, so each one is
// read in full once and then checked with one read of its "stat" file, held open since. That file stays bound to
// the very process (a read fails once it has ended, even when its pid is taken again), and every exec changes what
// it shows: the command name, or where the new program's code and stack lie.
class ProcEnumerator {
public:
    ProcEnumerator();
    ~ProcEnumerator();
    ProcEnumerator(const ProcEnumerator&) = delete;
    ProcEnumerator& operator=(const ProcEnumerator&) = delete;

    // An error when /proc cannot be read.
    Result<std::vector<RunningProcess>> enumerate();
    // The same into processes, whose storage is reused from walk to walk.
    Result<> enumerate(std::vector<RunningProcess>& processes);

    // The start time of a process the last walk listed; nothing for a pid it did not list.
    std::optional<std::uint64_t> startTimeOf(std::uint32_t pid) const;

private:
    struct Known {
        // The process's "stat" file; -1 past the descriptor budget, and then it is read in full every walk.
        int statFd = -1;
        std::uint64_t startTime = 0;
        // What an exec changes.
        std::string comm;
        std::uint64_t startCode = 0;
        std::uint64_t endCode = 0;
        std::uint64_t startStack = 0;
        // The executable or, for a "#!" program, its script.
        std::string path;
        std::uint64_t walk = 0;
    };

    // A process whose executable could not be read, while its /proc entry is the same.
    struct PassedOver {
        std::uint64_t inode = 0;
        std::uint64_t walk = 0;
        // Kernel threads are passed over without a call; any other process may yet become readable.
        bool kernelThread = false;
    };
    enum class ThreadKind { Process, KernelThread, NewKernelThread };

    static bool stillKnown(const Known& known);
    ThreadKind kindOf(const char* name);
    std::optional<Known> readInFull(const char* name);
    void forget(Known& known);

    int m_procFd = -1;
    int m_openError = 0;
    std::unordered_map<std::uint32_t, Known> m_known;
    std::unordered_map<std::uint32_t, PassedOver> m_passedOver;
    // Clock ticks since boot at the start of this walk, once a kernel thread needed it.
    std::optional<std::uint64_t> m_now;
    std::uint64_t m_walk = 0;
    std::size_t m_heldFds = 0;
    std::size_t m_fdBudget = 0;
    // What getdents64 fills, kept from walk to walk.
    std::vector<std::uint64_t> m_entries;
};

} // namespace swivelton
