/*
 * Minimises or maximises the windows of programs given by pid, in the background. apply queues a
 * wish and starts the one worker thread on first use; the worker moves the queue into its own
 * list, compares that with the display's clients at each poll, and drops an item once its window
 * shows the wanted state or its deadline has passed. m_mutex guards the queue and the count of
 * unfinished items, on which waitForPending waits; the list and the connection are the worker's
 * alone.
 */
#include "platform/linux/x11_window_state.h"

#include "platform/linux/launch_report.h"
#include "platform/linux/x11_client_list.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace swivelton {

namespace {

constexpr std::chrono::milliseconds PollInterval{100};
constexpr std::chrono::milliseconds RequestAgainAfter{500};

const char* showWord(WindowShow show) {
    return show == WindowShow::Minimized ? "minimised" : "maximised";
}

} // namespace

void X11WindowState::apply(pid_t pid, WindowShow show, const std::string& program) {
    // A Wayland session without XWayland: no program may size another's window, so there is nothing to wait for.
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        reportLaunchProblem("'" + program + "' was not " + showWord(show) + ": no X display (Wayland lets no " +
                            "program size another's window)");
        return;
    }
    const std::lock_guard lock(m_mutex);
    m_arrived.push_back({pid, show, program, std::chrono::steady_clock::now() + WindowWait, std::nullopt});
    ++m_outstanding;
    if (!m_worker.joinable())
        m_worker = std::jthread([this](std::stop_token stop) { run(stop); });
    // The worker and waitForPending wait on the same condition, so waking just one waiter could
    // miss the worker.
    m_changed.notify_all();
}

void X11WindowState::waitForPending(std::chrono::milliseconds bound) {
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, bound, [this] { return m_outstanding == 0; });
}

bool X11WindowState::waitForWork(std::vector<Pending>& active, std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    // With nothing active the worker sleeps until work or a stop comes. Otherwise the predicate
    // stays false, so the wait ends with the interval or a stop, and new arrivals join at the next
    // poll.
    if (active.empty())
        m_changed.wait(lock, stop, [this] { return !m_arrived.empty(); });
    else
        m_changed.wait_for(lock, stop, PollInterval, [] { return false; });
    active.insert(active.end(), m_arrived.begin(), m_arrived.end());
    m_arrived.clear();
    return !stop.stop_requested();
}

void X11WindowState::run(std::stop_token stop) {
    std::vector<Pending> active;
    std::unique_ptr<X11ClientList> display;
    while (waitForWork(active, stop)) {
        // Connected only while there is work, and again after the server went away.
        if (!display || !display->connected())
            display = std::make_unique<X11ClientList>();
        const std::vector<X11ClientList::Client> clients =
            display->connected() ? display->clients() : std::vector<X11ClientList::Client>{};
        const auto now = std::chrono::steady_clock::now();
        const std::size_t before = active.size();
        std::erase_if(active, [&](Pending& item) {
            const auto client = std::find_if(clients.begin(), clients.end(),
                                             [&](const X11ClientList::Client& c) { return c.pid == item.pid; });
            // Tested before the deadline, so a window that got there late still counts as done.
            if (client != clients.end() && display->shows(client->window, item.show))
                return true;
            if (now >= item.deadline) {
                reportLaunchProblem("'" + item.program + "' was not " + showWord(item.show) + ": " +
                                    (item.requested
                                         ? "the window manager did not do it"
                                         : "it showed no window within " + std::to_string(WindowWait.count()) + " s"));
                return true;
            }
            // Asked at first sight, then again once 500 ms have passed without effect, which is
            // about every fifth poll.
            if (client != clients.end() && (!item.requested || now - *item.requested >= RequestAgainAfter)) {
                display->request(client->window, item.show);
                item.requested = now;
            }
            return false;
        });

        // Locked only now, so that apply is not held up by the display work above. Items that
        // arrived meanwhile are not in active and stay counted.
        const std::lock_guard lock(m_mutex);
        m_outstanding -= before - active.size();
        m_changed.notify_all();
        if (active.empty())
            display.reset();
    }
}

} // namespace swivelton
