#include "process/single_line.h"

#include "config/entry_line.h"

namespace swivelton {

namespace {

constexpr int RunStatusWidth = 76;
constexpr int TerminateStatusWidth = 71;

// The status window lingers so that the line can be read, then goes.
void finish(EngineHost& host, const ToggleConfig& config) {
    host.setProgress(75);
    MessageDelay(host, config, 2);
    host.setProgress(100);
    MessageDelay(host, config, 2);
    host.hideStatus();
}

} // namespace

void RunLineNow(ProgramRunner& runner, EngineHost& host, const ToggleConfig& config, const std::string& line) {
    host.setProgress(50);
    host.setStatusText("Running " + ShortenForStatus(line, RunStatusWidth));
    host.showStatus();
    runner.LaunchProgramLine(line);
    MessageDelay(host, config, 1);
    finish(host, config);
}

std::string TerminateLineNow(Terminator& terminator, EngineHost& host, const ToggleConfig& config, std::string line) {
    host.showStatus();
    host.setProgress(50);
    host.setStatusText("Searching for " + ShortenForStatus(line, TerminateStatusWidth));
    MessageDelay(host, config, 1);
    terminator.TerminateProcessLine(line);
    finish(host, config);
    return line;
}

} // namespace swivelton
