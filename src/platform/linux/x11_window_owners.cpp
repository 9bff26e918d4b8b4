#include "platform/linux/x11_window_owners.h"

#include "platform/linux/x11_reply.h"

#include <array>
#include <cstring>
#include <optional>
#include <unistd.h>
#include <xcb/res.h>

namespace swivelton {

namespace {

constexpr std::uint32_t MachineNameLength = 64;
constexpr char NetWmPid[] = "_NET_WM_PID";

std::optional<std::uint32_t> resourcePid(const xcb_res_query_client_ids_reply_t* reply) {
    if (!reply)
        return std::nullopt;
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply); it.rem; xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
            xcb_res_client_id_value_value_length(it.data) == 1)
            return *xcb_res_client_id_value_value(it.data);
    }
    return std::nullopt;
}

} // namespace

X11WindowOwners::X11WindowOwners(xcb_connection_t* connection) : m_connection(connection) {
    std::array<char, 256> name{};
    if (::gethostname(name.data(), name.size() - 1) == 0)
        m_hostName = name.data();
    const auto atom = x11::take<xcb_intern_atom_reply_t>(
        connection, xcb_intern_atom(connection, 0, std::strlen(NetWmPid), NetWmPid), xcb_intern_atom_reply);
    if (atom)
        m_netWmPid = atom->atom;
    const xcb_query_extension_reply_t* resource = xcb_get_extension_data(connection, &xcb_res_id);
    m_hasResourceExtension = resource && resource->present;
}

std::vector<std::uint32_t> X11WindowOwners::owners(const std::vector<xcb_window_t>& windows) const {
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
        cookies[i].pid = xcb_get_property(m_connection, 0, windows[i], m_netWmPid, XCB_ATOM_CARDINAL, 0, 1);
        cookies[i].machine = xcb_get_property(m_connection, 0, windows[i], XCB_ATOM_WM_CLIENT_MACHINE,
                                              XCB_GET_PROPERTY_TYPE_ANY, 0, MachineNameLength);
    }
    std::vector<std::uint32_t> result(windows.size(), 0);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        std::optional<std::uint32_t> pid;
        if (m_hasResourceExtension) {
            pid = resourcePid(x11::take<xcb_res_query_client_ids_reply_t>(m_connection, cookies[i].resource,
                                                                          xcb_res_query_client_ids_reply)
                                  .get());
        }
        const auto claimed = x11::takeProperty(m_connection, cookies[i].pid);
        const auto machine = x11::takeProperty(m_connection, cookies[i].machine);
        if (!pid && claimed && claimed->format == 32 && xcb_get_property_value_length(claimed.get()) == 4 &&
            !m_hostName.empty() && x11::bytesOf(machine.get()) == m_hostName)
            pid = *static_cast<const std::uint32_t*>(xcb_get_property_value(claimed.get()));
        result[i] = pid.value_or(0);
    }
    return result;
}

} // namespace swivelton
