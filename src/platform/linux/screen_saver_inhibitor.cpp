#include "platform/linux/screen_saver_inhibitor.h"

#include "platform/linux/launch_report.h"
#include "platform/linux/session_bus_address.h"

#include <gio/gio.h>

namespace swivelton {

namespace {

constexpr char Service[] = "org.freedesktop.ScreenSaver";
constexpr char ObjectPath[] = "/org/freedesktop/ScreenSaver";
constexpr char Interface[] = "org.freedesktop.ScreenSaver";
constexpr char ApplicationName[] = "Swivelton";
// A walk waits for this call; a service that hangs must not hold it up for long.
constexpr int CallTimeoutMilliseconds = 3000;

bool serviceMissing(const GError* error) {
    return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
}

} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor() = default;

ScreenSaverInhibitor::~ScreenSaverInhibitor() {
    if (m_connection)
        g_object_unref(m_connection);
}

GDBusConnection* ScreenSaverInhibitor::connection() {
    if (m_connection || !sessionBusNamed())
        return m_connection;
    // A connection of our own rather than the shared one: closing it is what ends the inhibition.
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!address)
        return nullptr;
    m_connection = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    if (m_connection)
        g_dbus_connection_set_exit_on_close(m_connection, FALSE);
    return m_connection;
}

bool ScreenSaverInhibitor::inhibit(const std::string& reason) {
    if (m_cookie)
        return true;
    GDBusConnection* bus = connection();
    if (!bus)
        return false;
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, Service, ObjectPath, Interface, "Inhibit", g_variant_new("(ss)", ApplicationName, reason.c_str()),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, CallTimeoutMilliseconds, nullptr, &error);
    if (!reply) {
        // No such service is the usual case on a plain X11 desktop; anything else is worth a line.
        if (!serviceMissing(error))
            reportLaunchProblem(std::string("cannot hold the screen saver off: ") + error->message);
        g_error_free(error);
        return false;
    }
    guint32 cookie = 0;
    g_variant_get(reply, "(u)", &cookie);
    g_variant_unref(reply);
    m_cookie = cookie;
    return true;
}

bool ScreenSaverInhibitor::release() {
    if (!m_cookie)
        return true;
    const std::uint32_t cookie = *m_cookie;
    // A service that went away took the inhibition with it; either way none is held any more.
    m_cookie.reset();
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(m_connection, Service, ObjectPath, Interface, "UnInhibit",
                                                  g_variant_new("(u)", cookie), nullptr, G_DBUS_CALL_FLAGS_NONE,
                                                  CallTimeoutMilliseconds, nullptr, &error);
    if (!reply) {
        if (!serviceMissing(error))
            reportLaunchProblem(std::string("cannot end the screen saver inhibition: ") + error->message);
        g_error_free(error);
        return true;
    }
    g_variant_unref(reply);
    return true;
}

} // namespace swivelton
