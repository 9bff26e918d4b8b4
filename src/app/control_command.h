#pragma once

#include "gui/shell/command_line.h"

namespace swivelton {

class Platform;

// Runs a control command (--on, --off, --toggle, --state, --stop, --quit, --during) and returns the exit code:
// through the session bus with the instance that runs the configuration (or, without one named, the first instance
// started), else --on and --off walk here.
int runControlCommand(const CommandLine& commandLine, Platform& platform, char* programName);

} // namespace swivelton
