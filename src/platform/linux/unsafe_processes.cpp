#include "platform/linux/unsafe_processes.h"

#include <algorithm>
#include <array>

namespace swivelton {

namespace {

constexpr std::uint32_t InitPid = 1;

// The processes a Linux desktop session ends with: init and systemd, the X server, window managers and desktop
// shells, session and display managers, the message bus, the sound server, remote and console logins. Several
// are listed under each name their packages install.
constexpr std::array<std::string_view, 40> SessionPrograms{"systemd",
                                                           "systemd-logind",
                                                           "Xorg",
                                                           "Xwayland",
                                                           "gnome-shell",
                                                           "gnome-session",
                                                           "gnome-session-binary",
                                                           "mutter",
                                                           "kwin_x11",
                                                           "kwin_wayland",
                                                           "plasmashell",
                                                           "ksmserver",
                                                           "xfwm4",
                                                           "xfce4-session",
                                                           "xfce4-panel",
                                                           "openbox",
                                                           "metacity",
                                                           "marco",
                                                           "muffin",
                                                           "cinnamon",
                                                           "cinnamon-session",
                                                           "mate-session",
                                                           "lxsession",
                                                           "lxqt-session",
                                                           "gdm",
                                                           "gdm3",
                                                           "lightdm",
                                                           "sddm",
                                                           "dbus-daemon",
                                                           "dbus-broker",
                                                           "pulseaudio",
                                                           "pipewire",
                                                           "pipewire-pulse",
                                                           "wireplumber",
                                                           "sshd",
                                                           "getty",
                                                           "agetty",
                                                           "login",
                                                           "gdm-x-session",
                                                           "gdm-wayland-session"};

std::string_view fileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

bool IsUnsafeProcess(const RunningProcess& process, std::string_view ownExecutable) {
    if (process.process.pid == InitPid || (!process.path.empty() && process.path == ownExecutable))
        return true;
    const std::string_view name = fileName(process.path);
    return std::find(SessionPrograms.begin(), SessionPrograms.end(), name) != SessionPrograms.end();
}

} // namespace swivelton
