#pragma once

#include <cstdlib>
#include <memory>
#include <string_view>
#include <xcb/xcb.h>

// Replies of xcb requests, freed when they go out of scope.
namespace swivelton::x11 {

struct FreeDeleter {
    void operator()(void* memory) const { std::free(memory); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// Errors are taken with the reply, so that none of them piles up in the event queue.
template <typename T, typename Cookie, typename Function>
Reply<T> take(xcb_connection_t* connection, Cookie cookie, Function replyFunction) {
    xcb_generic_error_t* error = nullptr;
    Reply<T> reply(replyFunction(connection, cookie, &error));
    std::free(error);
    return reply;
}

inline Reply<xcb_get_property_reply_t> takeProperty(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
    return take<xcb_get_property_reply_t>(connection, cookie, xcb_get_property_reply);
}

// The bytes of an 8-bit property; empty for any other.
inline std::string_view bytesOf(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 8)
        return {};
    return {static_cast<const char*>(xcb_get_property_value(reply)),
            static_cast<std::size_t>(xcb_get_property_value_length(reply))};
}

} // namespace swivelton::x11
