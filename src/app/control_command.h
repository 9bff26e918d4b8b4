#pragma once

#include "gui/shell/command_line.h"

namespace swivelton {

class Platform;

// The exit codes of the control commands; scripts rely on them.
namespace ControlExit {
// Done; without --wait: the walk was accepted and has started.
inline constexpr int Done = 0;
// The walk was stopped, had nothing to walk, or a Run line could not start.
inline constexpr int WalkFailed = 1;
// A usage error, or a configuration that is not found.
inline constexpr int Usage = 2;
inline constexpr int NoInstance = 3;
} // namespace ControlExit

// Runs a control command (--on, --off, --toggle, --state, --stop, --quit, --during) and returns the exit code:
// through the session bus with the instance that runs the configuration (or, without one named, the first instance
// started), else --on and --off walk here.
int runControlCommand(const CommandLine& commandLine, Platform& platform, char* programName);

} // namespace swivelton
