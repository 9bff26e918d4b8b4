#pragma once

#include <optional>
#include <string>
#include <vector>

namespace swivelton {

// What a control command asks of the instance of a configuration (or does itself when none runs).
enum class ControlCommand { On, Off, Toggle, State, Stop, Quit, During };

struct CommandLine {
    enum class Action { Run, Help, Version, Control, UsageError };
    Action action = Action::Run;
    // All arguments that are not options, joined by single blanks: an unquoted path with blanks still works.
    std::string configName;

    // Control: the command, whether to return only once its walk has ended, and for During the program to run
    // between the walks with its arguments.
    ControlCommand command = ControlCommand::State;
    bool wait = false;
    std::vector<std::string> program;
    // UsageError: what is wrong, for a line on standard error.
    std::string error;
};

// Options and name words may come in any order; "--" ends the options (after "--during" it starts the program).
// "--help" wins over everything, "--version" over a plain start; an unknown "--word" is a usage error, every
// other argument (also "-x") is part of the name.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// dataFolder: where the example configurations, help pages and release notes are; it ends in '/'.
std::string usageText(const std::string& dataFolder);

// Finds folder + name, else folder + name + "." + extension, as a regular file: the path found. Nothing is trimmed,
// unquoted or changed in case.
std::optional<std::string> resolveConfigFile(const std::string& name, const std::string& folder,
                                             const std::string& extension);

// Where a configuration name is looked for, in order: as given, beside the executable, in the ConfigurationFiles
// folder. The instance and the control commands both find files by this rule, so a command reaches the instance
// that runs the file it names.
std::vector<std::string> configurationFolders(const std::string& executableFolder, const std::string& dataFolder);

// The file found in the first folder that has it, made absolute.
std::optional<std::string> findConfiguration(const std::string& name, const std::vector<std::string>& folders);

} // namespace swivelton
