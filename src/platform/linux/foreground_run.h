#pragma once

#include "config/result.h"

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace swivelton {

// Runs a program as the shell runs a command in the foreground: argv[0] looked up in PATH, argv exactly as given (no
// shell), our standard streams, process group and folder, and waits for its end. started is called with its pid
// while termination signals are held back, so that a signal arriving meanwhile is handled knowing the child.
// Returns its exit status as a shell reports it: the exit code, or 128 + the number of the signal that ended it.
Result<int> runInForeground(const std::vector<std::string>& argv, const std::function<void(pid_t)>& started);

} // namespace swivelton
