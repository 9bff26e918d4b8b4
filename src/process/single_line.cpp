/*
 * Runs or terminates one line at once and shows it in the status window: the bar stands at half
 * while the line is worked on, then shared closing steps fill it and hide the window. Neither
 * function looks at the outcome of the line.
 */
#include "process/single_line.h"

#include "config/entry_line.h"

namespace swivelton {

namespace {

constexpr int RunStatusWidth = 76;
constexpr int TerminateStatusWidth = 71;

// The status window lingers so that the line can be read, then goes.
void finish(EngineHost& host, const ToggleConfig& config) {
    host.setProgress(75);
    pauseForMessage(host, config, 2);
    host.setProgress(100);
    pauseForMessage(host, config, 2);
    host.hideStatus();
}

} // namespace

void runSingleLine(ProgramRunner& runner, EngineHost& host, const ToggleConfig& config, const std::string& line) {
    host.setProgress(50);
    host.setStatusText("Running " + shortenForStatus(line, RunStatusWidth));
    host.showStatus();
    runner.launchProgramLine(line);
    pauseForMessage(host, config, 1);
    finish(host, config);
}

std::string terminateSingleLine(Terminator& terminator, EngineHost& host, const ToggleConfig& config,
                                std::string line) {
    host.showStatus();
    host.setProgress(50);
    host.setStatusText("Searching for " + shortenForStatus(line, TerminateStatusWidth));
    pauseForMessage(host, config, 1);
    // Works on this function's own copy and may change its learning-mode option there, so the
    // caller's line changes only through the returned string.
    terminator.terminateProcessLine(line);
    finish(host, config);
    return line;
}

} // namespace swivelton
