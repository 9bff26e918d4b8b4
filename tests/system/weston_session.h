#pragma once

#include "child_process.h"

#include <memory>
#include <string>
#include <vector>

namespace swivelton::testing {

// A headless Wayland compositor of the test's own, in a runtime folder of its own, with no X server beside it.
class WestonSession {
public:
    WestonSession();
    ~WestonSession();
    WestonSession(const WestonSession&) = delete;
    WestonSession& operator=(const WestonSession&) = delete;

    bool ready() const { return m_ready; }
    // XDG_RUNTIME_DIR, WAYLAND_DISPLAY and QT_QPA_PLATFORM=wayland, DISPLAY empty.
    std::vector<std::string> environment() const;
    // A picture of the whole output in folder; true when it was taken.
    bool screenshot(const std::string& folder) const;

private:
    std::string m_runtime;
    std::unique_ptr<ChildProcess> m_compositor;
    bool m_ready = false;
};

} // namespace swivelton::testing
