#pragma once

#include "config/result.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace swivelton {

// The kernel's process events (the netlink process connector) for whole processes, not their threads: one started,
// executed a program, renamed itself or ended. One socket, read by whoever drains it, and told to any number of
// listeners.
class ProcessEvents {
public:
    enum class Change { Started, Executed, Renamed, Ended };

    class Listener {
    public:
        virtual void processChanged(std::uint32_t pid, Change change) = 0;
        // The socket's buffer overflowed and events were dropped: anything may have changed since the last one told.
        virtual void eventsLost() = 0;

    protected:
        ~Listener() = default;
    };

    // The subscription, or why the kernel refused it: binding the connector's group needs CAP_NET_ADMIN, and the
    // kernel answers only a subscriber in the initial user and pid namespaces, whose pids the events carry.
    // receiveBuffer: the socket's buffer in bytes once subscribed; 0 keeps the system's default. A subscriber that
    // needs only Executed lets the kernel drop the rest before they wake it.
    enum class Kinds { All, ExecutedOnly };
    static Result<std::unique_ptr<ProcessEvents>> subscribe(int receiveBuffer = 0, Kinds kinds = Kinds::All);
    ~ProcessEvents();
    ProcessEvents(const ProcessEvents&) = delete;
    ProcessEvents& operator=(const ProcessEvents&) = delete;

    void addListener(Listener& listener);
    void removeListener(Listener& listener);

    // Readable while events wait, for an event loop that drains them as they come.
    int fd() const { return m_fd; }
    // Reads every event that waits and tells the listeners.
    void drain();

private:
    explicit ProcessEvents(int fd);
    void dispatch(const char* data, std::size_t length);

    int m_fd;
    std::vector<Listener*> m_listeners;
};

} // namespace swivelton
