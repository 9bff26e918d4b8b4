#pragma once

#include <string>

namespace swivelton {

// Where other programs find a running instance on the session bus. Scripts and desktop settings rely on these
// names: they never change.
namespace InstanceBus {
// Owned by the first instance started; the others queue for it and the next takes it over when it ends.
inline constexpr char GeneralName[] = "org.swivelton.Swivelton";
inline constexpr char ObjectPath[] = "/org/swivelton/Swivelton";
inline constexpr char Interface[] = "org.swivelton.Swivelton1";
inline constexpr char BusyError[] = "org.swivelton.Swivelton1.Error.Busy";
} // namespace InstanceBus

// What names a configuration file wherever it is kept apart from others: the first 8 bytes of the SHA-256 of the
// file's canonical path (its bytes as they are) in lower-case hex.
std::string configurationKey(const std::string& canonicalPath);

// The name the instance of a configuration file owns: the general name, ".c" and the file's key.
std::string instanceBusName(const std::string& canonicalPath);

// The configuration file's real path, links and dots resolved; the path made absolute when it cannot be resolved
// (a file that has gone since).
std::string canonicalConfigurationPath(const std::string& file);

} // namespace swivelton
