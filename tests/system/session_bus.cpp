/*
 * Gives tests a private D-Bus session with a tray on it, and drives a tray icon the way a panel
 * would. The bus starts first and hands out its address. The tray then starts a watcher and a host
 * on that bus, and an item object calls into the program under test. Requests go through the gdbus
 * command line, and the replies are picked apart as text. The tray and the item keep only a
 * reference to the bus, so the bus must outlive both.
 */
#include "session_bus.h"

#include "child_process.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <regex>
#include <unistd.h>

using namespace std::chrono_literals;

namespace swivelton::testing {

namespace {

// No <servicedir>: a name nobody owns stays unowned instead of starting a program (accessibility bus and the like).
constexpr const char* BusConfiguration =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=@FOLDER@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Polls in slices of 100 ms so the deadline is checked even while nothing arrives. On timeout,
// poll error or end of file it returns what it has so far, which may be empty.
std::string readLine(int fd, std::chrono::seconds bound) {
    std::string line;
    pollfd readable{fd, POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < deadline && ::poll(&readable, 1, 100) >= 0) {
        // POLLHUP counts as readable: once the writer is gone, read() returns 0 and the loop ends
        // instead of running to the deadline.
        if ((readable.revents & (POLLIN | POLLHUP)) == 0)
            continue;
        char c = 0;
        if (::read(fd, &c, 1) != 1 || c == '\n')
            break;
        line += c;
    }
    return line;
}

} // namespace

std::vector<std::string> mergedEnvironment(std::vector<std::string> base, const std::vector<std::string>& overrides) {
    for (const std::string& entry : overrides) {
        // The name keeps its "=", so an override of HOME= leaves HOMEPAGE=x alone. If overrides
        // repeats a name, the later entry erases the earlier one.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(base, [&name](const std::string& old) { return old.rfind(name, 0) == 0; });
        base.push_back(entry);
    }
    return base;
}

SessionBus::SessionBus() {
    m_folder = makeTemporaryFolder("swivelton-bus");
    std::string configuration = BusConfiguration;
    // 8 is the length of "@FOLDER@". The daemon puts its socket in this folder, so removing the
    // folder clears it too.
    configuration.replace(configuration.find("@FOLDER@"), 8, m_folder);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // daemon reads it.
    std::ofstream(m_folder + "/session.conf") << configuration;

    int pipeFds[2];
    // Leaves m_daemon null and the address empty; the destructor and the tray check for that.
    if (::pipe(pipeFds) != 0)
        return;
    // The daemon writes its address to the inherited write end of the pipe, given by number.
    // --nofork keeps it the very process that the destructor signals.
    m_daemon = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/dbus-daemon", "--config-file=" + m_folder + "/session.conf", "--nofork",
                                 "--nopidfile", "--print-address=" + std::to_string(pipeFds[1])});
    ::close(pipeFds[1]);
    // Our copy of the write end is closed by now, so a daemon that dies early gives end of file at
    // once, not a wait of 20 s.
    m_address = readLine(pipeFds[0], 20s);
    ::close(pipeFds[0]);
}

// The daemon goes before its folder, which holds its socket and configuration. The error_code form
// keeps a failed removal from throwing out of the destructor.
SessionBus::~SessionBus() {
    if (m_daemon) {
        m_daemon->signal(SIGTERM);
        m_daemon->waitForExit(10s);
    }
    m_daemon.reset();
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
}

std::vector<std::string> SessionBus::environment() const {
    // NO_AT_BRIDGE: toolkits would otherwise look for an accessibility bus that this one does not start.
    return {"DBUS_SESSION_BUS_ADDRESS=" + m_address, "NO_AT_BRIDGE=1", "GTK_A11Y=none"};
}

