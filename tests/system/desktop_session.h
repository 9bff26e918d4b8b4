#pragma once

#include "child_process.h"
#include "xvfb_session.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace swivelton::testing {

// A desktop of the test's own: an X server, a window manager and a system tray, with a temporary home so that
// nothing the programs under test write reaches the user's files.
class DesktopSession {
public:
    // screen is the X server's screen, WIDTHxHEIGHTxDEPTH.
    explicit DesktopSession(const std::string& screen = "1280x1024x24");
    ~DesktopSession();

    bool ready() const { return !m_xvfb.display().empty() && m_trayReady; }
    const std::string& display() const { return m_xvfb.display(); }
    const std::string& home() const { return m_home; }
    // The environment for programs on this desktop, HOME and XDG_CONFIG_HOME in the temporary home.
    std::vector<std::string> environment() const;

    // The visible tray icon window of a process, once there is one.
    std::optional<std::string> trayIconOf(int pid) const;
    // Ends the tray, as a crashing panel would, and starts a new one; true once the new one is up.
    bool restartTray();
    // Runs xdotool with these arguments on this display; true when it succeeds.
    bool xdotool(const std::vector<std::string>& arguments) const;

private:
    void startTray();

    XvfbSession m_xvfb;
    std::string m_home;
    std::unique_ptr<ChildProcess> m_windowManager;
    std::unique_ptr<ChildProcess> m_tray;
    bool m_trayReady = false;
};

} // namespace swivelton::testing
