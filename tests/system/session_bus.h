#pragma once

#include "child_process.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace swivelton::testing {

// base with the "NAME=value" entries of overrides put in place of those of the same name (a program reads the first).
std::vector<std::string> mergedEnvironment(std::vector<std::string> base, const std::vector<std::string>& overrides);

// A D-Bus session bus of the test's own. It activates no services, so nothing the tests did not start runs on it.
class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Empty when the daemon did not start.
    const std::string& address() const { return m_address; }
    // "DBUS_SESSION_BUS_ADDRESS=..." and the settings that keep programs from looking for other buses.
    std::vector<std::string> environment() const;

    // gdbus with these arguments on this bus (call, introspect, ...); exit code 0 and its output, else nothing.
    std::optional<std::string> gdbus(const std::vector<std::string>& arguments) const;
    // Whether a name has an owner on this bus.
    bool hasOwner(const std::string& name) const;

private:
    std::string m_folder;
    std::unique_ptr<ChildProcess> m_daemon;
    std::string m_address;
};

// A status-notifier watcher and a standalone host on a bus and an X display, as a desktop panel offers them.
class StatusNotifierTray {
public:
    StatusNotifierTray(const SessionBus& bus, const std::vector<std::string>& environment);

    bool ready() const { return m_ready; }
    // The bus names of the items the watcher holds ("service/path" as the watcher lists them).
    std::vector<std::string> items() const;
    // The first item the watcher holds, as its bus name and object path; false while there is none.
    bool firstItem(std::string& service, std::string& path) const;
    // Ends the watcher, as a restarting panel does, and starts a new one; true once it and the host are back.
    bool restartWatcher();

private:
    bool startWatcher();

    const SessionBus& m_bus;
    std::vector<std::string> m_environment;
    std::unique_ptr<ChildProcess> m_watcher;
    std::unique_ptr<ChildProcess> m_host;
    bool m_ready = false;
};

// A StatusNotifierItem on a bus, used as a panel uses it.
class TrayItem {
public:
    TrayItem(const SessionBus& bus, std::string service, std::string path)
        : m_bus(bus), m_service(std::move(service)), m_path(std::move(path)) {}

    // A property of the item as gdbus prints it; empty when it cannot be read.
    std::string property(const std::string& name) const;
    // IconName and IconPixmap together: what the panel draws.
    std::string icon() const { return property("IconName") + property("IconPixmap"); }
    bool toolTipSays(const std::string& text) const { return property("ToolTip").find(text) != std::string::npos; }
    // A primary click on the icon.
    void activate() const;

    // The object path of the item's DBusMenu.
    std::string menuPath() const;
    // The menu's top-level entries in order: label without mnemonic marks ("-" for a separator) and id.
    std::vector<std::pair<std::string, int>> menuEntries() const;
    std::string menuLayout() const;
    // A click on a menu entry.
    void clickMenuEntry(int id) const;

private:
    std::string call(const std::string& path, const std::string& method, const std::vector<std::string>& args) const;

    const SessionBus& m_bus;
    std::string m_service;
    std::string m_path;
};

} // namespace swivelton::testing
