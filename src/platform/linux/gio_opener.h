#pragma once

#include "platform/linux/detached_spawn.h"
#include "platform/linux/launch_target.h"

#include <string>

namespace swivelton {

// Opens a document, folder or address with the desktop's handler for it (GIO's choice, as set in mimeapps.list),
// or starts a desktop entry; in a session of its own and in the given folder (empty: ours). The pid is that of the
// started handler when GIO started it here, -1 when it is not known.
SpawnResult OpenWithHandler(const LaunchTarget& target, const std::string& folder);

} // namespace swivelton
