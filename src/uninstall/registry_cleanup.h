#pragma once

#include "config/registry.h"

#include <string>

namespace swivelton::uninstall {

// Removes the start-with-login values Swivelton1 to Swivelton40 (from the Run key, whose values are autostart
// entries, and from the Run- key) and the settings key \Software\Swivelton with all its subkeys. Missing items are
// passed over. An error stops the work where it happened; what was removed before it stays removed.
Result<> removeRegistrySettings(Registry& registry);

// Once the store file is gone, its lock file goes too, and the store's folder when nothing else is in it.
void removeStoreLeftovers(const std::string& storeFile);

} // namespace swivelton::uninstall
