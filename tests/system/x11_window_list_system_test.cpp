// The window list against an X server of the test's own. The windows belong to the test process: it makes them on
// a connection of its own, so the server knows its pid.
#include "child_process.h"
#include "platform/linux/x11_window_list.h"
#include "xvfb_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <xcb/xcb.h>

using namespace swivelton;
using namespace swivelton::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const std::uint32_t ownPid = static_cast<std::uint32_t>(::getpid());

std::string hostName() {
    std::array<char, 256> name{};
    ::gethostname(name.data(), name.size() - 1);
    return name.data();
}

// A property as the window's client sets it; format 8 for text, 32 for a pid.
struct Property {
    const char* name;
    const char* type;
    std::string text;
    std::uint32_t number = 0;
};

class WindowList : public ::testing::Test {
protected:
    explicit WindowList(const std::vector<std::string>& serverArguments = {}) : m_server(serverArguments) {
        ::setenv("DISPLAY", m_server.display().c_str(), 1);
        m_connection = xcb_connect(m_server.display().c_str(), nullptr);
    }
    ~WindowList() override {
        xcb_disconnect(m_connection);
        ::unsetenv("DISPLAY");
    }
    void SetUp() override {
        ASSERT_FALSE(m_server.display().empty()) << "Xvfb did not start";
        ASSERT_FALSE(xcb_connection_has_error(m_connection));
    }

    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    // A mapped window with these properties; the server has it once this returns.
    xcb_window_t window(const std::vector<Property>& properties) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        for (const Property& property : properties) {
            if (property.text.empty() && property.number != 0)
                xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(property.name),
                                    atom(property.type), 32, 1, &property.number);
            else
                xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(property.name),
                                    atom(property.type), 8, property.text.size(), property.text.data());
        }
        xcb_map_window(m_connection, window);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        return window;
    }

    std::size_t managedClients() {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 1024),
            nullptr);
        const std::size_t count = reply ? static_cast<std::size_t>(xcb_get_property_value_length(reply)) / 4 : 0;
        std::free(reply);
        return count;
    }

    XvfbSession m_server;
    xcb_connection_t* m_connection = nullptr;
    // Every pid counts as listed by the process walk, with a start time made from it.
    X11WindowList m_list{[](std::uint32_t pid) { return std::optional<std::uint64_t>(pid + 1000); }};
};

std::vector<std::string> titlesOf(const std::vector<TopLevelWindow>& rows) {
    std::vector<std::string> titles;
    for (const TopLevelWindow& row : rows)
        titles.push_back(row.title);
    std::sort(titles.begin(), titles.end());
    return titles;
}

// _NET_WM_NAME first; WM_NAME where that is missing or empty, Latin-1 turned into UTF-8.
TEST_F(WindowList, TitleIsTheNameTheWindowHas) {
    const struct {
        std::vector<Property> properties;
        std::string title;
    } cases[] = {
        {{{"_NET_WM_NAME", "UTF8_STRING", "Grüße"}, {"WM_NAME", "STRING", "not this"}}, "Grüße"},
        {{{"WM_NAME", "STRING", "caf\xe9"}}, "café"},
        {{{"_NET_WM_NAME", "UTF8_STRING", ""}, {"WM_NAME", "STRING", "plain"}}, "plain"},
        {{{"WM_NAME", "UTF8_STRING", "señal"}}, "señal"},
        {{}, ""},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        window(c.properties);
        expected.push_back(c.title);
    }
    std::sort(expected.begin(), expected.end());

    m_list.startPass();
    const std::vector<TopLevelWindow> rows = m_list.list();
    EXPECT_EQ(titlesOf(rows), expected);
    for (const TopLevelWindow& row : rows) {
        EXPECT_EQ(row.owner.pid, ownPid);
        EXPECT_EQ(row.owner.startTime, ownPid + 1000);
    }
}

