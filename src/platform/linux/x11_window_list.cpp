#include "platform/linux/x11_window_list.h"

#include "platform/linux/x11_reply.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <unistd.h>
#include <utility>
#include <xcb/res.h>
#include <xcb/xcb.h>

namespace swivelton {

namespace {

// Window managers put a client at most this many levels below its frame.
constexpr int MaxFrameDepth = 3;
// In 32-bit units: room for more than the longest title a row shows, even in 4-byte characters.
constexpr std::uint32_t TitleLength = 128;
// In 32-bit units: room for every protocol a window takes part in.
constexpr std::uint32_t ProtocolsLength = 64;
// In 32-bit units: more client windows than any desktop has.
constexpr std::uint32_t ClientListLength = 1U << 16;

std::string latin1ToUtf8(std::string_view text) {
    std::string result;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            result += c;
        } else {
            result += static_cast<char>(0xC0 | (byte >> 6));
            result += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return result;
}

} // namespace

X11WindowList::X11WindowList(StartTimes startTimes) : m_startTimes(std::move(startTimes)) {}

X11WindowList::~X11WindowList() {
    disconnect();
}

void X11WindowList::startPass() {
    m_pass.reset();
}

void X11WindowList::disconnect() {
    m_pass.reset();
    m_owners.reset();
    if (m_connection)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
}

bool X11WindowList::connect() {
    if (m_connection && !xcb_connection_has_error(m_connection)) {
        // Errors of requests that have no reply (a close request to a window that just went away).
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
        return true;
    }
    disconnect();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) {
        disconnect();
        return false;
    }
    // The extension's presence comes back with the atoms, in the same round trip.
    xcb_prefetch_extension_data(m_connection, &xcb_res_id);
    const std::array<std::pair<const char*, std::uint32_t*>, 8> names{
        {{"WM_STATE", &m_atoms.wmState},
         {"WM_PROTOCOLS", &m_atoms.wmProtocols},
         {"WM_DELETE_WINDOW", &m_atoms.wmDeleteWindow},
         {"_NET_WM_NAME", &m_atoms.netWmName},
         {"UTF8_STRING", &m_atoms.utf8String},
         {"_NET_CLIENT_LIST", &m_atoms.netClientList},
         {"_NET_WM_PID", &m_atoms.netWmPid},
         {"_NET_SUPPORTING_WM_CHECK", &m_atoms.netSupportingWmCheck}}};
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i)
        cookies[i] =
            xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(names[i].first)), names[i].first);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto reply = x11::take<xcb_intern_atom_reply_t>(m_connection, cookies[i], xcb_intern_atom_reply);
        *names[i].second = reply ? reply->atom : static_cast<std::uint32_t>(XCB_ATOM_NONE);
    }
    m_owners.emplace(m_connection, m_atoms.netWmPid);
    return !xcb_connection_has_error(m_connection);
}

std::vector<std::vector<std::uint32_t>> X11WindowList::childrenOf(const std::vector<std::uint32_t>& windows) {
    std::vector<xcb_query_tree_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (const std::uint32_t window : windows)
        cookies.push_back(xcb_query_tree(m_connection, window));
    std::vector<std::vector<std::uint32_t>> children(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const auto reply = x11::take<xcb_query_tree_reply_t>(m_connection, cookies[i], xcb_query_tree_reply);
        if (reply) {
            const xcb_window_t* first = xcb_query_tree_children(reply.get());
            children[i].assign(first, first + xcb_query_tree_children_length(reply.get()));
        }
    }
    return children;
}

