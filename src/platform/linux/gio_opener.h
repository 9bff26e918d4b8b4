#pragma once

#include "config/result.h"
#include "platform/linux/launch_target.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace swivelton {

// Opens a document, folder or address with the desktop's handler for it (GIO's choice, as set in mimeapps.list),
// or starts a desktop entry; in a session of its own and in the given folder (empty: ours). The pid is that of the
// started handler when GIO started it here; nothing when it is not known.
Result<std::optional<pid_t>> openWithHandler(const LaunchTarget& target, const std::string& folder);

} // namespace swivelton
