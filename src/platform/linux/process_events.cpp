#include "platform/linux/process_events.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <linux/cn_proc.h>
#include <linux/connector.h>
#include <linux/filter.h>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace swivelton {

namespace {

// Where the parts of an event lie in what the socket receives: the netlink header, the connector's header, the event.
constexpr std::size_t EventAt = NLMSG_HDRLEN + sizeof(cn_msg);
constexpr std::uint32_t WhatAt = EventAt + offsetof(proc_event, what);
constexpr std::uint32_t ChildPidAt = EventAt + offsetof(proc_event, event_data.fork.child_pid);
constexpr std::uint32_t ChildTgidAt = EventAt + offsetof(proc_event, event_data.fork.child_tgid);
// Exit and rename events begin as exec events do: the thread's pid, then its process's.
constexpr std::uint32_t PidAt = EventAt + offsetof(proc_event, event_data.exec.process_pid);
constexpr std::uint32_t TgidAt = EventAt + offsetof(proc_event, event_data.exec.process_tgid);
static_assert(PidAt == EventAt + offsetof(proc_event, event_data.exit.process_pid) &&
              TgidAt == EventAt + offsetof(proc_event, event_data.comm.process_tgid));

bool send(int fd, proc_cn_mcast_op operation, std::uint32_t number) {
    alignas(nlmsghdr) char request[NLMSG_SPACE(sizeof(cn_msg) + sizeof operation)] = {};
    auto* header = reinterpret_cast<nlmsghdr*>(request);
    header->nlmsg_len = sizeof request;
    header->nlmsg_type = NLMSG_DONE;
    auto* message = static_cast<cn_msg*>(NLMSG_DATA(header));
    message->id = {CN_IDX_PROC, CN_VAL_PROC};
    message->ack = number;
    message->len = sizeof operation;
    std::memcpy(message->data, &operation, sizeof operation);
    return ::send(fd, request, sizeof request, 0) == static_cast<ssize_t>(sizeof request);
}

// Keeps the events of processes and the kernel's answers; drops what only threads do and the events no listener
// needs, so that they take no room in the socket's buffer. Classic BPF loads words in network byte order; the
// pids are only compared with each other.
void attachFilter(int fd, ProcessEvents::Kinds kinds) {
    const auto what = [](std::uint32_t value) { return static_cast<std::uint32_t>(htonl(value)); };
    // clang-format off
    std::array<sock_filter, 16> program{{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, WhatAt),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, what(proc_event::PROC_EVENT_NONE), 12, 0),  // keep
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, what(proc_event::PROC_EVENT_EXEC), 11, 0),  // keep
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, what(proc_event::PROC_EVENT_FORK), 2, 0),   // to 6
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, what(proc_event::PROC_EVENT_EXIT), 5, 0),   // to 10
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, what(proc_event::PROC_EVENT_COMM), 4, 9),   // to 10, else drop
        // 6: a fork of a new process, not of a thread.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, ChildPidAt),
        BPF_STMT(BPF_MISC | BPF_TAX, 0),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, ChildTgidAt),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_X, 0, 4, 5),
        // 10: an exit or a rename of a process's main thread.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, PidAt),
        BPF_STMT(BPF_MISC | BPF_TAX, 0),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, TgidAt),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_X, 0, 0, 1),
        // 14: keep, 15: drop.
        BPF_STMT(BPF_RET | BPF_K, 0xFFFFFFFF),
        BPF_STMT(BPF_RET | BPF_K, 0),
    }};
    std::array<sock_filter, 5> executedOnly{{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, WhatAt),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, what(proc_event::PROC_EVENT_NONE), 1, 0),  // keep
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, what(proc_event::PROC_EVENT_EXEC), 0, 1),  // keep, else drop
        BPF_STMT(BPF_RET | BPF_K, 0xFFFFFFFF),
        BPF_STMT(BPF_RET | BPF_K, 0),
    }};
    // clang-format on
    sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    if (kinds == ProcessEvents::Kinds::ExecutedOnly)
        filter = {static_cast<unsigned short>(executedOnly.size()), executedOnly.data()};
    // Without the filter every event still arrives; the listeners skip the others.
    ::setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &filter, sizeof filter);
}

// Reads the kernel's answer to the request numbered so, which it gives while the request is sent; what came before
// it is dropped. An error when the kernel refuses, or does not answer: it ignores subscribers in other namespaces.
Result<> readAnswer(int fd, std::uint32_t number) {
    alignas(nlmsghdr) char buffer[1024];
    for (;;) {
        const ssize_t length = ::recv(fd, buffer, sizeof buffer, 0);
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0 && errno == ENOBUFS)
            return Error{"the answer to the subscription was lost"};
        if (length < 0)
            return Error{"no answer to the subscription: this process is not in the initial pid and user namespaces"};
        if (length < static_cast<ssize_t>(EventAt + sizeof(proc_event)))
            continue;
        const auto* message = reinterpret_cast<const cn_msg*>(buffer + NLMSG_HDRLEN);
        proc_event event{};
        std::memcpy(&event, buffer + EventAt, sizeof event);
        if (event.what != proc_event::PROC_EVENT_NONE || message->ack != number + 1)
            continue;
        if (event.event_data.ack.err != 0)
            return Error{"the kernel refused the subscription: " +
                         std::string(std::strerror(static_cast<int>(event.event_data.ack.err)))};
        return {};
    }
}

} // namespace

