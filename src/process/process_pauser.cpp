#include "process/process_pauser.h"

#include <chrono>
#include <thread>

namespace swivelton {

namespace {

// A tree still changing after this has outrun us: what is paused stays so, and the rest is reported.
constexpr std::int64_t PauseWithinMs = 5000;
// Between two looks at processes that were sent the stop signal but have not stopped yet.
constexpr int StopPollMs = 2;

} // namespace

ProcessPauser::ProcessPauser(ProcessBackend& backend, Recorder record, Clock clock)
    : m_backend(backend), m_record(std::move(record)), m_clock(std::move(clock)) {}

std::int64_t ProcessPauser::nowMs() const {
    if (m_clock.nowMs)
        return m_clock.nowMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ProcessPauser::waitMs(int milliseconds) const {
    if (m_clock.waitMs)
        m_clock.waitMs(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

Result<> ProcessPauser::writeDown(const std::vector<ProcessRef>& processes, bool unsafeChecked) {
    std::vector<ProcessRef> mayBePaused;
    for (const ProcessRef& process : processes) {
        if (!recorded(process) && mayPause(process, unsafeChecked))
            mayBePaused.push_back(process);
    }
    return record(mayBePaused);
}

Result<> ProcessPauser::record(const std::vector<ProcessRef>& processes) {
    std::vector<ProcessRef> fresh;
    std::set<std::uint32_t> listed;
    for (const ProcessRef& process : processes) {
        // One stopped already was stopped by someone else, whose it is to let it go on: On must not.
        if (!recorded(process) && !listed.contains(process.pid) && !m_backend.isStopped(process)) {
            fresh.push_back(process);
            listed.insert(process.pid);
        }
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

Result<ProcessPauser::TreePaused> ProcessPauser::pauseTree(const ProcessRef& root) {
    const std::int64_t deadline = nowMs() + PauseWithinMs;
    TreePaused tree;
    std::set<std::uint32_t> seen{root.pid};
    // Found and not taken yet; taken and not settled yet: a process is settled once its children were read after it
    // had stopped, when it can start no more.
    std::vector<ProcessRef> found{root};
    std::vector<ProcessRef> unsettled;
    for (;;) {
        // What was found and all that can be seen below it now, parents first, written down at once: a deep tree
        // costs one record a round, not one a generation.
        std::vector<ProcessRef> batch;
        for (std::size_t i = 0; i < found.size(); ++i) {
            const ProcessRef process = found[i];
            if (!mayPause(process, false))
                continue;
            batch.push_back(process);
            for (const ProcessRef& child : m_backend.childrenOf(process)) {
                if (seen.insert(child.pid).second)
                    found.push_back(child);
            }
        }
        // Written down first, so that a crash in between leaves nothing paused that the next start cannot find.
        if (Result<> written = record(batch); !written.ok())
            return Error{written.error()};
        // A parent before its children, so that it starts no more of them meanwhile.
        for (const ProcessRef& process : batch) {
            if (recorded(process)) {
                const Result<std::unique_ptr<OpenedProcess>> opened = m_backend.open(process);
                if (opened.ok() && !opened.value())
                    continue;
                if (!opened.ok() || !opened.value()->pause()) {
                    tree.whole = false;
                    continue;
                }
                if (m_taken.insert(process.pid).second)
                    ++tree.paused;
            } else {
                m_taken.insert(process.pid);
            }
            unsettled.push_back(process);
        }
        found.clear();
        std::vector<ProcessRef> stillUnsettled;
        for (const ProcessRef& process : unsettled) {
            // Asked before its children are read: a child it started until it stopped is listed then.
            const bool stopped = m_backend.isStopped(process);
            for (const ProcessRef& child : m_backend.childrenOf(process)) {
                if (seen.insert(child.pid).second)
                    found.push_back(child);
            }
            if (stopped)
                continue;
            // One that has ended starts nothing more either.
            const Result<std::unique_ptr<OpenedProcess>> opened = m_backend.open(process);
            if (!opened.ok() || opened.value())
                stillUnsettled.push_back(process);
        }
        unsettled = std::move(stillUnsettled);
        if (found.empty() && unsettled.empty())
            return tree;
        if (nowMs() >= deadline) {
            tree.whole = false;
            return tree;
        }
        // Only stops on their way: they take a moment to reach every thread.
        if (found.empty())
            waitMs(StopPollMs);
    }
}

void ProcessPauser::resume(const std::vector<ProcessRef>& processes) {
    for (const ProcessRef& process : processes) {
        if (!mayPause(process, false))
            continue;
        const Result<std::unique_ptr<OpenedProcess>> opened = m_backend.open(process);
        if (opened.ok() && opened.value())
            opened.value()->resume();
    }
}

} // namespace swivelton