std::optional<std::string> SessionBus::gdbus(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{"/usr/bin/gdbus"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // gdbus takes the bus from --address; the session flag would do as well with the environment set.
    argv.insert(argv.begin() + 2, {"--address", m_address});
    const RunResult result = runToEnd(argv, environment(), 20s);
    if (result.exitCode != 0)
        return std::nullopt;
    return result.output;
}

// The bus daemon itself answers, printed as "(true,)". A failed call reads as false, like a name
// without an owner.
bool SessionBus::hasOwner(const std::string& name) const {
    const auto answer = gdbus({"call", "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
                               "--method", "org.freedesktop.DBus.NameHasOwner", name});
    return answer && answer->find("true") != std::string::npos;
}

StatusNotifierTray::StatusNotifierTray(const SessionBus& bus, const std::vector<std::string>& environment)
    : m_bus(bus), m_environment(mergedEnvironment(environment, bus.environment())) {
    if (bus.address().empty() || !startWatcher())
        return;
    m_host =
        std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/bin/gtk-sni-tray-standalone"}, m_environment);
    // A running host process is not enough: the tray is ready once the watcher reports a
    // registered host.
    m_ready = waitUntil(
        [this] {
            const auto answer =
                m_bus.gdbus({"call", "--dest", "org.kde.StatusNotifierWatcher", "--object-path",
                             "/StatusNotifierWatcher", "--method", "org.freedesktop.DBus.Properties.Get",
                             "org.kde.StatusNotifierWatcher", "IsStatusNotifierHostRegistered"});
            return answer && answer->find("true") != std::string::npos;
        },
        30s);
}

bool StatusNotifierTray::startWatcher() {
    m_watcher =
        std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/bin/status-notifier-watcher"}, m_environment);
    return waitUntil([this] { return m_bus.hasOwner("org.kde.StatusNotifierWatcher"); }, 30s);
}

std::vector<std::string> StatusNotifierTray::items() const {
    const auto answer = m_bus.gdbus({"call", "--dest", "org.kde.StatusNotifierWatcher", "--object-path",
                                     "/StatusNotifierWatcher", "--method", "org.freedesktop.DBus.Properties.Get",
                                     "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems"});
    std::vector<std::string> found;
    if (!answer)
        return found;
    // The reply looks like "(<[':1.7/Item', ':1.9/Item']>,)", and each quoted part is one entry.
    // The regex needs a name because the iterator keeps a pointer to it.
    const std::regex quoted("'([^']*)'");
    for (auto it = std::sregex_iterator(answer->begin(), answer->end(), quoted); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

// Splits at the first slash: ":1.7/org/x" gives ":1.7" and "/org/x". An entry without a slash is
// all service and gets the default path. With no items both outputs stay untouched.
bool StatusNotifierTray::firstItem(std::string& service, std::string& path) const {
    for (const std::string& entry : items()) {
        const std::size_t slash = entry.find('/');
        service = entry.substr(0, slash);
        path = slash == std::string::npos ? "/StatusNotifierItem" : entry.substr(slash);
        return true;
    }
    return false;
}

bool StatusNotifierTray::restartWatcher() {
    m_watcher->signal(SIGKILL);
    m_watcher->waitForExit(10s);
    // Without this wait, startWatcher could see the old owner of the name and report success too
    // early.
    if (!waitUntil([this] { return !m_bus.hasOwner("org.kde.StatusNotifierWatcher"); }, 10s))
        return false;
    // The host registers again with the new watcher by itself.
    return startWatcher();
}

std::string TrayItem::call(const std::string& path, const std::string& method,
                           const std::vector<std::string>& args) const {
    // "--": arguments such as -1 are values, not options.
    std::vector<std::string> argv{"call", "--dest", m_service, "--object-path", path, "--method", method, "--"};
    argv.insert(argv.end(), args.begin(), args.end());
    // A failed call becomes an empty string, so callers cannot tell it from an empty reply.
    return m_bus.gdbus(argv).value_or("");
}

std::string TrayItem::property(const std::string& name) const {
    return call(m_path, "org.freedesktop.DBus.Properties.Get", {"org.kde.StatusNotifierItem", name});
}

void TrayItem::activate() const {
    call(m_path, "org.kde.StatusNotifierItem.Activate", {"0", "0"});
}

std::string TrayItem::menuPath() const {
    // Turns "(<objectpath '/MenuBar'>,)" into "/MenuBar". Text that does not match comes back
    // unchanged.
    return std::regex_replace(property("Menu"), std::regex(R"(^\(<objectpath '([^']*)'>,\)\s*$)"), "$1");
}

std::string TrayItem::menuLayout() const {
    // Parent 0 is the root, depth -1 asks for all levels, and the empty list for all properties.
    // "@as" gives that list its type, which empty brackets cannot show.
    return call(menuPath(), "com.canonical.dbusmenu.GetLayout", {"0", "-1", "@as []"});
}

std::vector<std::pair<std::string, int>> TrayItem::menuEntries() const {
    const std::string layout = menuLayout();
    std::vector<std::pair<std::string, int>> entries;
    // Matches entries such as "<(12, {'label': <'_Options'>}", which yields "Options" and 12. The
    // root has no "<" before its parenthesis and is skipped.
    const std::regex child(R"(<\((\d+), \{([^}]*)\})");
    const std::regex label(R"('label': <'([^']*)'>)");
    for (auto it = std::sregex_iterator(layout.begin(), layout.end(), child); it != std::sregex_iterator(); ++it) {
        const std::string properties = (*it)[2];
        std::smatch text;
        std::string name = "-";
        // An entry without a readable label also keeps the "-".
        if (properties.find("'separator'") == std::string::npos && std::regex_search(properties, text, label))
            name = std::regex_replace(text[1].str(), std::regex("[_&]"), "");
        entries.emplace_back(name, std::stoi((*it)[1]));
    }
    return entries;
}

void TrayItem::clickMenuEntry(int id) const {
    // The arguments are GVariant text: the event name carries its own quotes, and "<0>" is a
    // variant.
    call(menuPath(), "com.canonical.dbusmenu.Event", {std::to_string(id), "'clicked'", "<0>", "0"});
}

} // namespace swivelton::testing