std::vector<bool> X11WindowList::haveProperty(const std::vector<std::uint32_t>& windows, std::uint32_t property) {
    std::vector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (const std::uint32_t window : windows)
        cookies.push_back(xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
    std::vector<bool> present(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const auto reply = x11::takeProperty(m_connection, cookies[i]);
        present[i] = reply && reply->type != XCB_ATOM_NONE;
    }
    return present;
}

// A top-level window is a client window (one with WM_STATE) at the top of the tree or inside a window manager's
// frame, or a child of the root that holds no client. Each level of the tree costs one round trip.
std::vector<std::uint32_t> X11WindowList::topLevels() {
    std::vector<std::uint32_t> roots;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); it.rem; xcb_screen_next(&it))
        roots.push_back(it.data->root);
    std::vector<std::uint32_t> rootChildren;
    for (const auto& children : childrenOf(roots))
        rootChildren.insert(rootChildren.end(), children.begin(), children.end());

    // Each window searched remembers the child of the root it lies in.
    std::vector<std::uint32_t> searched = rootChildren;
    std::vector<std::size_t> topOf(rootChildren.size());
    for (std::size_t i = 0; i < topOf.size(); ++i)
        topOf[i] = i;
    std::vector<bool> holdsClient(rootChildren.size());
    std::vector<std::uint32_t> clients;
    for (int depth = 0; !searched.empty(); ++depth) {
        const std::vector<bool> isClient = haveProperty(searched, m_atoms.wmState);
        std::vector<std::uint32_t> frames;
        std::vector<std::size_t> frameTops;
        for (std::size_t i = 0; i < searched.size(); ++i) {
            if (isClient[i]) {
                clients.push_back(searched[i]);
                holdsClient[topOf[i]] = true;
            } else {
                frames.push_back(searched[i]);
                frameTops.push_back(topOf[i]);
            }
        }
        searched.clear();
        topOf.clear();
        if (depth == MaxFrameDepth)
            break;
        const auto children = childrenOf(frames);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            searched.insert(searched.end(), children[i].begin(), children[i].end());
            topOf.insert(topOf.end(), children[i].size(), frameTops[i]);
        }
    }
    for (std::size_t i = 0; i < rootChildren.size(); ++i) {
        if (!holdsClient[i])
            clients.push_back(rootChildren[i]);
    }
    return clients;
}

// The window manager's list of the clients it manages, one round trip for every screen; nothing when a screen has
// no such list.
std::optional<std::vector<std::uint32_t>> X11WindowList::clientList() {
    std::vector<xcb_get_property_cookie_t> cookies;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); it.rem; xcb_screen_next(&it))
        cookies.push_back(xcb_get_property(m_connection, 0, it.data->root, m_atoms.netClientList, XCB_ATOM_WINDOW, 0,
                                           ClientListLength));
    std::vector<std::uint32_t> clients;
    bool everyScreen = true;
    for (const xcb_get_property_cookie_t cookie : cookies) {
        const auto reply = x11::takeProperty(m_connection, cookie);
        if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32) {
            everyScreen = false;
            continue;
        }
        const auto* windows = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        clients.insert(clients.end(), windows, windows + xcb_get_property_value_length(reply.get()) / 4);
    }
    if (!everyScreen || cookies.empty())
        return std::nullopt;
    return clients;
}

std::vector<std::uint32_t> X11WindowList::windowManagers() {
    if (!connect() || m_atoms.netSupportingWmCheck == XCB_ATOM_NONE)
        return {};
    std::vector<xcb_get_property_cookie_t> cookies;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); it.rem; xcb_screen_next(&it))
        cookies.push_back(
            xcb_get_property(m_connection, 0, it.data->root, m_atoms.netSupportingWmCheck, XCB_ATOM_WINDOW, 0, 1));
    std::vector<xcb_window_t> checks;
    for (const xcb_get_property_cookie_t cookie : cookies) {
        const auto reply = x11::takeProperty(m_connection, cookie);
        if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 &&
            xcb_get_property_value_length(reply.get()) >= 4)
            checks.push_back(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())));
    }
    if (checks.empty())
        return {};
    std::vector<std::uint32_t> managers = m_owners->owners(checks);
    std::erase(managers, 0U);
    return managers;
}

std::vector<std::uint32_t> X11WindowList::listWindows() {
    ++m_listings;
    std::optional<std::vector<std::uint32_t>> windows = clientList();
    if (!windows)
        windows = topLevels();
    return std::move(*windows);
}

// The server knows which local process made a window; _NET_WM_PID is only the client's own claim, and counts only as
// X11WindowOwners allows. Either way the pid must be one the pass's process walk listed, and takes its start time
// from there.
void X11WindowList::keepOwned(const std::vector<std::uint32_t>& windows, const std::vector<std::uint32_t>& owners,
                              std::vector<xcb_get_property_cookie_t>* names) {
    m_pass.emplace();
    m_pass->reserve(windows.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        std::optional<std::uint64_t> startTime;
        if (owners[i] != 0)
            startTime = m_startTimes(owners[i]);
        if (startTime) {
            m_pass->push_back({windows[i], {owners[i], *startTime}});
            if (names)
                (*names)[kept++] = (*names)[i];
        } else if (names) {
            xcb_discard_reply(m_connection, (*names)[i].sequence);
        }
    }
    if (names)
        names->resize(kept);
}

