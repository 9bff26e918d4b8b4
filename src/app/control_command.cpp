#include "app/control_command.h"

#include "app/during_command.h"
#include "app/instance_control.h"
#include "gui/shell/local_walks.h"
#include "platform/platform.h"

namespace swivelton {

int runControlCommand(const CommandLine& commandLine, Platform& platform, char* programName) {
    const std::optional<std::string> file =
        controlledFile(commandLine, configurationFolders(platform.executableFolder(), platform.dataFolder()));
    if (!file)
        return ControlExit::Usage;
    if (commandLine.command == ControlCommand::During)
        return runDuring(*file, commandLine.program, platform, programName);
    if (const std::optional<int> done = controlWithoutWidgets(commandLine, *file))
        return *done;
    LocalWalks walks(platform, programName);
    const Instance::WalkOutcome outcome =
        walks.walk(*file, commandLine.command == ControlCommand::On ? ToggleState::On : ToggleState::Off);
    return walkExitCode(outcome.completed, !outcome.failedPrograms.isEmpty());
}

} // namespace swivelton
