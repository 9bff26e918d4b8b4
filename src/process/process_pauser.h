#pragma once

#include "config/result.h"
#include "process/process_backend.h"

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

    explicit ProcessPauser(ProcessBackend& backend, Recorder record = {});

    // Writes down those of the processes that may be paused and have not been written down by this pauser yet: a
    // walk writes all it matched at once, and each tree adds only the children it finds. unsafeChecked: the caller
    // has just found none of them unsafe (rows of a fresh snapshot), which spares a lookup of the session each.
    Result<> writeDown(const std::vector<ProcessRef>& processes, bool unsafeChecked = false);

    // Pauses the process, then its children, again and again until no new one appears: a child started while the
    // tree was taken is found the next time. Each is written down before its signal; never one that may not be
    // paused: another user's, pid 1, this program itself, or one the session or this program depends on. The number
    // paused, or the recorder's error.
    Result<std::size_t> pauseTree(const ProcessRef& root);
    // Whether a tree of this pauser has paused the process.
    bool paused(std::uint32_t pid) const { return m_paused.contains(pid); }

    // Lets each process go on that still exists with the same start time; one whose pid names another process now
    // is left alone.
    void resume(const std::vector<ProcessRef>& processes);

private:
    // Ours, not this program itself nor pid 1, and not one the session or this program depends on.
    bool mayPause(const ProcessRef& process, bool unsafeChecked);

    ProcessBackend& m_backend;
    Recorder m_record;
    std::set<std::pair<std::uint32_t, std::uint64_t>> m_recorded;
    std::set<std::uint32_t> m_paused;
};

} // namespace swivelton