const std::vector<X11WindowList::OwnedWindow>& X11WindowList::passWindows() {
    if (!m_pass) {
        const std::vector<std::uint32_t> windows = listWindows();
        keepOwned(windows, m_owners->owners(windows), nullptr);
    }
    return *m_pass;
}

xcb_get_property_cookie_t X11WindowList::requestName(std::uint32_t window) {
    return xcb_get_property(m_connection, 0, window, m_atoms.netWmName, m_atoms.utf8String, 0, TitleLength);
}

// One row per window of the pass, from its _NET_WM_NAME; WM_NAME is asked for only where that is empty, all
// such requests sent before the first of their replies is read.
std::vector<TopLevelWindow> X11WindowList::rowsOf(const std::vector<xcb_get_property_cookie_t>& names) {
    const std::vector<OwnedWindow>& windows = *m_pass;
    std::vector<TopLevelWindow> rows;
    rows.reserve(windows.size());
    std::vector<std::pair<std::size_t, xcb_get_property_cookie_t>> legacy;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const auto utf8 = x11::takeProperty(m_connection, names[i]);
        rows.push_back({windows[i].owner, std::string(x11::bytesOf(utf8.get()))});
        if (rows.back().title.empty())
            legacy.emplace_back(i, xcb_get_property(m_connection, 0, windows[i].window, XCB_ATOM_WM_NAME,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, TitleLength));
    }
    for (const auto& [i, cookie] : legacy) {
        const auto name = x11::takeProperty(m_connection, cookie);
        if (name && name->type == XCB_ATOM_STRING)
            rows[i].title = latin1ToUtf8(x11::bytesOf(name.get()));
        else
            rows[i].title = x11::bytesOf(name.get());
    }
    return rows;
}

// The owners and the titles are asked for together: two round trips after the window list, a third only for the
// windows that need a fallback.
std::vector<TopLevelWindow> X11WindowList::list() {
    if (!connect())
        return {};
    std::vector<xcb_get_property_cookie_t> names;
    if (m_pass) {
        names.reserve(m_pass->size());
        for (const OwnedWindow& window : *m_pass)
            names.push_back(requestName(window.window));
    } else {
        const std::vector<std::uint32_t> windows = listWindows();
        X11WindowOwners::Pending owners = m_owners->request(windows);
        names.reserve(windows.size());
        for (const std::uint32_t window : windows)
            names.push_back(requestName(window));
        keepOwned(windows, m_owners->owners(std::move(owners)), &names);
    }
    return rowsOf(names);
}

std::vector<std::uint32_t> X11WindowList::windowsOf(const ProcessRef& owner) {
    if (!connect())
        return {};
    std::vector<std::uint32_t> windows;
    for (const OwnedWindow& window : passWindows()) {
        if (window.owner.pid == owner.pid && window.owner.startTime == owner.startTime)
            windows.push_back(window.window);
    }
    return windows;
}

int X11WindowList::requestClose(const std::vector<std::uint32_t>& windows) {
    if (windows.empty() || !connect())
        return 0;
    std::vector<xcb_get_property_cookie_t> cookies;
    for (const std::uint32_t window : windows)
        cookies.push_back(
            xcb_get_property(m_connection, 0, window, m_atoms.wmProtocols, XCB_ATOM_ATOM, 0, ProtocolsLength));
    int sent = 0;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const auto protocols = x11::takeProperty(m_connection, cookies[i]);
        if (!protocols || protocols->format != 32)
            continue;
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(protocols.get()));
        const int count = xcb_get_property_value_length(protocols.get()) / 4;
        if (std::find(atoms, atoms + count, m_atoms.wmDeleteWindow) == atoms + count)
            continue;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = windows[i];
        event.type = m_atoms.wmProtocols;
        event.data.data32[0] = m_atoms.wmDeleteWindow;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, windows[i], XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        ++sent;
    }
    xcb_flush(m_connection);
    return sent;
}

} // namespace swivelton
