/*
 * Finds the local process behind each of a set of windows, with sending and reading kept apart.
 * request sends the lookups and returns their cookies in a Pending; owners waits for the replies
 * and gives one pid per window, in the order of the windows. The constructor settles whether the
 * X-Resource extension is used, and both halves branch on that flag, so a Pending belongs to the
 * object that made it.
 */
#include "platform/linux/x11_window_owners.h"

#include "platform/linux/x11_reply.h"

#include <algorithm>
#include <array>
#include <unistd.h>
#include <utility>

namespace swivelton {

namespace {

// In 32-bit units, so up to 256 bytes of the name are read.
constexpr std::uint32_t MachineNameLength = 64;
// Client specs per X-Resource request: well inside the core protocol's largest request.
constexpr std::size_t SpecsPerRequest = 4096;

} // namespace

X11WindowOwners::X11WindowOwners(xcb_connection_t* connection, xcb_atom_t netWmPid)
    : m_connection(connection), m_netWmPid(netWmPid),
      m_resourceIdMask(xcb_get_setup(connection) ? xcb_get_setup(connection)->resource_id_mask : 0) {
    // The last zero byte is kept back from gethostname, so the name ends there even if it was cut.
    // When the call fails m_hostName stays empty, and claimedPid then accepts no claim.
    std::array<char, 256> name{};
    if (::gethostname(name.data(), name.size() - 1) == 0)
        m_hostName = name.data();
    const xcb_query_extension_reply_t* resource = xcb_get_extension_data(connection, &xcb_res_id);
    m_hasResourceExtension = resource && resource->present && m_resourceIdMask != 0;
}

void X11WindowOwners::requestClaims(std::span<const xcb_window_t> windows,
                                    std::vector<xcb_get_property_cookie_t>& cookies) const {
    // Each window adds two cookies, pid first and machine second. Callers start with an empty
    // vector, so window i has its pair at 2 * i and 2 * i + 1.
    cookies.reserve(cookies.size() + 2 * windows.size());
    for (const xcb_window_t window : windows) {
        cookies.push_back(xcb_get_property(m_connection, 0, window, m_netWmPid, XCB_ATOM_CARDINAL, 0, 1));
        cookies.push_back(xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_CLIENT_MACHINE,
                                           XCB_GET_PROPERTY_TYPE_ANY, 0, MachineNameLength));
    }
}

std::uint32_t X11WindowOwners::claimedPid(xcb_get_property_cookie_t pid, xcb_get_property_cookie_t machine) const {
    // Both replies are taken before either is judged, so none is left behind in xcb's queue.
    const auto claimed = x11::takeProperty(m_connection, pid);
    const auto host = x11::takeProperty(m_connection, machine);
    // A missing machine name reads as empty text, which would equal an empty m_hostName; hence the
    // test for that.
    if (claimed && claimed->format == 32 && xcb_get_property_value_length(claimed.get()) == 4 && !m_hostName.empty() &&
        x11::bytesOf(host.get()) == m_hostName)
        return *static_cast<const std::uint32_t*>(xcb_get_property_value(claimed.get()));
    return 0;
}

// The windows of one client share the bits above the resource id mask; the server answers once per client, so
// one request serves every window.
X11WindowOwners::Pending X11WindowOwners::request(std::span<const xcb_window_t> windows) const {
    Pending pending;
    pending.m_windows.assign(windows.begin(), windows.end());
    if (!m_hasResourceExtension) {
        requestClaims(windows, pending.m_claims);
        return pending;
    }
    std::vector<xcb_res_client_id_spec_t> specs;
    specs.reserve(std::min(windows.size(), SpecsPerRequest));
    // 10000 windows go out as batches of 4096, 4096 and 1808; for no windows nothing is sent.
    for (std::size_t first = 0; first < windows.size(); first += SpecsPerRequest) {
        const std::size_t count = std::min(SpecsPerRequest, windows.size() - first);
        specs.clear();
        for (std::size_t i = first; i < first + count; ++i)
            specs.push_back({windows[i], XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID});
        pending.m_resource.push_back(
            xcb_res_query_client_ids(m_connection, static_cast<std::uint32_t>(specs.size()), specs.data()));
    }
    return pending;
}

std::vector<std::uint32_t> X11WindowOwners::owners(Pending pending) const {
    const std::vector<xcb_window_t>& windows = pending.m_windows;
    std::vector<std::uint32_t> result(windows.size(), 0);
    if (!m_hasResourceExtension) {
        for (std::size_t i = 0; i < windows.size(); ++i)
            result[i] = claimedPid(pending.m_claims[2 * i], pending.m_claims[2 * i + 1]);
        return result;
    }

    // Client base -> pid, for the clients the server can tell a local pid of.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pids;
    for (const xcb_res_query_client_ids_cookie_t cookie : pending.m_resource) {
        const auto reply =
            x11::take<xcb_res_query_client_ids_reply_t>(m_connection, cookie, xcb_res_query_client_ids_reply);
        // Windows of a failed batch find no pid below and fall back to their claims.
        if (!reply)
            continue;
        for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem; xcb_res_client_id_value_next(&it)) {
            if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
                xcb_res_client_id_value_value_length(it.data) == 1)
                pids.emplace_back(it.data->spec.client & ~m_resourceIdMask, *xcb_res_client_id_value_value(it.data));
        }
    }
    std::sort(pids.begin(), pids.end());

    // The rest (clients of another machine or through a proxy) may still name a pid of this machine.
    std::vector<std::size_t> unknown;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const std::uint32_t base = windows[i] & ~m_resourceIdMask;
        // Pid 0 sorts before any other pid of the same base, so this lands on the client's first
        // entry. With a mask of 0x1FFFFF, window 0x2A00007 has the base 0x2A00000.
        const auto found = std::lower_bound(pids.begin(), pids.end(), std::pair<std::uint32_t, std::uint32_t>{base, 0});
        if (found != pids.end() && found->first == base)
            result[i] = found->second;
        else
            unknown.push_back(i);
    }
    if (unknown.empty())
        return result;
    std::vector<xcb_window_t> claimants;
    claimants.reserve(unknown.size());
    for (const std::size_t i : unknown)
        claimants.push_back(windows[i]);
    std::vector<xcb_get_property_cookie_t> cookies;
    requestClaims(claimants, cookies);
    // k counts the claimants, unknown[k] is the place in windows: with unknown {3, 7}, k = 1 reads
    // cookies 2 and 3 and fills result[7].
    for (std::size_t k = 0; k < unknown.size(); ++k)
        result[unknown[k]] = claimedPid(cookies[2 * k], cookies[2 * k + 1]);
    return result;
}

} // namespace swivelton
