#include "gui/shell/signal_handler.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace swivelton {

namespace {

int g_pipe[2] = {-1, -1};
std::atomic<bool> g_pending{false};
std::atomic<int> g_lastSignal{0};
std::atomic<pid_t> g_forwardTo{0};

void onSignal(int signal, siginfo_t* info, void*) {
    const int savedErrno = errno;
    if (const pid_t child = g_forwardTo; child != 0) {
        // A code above 0 is the kernel's own (the terminal's Ctrl-C, a hang-up): it went to the whole group.
        if (info->si_code <= 0)
            ::kill(child, signal);
    } else {
        g_lastSignal = signal;
        g_pending = true;
        const char byte = 1;
        [[maybe_unused]] const auto ignored = ::write(g_pipe[0], &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

void SignalHandler::install() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    struct sigaction action {};
    action.sa_sigaction = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

SignalHandler::SignalHandler(QObject* parent)
    : QObject(parent), m_notifier(new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this)) {
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        while (::read(g_pipe[1], buffer, sizeof buffer) > 0) {
        }
        emit terminationRequested();
    });
}

bool SignalHandler::terminationPending() {
    return g_pending;
}

int SignalHandler::lastSignal() {
    return g_lastSignal;
}

void SignalHandler::forwardTo(pid_t child) {
    g_forwardTo = child;
}

} // namespace swivelton
