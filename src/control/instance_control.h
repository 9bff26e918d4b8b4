#pragma once

#include "control/command_line.h"
#include "control/exit_codes.h"

#include <optional>
#include <string>
#include <vector>

namespace swivelton {

// The configuration file a control command names, found in folders and made canonical; empty when it names none.
// Nothing when it is not found: that has been said on standard error.
std::optional<std::string> controlledFile(const CommandLine& commandLine, const std::vector<std::string>& folders);

// A control command (not --during) for file, as far as it needs no windows: sent through the session bus to the
// instance that runs file (or, with no file, the first instance started), or refused when none does. Nothing when
// the command is a walk for this process to run itself.
std::optional<int> controlWithoutWidgets(const CommandLine& commandLine, const std::string& file);

} // namespace swivelton
