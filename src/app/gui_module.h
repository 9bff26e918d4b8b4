#pragma once

#include "control/command_line.h"

namespace swivelton {

// The file name of the module that holds everything but the control commands' quick path: the tray, the windows
// and the walks. The program loads it only when it needs it, so a command for a running instance does not load Qt.
inline constexpr char GuiModuleName[] = "swivelton-gui.so";

// What the program runs once the module is loaded: the command line as parsed, argv[0].
using GuiModuleMain = int (*)(const CommandLine& commandLine, char* programName);
inline constexpr char GuiModuleEntry[] = "swivelton_gui_main";

} // namespace swivelton
