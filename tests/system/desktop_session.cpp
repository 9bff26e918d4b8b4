/*
 * Sets up a private X desktop for system tests and lets them query and drive it through xdotool.
 * The constructor goes from X server to temporary home to window manager to tray, since each
 * program needs the display and home made before it. Readiness is polled from the display itself,
 * and a failed start shows up in ready() rather than as an exception. The destructor drops the
 * programs before it deletes the home they write to.
 */
#include "desktop_session.h"

#include "child_process.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>

using namespace std::chrono_literals;

namespace swivelton::testing {

namespace {

bool hasTrayManager(const std::string& display) {
    const RunResult owner =
        runToEnd({"/usr/bin/xdotool", "search", "--classname", "trayer"}, {"DISPLAY=" + display}, 10s);
    return owner.exitCode == 0 && !owner.output.empty();
}

} // namespace

DesktopSession::DesktopSession(const std::string& screen) : m_xvfb({}, screen) {
    m_home = makeTemporaryFolder("swivelton-desktop");
    // Without a display neither program is started and m_tray stays null, so restartTray() must
    // not be called on such a session.
    if (m_xvfb.display().empty())
        return;
    m_windowManager =
        std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/bin/openbox", "--sm-disable"}, environment());
    startTray();
}

void DesktopSession::startTray() {
    m_tray = std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/bin/trayer", "--edge", "top", "--align",
                                                                     "right", "--widthtype", "pixel", "--width", "100",
                                                                     "--height", "28", "--SetDockType", "true"},
                                            environment());
    // A started process has no window yet, so this polls until the tray's window can be found.
    m_trayReady = waitUntil([this] { return hasTrayManager(display()); }, 20s);
}

bool DesktopSession::restartTray() {
    m_tray->signal(SIGKILL);
    m_tray->waitForExit(10s);
    // The old window must be gone first, or startTray() could find it and report the new tray
    // ready too early.
    if (!waitUntil([this] { return !hasTrayManager(display()); }, 10s))
        return false;
    startTray();
    return m_trayReady;
}

DesktopSession::~DesktopSession() {
    m_tray.reset();
    m_windowManager.reset();
    // With an error_code, a failed removal does not throw filesystem_error out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_home, ec);
}

std::vector<std::string> DesktopSession::environment() const {
    std::vector<std::string> env = m_xvfb.environment();
    env.push_back("HOME=" + m_home);
    env.push_back("XDG_CONFIG_HOME=" + m_home + "/.config");
    env.push_back("XDG_DATA_HOME=" + m_home + "/.local/share");
    return env;
}

std::optional<std::string> DesktopSession::trayIconOf(int pid) const {
    const RunResult found = runToEnd({"/usr/bin/xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)},
                                     {"DISPLAY=" + display()}, 10s);
    std::istringstream ids(found.output);
    for (std::string id; std::getline(ids, id);) {
        const RunResult geometry =
            runToEnd({"/usr/bin/xdotool", "getwindowgeometry", "--shell", id}, {"DISPLAY=" + display()}, 10s);
        // Reads the number after "KEY=": for "WIDTH=24" it skips 5 + 1 characters and gives 24. A
        // missing key, as when the window has vanished since the search, gives 0 and fails the
        // size test below.
        const auto value = [&geometry](const std::string& key) {
            const std::size_t at = geometry.output.find(key + "=");
            return at == std::string::npos ? 0 : std::atoi(geometry.output.c_str() + at + key.size() + 1);
        };
        // The tray icon is the only small window a tray program shows.
        if (value("WIDTH") > 4 && value("WIDTH") <= 64 && value("HEIGHT") > 4 && value("HEIGHT") <= 64)
            return id;
    }
    return std::nullopt;
}

bool DesktopSession::xdotool(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{"/usr/bin/xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runToEnd(argv, {"DISPLAY=" + display()}, 10s).exitCode == 0;
}

} // namespace swivelton::testing
