#pragma once

#include <memory>
#include <string>
#include <vector>

namespace swivelton::testing {

class ChildProcess;

// An X server of the test's own on a free display number, stopped at the end.
class XvfbSession {
public:
    // extraArguments go to the server as they are ("-extension", "NAME" leaves one out); screen is WIDTHxHEIGHTxDEPTH.
    explicit XvfbSession(const std::vector<std::string>& extraArguments = {},
                         const std::string& screen = "1280x1024x24");
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    // ":N", empty when the server did not start.
    const std::string& display() const { return m_display; }
    // "DISPLAY=:N" and the settings that keep programs on this server and away from the user's session.
    std::vector<std::string> environment() const;

private:
    std::unique_ptr<ChildProcess> m_server;
    std::string m_display;
};

// The window ids that a process has on the display (xdotool search --pid).
std::vector<std::string> windowsOf(const std::string& display, int pid);

} // namespace swivelton::testing
