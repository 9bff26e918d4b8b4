#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace swivelton {

// Which process owns a window. The X server's record of the client's connection (X-Resource) comes first, as a
// client cannot forge it; else _NET_WM_PID, which the client sets itself, counts only when the window says it runs
// on this machine. Whatever a window claims, a kill never goes to a process that merely named itself.
class X11WindowOwners {
public:
    // Interns the atom and looks for the extension; one round trip.
    explicit X11WindowOwners(xcb_connection_t* connection);

    // The owner of each window, 0 where it cannot be told. All requests go out before the first reply is read.
    std::vector<std::uint32_t> owners(const std::vector<xcb_window_t>& windows) const;

private:
    xcb_connection_t* m_connection;
    xcb_atom_t m_netWmPid = XCB_ATOM_NONE;
    bool m_hasResourceExtension = false;
    std::string m_hostName;
};

} // namespace swivelton
