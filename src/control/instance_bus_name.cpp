/*
 * Derives the D-Bus name of the instance that runs a configuration file: the caller makes the path
 * canonical first, so that a symbolic link and its target lead to one name, and the path's hash
 * goes after the general name.
 */
#include "control/instance_bus_name.h"

#include <glib.h>

#include <filesystem>

namespace swivelton {

namespace {

constexpr std::size_t HashHexDigits = 16;

} // namespace

std::string configurationKey(const std::string& canonicalPath) {
    gchar* hex = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(canonicalPath.data()),
                                             canonicalPath.size());
    std::string key(hex, HashHexDigits);
    g_free(hex);
    return key;
}

std::string instanceBusName(const std::string& canonicalPath) {
    // The letter before the key matters: D-Bus lets no element of a well-known name begin with a
    // digit, and a hash may.
    return std::string(InstanceBus::GeneralName) + ".c" + configurationKey(canonicalPath);
}

std::string canonicalConfigurationPath(const std::string& file) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(file, error);
    if (!error)
        return real.string();
    return std::filesystem::absolute(file, error).lexically_normal().string();
}

} // namespace swivelton
