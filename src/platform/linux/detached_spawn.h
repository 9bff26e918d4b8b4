#pragma once

#include "config/result.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace swivelton {

// Starts an executable with the given argv (argv[0] included) on its own: in a session of its own, standard input from
// /dev/null, none of our other descriptors, default signal handling, the limit of open files this program started
// with, in the given folder (empty: ours). It is not our
// child, so it never becomes our zombie and it outlives us. Returns once it has been executed or has failed to be,
// with the started program's pid.
Result<pid_t> spawnDetached(const std::string& executable, const std::vector<std::string>& argv,
                            const std::string& folder);

} // namespace swivelton
