/*
 * Finds the top-level X11 windows and the local processes that own them, then either reports them
 * with their titles or asks those of one process to close. Both jobs take the same path: connect()
 * reuses or opens the connection, topLevels() searches the window tree, and owned() attaches
 * process ids. Requests go out for a whole group of windows before the first reply is awaited, so
 * a group costs about one round trip; cookies, replies and windows are therefore matched by index.
 * A window can vanish at any moment, so a missing reply counts as no data and not as a failure.
 */
#include "process/linux/x11_window_list.h"

#include "process/linux/proc_stat.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <unistd.h>
#include <xcb/res.h>
#include <xcb/xcb.h>

namespace swivelton {

namespace {

// Window managers put a client at most this many levels below its frame.
constexpr int MaxFrameDepth = 3;
// In 32-bit units: room for more than the longest title a row shows, even in 4-byte characters.
constexpr std::uint32_t TitleLength = 128;
// Also in 32-bit units: up to 256 bytes of a machine name, or 64 atoms of a protocol list.
constexpr std::uint32_t ShortLength = 64;

// XCB allocates replies with malloc, so they have to go back through free and not delete.
struct FreeDeleter {
    void operator()(void* memory) const { std::free(memory); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// Errors are taken with the reply, so that none of them piles up in the event queue.
template <typename T, typename Cookie, typename Function>
Reply<T> take(xcb_connection_t* connection, Cookie cookie, Function replyFunction) {
    // Stays null when the request succeeds, and free accepts null. A null reply is the only sign
    // of failure that callers get.
    xcb_generic_error_t* error = nullptr;
    Reply<T> reply(replyFunction(connection, cookie, &error));
    std::free(error);
    return reply;
}

Reply<xcb_get_property_reply_t> takeProperty(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
    return take<xcb_get_property_reply_t>(connection, cookie, xcb_get_property_reply);
}

// The view points into the reply, so it must not outlive it. An absent property has format 0 and
// gives an empty view, as does anything not made of 8-bit units.
std::string_view bytesOf(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 8)
        return {};
    return {static_cast<const char*>(xcb_get_property_value(reply)),
            static_cast<std::size_t>(xcb_get_property_value_length(reply))};
}

std::string latin1ToUtf8(std::string_view text) {
    std::string result;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            result += c;
        } else {
            // Latin-1 codes equal the Unicode code points, so two bytes are enough: 0xE9 gives
            // 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            result += static_cast<char>(0xC0 | (byte >> 6));
            result += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return result;
}

std::optional<std::uint32_t> resourcePid(const xcb_res_query_client_ids_reply_t* reply) {
    if (!reply)
        return std::nullopt;
    // Takes the first entry that carries a process id in exactly one 32-bit value. Without such an
    // entry the result is empty, and owned() turns to the window's own claim.
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply); it.rem; xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
            xcb_res_client_id_value_value_length(it.data) == 1)
            return *xcb_res_client_id_value_value(it.data);
    }
    return std::nullopt;
}

} // namespace

X11WindowList::X11WindowList() {
    // The last byte is kept back and stays zero, since a name that is cut short may arrive without
    // a terminator. If the call fails, the host name stays empty, which rules out the _NET_WM_PID
    // fallback in owned().
    std::array<char, 256> name{};
    if (::gethostname(name.data(), name.size() - 1) == 0)
        m_hostName = name.data();
}

X11WindowList::~X11WindowList() {
    disconnect();
}

void X11WindowList::disconnect() {
    // A connection in the error state still has to be released here. Resetting the pointer makes a
    // second call harmless and lets connect() start afresh.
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
    // Reached on first use and after the connection broke. Everything below is then looked up
    // again, because atom numbers and extensions belong to the server that was connected.
    disconnect();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    // With a null name XCB reads DISPLAY itself. It reports failure through the error state and
    // not through a null pointer, hence the check that follows.
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) {
        disconnect();
        return false;
    }
    const std::array<std::pair<const char*, std::uint32_t*>, 6> names{{{"WM_STATE", &m_atoms.wmState},
                                                                       {"WM_PROTOCOLS", &m_atoms.wmProtocols},
                                                                       {"WM_DELETE_WINDOW", &m_atoms.wmDeleteWindow},
                                                                       {"_NET_WM_PID", &m_atoms.netWmPid},
                                                                       {"_NET_WM_NAME", &m_atoms.netWmName},
                                                                       {"UTF8_STRING", &m_atoms.utf8String}}};
    // All six names are sent before the first reply is awaited, so that they share one round trip.
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i)
        cookies[i] =
            xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(names[i].first)), names[i].first);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto reply = take<xcb_intern_atom_reply_t>(m_connection, cookies[i], xcb_intern_atom_reply);
        *names[i].second = reply ? reply->atom : static_cast<std::uint32_t>(XCB_ATOM_NONE);
    }
    // The first query waits for the server. The returned data belongs to the connection's cache
    // and must not be freed, which is why it isn't held in a Reply.
    const xcb_query_extension_reply_t* resource = xcb_get_extension_data(m_connection, &xcb_res_id);
    m_hasResourceExtension = resource && resource->present;
    return !xcb_connection_has_error(m_connection);
}

