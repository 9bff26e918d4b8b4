#pragma once

#include "platform/linux/x11_window_owners.h"
#include "process/process_backend.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace swivelton {

// The client windows of the X display named by DISPLAY with their owners, through one connection kept for the run
// and made again when the server went away. Without a display there are none.
//
// The windows are listed once per pass over the processes: from the window manager's _NET_CLIENT_LIST, or by a
// walk of the window tree where no window manager keeps that list. A window's owner is the pid the server (or,
// failing that, the window) names, together with that pid's start time in the process walk that began the pass.
// The walk came before the list, and a close request goes only to windows whose owner is exactly the opened
// process, which still runs when the request is sent: so a window of a process that took the pid since is never
// asked to close.
class X11WindowList {
public:
    // The start time of a pid as the latest process walk saw it; nothing for a pid it did not list.
    using StartTimes = std::function<std::optional<std::uint64_t>(std::uint32_t)>;

    explicit X11WindowList(StartTimes startTimes);
    ~X11WindowList();
    X11WindowList(const X11WindowList&) = delete;
    X11WindowList& operator=(const X11WindowList&) = delete;

    // A new process walk has been made: the next use lists the windows again.
    void startPass();

    // Windows with a known owner and their titles (empty when they have none).
    std::vector<TopLevelWindow> list();

    // The windows of this pass owned by exactly this process.
    std::vector<std::uint32_t> windowsOf(const ProcessRef& owner);
    // Sends WM_DELETE_WINDOW to each of the windows that takes it; returns how many got it.
    int requestClose(const std::vector<std::uint32_t>& windows);

    // The owners of the windows that the screens' _NET_SUPPORTING_WM_CHECK names: the running window managers.
    std::vector<std::uint32_t> windowManagers();

    // How many times the windows were listed, for the checks that they are listed once per pass.
    std::size_t listings() const { return m_listings; }

private:
    struct OwnedWindow {
        std::uint32_t window = 0;
        ProcessRef owner;
    };

    bool connect();
    void disconnect();
    const std::vector<OwnedWindow>& passWindows();
    std::vector<std::uint32_t> listWindows();
    // Keeps the windows whose owner the pass's process walk listed; names holds their title requests, and drops
    // those of the others.
    void keepOwned(const std::vector<std::uint32_t>& windows, const std::vector<std::uint32_t>& owners,
                   std::vector<xcb_get_property_cookie_t>* names);
    std::optional<std::vector<std::uint32_t>> clientList();
    std::vector<std::uint32_t> topLevels();
    std::vector<std::vector<std::uint32_t>> childrenOf(const std::vector<std::uint32_t>& windows);
    std::vector<bool> haveProperty(const std::vector<std::uint32_t>& windows, std::uint32_t property);
    xcb_get_property_cookie_t requestName(std::uint32_t window);
    std::vector<TopLevelWindow> rowsOf(const std::vector<xcb_get_property_cookie_t>& names);

    StartTimes m_startTimes;
    xcb_connection_t* m_connection = nullptr;
    std::optional<X11WindowOwners> m_owners;
    std::optional<std::vector<OwnedWindow>> m_pass;
    std::size_t m_listings = 0;
    struct Atoms {
        std::uint32_t wmState = 0;
        std::uint32_t wmProtocols = 0;
        std::uint32_t wmDeleteWindow = 0;
        std::uint32_t netWmName = 0;
        std::uint32_t utf8String = 0;
        std::uint32_t netClientList = 0;
        std::uint32_t netWmPid = 0;
        std::uint32_t netSupportingWmCheck = 0;
    } m_atoms;
};

} // namespace swivelton
