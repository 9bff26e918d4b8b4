#pragma once

#include "uninstall/result.h"

#include <string>

namespace swivelton::uninstall {

// $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute; the registry store and the autostart entries
// live under it.
std::string ConfigHome();

// Removes the start-with-login values Swivelton1 to Swivelton40 (the autostart entries of those names and the
// values of the Run- key in the registry store) and the settings key \Software\Swivelton with all its subkeys.
// Missing items are passed over. An error stops the work where it happened; what was removed before it stays
// removed.
Result<> RemoveRegistrySettings(const std::string& configHome);

} // namespace swivelton::uninstall
