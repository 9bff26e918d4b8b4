#pragma once

#include "process/process_backend.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace swivelton {

// Whether ending the process could end the desktop session or the machine: pid 1, a process of roles (by pid and
// start time), or an executable whose file name is exactly that of a program a Linux session ends with (case
// counts; a folder such as /home/marco/ does not make its programs unsafe). Every instance of our own executable,
// and of this program installed anywhere else, is unsafe as well.
bool isUnsafeProcess(const RunningProcess& process, std::string_view ownExecutable, std::span<const ProcessRef> roles);

// The processes the session needs for what they do, whatever they are called: the ancestors of ownPid (the
// session, xinit, the terminal or launcher that started us), the servers of the X and Wayland displays and of the
// session bus the environment names, and the given window managers. A name list can never be complete; these cannot
// be missed.
struct SessionRoles {
    std::vector<ProcessRef> processes;
    // Every server the environment names was found (for the bus, one of its sockets), and a window manager where
    // there is an X server: a process that starts later cannot take a role.
    bool complete = true;
};
SessionRoles findSessionRoles(std::uint32_t ownPid, std::span<const std::uint32_t> windowManagers);

} // namespace swivelton
