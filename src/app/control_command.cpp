#include "app/control_command.h"

#include "app/during_command.h"
#include "control/exit_codes.h"
#include "gui/shell/local_walks.h"

namespace swivelton {

int runControlCommand(const CommandLine& commandLine, Platform& platform, char* programName) {
    if (commandLine.command == ControlCommand::During)
        return runDuring(commandLine.configName, commandLine.program, platform, programName);
    LocalWalks walks(platform, programName);
    const Instance::WalkOutcome outcome = walks.walk(
        commandLine.configName, commandLine.command == ControlCommand::On ? ToggleState::On : ToggleState::Off);
    return walkExitCode(outcome.completed, !outcome.failedPrograms.isEmpty());
}

} // namespace swivelton
