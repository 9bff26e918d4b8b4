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
    const std::array<std::pair<const char*, std::uint32_t*>, 6> names{{{"WM_STATE", &m_atoms.wmState},
                                                                       {"WM_PROTOCOLS", &m_atoms.wmProtocols},
                                                                       {"WM_DELETE_WINDOW", &m_atoms.wmDeleteWindow},
                                                                       {"_NET_WM_NAME", &m_atoms.netWmName},
                                                                       {"UTF8_STRING", &m_atoms.utf8String},
                                                                       {"_NET_CLIENT_LIST", &m_atoms.netClientList}}};
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i)
        cookies[i] =
            xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(names[i].first)), names[i].first);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto reply = x11::take<xcb_intern_atom_reply_t>(m_connection, cookies[i], xcb_intern_atom_reply);
        *names[i].second = reply ? reply->atom : static_cast<std::uint32_t>(XCB_ATOM_NONE);
    }
    m_owners.emplace(m_connection);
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

// The server knows which local process made a window; _NET_WM_PID is only the client's own claim, and counts only as
// X11WindowOwners allows. Either way the pid must be one the pass's process walk listed, and takes its start time
// from there.
const std::vector<X11WindowList::OwnedWindow>& X11WindowList::passWindows() {
    if (m_pass)
        return *m_pass;
    ++m_listings;
    std::optional<std::vector<std::uint32_t>> windows = clientList();
    if (!windows)
        windows = topLevels();
    const std::vector<std::uint32_t> owners = m_owners->owners(*windows);
    m_pass.emplace();
    for (std::size_t i = 0; i < windows->size(); ++i) {
        if (owners[i] == 0)
            continue;
        if (const std::optional<std::uint64_t> startTime = m_startTimes(owners[i]))
            m_pass->push_back({(*windows)[i], {owners[i], *startTime}});
    }
    return *m_pass;
}

std::vector<std::string> X11WindowList::titlesOf(const std::vector<OwnedWindow>& windows) {
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
    cookies.reserve(windows.size());
    for (const OwnedWindow& window : windows) {
        cookies.emplace_back(
            xcb_get_property(m_connection, 0, window.window, m_atoms.netWmName, m_atoms.utf8String, 0, TitleLength),
            xcb_get_property(m_connection, 0, window.window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0,
                             TitleLength));
    }
    std::vector<std::string> titles;
    titles.reserve(windows.size());
    for (const auto& [netName, name] : cookies) {
        const auto utf8 = x11::takeProperty(m_connection, netName);
        const auto legacy = x11::takeProperty(m_connection, name);
        if (!x11::bytesOf(utf8.get()).empty())
            titles.emplace_back(x11::bytesOf(utf8.get()));
        else if (legacy && legacy->type == XCB_ATOM_STRING)
            titles.push_back(latin1ToUtf8(x11::bytesOf(legacy.get())));
        else
            titles.emplace_back(x11::bytesOf(legacy.get()));
    }
    return titles;
}

std::vector<TopLevelWindow> X11WindowList::list() {
    if (!connect())
        return {};
    const std::vector<OwnedWindow>& windows = passWindows();
    const std::vector<std::string> titles = titlesOf(windows);
    std::vector<TopLevelWindow> result;
    result.reserve(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i)
        result.push_back({windows[i].owner, titles[i]});
    return result;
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
