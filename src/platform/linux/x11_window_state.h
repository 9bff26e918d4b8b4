#pragma once

#include "process/launcher.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace swivelton {

// Minimises or maximises the first top-level window that a started process opens. A thread of its own looks for
// it, so the walk that started the process goes on at once.
class X11WindowState {
public:
    // How long a started program has to open its first window.
    static constexpr std::chrono::seconds WindowWait{10};

    X11WindowState() = default;
    X11WindowState(const X11WindowState&) = delete;
    X11WindowState& operator=(const X11WindowState&) = delete;

    // program names the process in what goes to standard error.
    void apply(pid_t pid, WindowShow show, const std::string& program);
    // Until every window asked for has been handled or given up, at most bound.
    void waitForPending(std::chrono::milliseconds bound);

private:
    struct Pending {
        pid_t pid;
        WindowShow show;
        std::string program;
        std::chrono::steady_clock::time_point deadline;
        // When the window manager was last asked; it may undo a request that came early, as when it activates
        // the new window.
        std::optional<std::chrono::steady_clock::time_point> requested;
    };

    void run(std::stop_token stop);
    // Moves what arrived into active; false when the thread is to stop.
    bool waitForWork(std::vector<Pending>& active, std::stop_token stop);

    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    // Asked for, not yet taken up by the thread.
    std::vector<Pending> m_arrived;
    // Asked for and not yet handled or given up.
    std::size_t m_outstanding = 0;
    // Last, so that it stops before the rest goes.
    std::jthread m_worker;
};

} // namespace swivelton
