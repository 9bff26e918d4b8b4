#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace swivelton {

// Whether the environment names a session bus: the address, or the user bus socket that libdbus and GIO look for.
// Without one both start a bus of their own (dbus-launch), which outlives the program.
inline bool sessionBusNamed() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

// The Unix sockets a bus address names, in its order: each unix:path= and unix:abstract= (an abstract name starts
// with NUL), %-escapes undone. Other transports, and entries that cannot be read, name none.
inline std::vector<std::string> busAddressSockets(std::string_view address) {
    const auto hexValue = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    std::vector<std::string> sockets;
    while (!address.empty()) {
        std::string_view entry = address.substr(0, address.find(';'));
        address.remove_prefix(std::min(address.size(), entry.size() + 1));
        if (!entry.starts_with("unix:"))
            continue;
        entry.remove_prefix(5);
        while (!entry.empty()) {
            const std::string_view pair = entry.substr(0, entry.find(','));
            entry.remove_prefix(std::min(entry.size(), pair.size() + 1));
            const std::size_t equals = pair.find('=');
            const std::string_view key = pair.substr(0, equals);
            if (equals == std::string_view::npos || (key != "path" && key != "abstract"))
                continue;
            std::string value = key == "abstract" ? std::string(1, '\0') : std::string();
            bool readable = equals + 1 < pair.size();
            for (std::size_t i = equals + 1; readable && i < pair.size(); ++i) {
                if (pair[i] != '%') {
                    value += pair[i];
                    continue;
                }
                const int high = i + 2 < pair.size() ? hexValue(pair[i + 1]) : -1;
                const int low = high >= 0 ? hexValue(pair[i + 2]) : -1;
                readable = low >= 0;
                if (readable)
                    value += static_cast<char>(high * 16 + low);
                i += 2;
            }
            if (readable)
                sockets.push_back(std::move(value));
        }
    }
    return sockets;
}

// The sockets of the session bus the environment names: those of its address, or the user bus socket that libdbus
// and GIO look for when there is none.
inline std::vector<std::string> sessionBusSockets() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return busAddressSockets(address);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    if (runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec))
        return {std::string(runtime) + "/bus"};
    return {};
}

// An address no library can reach: every connection attempt fails at once instead of starting a bus.
inline constexpr char UnreachableSessionBus[] = "disabled:";

inline void keepOffUnnamedSessionBus() {
    if (!sessionBusNamed())
        ::setenv("DBUS_SESSION_BUS_ADDRESS", UnreachableSessionBus, 1);
}

// Whether this program put the unreachable address into its own environment; the programs it starts must not
// inherit it, since they may have a bus of their own to find.
inline bool sessionBusKeptOff() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address && std::strcmp(address, UnreachableSessionBus) == 0;
}

// Our environment for a program we start (a null-terminated list for exec), less the unreachable address this
// program may have set for itself.
inline std::vector<char*> environmentForChildren() {
    const std::string keptOff = std::string("DBUS_SESSION_BUS_ADDRESS=") + UnreachableSessionBus;
    std::vector<char*> entries;
    for (char** entry = environ; *entry; ++entry) {
        if (keptOff != *entry)
            entries.push_back(*entry);
    }
    entries.push_back(nullptr);
    return entries;
}

} // namespace swivelton
