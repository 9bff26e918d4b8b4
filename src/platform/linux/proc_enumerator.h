#pragma once

#include "platform/linux/process_events.h"
#include "process/process_backend.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace swivelton {

// Walks /proc. What a process is does not change between walks unless it executes another program, so each one is
// read in full once and then checked with one read of its "stat" file, held open since. That file stays bound to
// the very process (a read fails once it has ended, even when its pid is taken again), and every exec changes what
// it shows: the command name, or where the new program's code and stack lie.
//
// Given the kernel's process events, it reads again only the processes that started, executed a program, renamed
// themselves or ended since it last looked; it goes over all of /proc only at first and after events were lost.
class ProcEnumerator : private ProcessEvents::Listener {
public:
    // events: null where the kernel sends none to us.
    explicit ProcEnumerator(ProcessEvents* events = nullptr);
    ~ProcEnumerator();
    ProcEnumerator(const ProcEnumerator&) = delete;
    ProcEnumerator& operator=(const ProcEnumerator&) = delete;

    // An error when /proc cannot be read.
    Result<std::vector<RunningProcess>> enumerate();
    // The same into processes, whose storage is reused from walk to walk.
    Result<> enumerate(std::vector<RunningProcess>& processes);

    // The start time of a process the last walk listed; nothing for a pid it did not list.
    std::optional<std::uint64_t> startTimeOf(std::uint32_t pid) const;

    // Brings what it knows up to date with the events and returns a stamp of it: the same stamp, the same list.
    // 0 without events, where only a walk can tell.
    std::uint64_t changeStamp();

    // What the walks found since the last call, besides the list.
    struct WalkNews {
        // They went over all of /proc although events come: at first, or because some were lost.
        bool caughtUp = false;
        // They listed a process that was not listed before, or not as it is now.
        bool newProcess = false;
    };
    WalkNews takeNews() { return std::exchange(m_news, {}); }
    // How many walks went over all of /proc, for the checks that events spare them.
    std::size_t fullWalks() const { return m_fullWalks; }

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
        std::uint64_t image = 0;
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

    void processChanged(std::uint32_t pid, ProcessEvents::Change change) override;
    void eventsLost() override;

    Result<> catchUp();
    Result<> walkAll();
    void visit(std::uint32_t pid, const char* name, std::uint64_t inode);
    bool readAgain(std::uint32_t pid);
    void listInto(std::vector<RunningProcess>& processes) const;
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

    ProcessEvents* m_events;
    // Processes the events named since they were last read.
    std::vector<std::uint32_t> m_changed;
    // Until the first walk, nothing is known.
    bool m_lost = true;
    // Counts the changes of the list.
    std::uint64_t m_stamp = 1;
    WalkNews m_news;
    std::size_t m_fullWalks = 0;
};

} // namespace swivelton