// The server's record of the connection wins over what the window claims.
TEST_F(WindowList, OwnerIsTheServersRecord) {
    window({{"_NET_WM_NAME", "UTF8_STRING", "claims init"},
            {"_NET_WM_PID", "CARDINAL", "", 1},
            {"WM_CLIENT_MACHINE", "STRING", hostName()}});
    window({{"_NET_WM_NAME", "UTF8_STRING", "claims nothing"}});
    m_list.startPass();
    const std::vector<TopLevelWindow> rows = m_list.list();
    ASSERT_EQ(rows.size(), 2U);
    for (const TopLevelWindow& row : rows)
        EXPECT_EQ(row.owner.pid, ownPid) << row.title;
}

class WindowListWithoutResourceExtension : public WindowList {
protected:
    WindowListWithoutResourceExtension() : WindowList({"-extension", "X-Resource"}) {}
};

// Without the server's record only a pid claimed for this machine counts.
TEST_F(WindowListWithoutResourceExtension, OwnerIsAPidClaimedForThisMachine) {
    window({{"_NET_WM_NAME", "UTF8_STRING", "here"},
            {"_NET_WM_PID", "CARDINAL", "", ownPid},
            {"WM_CLIENT_MACHINE", "STRING", hostName()}});
    window({{"_NET_WM_NAME", "UTF8_STRING", "elsewhere"},
            {"_NET_WM_PID", "CARDINAL", "", ownPid},
            {"WM_CLIENT_MACHINE", "STRING", "elsewhere.invalid"}});
    window({{"_NET_WM_NAME", "UTF8_STRING", "no machine"}, {"_NET_WM_PID", "CARDINAL", "", ownPid}});
    window({{"_NET_WM_NAME", "UTF8_STRING", "no pid"}, {"WM_CLIENT_MACHINE", "STRING", hostName()}});
    m_list.startPass();
    const std::vector<TopLevelWindow> rows = m_list.list();
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].title, "here");
    EXPECT_EQ(rows[0].owner.pid, ownPid);
}

// With a window manager's client list (true) and by the tree walk without one (false).
class WindowListPasses : public WindowList, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        WindowList::SetUp();
        if (!GetParam())
            return;
        const std::string started = m_folder + "/window-manager-started";
        m_windowManager = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/usr/bin/openbox", "--sm-disable", "--startup", "/usr/bin/touch " + started},
            m_server.environment());
        ASSERT_TRUE(waitUntil([&] { return fs::exists(started); }, 20s)) << m_windowManager->output();
    }
    ~WindowListPasses() override { fs::remove_all(m_folder); }

    void waitManaged(std::size_t count) {
        if (GetParam()) {
            ASSERT_TRUE(waitUntil([&] { return managedClients() == count; }, 20s));
        }
    }

    std::string m_folder = makeTemporaryFolder("swivelton-windows");
    std::unique_ptr<ChildProcess> m_windowManager;
};

// A pass keeps the windows it listed; the next one sees the windows of its own time, listed once however it is used.
TEST_P(WindowListPasses, EachPassListsTheWindowsOnce) {
    const ProcessRef self{ownPid, ownPid + 1000};
    const xcb_window_t first = window({{"_NET_WM_NAME", "UTF8_STRING", "first"}});
    waitManaged(1);
    m_list.startPass();
    EXPECT_EQ(m_list.windowsOf(self), std::vector<std::uint32_t>{first});
    EXPECT_EQ(titlesOf(m_list.list()), std::vector<std::string>{"first"});
    EXPECT_EQ(m_list.listings(), 1U);

    const xcb_window_t second = window({{"_NET_WM_NAME", "UTF8_STRING", "second"}});
    waitManaged(2);
    EXPECT_EQ(m_list.windowsOf(self).size(), 1U);
    m_list.startPass();
    EXPECT_EQ(titlesOf(m_list.list()), (std::vector<std::string>{"first", "second"}));
    std::vector<std::uint32_t> found = m_list.windowsOf(self);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::uint32_t>{std::min(first, second), std::max(first, second)}));
    EXPECT_EQ(m_list.listings(), 2U);

    // Same pid, another start time: a process that took the pid since.
    EXPECT_TRUE(m_list.windowsOf({ownPid, ownPid + 1}).empty());
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowListPasses, ::testing::Bool());

} // namespace
