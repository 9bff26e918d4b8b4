#include "platform/linux/unsafe_processes.h"

#include <algorithm>
#include <array>

namespace swivelton {

namespace {

constexpr std::uint32_t InitPid = 1;

// The processes a Linux desktop session ends with: init and systemd, the X server, window managers and desktop
// shells, session and display managers, the message bus, the sound server, remote and console logins. Several
// are listed under each name their packages install.
// clang-format off
constexpr std::array<std::string_view, 40> SessionPrograms{
    "systemd", "systemd-logind",
    "Xorg", "Xwayland",
    "gnome-shell", "mutter", "kwin_x11", "kwin_wayland", "plasmashell", "xfwm4", "xfce4-panel", "openbox",
    "metacity", "marco", "muffin", "cinnamon",
    "gnome-session", "gnome-session-binary", "ksmserver", "xfce4-session", "cinnamon-session", "mate-session",
    "lxsession", "lxqt-session",
    "gdm", "gdm3", "gdm-x-session", "gdm-wayland-session", "lightdm", "sddm",
    "dbus-daemon", "dbus-broker",
    "pulseaudio", "pipewire", "pipewire-pulse", "wireplumber",
    "sshd", "getty", "agetty", "login"};
// clang-format on

} // namespace

bool isUnsafeProcess(const RunningProcess& process, std::string_view ownExecutable) {
    if (process.process.pid == InitPid || (!process.path.empty() && process.path == ownExecutable))
        return true;
    const std::string_view name = std::string_view(process.path).substr(pathNameStart(process.path, PathStyle::Posix));
    return std::find(SessionPrograms.begin(), SessionPrograms.end(), name) != SessionPrograms.end();
}

} // namespace swivelton
