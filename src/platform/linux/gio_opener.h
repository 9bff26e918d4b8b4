#pragma once

#include "config/result.h"
#include "platform/linux/launch_target.h"

#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>

namespace swivelton {

// Opens a document, folder or address with the desktop's handler for it (GIO's choice, as set in mimeapps.list),
// or starts a desktop entry; in a session of its own, in the given folder (empty: ours) and with the given limit of
// open files. The pid is that of the started handler when GIO started it here; nothing when it is not known.
Result<std::optional<pid_t>> openWithHandler(const LaunchTarget& target, const std::string& folder,
                                             const rlimit& openFiles);

} // namespace swivelton