std::vector<std::vector<std::uint32_t>> X11WindowList::childrenOf(const std::vector<std::uint32_t>& windows) {
    std::vector<xcb_query_tree_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (const std::uint32_t window : windows)
        cookies.push_back(xcb_query_tree(m_connection, window));
    // One entry for each window passed in, in the same order. A window that has gone keeps an
    // empty list, so the indices of the others still fit.
    std::vector<std::vector<std::uint32_t>> children(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const auto reply = take<xcb_query_tree_reply_t>(m_connection, cookies[i], xcb_query_tree_reply);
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
    // A length of 0 fetches no data: the reply's type alone tells whether the property exists, and
    // it is NONE when it doesn't.
    for (const std::uint32_t window : windows)
        cookies.push_back(xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
    std::vector<bool> present(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const auto reply = takeProperty(m_connection, cookies[i]);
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
    // Runs parallel to searched and holds indices into rootChildren, so both must be refilled
    // together at each level.
    std::vector<std::size_t> topOf(rootChildren.size());
    for (std::size_t i = 0; i < topOf.size(); ++i)
        topOf[i] = i;
    std::vector<bool> holdsClient(rootChildren.size());
    std::vector<std::uint32_t> clients;
    // Example: the root has children A and B, and A is a frame around client C. Depth 0 finds no
    // client and descends into both; depth 1 finds C and marks A as holding a client. The result
    // is C, then B, which stands for itself.
    for (int depth = 0; !searched.empty(); ++depth) {
        const std::vector<bool> isClient = haveProperty(searched, m_atoms.wmState);
        std::vector<std::uint32_t> frames;
        std::vector<std::size_t> frameTops;
        for (std::size_t i = 0; i < searched.size(); ++i) {
            // The search doesn't descend into a client, so windows inside it are never listed
            // separately.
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
        // Depth 0 is the root's children, so windows three levels below them are still tested
        // before the search ends. The limit keeps it out of deep trees that hold no client.
        if (depth == MaxFrameDepth)
            break;
        const auto children = childrenOf(frames);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            searched.insert(searched.end(), children[i].begin(), children[i].end());
            // Children inherit the root child of their parent, so a client found further down
            // marks the right one.
            topOf.insert(topOf.end(), children[i].size(), frameTops[i]);
        }
    }
    for (std::size_t i = 0; i < rootChildren.size(); ++i) {
        if (!holdsClient[i])
            clients.push_back(rootChildren[i]);
    }
    return clients;
}

// The server knows which local process made a window. _NET_WM_PID is only the client's own claim, about a process
// of the machine in WM_CLIENT_MACHINE, so it counts only for this machine and only where the server cannot tell.
std::vector<X11WindowList::OwnedWindow> X11WindowList::owned(const std::vector<std::uint32_t>& windows) {
    // The requests for one window. The resource cookie is used only when the extension is present,
    // and must not be waited on otherwise.
    struct Cookies {
        xcb_res_query_client_ids_cookie_t resource{};
        xcb_get_property_cookie_t pid{};
        xcb_get_property_cookie_t machine{};
    };
    std::vector<Cookies> cookies(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (m_hasResourceExtension) {
            const xcb_res_client_id_spec_t spec{windows[i], XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
            cookies[i].resource = xcb_res_query_client_ids(m_connection, 1, &spec);
        }
        cookies[i].pid = xcb_get_property(m_connection, 0, windows[i], m_atoms.netWmPid, XCB_ATOM_CARDINAL, 0, 1);
        cookies[i].machine = xcb_get_property(m_connection, 0, windows[i], XCB_ATOM_WM_CLIENT_MACHINE,
                                              XCB_GET_PROPERTY_TYPE_ANY, 0, ShortLength);
    }
    std::vector<OwnedWindow> result;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        std::optional<std::uint32_t> pid;
        if (m_hasResourceExtension) {
            pid = resourcePid(take<xcb_res_query_client_ids_reply_t>(m_connection, cookies[i].resource,
                                                                     xcb_res_query_client_ids_reply)
                                  .get());
        }
        // Both replies are collected even when the server already named the process; left alone,
        // they would stay queued in the connection.
        const auto claimed = takeProperty(m_connection, cookies[i].pid);
        const auto machine = takeProperty(m_connection, cookies[i].machine);
        // Four bytes in format 32 are exactly one number. An unknown own host name must not match
        // a missing WM_CLIENT_MACHINE, as both would be empty.
        if (!pid && claimed && claimed->format == 32 && xcb_get_property_value_length(claimed.get()) == 4 &&
            !m_hostName.empty() && bytesOf(machine.get()) == m_hostName)
            pid = *static_cast<const std::uint32_t*>(xcb_get_property_value(claimed.get()));
        // Windows without a known owner are dropped here, so the result can be shorter than the
        // input.
        if (pid && *pid > 0)
            result.push_back({windows[i], *pid});
    }
    return result;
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
        const auto utf8 = takeProperty(m_connection, netName);
        const auto legacy = takeProperty(m_connection, name);
        // The UTF-8 title wins unless it is empty or of another type. A WM_NAME of type STRING is
        // Latin-1 and gets converted; other 8-bit types pass through unchanged.
        if (!bytesOf(utf8.get()).empty())
            titles.emplace_back(bytesOf(utf8.get()));
        else if (legacy && legacy->type == XCB_ATOM_STRING)
            titles.push_back(latin1ToUtf8(bytesOf(legacy.get())));
        else
            titles.emplace_back(bytesOf(legacy.get()));
    }
    return titles;
}

std::vector<TopLevelWindow> X11WindowList::list() {
    if (!connect())
        return {};
    const std::vector<OwnedWindow> windows = owned(topLevels());
    const std::vector<std::string> titles = titlesOf(windows);
    std::vector<TopLevelWindow> result;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        // Process ids are reused, so the start time goes with the id to tell one process from a
        // later one. A window whose process can't be read any more is left out.
        if (const std::optional<ProcStat> stat = ReadProcStatOf(windows[i].pid))
            result.push_back({{windows[i].pid, stat->startTime}, titles[i]});
    }
    return result;
}

// Returns how many windows were asked, not how many closed: a program may still prompt the user or
// ignore the request. Zero means that no window could be asked, also when there is no display.
int X11WindowList::requestClose(std::uint32_t pid) {
    if (!connect())
        return 0;
    std::vector<OwnedWindow> windows = owned(topLevels());
    std::erase_if(windows, [pid](const OwnedWindow& window) { return window.pid != pid; });
    std::vector<xcb_get_property_cookie_t> cookies;
    for (const OwnedWindow& window : windows)
        cookies.push_back(
            xcb_get_property(m_connection, 0, window.window, m_atoms.wmProtocols, XCB_ATOM_ATOM, 0, ShortLength));
    int sent = 0;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const auto protocols = takeProperty(m_connection, cookies[i]);
        if (!protocols || protocols->format != 32)
            continue;
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(protocols.get()));
        // The value length is in bytes and an atom takes four, so 8 bytes are two atoms.
        const int count = xcb_get_property_value_length(protocols.get()) / 4;
        // Only a window that lists WM_DELETE_WINDOW has agreed to handle this message, so others
        // aren't counted as asked.
        if (std::find(atoms, atoms + count, m_atoms.wmDeleteWindow) == atoms + count)
            continue;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = windows[i].window;
        event.type = m_atoms.wmProtocols;
        event.data.data32[0] = m_atoms.wmDeleteWindow;
        event.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask the server delivers the event to the client that created the
        // window.
        xcb_send_event(m_connection, 0, windows[i].window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        ++sent;
    }
    // XCB buffers requests, and nothing after this waits for a reply that would push them out.
    // Errors they cause are discarded by the next connect().
    xcb_flush(m_connection);
    return sent;
}

} // namespace swivelton
