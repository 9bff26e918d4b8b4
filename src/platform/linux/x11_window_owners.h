#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>
#include <xcb/res.h>
#include <xcb/xcb.h>

namespace swivelton {

// Which process owns a window. The X server's record of the client's connection (X-Resource) comes first, as a
// client cannot forge it; else _NET_WM_PID, which the client sets itself, counts only when the window says it runs
// on this machine. Whatever a window claims, a kill never goes to a process that merely named itself.
class X11WindowOwners {
public:
    // netWmPid is the caller's _NET_WM_PID atom; the extension is looked up (prefetch it to save the round trip).
    X11WindowOwners(xcb_connection_t* connection, xcb_atom_t netWmPid);

    // Lookups sent but not yet read, so that the caller can send its own requests before waiting.
    class Pending {
        friend class X11WindowOwners;
        std::vector<xcb_window_t> m_windows;
        std::vector<xcb_res_query_client_ids_cookie_t> m_resource;
        std::vector<xcb_get_property_cookie_t> m_claims;
    };
    Pending request(std::span<const xcb_window_t> windows) const;
    // The owner of each window of the lookup, 0 where it cannot be told.
    std::vector<std::uint32_t> owners(Pending pending) const;

    std::vector<std::uint32_t> owners(std::span<const xcb_window_t> windows) const { return owners(request(windows)); }

private:
    void requestClaims(std::span<const xcb_window_t> windows, std::vector<xcb_get_property_cookie_t>& cookies) const;
    std::uint32_t claimedPid(xcb_get_property_cookie_t pid, xcb_get_property_cookie_t machine) const;

    xcb_connection_t* m_connection;
    xcb_atom_t m_netWmPid = XCB_ATOM_NONE;
    std::uint32_t m_resourceIdMask = 0;
    bool m_hasResourceExtension = false;
    std::string m_hostName;
};

} // namespace swivelton
