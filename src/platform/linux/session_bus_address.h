#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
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
