#pragma once

#include "process/program_runner.h"
#include "process/terminator.h"

#include <string>

namespace swivelton {

// One line run or terminated at once from the options window, checked or not, with the status window showing it
// for a moment. The caller brings the configuration up to date first (message delay, hidden errors).
void runSingleLine(ProgramRunner& runner, EngineHost& host, const ToggleConfig& config, const std::string& line);

// The line comes back rewritten where learning mode settled its mode.
std::string terminateSingleLine(Terminator& terminator, EngineHost& host, const ToggleConfig& config, std::string line);

} // namespace swivelton
