/*
 * Turns the X server's screen-saver timeout off and back on. Each switch opens a connection of its
 * own, reads the server's present settings, sends them back with another timeout and disconnects
 * on return. The registry is all that two switches share: switching off writes the timeout there
 * before the server is changed, and switching on reads it back.
 */
#include "platform/linux/x11_screen_saver.h"

#include "config/global_settings.h"
#include "platform/linux/launch_report.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

namespace swivelton {

namespace {

constexpr char TimeoutValue[] = "ScreenSaverTimeout";
// xcb_set_screen_saver's "the server's default" for every field.
constexpr std::int16_t ServerDefault = -1;

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// xcb_connect returns an object even when it fails, and that too has to be disconnected, so
// Connection owns it before the error check. A null result has already been reported.
Connection connectToDisplay() {
    Connection connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get())) {
        reportLaunchProblem("cannot switch the screen saver: no X display");
        return nullptr;
    }
    return connection;
}

std::optional<xcb_get_screen_saver_reply_t> currentScreenSaver(xcb_connection_t* connection) {
    xcb_get_screen_saver_reply_t* reply =
        xcb_get_screen_saver_reply(connection, xcb_get_screen_saver(connection), nullptr);
    if (!reply)
        return std::nullopt;
    const xcb_get_screen_saver_reply_t current = *reply;
    std::free(reply);
    return current;
}

// Only the timeout changes; interval, blanking and exposures stay as they are.
bool setTimeout(xcb_connection_t* connection, const xcb_get_screen_saver_reply_t& current, std::int16_t timeout) {
    // The checked request and xcb_request_check wait for the server's answer; sent unchecked, the
    // request could still sit in xcb's buffer when the caller disconnects.
    const xcb_void_cookie_t cookie =
        xcb_set_screen_saver_checked(connection, timeout, static_cast<std::int16_t>(current.interval),
                                     current.prefer_blanking, current.allow_exposures);
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    std::free(error);
    return !error;
}

} // namespace

X11ScreenSaver::X11ScreenSaver(Registry& registry) : m_registry(registry) {}

bool X11ScreenSaver::disableScreenSaver() {
    const Connection connection = connectToDisplay();
    if (!connection)
        return false;
    const std::optional<xcb_get_screen_saver_reply_t> current = currentScreenSaver(connection.get());
    if (!current)
        return false;
    // A timeout of 0 is already off, and writing it would destroy the record: with 600 kept, a
    // second call finds 0 and leaves the 600 in place.
    if (current->timeout != 0) {
        auto key = m_registry.createKey(SettingsKey);
        const Result<> written =
            key.ok() ? key.value()->writeInteger(TimeoutValue, current->timeout) : Result<>(Error{key.error()});
        // Switched off without a record, the user's timeout could not come back.
        if (!written.ok()) {
            reportLaunchProblem("the screen saver stays on: its timeout cannot be kept: " + written.error());
            return false;
        }
    }
    return setTimeout(connection.get(), *current, 0);
}

bool X11ScreenSaver::enableScreenSaver() {
    const Connection connection = connectToDisplay();
    if (!connection)
        return false;
    const std::optional<xcb_get_screen_saver_reply_t> current = currentScreenSaver(connection.get());
    if (!current)
        return false;
    // Already on: the user's timeout stays.
    if (current->timeout != 0)
        return true;
    std::int16_t timeout = ServerDefault;
    if (auto key = m_registry.openKey(SettingsKey); key.ok() && key.value()) {
        const Result<std::uint32_t> kept = key.value()->readInteger(TimeoutValue);
        // 0 would leave the saver off, and a value above 32767 does not fit the request's signed
        // field: 40000 would wrap to -25536. In both cases ServerDefault stays.
        if (kept.ok() && kept.value() > 0 && kept.value() <= INT16_MAX)
            timeout = static_cast<std::int16_t>(kept.value());
    }
    return setTimeout(connection.get(), *current, timeout);
}

} // namespace swivelton
