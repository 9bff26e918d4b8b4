#pragma once

#include "gui/shell/command_line.h"

#include <optional>
#include <string>
#include <vector>

namespace swivelton {

// The exit codes of the control commands; scripts rely on them.
namespace ControlExit {
// Done; without --wait: the walk was accepted and has started.
inline constexpr int Done = 0;
// The walk was stopped, had nothing to walk, a Run line could not start or a Terminate line failed.
inline constexpr int WalkFailed = 1;
// A usage error, or a configuration that is not found.
inline constexpr int Usage = 2;
inline constexpr int NoInstance = 3;
} // namespace ControlExit

// The configuration file a control command names, found in folders and made canonical; empty when it names none.
// Nothing when it is not found: that has been said on standard error.
std::optional<std::string> controlledFile(const CommandLine& commandLine, const std::vector<std::string>& folders);

// A control command (not --during) for file, as far as it needs no windows: sent through the session bus to the
// instance that runs file (or, with no file, the first instance started), or refused when none does. Nothing when
// the command is a walk for this process to run itself.
std::optional<int> controlWithoutWidgets(const CommandLine& commandLine, const std::string& file);

inline int walkExitCode(bool completed, bool anyFailedPrograms) {
    return completed && !anyFailedPrograms ? ControlExit::Done : ControlExit::WalkFailed;
}

} // namespace swivelton
