#pragma once

#include "config/result.h"
#include "process/process_backend.h"

#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace swivelton {

// Pauses a process with all its descendants, and lets paused processes go on.
class ProcessPauser {
public:
    // Called with the processes about to be paused, before any signal; an error leaves them running.
    using Recorder = std::function<Result<>(const std::vector<ProcessRef>&)>;
    // Milliseconds on a clock that never goes back, and a wait of a few of them: what bounds the pausing of a tree.
    // Without them, the steady clock and a sleep.
    struct Clock {
        std::function<std::int64_t()> nowMs;
        std::function<void(int)> waitMs;
    };

    explicit ProcessPauser(ProcessBackend& backend, Recorder record = {}, Clock clock = {});

    // Writes down those of the processes that may be paused, are not stopped already and have not been written down
    // by this pauser yet: a walk writes all it matched at once, and each tree adds only the children it finds.
    // unsafeChecked: the caller has just found none of them unsafe (rows of a fresh snapshot), which spares a lookup
    // of the session each.
    Result<> writeDown(const std::vector<ProcessRef>& processes, bool unsafeChecked = false);

    struct TreePaused {
        // The processes this tree stopped.
        std::size_t paused = 0;
        // Each process of the tree that may be paused has stopped, and none is left to find; false when one could
        // not be signalled, or when the tree still changed when the time for it ran out.
        bool whole = true;
    };
    // Pauses the process and all it has started, again and again until each process taken has stopped and its
    // children, read after that, hold no new one: a child started meanwhile is found the next time, and a stopped
    // process starts no more. Bounded by time, not by rounds, so that a deep or still-forking tree is taken whole.
    // Each is written down before its signal; never one that may not be paused (another user's, pid 1, this program
    // itself, or one the session or this program depends on) nor its descendants; one stopped already is neither
    // written down nor signalled, but what it has started is taken. The recorder's error stops at once.
    Result<TreePaused> pauseTree(const ProcessRef& root);
    // Whether a tree of this pauser has taken the process: paused it, or found it stopped.
    bool paused(std::uint32_t pid) const { return m_taken.contains(pid); }

    // Lets each process go on that still exists with the same start time and that this program may pause: a record
    // names processes, and what another program wrote there must not make us signal pid 1 or another user's process.
    // One whose pid names another process now is left alone.
    void resume(const std::vector<ProcessRef>& processes);

private:
    // Ours, not this program itself nor pid 1, and not one the session or this program depends on.
    bool mayPause(const ProcessRef& process, bool unsafeChecked);
    // Writes down those not written down yet and not stopped: those that may be paused.
    Result<> record(const std::vector<ProcessRef>& processes);
    bool recorded(const ProcessRef& process) const { return m_recorded.contains({process.pid, process.startTime}); }
    std::int64_t nowMs() const;
    void waitMs(int milliseconds) const;

    ProcessBackend& m_backend;
    Recorder m_record;
    Clock m_clock;
    std::set<std::pair<std::uint32_t, std::uint64_t>> m_recorded;
    std::set<std::uint32_t> m_taken;
};

} // namespace swivelton
