#pragma once

#include "platform/linux/x11_window_owners.h"
#include "process/launcher.h"

#include <memory>
#include <optional>
#include <sys/types.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace swivelton {

// The managed top-level windows of the X display and the window manager's requests on them.
class X11ClientList {
public:
    // Connects to $DISPLAY; check connected().
    X11ClientList();
    ~X11ClientList();
    X11ClientList(const X11ClientList&) = delete;
    X11ClientList& operator=(const X11ClientList&) = delete;

    bool connected() const;

    struct Client {
        xcb_window_t window;
        // -1 when it cannot be told.
        pid_t pid;
    };
    // The window manager's client list (_NET_CLIENT_LIST), oldest first; empty without a window manager.
    std::vector<Client> clients();

    // Asks the window manager to minimise or maximise the window.
    void request(xcb_window_t window, WindowShow show);
    // Whether the window manager shows the window so now.
    bool shows(xcb_window_t window, WindowShow show);

private:
    void minimize(xcb_window_t window);
    void maximize(xcb_window_t window);

    xcb_connection_t* m_connection = nullptr;
    int m_screen = 0;
    xcb_ewmh_connection_t m_ewmh{};
    bool m_ewmhReady = false;
    xcb_atom_t m_changeState = XCB_ATOM_NONE;
    xcb_atom_t m_state = XCB_ATOM_NONE;
    std::optional<X11WindowOwners> m_owners;
};

} // namespace swivelton
