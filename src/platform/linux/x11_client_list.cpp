/*
 * Talks to the window manager over an xcb connection of its own: it lists the managed windows with
 * their processes, asks for a window to be minimised or maximised, and reads back whether that
 * happened. The constructor sets up the connection, the atoms and the owner lookup that the other
 * methods share, so connected() has to be true before they are used. Requests are only sent, not
 * confirmed; shows() is the way to learn their effect.
 */
#include "platform/linux/x11_client_list.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/res.h>
#include <xcb/xcb_icccm.h>

namespace swivelton {

namespace {

xcb_intern_atom_cookie_t internAtom(xcb_connection_t* connection, const char* name) {
    return xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
}

xcb_atom_t atomOf(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

// Sends all atom requests before it reads the first reply, so they share one round trip instead of
// waiting for each in turn. On a failed connection it returns early with m_ewmhReady still false,
// which is what connected() reports.
X11ClientList::X11ClientList() {
    m_connection = xcb_connect(nullptr, &m_screen);
    if (xcb_connection_has_error(m_connection))
        return;
    xcb_prefetch_extension_data(m_connection, &xcb_res_id);
    const xcb_intern_atom_cookie_t changeState = internAtom(m_connection, "WM_CHANGE_STATE");
    const xcb_intern_atom_cookie_t state = internAtom(m_connection, "WM_STATE");
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(m_connection, &m_ewmh);
    // This call also frees the cookies, whether or not it succeeds.
    m_ewmhReady = xcb_ewmh_init_atoms_replies(&m_ewmh, cookies, nullptr) != 0;
    m_changeState = atomOf(m_connection, changeState);
    m_state = atomOf(m_connection, state);
    // Built only now because it needs the _NET_WM_PID atom, which is known once the replies are
    // in.
    m_owners.emplace(m_connection, m_ewmhReady ? m_ewmh._NET_WM_PID : xcb_atom_t{XCB_ATOM_NONE});
}

X11ClientList::~X11ClientList() {
    // The wipe frees what the atom setup allocated, so it runs only after a successful setup.
    // xcb_connect returns an object even on failure, so the disconnect is due in either case.
    if (m_ewmhReady)
        xcb_ewmh_connection_wipe(&m_ewmh);
    xcb_disconnect(m_connection);
}

bool X11ClientList::connected() const {
    return m_ewmhReady && !xcb_connection_has_error(m_connection);
}

std::vector<X11ClientList::Client> X11ClientList::clients() {
    std::vector<Client> found;
    xcb_ewmh_get_windows_reply_t list{};
    if (!xcb_ewmh_get_client_list_reply(&m_ewmh, xcb_ewmh_get_client_list(&m_ewmh, m_screen), &list, nullptr))
        return found;
    // Copied first, since list.windows points into the reply that the wipe frees.
    const std::vector<xcb_window_t> windows(list.windows, list.windows + list.windows_len);
    xcb_ewmh_get_windows_reply_wipe(&list);

    // The result is matched to windows by index; an owner of 0 means unknown and becomes -1.
    const std::vector<std::uint32_t> owners = m_owners->owners(windows);
    for (std::size_t i = 0; i < windows.size(); ++i)
        found.push_back({windows[i], owners[i] > 0 ? static_cast<pid_t>(owners[i]) : -1});
    return found;
}

// Any other show value sends nothing, and shows() answers true for it at once.
void X11ClientList::request(xcb_window_t window, WindowShow show) {
    if (show == WindowShow::Minimized)
        minimize(window);
    else if (show == WindowShow::Maximized)
        maximize(window);
}

bool X11ClientList::shows(xcb_window_t window, WindowShow show) {
    if (show == WindowShow::Maximized) {
        xcb_ewmh_get_atoms_reply_t states{};
        if (!xcb_ewmh_get_wm_state_reply(&m_ewmh, xcb_ewmh_get_wm_state(&m_ewmh, window), &states, nullptr))
            return false;
        const auto has = [&](xcb_atom_t atom) {
            return std::find(states.atoms, states.atoms + states.atoms_len, atom) != states.atoms + states.atoms_len;
        };
        // Both directions must be set: a window maximised only vertically does not count. Worked
        // out before the wipe, because states.atoms lies in the reply.
        const bool maximized = has(m_ewmh._NET_WM_STATE_MAXIMIZED_VERT) && has(m_ewmh._NET_WM_STATE_MAXIMIZED_HORZ);
        xcb_ewmh_get_atoms_reply_wipe(&states);
        return maximized;
    }
    if (show == WindowShow::Minimized) {
        // ICCCM WM_STATE: the first field is the state, IconicState when minimised.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_state, m_state, 0, 1), nullptr);
        if (!reply)
            return false;
        // One 32-bit unit was requested, so a full value is 4 bytes. If the property is missing or
        // has another type the length is 0, and the value must not be read.
        const bool iconic = xcb_get_property_value_length(reply) >= 4 &&
                            *static_cast<std::uint32_t*>(xcb_get_property_value(reply)) == XCB_ICCCM_WM_STATE_ICONIC;
        std::free(reply);
        return iconic;
    }
    return true;
}

void X11ClientList::minimize(xcb_window_t window) {
    // ICCCM: a client asks to be iconified with WM_CHANGE_STATE to the root window.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = m_changeState;
    event.data.data32[0] = XCB_ICCCM_WM_STATE_ICONIC;
    // Sent to the root window with these two masks, the event reaches the window manager, which
    // selects substructure redirection there.
    xcb_send_event(m_connection, 0, m_ewmh.screens[m_screen]->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // xcb buffers requests, and no reply is awaited here that would push this one out.
    xcb_flush(m_connection);
}

void X11ClientList::maximize(xcb_window_t window) {
    // One message carries both directions, so the window manager can apply them in a single step.
    xcb_ewmh_request_change_wm_state(&m_ewmh, m_screen, window, XCB_EWMH_WM_STATE_ADD,
                                     m_ewmh._NET_WM_STATE_MAXIMIZED_VERT, m_ewmh._NET_WM_STATE_MAXIMIZED_HORZ,
                                     XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    xcb_flush(m_connection);
}

} // namespace swivelton
