#include "xvfb_session.h"

#include "child_process.h"

#include <chrono>
#include <csignal>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace swivelton::testing {

XvfbSession::XvfbSession(const std::vector<std::string>& extraArguments, const std::string& screen) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return;
    // Xvfb writes the display number it found free to the inherited descriptor. Without -noreset it starts over
    // whenever its last client leaves, and a program connecting just then is turned away.
    std::vector<std::string> command{"/usr/bin/Xvfb", "-displayfd", std::to_string(pipeFds[1]),
                                     "-screen",       "0",          screen,
                                     "-nolisten",     "tcp",        "-noreset"};
    command.insert(command.end(), extraArguments.begin(), extraArguments.end());
    m_server = std::make_unique<ChildProcess>(command);
    ::close(pipeFds[1]);
    std::string number;
    pollfd readable{pipeFds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline && ::poll(&readable, 1, 100) >= 0) {
        char c = 0;
        if ((readable.revents & (POLLIN | POLLHUP)) == 0)
            continue;
        if (::read(pipeFds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    ::close(pipeFds[0]);
    if (!number.empty())
        m_display = ":" + number;
}

// Ended with SIGTERM, so that the server removes its lock and socket for the next one to take the number.
XvfbSession::~XvfbSession() {
    if (m_server) {
        m_server->signal(SIGTERM);
        m_server->waitForExit(std::chrono::seconds(10));
    }
}

std::vector<std::string> XvfbSession::environment() const {
    return {"DISPLAY=" + m_display, "QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=", "DBUS_SESSION_BUS_ADDRESS=disabled:"};
}

std::vector<std::string> windowsOf(const std::string& display, int pid) {
    const RunResult result = runToEnd({"/usr/bin/xdotool", "search", "--pid", std::to_string(pid)},
                                      {"DISPLAY=" + display}, std::chrono::seconds(10));
    std::vector<std::string> ids;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
            ids.push_back(line);
    }
    return ids;
}

} // namespace swivelton::testing
