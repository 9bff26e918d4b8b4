#include "platform/linux/unsafe_processes.h"

#include "platform/linux/proc_stat.h"
#include "platform/linux/session_bus_address.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace swivelton {

namespace {

constexpr std::uint32_t InitPid = 1;
constexpr std::string_view OwnProgramName = "swivelton";
// Deeper than any real chain of parents; only a guard against reading a changing tree for ever.
constexpr int MaxAncestors = 64;

// The processes a Linux desktop session ends with: init and systemd, the X servers (also those of virtual and
// remote displays) and xinit, window managers and desktop shells, session and display managers, the message bus,
// the sound server, the desktop portals, remote and console logins. Several are listed under each name their packages
// install.
// clang-format off
constexpr auto SessionPrograms = std::to_array<std::string_view>({
    "systemd", "systemd-logind",
    "Xorg", "Xwayland", "Xvfb", "Xtigervnc", "xinit",
    "gnome-shell", "mutter", "kwin_x11", "kwin_wayland", "kwin_wayland_wrapper", "plasmashell", "xfwm4",
    "xfce4-panel", "openbox", "metacity", "marco", "muffin", "cinnamon", "i3", "sway", "awesome",
    "gnome-session", "gnome-session-binary", "ksmserver", "xfce4-session", "cinnamon-session", "mate-session",
    "lxsession", "lxqt-session",
    "gdm", "gdm3", "gdm-x-session", "gdm-wayland-session", "lightdm", "sddm",
    "dbus-daemon", "dbus-broker", "dbus-broker-launch",
    "pulseaudio", "pipewire", "pipewire-pulse", "wireplumber",
    "xdg-desktop-portal", "xdg-document-portal", "xdg-permission-store",
    "sshd", "getty", "agetty", "login"});
// clang-format on
// Each desktop has a portal backend of its own, and new ones keep coming: the family is known by its prefix.
constexpr std::string_view PortalBackendPrefix = "xdg-desktop-portal-";

std::optional<ProcessRef> refOf(std::uint32_t pid) {
    const std::optional<ProcStat> stat = readProcStatOf(pid);
    if (!stat)
        return std::nullopt;
    return ProcessRef{pid, stat->startTime};
}

// The process listening on a Unix socket, as the kernel recorded it; a path that starts with NUL is abstract.
std::optional<std::uint32_t> socketServer(std::string_view path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
    ucred peer{};
    socklen_t peerLength = sizeof peer;
    const bool known = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                       ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) == 0 && peer.pid > 0;
    ::close(fd);
    return known ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(peer.pid)) : std::nullopt;
}

// The socket of the local X server that DISPLAY names (":0", ":0.0", "unix:0"); nothing for a display on another host.
std::optional<std::string> xSocket() {
    const char* display = std::getenv("DISPLAY");
    if (!display)
        return std::nullopt;
    const std::string_view text = display;
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || (colon != 0 && text.substr(0, colon) != "unix"))
        return std::nullopt;
    const std::string_view number = text.substr(colon + 1, text.find('.', colon) - colon - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return "/tmp/.X11-unix/X" + std::string(number);
}

// The server on the socket's path, or on the abstract name beside it.
std::optional<std::uint32_t> xServer(const std::string& path) {
    if (const std::optional<std::uint32_t> server = socketServer(path))
        return server;
    return socketServer(std::string(1, '\0') + path);
}

// The socket of the Wayland compositor that WAYLAND_DISPLAY names.
std::optional<std::string> waylandSocket() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (!display || !*display)
        return std::nullopt;
    if (display[0] == '/')
        return std::string(display);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return std::nullopt;
    return std::string(runtime) + "/" + display;
}

} // namespace

bool isUnsafeProcess(const RunningProcess& process, std::string_view ownExecutable, std::span<const ProcessRef> roles) {
    if (process.process.pid == InitPid || (!process.path.empty() && process.path == ownExecutable))
        return true;
    if (std::any_of(roles.begin(), roles.end(), [&](const ProcessRef& role) {
            return role.pid == process.process.pid && role.startTime == process.process.startTime;
        }))
        return true;
    const std::string_view name = std::string_view(process.path).substr(pathNameStart(process.path, PathStyle::Posix));
    return name == OwnProgramName || name.starts_with(PortalBackendPrefix) ||
           std::find(SessionPrograms.begin(), SessionPrograms.end(), name) != SessionPrograms.end();
}

SessionRoles findSessionRoles(std::uint32_t ownPid, std::span<const std::uint32_t> windowManagers) {
    SessionRoles roles;
    std::optional<ProcStat> stat = readProcStatOf(ownPid);
    for (int depth = 0; stat && stat->parentPid > InitPid && depth < MaxAncestors; ++depth) {
        const auto parent = static_cast<std::uint32_t>(stat->parentPid);
        stat = readProcStatOf(parent);
        if (stat)
            roles.processes.push_back({parent, stat->startTime});
    }
    std::vector<std::uint32_t> servers(windowManagers.begin(), windowManagers.end());
    const std::optional<std::string> x = xSocket();
    const std::optional<std::string> wayland = waylandSocket();
    const std::optional<std::uint32_t> xServerPid = x ? xServer(*x) : std::nullopt;
    const std::optional<std::uint32_t> waylandServerPid = wayland ? socketServer(*wayland) : std::nullopt;
    roles.complete = x.has_value() == xServerPid.has_value() && wayland.has_value() == waylandServerPid.has_value() &&
                     (!xServerPid || !windowManagers.empty());
    for (const std::optional<std::uint32_t> server : {xServerPid, waylandServerPid}) {
        if (server)
            servers.push_back(*server);
    }
    // The message bus by whichever program serves it: a walk that ended it would end the session's services.
    const std::vector<std::string> busSockets = sessionBusSockets();
    bool busFound = busSockets.empty();
    for (const std::string& socket : busSockets) {
        if (const std::optional<std::uint32_t> bus = socketServer(socket)) {
            servers.push_back(*bus);
            busFound = true;
        }
    }
    roles.complete = roles.complete && busFound;
    for (const std::uint32_t server : servers) {
        if (const std::optional<ProcessRef> role = refOf(server))
            roles.processes.push_back(*role);
        else
            roles.complete = false;
    }
    return roles;
}

} // namespace swivelton
