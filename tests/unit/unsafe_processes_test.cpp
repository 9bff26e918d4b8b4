#include "platform/linux/unsafe_processes.h"

#include "platform/linux/session_bus_address.h"

#include <gtest/gtest.h>

using namespace swivelton;

namespace {

TEST(UnsafeProcesses, WholeFileNameCaseSensitivePidOneOurProgramAndRoles) {
    const std::string self = "/opt/swivelton/swivelton";
    const struct {
        std::uint32_t pid;
        std::string path;
        bool unsafe;
    } cases[] = {
        {88, "/usr/sbin/sshd", true},
        {89, "/usr/lib/xorg/Xorg", true},
        {90, "/usr/bin/pipewire-pulse", true},
        {1, "/sbin/init", true},
        {1, "", true},
        {4242, self, true},
        {4243, self, true},                       // every instance
        {4244, "/usr/local/bin/swivelton", true}, // installed elsewhere
        {97, "/usr/bin/Xvfb", true},
        {98, "/usr/bin/kwin_wayland_wrapper", true},
        {100, "/usr/bin/dbus-broker-launch", true},
        // Every desktop portal backend, by the family's prefix; only that family.
        {101, "/usr/libexec/xdg-desktop-portal-wlr", true},
        {102, "/usr/libexec/xdg-desktop-portal-hyprland", true},
        {103, "/usr/libexec/xdg-desktop-portal", true},
        {104, "/usr/bin/xdg-desktop-portals", false},
        {105, "/usr/bin/xdg-desktop-portal-", true},
        {106, "/usr/bin/dbus-launch-helper", false},
        // By role: pid and start time of a process the session needs.
        {500, "/usr/bin/st", true},
        {501, "/usr/bin/st", false},
        // The name must be the file's whole name, with its case.
        {91, "/usr/sbin/SSHD", false},
        {92, "/usr/bin/sshd-helper", false},
        {93, "/usr/bin/login-tool", false},
        // A folder is no program: a user named after a window manager keeps ordinary programs.
        {94, "/home/marco/bin/tool", false},
        {95, "/opt/swivelton/swivelton-other", false},
        {99, "/opt/x/Swivelton", false},
        {96, "", false},
    };
    const std::vector<ProcessRef> roles{{500, 0}, {501, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(isUnsafeProcess(RunningProcess{{c.pid, 0}, c.path}, self, roles), c.unsafe) << c.pid << " " << c.path;
}

// The sockets whose server is the session bus: every unix:path= and unix:abstract= of the address, escapes undone.
TEST(UnsafeProcesses, BusAddressSockets) {
    const std::string abstract = std::string(1, '\0') + "/tmp/dbus-Xy1";
    const struct {
        std::string address;
        std::vector<std::string> sockets;
    } cases[] = {
        {"unix:path=/run/user/1000/bus", {"/run/user/1000/bus"}},
        {"unix:abstract=/tmp/dbus-Xy1,guid=0123abcd", {abstract}},
        {"unix:guid=01,path=/tmp/a%20b%2cc", {"/tmp/a b,c"}},
        {"tcp:host=localhost,port=1;unix:path=/tmp/b;unix:abstract=/tmp/dbus-Xy1", {"/tmp/b", abstract}},
        {"unix:path=/tmp/bad%2", {}},
        {"unix:path=/tmp/bad%zz", {}},
        {"unix:path=", {}},
        {"unix:tmpdir=/tmp", {}},
        {"disabled:", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(busAddressSockets(c.address), c.sockets) << c.address;
}

} // namespace
