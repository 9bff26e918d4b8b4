#include "process/process_pauser.h"

#include <algorithm>

namespace swivelton {

namespace {

// A bound against a tree that forks faster than it can be paused.
constexpr int MaxRounds = 64;

} // namespace

ProcessPauser::ProcessPauser(ProcessBackend& backend, Recorder record)
    : m_backend(backend), m_record(std::move(record)) {}

Result<> ProcessPauser::writeDown(const std::vector<ProcessRef>& processes, bool unsafeChecked) {
    std::vector<ProcessRef> fresh;
    for (const ProcessRef& process : processes) {
        const bool listed =
            std::any_of(fresh.begin(), fresh.end(), [&](const ProcessRef& other) { return other.pid == process.pid; });
        if (!listed && !m_recorded.contains({process.pid, process.startTime}) && mayPause(process, unsafeChecked))
            fresh.push_back(process);
    }
    if (fresh.empty())
        return {};
    if (Result<> written = m_record(fresh); !written.ok())
        return written;
    for (const ProcessRef& process : fresh)
        m_recorded.insert({process.pid, process.startTime});
    return {};
}

bool ProcessPauser::mayPause(const ProcessRef& process, bool unsafeChecked) {
    return !m_backend.isUntouchable(process.pid) && m_backend.isOwnUsers(process) &&
           (unsafeChecked || !m_backend.isUnsafeNow(process));
}

Result<std::size_t> ProcessPauser::pauseTree(const ProcessRef& root) {
    std::vector<ProcessRef> tree;
    std::set<std::uint32_t> seen{root.pid};
    std::vector<ProcessRef> fresh{root};
    std::size_t paused = 0;
    for (int round = 0; round < MaxRounds && !fresh.empty(); ++round) {
        // Written down first, so that a crash in between leaves nothing paused that the next start cannot find.
        if (Result<> written = writeDown(fresh); !written.ok())
            return Error{written.error()};
        for (const ProcessRef& process : fresh) {
            if (!m_recorded.contains({process.pid, process.startTime}))
                continue;
            const Result<std::unique_ptr<OpenedProcess>> opened = m_backend.open(process);
            if (opened.ok() && opened.value() && opened.value()->pause()) {
                tree.push_back(process);
                m_paused.insert(process.pid);
                ++paused;
            }
        }
        fresh.clear();
        for (const ProcessRef& member : tree) {
            for (const ProcessRef& child : m_backend.childrenOf(member)) {
                if (seen.insert(child.pid).second)
                    fresh.push_back(child);
            }
        }
    }
    return paused;
}

void ProcessPauser::resume(const std::vector<ProcessRef>& processes) {
    for (const ProcessRef& process : processes) {
        const Result<std::unique_ptr<OpenedProcess>> opened = m_backend.open(process);
        if (opened.ok() && opened.value())
            opened.value()->resume();
    }
}

} // namespace swivelton
