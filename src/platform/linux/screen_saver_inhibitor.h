#pragma once

#include "platform/linux/gio_services.h"

#include <cstdint>
#include <optional>
#include <string>

typedef struct _GDBusConnection GDBusConnection;

namespace swivelton {

// An inhibition held through the session's org.freedesktop.ScreenSaver service, which desktops that ignore the X11
// timeout (Wayland sessions, most of today's desktops) honour. The service ends an inhibition when its holder's bus
// connection closes, so the connection is kept for as long as one is held.
class ScreenSaverInhibitor : public ScreenSaverInhibition {
public:
    ScreenSaverInhibitor();
    ~ScreenSaverInhibitor() override;
    ScreenSaverInhibitor(const ScreenSaverInhibitor&) = delete;
    ScreenSaverInhibitor& operator=(const ScreenSaverInhibitor&) = delete;

    bool inhibit(const std::string& reason) override;
    bool release() override;
    bool holding() const override { return m_cookie.has_value(); }

private:
    GDBusConnection* connection();

    GDBusConnection* m_connection = nullptr;
    std::optional<std::uint32_t> m_cookie;
};

} // namespace swivelton
