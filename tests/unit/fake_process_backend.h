#pragma once

#include "process/process_backend.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace swivelton::testing {

// What the engine did, in order, and the time that passed by the fake clock. Shared by the fake back-end and
// the recording host.
struct Timeline {
    std::vector<std::string> events;
    long long clockMs = 0;

    void add(std::string event) { events.push_back(std::move(event)); }
};

struct FakeProcess {
    ProcessRef process;
    std::string path;
    std::vector<std::string> titles;
    // How long after a close request it ends by itself; -1: never.
    int closesAfterMs = 0;
    bool accessible = true;
    bool killable = true;
    bool unsafe = false;
    // How it was started: argv (empty: the path alone) and folder; its parent's pid.
    std::vector<std::string> arguments = {};
    std::string folder = "/";
    std::uint32_t parent = 1;
    bool ownUsers = true;
    // Stopped: paused by the test's walk, or by its user before it.
    bool paused = false;
    // Whether how it was started can be read whole (a working folder too long for the kernel to render cannot).
    bool startReadable = true;
};

// Processes that exist only in the test. Each close request, wait and kill is written to the timeline; waits
// move the fake clock and call back every 100 ms as the real ones do.
class FakeProcessBackend : public ProcessBackend {
public:
    explicit FakeProcessBackend(Timeline& timeline) : m_timeline(timeline) {}

    std::vector<FakeProcess> processes;
    std::uint32_t self = 4242;
    std::string selfPath = "/opt/swivelton/swivelton";
    PathStyle style = PathStyle::Posix;
    int enumerations = 0;
    bool throwOnEnumerate = false;
    // What beginRefresh() gives: 0, a back-end that cannot tell whether anything changed, unless a test sets it.
    std::uint64_t stamp = 0;
    // Called with each close request's pid: where a test lets other processes change while one is being ended.
    std::function<void(std::uint32_t)> onClose;
    // Called with each paused pid: where a test lets a process start a child while its tree is being paused.
    std::function<void(std::uint32_t)> onPause;

    FakeProcess& add(std::uint32_t pid, std::string path, int closesAfterMs = 0) {
        processes.push_back({{pid, 1000 + pid}, std::move(path), {}, closesAfterMs});
        return processes.back();
    }
    bool isPaused(std::uint32_t pid) {
        const FakeProcess* found = find(pid);
        return found && found->paused;
    }
    bool running(std::uint32_t pid) const {
        return std::any_of(processes.begin(), processes.end(),
                           [pid](const FakeProcess& p) { return p.process.pid == pid; });
    }

    Result<std::vector<RunningProcess>> enumerateProcesses() override {
        ++enumerations;
        if (throwOnEnumerate)
            throw std::runtime_error("enumeration failed");
        std::vector<RunningProcess> out;
        for (const FakeProcess& p : processes)
            out.push_back({p.process, p.path});
        return out;
    }

    std::uint64_t beginRefresh() override { return stamp; }

    std::vector<TopLevelWindow> topLevelWindows() override {
        std::vector<TopLevelWindow> windows;
        for (const FakeProcess& p : processes) {
            for (const std::string& title : p.titles)
                windows.push_back({p.process, title});
        }
        return windows;
    }

    Result<std::unique_ptr<OpenedProcess>> open(const ProcessRef& target) override {
        const FakeProcess* found = find(target.pid);
        if (!found || found->process.startTime != target.startTime ||
            (target.image != 0 && found->process.image != target.image))
            return std::unique_ptr<OpenedProcess>();
        if (!found->accessible)
            return Error{"not accessible"};
        return std::unique_ptr<OpenedProcess>(std::make_unique<Opened>(*this, target.pid));
    }

