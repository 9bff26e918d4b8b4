#pragma once

#include "platform/linux/x11_window_owners.h"
#include "process/process_backend.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace swivelton {

// All top-level windows of the X display named by DISPLAY, mapped or not, with their owners, through one
// connection kept for the run and made again when the server went away. Without a display there are none.
class X11WindowList {
public:
    X11WindowList();
    ~X11WindowList();
    X11WindowList(const X11WindowList&) = delete;
    X11WindowList& operator=(const X11WindowList&) = delete;

    // Windows with a known owner and their titles (empty when they have none).
    std::vector<TopLevelWindow> list();

    // Sends WM_DELETE_WINDOW to each top-level window of the process that takes it; returns how many got it.
    int requestClose(std::uint32_t pid);

private:
    struct OwnedWindow {
        std::uint32_t window = 0;
        std::uint32_t pid = 0;
    };

    bool connect();
    void disconnect();
    std::vector<std::uint32_t> topLevels();
    std::vector<std::vector<std::uint32_t>> childrenOf(const std::vector<std::uint32_t>& windows);
    std::vector<bool> haveProperty(const std::vector<std::uint32_t>& windows, std::uint32_t property);
    std::vector<OwnedWindow> owned(const std::vector<std::uint32_t>& windows);
    std::vector<std::string> titlesOf(const std::vector<OwnedWindow>& windows);

    xcb_connection_t* m_connection = nullptr;
    std::optional<X11WindowOwners> m_owners;
    struct Atoms {
        std::uint32_t wmState = 0;
        std::uint32_t wmProtocols = 0;
        std::uint32_t wmDeleteWindow = 0;
        std::uint32_t netWmName = 0;
        std::uint32_t utf8String = 0;
    } m_atoms;
};

} // namespace swivelton
