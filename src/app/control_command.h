#pragma once

#include "control/command_line.h"

namespace swivelton {

class Platform;

// Runs what of a control command needs this module and returns the exit code: --during, and --on or --off with no
// instance to send them to, which walk here. The program has found the configuration: configName is its canonical
// path.
int runControlCommand(const CommandLine& commandLine, Platform& platform, char* programName);

} // namespace swivelton