    Result<std::optional<ProgramStart>> startOf(const ProcessRef& target) override {
        const FakeProcess* found = find(target.pid);
        if (!found || found->process.startTime != target.startTime)
            return std::optional<ProgramStart>();
        m_timeline.add("read " + std::to_string(target.pid));
        if (!found->startReadable)
            return Error{"cannot read how process " + std::to_string(target.pid) + " was started"};
        ProgramStart start{found->path, found->arguments, found->folder, {}};
        if (start.arguments.empty())
            start.arguments = {found->path};
        return std::optional<ProgramStart>(std::move(start));
    }
    std::uint32_t parentOf(std::uint32_t pid) override {
        const FakeProcess* found = find(pid);
        return found ? found->parent : 0;
    }
    std::vector<ProcessRef> childrenOf(const ProcessRef& target) override {
        const FakeProcess* found = find(target.pid);
        std::vector<ProcessRef> children;
        if (!found || found->process.startTime != target.startTime)
            return children;
        for (const FakeProcess& p : processes) {
            if (p.parent == target.pid)
                children.push_back(p.process);
        }
        return children;
    }
    bool isOwnUsers(const ProcessRef& target) override {
        const FakeProcess* found = find(target.pid);
        return found && found->ownUsers;
    }
    bool isStopped(const ProcessRef& target) override {
        const FakeProcess* found = find(target.pid);
        return found && found->process.startTime == target.startTime && found->paused;
    }

    PathStyle pathStyle() const override { return style; }
    bool isUntouchable(std::uint32_t pid) const override { return pid == 0 || pid == 1 || pid == self; }
    // The processes a test marks, and as on a real system pid 1 and every instance of our own executable.
    bool isUnsafe(const RunningProcess& process) const override {
        const auto found = std::find_if(processes.begin(), processes.end(),
                                        [&](const FakeProcess& p) { return p.process.pid == process.process.pid; });
        return process.process.pid == 1 || process.path == selfPath || (found != processes.end() && found->unsafe);
    }
    bool isUnsafeNow(const ProcessRef& process) override {
        const FakeProcess* found = find(process.pid);
        return found && found->process.startTime == process.startTime && isUnsafe({found->process, found->path});
    }

private:
    class Opened : public OpenedProcess {
    public:
        Opened(FakeProcessBackend& backend, std::uint32_t pid) : m_backend(backend), m_pid(pid) {}

        void requestClose() override {
            m_backend.m_timeline.add("close " + std::to_string(m_pid));
            if (m_backend.onClose)
                m_backend.onClose(m_pid);
        }

        WaitResult waitForEnd(int milliseconds, const std::function<bool()>& keepWaiting) override {
            Timeline& timeline = m_backend.m_timeline;
            timeline.add("wait " + std::to_string(m_pid) + " " + std::to_string(milliseconds));
            const FakeProcess* process = m_backend.find(m_pid);
            const int endsAfter = process ? process->closesAfterMs : 0;
            for (int waited = 0;;) {
                if (endsAfter >= 0 && endsAfter <= waited) {
                    m_backend.remove(m_pid);
                    return WaitResult::Ended;
                }
                if (waited >= milliseconds)
                    return WaitResult::TimedOut;
                const int step = std::min(100, milliseconds - waited);
                waited += step;
                timeline.clockMs += step;
                if (!keepWaiting())
                    return WaitResult::Abandoned;
            }
        }

        bool kill() override {
            m_backend.m_timeline.add("kill " + std::to_string(m_pid));
            const FakeProcess* process = m_backend.find(m_pid);
            if (process && !process->killable)
                return false;
            m_backend.remove(m_pid);
            return true;
        }

        bool pause() override {
            m_backend.m_timeline.add("stop " + std::to_string(m_pid));
            if (FakeProcess* process = m_backend.find(m_pid))
                process->paused = true;
            if (m_backend.onPause)
                m_backend.onPause(m_pid);
            return true;
        }
        bool resume() override {
            m_backend.m_timeline.add("continue " + std::to_string(m_pid));
            if (FakeProcess* process = m_backend.find(m_pid))
                process->paused = false;
            return true;
        }

    private:
        FakeProcessBackend& m_backend;
        std::uint32_t m_pid;
    };

    FakeProcess* find(std::uint32_t pid) {
        auto it = std::find_if(processes.begin(), processes.end(),
                               [pid](const FakeProcess& p) { return p.process.pid == pid; });
        return it == processes.end() ? nullptr : &*it;
    }
    void remove(std::uint32_t pid) {
        std::erase_if(processes, [pid](const FakeProcess& p) { return p.process.pid == pid; });
    }

    Timeline& m_timeline;
};

} // namespace swivelton::testing
