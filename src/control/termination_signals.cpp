/*
 * Turns SIGTERM, SIGINT and SIGHUP into a flag, a number and a byte on a socket pair, so that code
 * outside the handler can act on them. holdBack() blocks the signals; install() sets the handler
 * before it unblocks them, so that one held back meanwhile reaches the handler. While forwardTo()
 * names a child, the handler passes a signal on or drops it, and records nothing here.
 */
#include "control/termination_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace swivelton::TerminationSignals {

namespace {

constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};

int g_pipe[2] = {-1, -1};
std::atomic<bool> g_pending{false};
std::atomic<int> g_last{0};
std::atomic<pid_t> g_forwardTo{0};

void onSignal(int signal, siginfo_t* info, void*) {
    // The interrupted code may be about to read errno, which kill() and write() can change.
    const int savedErrno = errno;
    if (const pid_t child = g_forwardTo; child != 0) {
        // A code above 0 is the kernel's own (the terminal's Ctrl-C, a hang-up): it went to the whole group.
        if (info->si_code <= 0)
            ::kill(child, signal);
    } else {
        g_last = signal;
        g_pending = true;
        // The socket is non-blocking, so a full buffer fails the write instead of stalling the
        // handler; the bytes already there keep the other end readable.
        const char byte = 1;
        [[maybe_unused]] const auto ignored = ::write(g_pipe[0], &byte, 1);
    }
    errno = savedErrno;
}

sigset_t signalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : Signals)
        sigaddset(&set, signal);
    return set;
}

} // namespace

void holdBack() {
    const sigset_t set = signalSet();
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

void install() {
    if (g_pipe[0] == -1 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) == 0) {
        struct sigaction action {};
        action.sa_sigaction = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | SA_SIGINFO;
        for (int signal : Signals)
            ::sigaction(signal, &action, nullptr);
    }
    const sigset_t set = signalSet();
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

int notifier() {
    return g_pipe[1];
}

bool pending() {
    return g_pending;
}

int last() {
    return g_last;
}

void forwardTo(pid_t child) {
    g_forwardTo = child;
}

} // namespace swivelton::TerminationSignals