Result<std::unique_ptr<ProcessEvents>> ProcessEvents::subscribe(int receiveBuffer, Kinds kinds) {
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_CONNECTOR);
    if (fd < 0)
        return Error{"no process connector: " + std::string(std::strerror(errno))};
    std::unique_ptr<ProcessEvents> events(new ProcessEvents(fd));
    attachFilter(fd, kinds);
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = CN_IDX_PROC;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return Error{"cannot join the process connector's group: " + std::string(std::strerror(errno))};
    // Our own number, so that the answer to another subscriber's request is not taken for ours.
    const auto number = static_cast<std::uint32_t>(::getpid());
    if (!send(fd, PROC_CN_MCAST_LISTEN, number))
        return Error{"cannot subscribe to process events: " + std::string(std::strerror(errno))};
    if (Result<> answered = readAnswer(fd, number); !answered.ok())
        return Error{answered.error()};
    if (receiveBuffer > 0 && ::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &receiveBuffer, sizeof receiveBuffer) != 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    return events;
}

ProcessEvents::ProcessEvents(int fd) : m_fd(fd) {}

ProcessEvents::~ProcessEvents() {
    // Older kernels count listeners until they are told, and keep sending events meanwhile.
    send(m_fd, PROC_CN_MCAST_IGNORE, 0);
    ::close(m_fd);
}

void ProcessEvents::addListener(Listener& listener) {
    m_listeners.push_back(&listener);
}

void ProcessEvents::removeListener(Listener& listener) {
    std::erase(m_listeners, &listener);
}

void ProcessEvents::drain() {
    alignas(nlmsghdr) char buffer[8192];
    for (;;) {
        sockaddr_nl sender{};
        socklen_t senderLength = sizeof sender;
        const ssize_t length =
            ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&sender), &senderLength);
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (length < 0) {
            // ENOBUFS: the events that follow are whole again, but some between were dropped.
            for (Listener* listener : m_listeners)
                listener->eventsLost();
            if (errno != ENOBUFS)
                return;
            continue;
        }
        // Only the kernel speaks for the connector.
        if (sender.nl_pid == 0)
            dispatch(buffer, static_cast<std::size_t>(length));
    }
}

void ProcessEvents::dispatch(const char* data, std::size_t length) {
    // The steps of NLMSG_OK and NLMSG_NEXT, in unsigned sizes throughout.
    for (std::size_t offset = 0, size = 0; offset + sizeof(nlmsghdr) <= length; offset += NLMSG_ALIGN(size)) {
        const auto* header = reinterpret_cast<const nlmsghdr*>(data + offset);
        size = header->nlmsg_len;
        if (size < sizeof(nlmsghdr) || size > length - offset)
            break;
        if (header->nlmsg_len < EventAt + sizeof(proc_event))
            continue;
        const auto* message = static_cast<const cn_msg*>(NLMSG_DATA(header));
        if (message->id.idx != CN_IDX_PROC || message->id.val != CN_VAL_PROC)
            continue;
        proc_event event{};
        std::memcpy(&event, reinterpret_cast<const char*>(header) + EventAt, sizeof event);
        std::uint32_t pid = 0;
        Change change{};
        switch (event.what) {
        case proc_event::PROC_EVENT_FORK:
            if (event.event_data.fork.child_pid != event.event_data.fork.child_tgid)
                continue;
            pid = static_cast<std::uint32_t>(event.event_data.fork.child_tgid);
            change = Change::Started;
            break;
        case proc_event::PROC_EVENT_EXEC:
            pid = static_cast<std::uint32_t>(event.event_data.exec.process_tgid);
            change = Change::Executed;
            break;
        case proc_event::PROC_EVENT_COMM:
            if (event.event_data.comm.process_pid != event.event_data.comm.process_tgid)
                continue;
            pid = static_cast<std::uint32_t>(event.event_data.comm.process_tgid);
            change = Change::Renamed;
            break;
        case proc_event::PROC_EVENT_EXIT:
            if (event.event_data.exit.process_pid != event.event_data.exit.process_tgid)
                continue;
            pid = static_cast<std::uint32_t>(event.event_data.exit.process_tgid);
            change = Change::Ended;
            break;
        default:
            continue;
        }
        for (Listener* listener : m_listeners)
            listener->processChanged(pid, change);
    }
}

} // namespace swivelton
