/*
 * Runs weston as a child process on a private runtime folder: the constructor starts it and waits
 * for its socket, environment() points clients at that socket, and the destructor stops it before
 * deleting the folder.
 */
#include "weston_session.h"

#include "child_process.h"

#include <csignal>
#include <filesystem>

using namespace std::chrono_literals;

namespace swivelton::testing {

namespace {

constexpr const char* Socket = "wayland-swivelton";

} // namespace

WestonSession::WestonSession() {
    m_runtime = makeTemporaryFolder("swivelton-wayland");
    // Pixman draws into memory, so the output can be pictured; --debug lets the screenshooter in.
    m_compositor = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/weston", "--backend=headless-backend.so", "--use-pixman",
                                 std::string("--socket=") + Socket, "--width=1280", "--height=1024", "--idle-time=0",
                                 "--no-config", "--debug"},
        std::vector<std::string>{"XDG_RUNTIME_DIR=" + m_runtime, "DISPLAY=", "WAYLAND_DISPLAY="});
    // Without both files within 30 s m_ready ends up false, so callers check ready() first.
    m_ready = waitUntil(
        [this] {
            return std::filesystem::exists(m_runtime + "/" + Socket + ".lock") &&
                   std::filesystem::exists(m_runtime + "/" + Socket);
        },
        30s);
}

WestonSession::~WestonSession() {
    if (m_compositor) {
        m_compositor->signal(SIGTERM);
        if (!m_compositor->waitForExit(10s))
            m_compositor->signal(SIGKILL);
    }
    m_compositor.reset();
    // With an error code a failed removal does not throw out of the destructor, which would end
    // the whole test program.
    std::error_code ec;
    std::filesystem::remove_all(m_runtime, ec);
}

std::vector<std::string> WestonSession::environment() const {
    // The socket name is relative, so clients find it only together with XDG_RUNTIME_DIR.
    return {"XDG_RUNTIME_DIR=" + m_runtime, std::string("WAYLAND_DISPLAY=") + Socket,
            "DISPLAY=", "QT_QPA_PLATFORM=wayland", "GDK_BACKEND=wayland"};
}

bool WestonSession::screenshot(const std::string& folder) const {
    ChildProcess shooter({"/usr/bin/weston-screenshooter"}, environment(), folder);
    // A non-zero exit code, or no exit within 20 s, gives false.
    return shooter.waitForExit(20s) == 0;
}

} // namespace swivelton::testing
