/*
 * Turns program arguments into a CommandLine and a configuration name into the path of an existing
 * file. Parsing is one pass that gathers flags, name words and the first error, followed by checks
 * that need the whole line and a ranking that picks the action. It touches no files; the lookup is
 * a separate step that tries each folder in turn, with and without the extension.
 */
#include "control/command_line.h"

#include <filesystem>
#include <optional>
#include <utility>

namespace swivelton {

namespace {

// The whole argument must match, case included, so "--on=1" is no command and ends up as an
// unknown option.
std::optional<ControlCommand> controlCommandOf(const std::string& argument) {
    static const std::pair<const char*, ControlCommand> options[] = {
        {"--on", ControlCommand::On},         {"--off", ControlCommand::Off},   {"--toggle", ControlCommand::Toggle},
        {"--state", ControlCommand::State},   {"--stop", ControlCommand::Stop}, {"--quit", ControlCommand::Quit},
        {"--during", ControlCommand::During},
    };
    for (const auto& [option, command] : options) {
        if (argument == option)
            return command;
    }
    return std::nullopt;
}

} // namespace

// Errors are recorded rather than returned at once, so that a "--help" further on still wins. For
// "--off --wait My Game" the result is Control with command Off, wait set and configName "My
// Game".
CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    bool help = false;
    bool version = false;
    bool control = false;
    bool optionsEnded = false;
    bool inProgram = false;
    std::string commandGiven;
    std::string error;
    for (const std::string& argument : arguments) {
        // Tested before anything else, so in "--during game.tni -- tool --help" the "--help" goes
        // to tool and shows no usage text here.
        if (inProgram) {
            result.program.push_back(argument);
            continue;
        }
        // Just the first "--" is special: a later one becomes a name word or one of the program's
        // arguments.
        if (!optionsEnded && argument == "--") {
            // After --during, what follows is the program and its arguments, exactly as given.
            if (control && result.command == ControlCommand::During)
                inProgram = true;
            else
                optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument.starts_with('-')) {
            if (argument == "--help" || argument == "-h") {
                help = true;
                continue;
            }
            if (argument == "--version") {
                version = true;
                continue;
            }
            if (argument == "--wait") {
                result.wait = true;
                continue;
            }
            if (const std::optional<ControlCommand> command = controlCommandOf(argument)) {
                // Repeating the same command, as in "--on --on", is an error too. The first error
                // found is the one kept.
                if (control && error.empty())
                    error = "one command at a time: " + commandGiven + " and " + argument;
                control = true;
                commandGiven = argument;
                result.command = *command;
                continue;
            }
            if (argument.starts_with("--")) {
                if (error.empty())
                    error = "unknown option " + argument;
                continue;
            }
        }
        // The blank goes in only once the name has text, so the name never starts with a joining
        // blank.
        if (!result.configName.empty())
            result.configName += ' ';
        result.configName += argument;
    }

    // Can't be decided inside the loop, because "--wait" may stand before its command.
    if (error.empty() && result.wait && !control)
        error = "--wait goes with a command (--on, --off, --toggle, --stop)";
    // The name may stand on either side of "--during" but must come before "--": in "--during --
    // tool", tool is the program and the configuration is reported as lacking.
    if (error.empty() && control && result.command == ControlCommand::During) {
        if (result.configName.empty())
            error = "--during needs a configuration";
        else if (result.program.empty())
            error = "--during needs -- and the program to run";
    }
    // The order of these tests is the precedence: "--version --on" gives Control, and "--version
    // --wait" a usage error. When none applies, action keeps its initial Run. With Help, error may
    // still hold text.
    if (help)
        result.action = CommandLine::Action::Help;
    else if (!error.empty())
        result.action = CommandLine::Action::UsageError;
    else if (control)
        result.action = CommandLine::Action::Control;
    else if (version)
        result.action = CommandLine::Action::Version;
    result.error = error;
    return result;
}

// The option names here are written out separately from the parser's, so a new option has to be
// added in both places.
std::string usageText(const std::string& dataFolder) {
    return "Usage: swivelton [-h|--help] [--version] [--] [CONFIGURATION]\n"
           "       swivelton --on|--off|--toggle|--state|--stop|--quit [--wait] [CONFIGURATION]\n"
           "       swivelton --during CONFIGURATION -- COMMAND [ARGUMENTS...]\n"
           "\n"
           "Sits in the system tray and toggles the desktop between two states with a double-click:\n"
           "On starts the programs of the configuration's Run list, Off closes the processes that its\n"
           "Terminate list names.\n"
           "\n"
           "CONFIGURATION names a configuration file (.tni). The extension may be left out. It is looked\n"
           "for as given, then beside the program, then in its ConfigurationFiles folder. All arguments\n"
           "together form the name, so a name with blanks needs no quotes. Without a name the file used\n"
           "last is loaded.\n"
           "\n"
           "  --help      show this text and exit\n"
           "  --version   show the version and exit\n"
           "  --          end of options: what follows is the name even if it starts with --\n"
           "\n"
           "Controlling the running instance of CONFIGURATION (without one: the first instance started):\n"
           "  --on, --off, --toggle   start that walk, as a double-click would; --on and --off run the\n"
           "                          walk here, with the status window, when no instance runs the file\n"
           "  --state                 print on or off\n"
           "  --stop                  end a running walk, as its Stop button does\n"
           "  --quit                  end the instance, as Shutdown does\n"
           "  --wait                  return only once the walk has finished\n"
           "  --during CONFIGURATION -- COMMAND [ARGUMENTS...]\n"
           "                          Off, then COMMAND (no shell) until it ends, then On; exits with\n"
           "                          COMMAND's status. For a game's launch options:\n"
           "                          swivelton --during game.tni -- %command%\n"
           "Exit status: 0 done (without --wait: the walk started), 1 the walk was stopped, a program\n"
           "could not start or a line failed, 2 usage error or configuration not found, 3 no running\n"
           "instance.\n"
           "The running instance is also on the session bus: object /org/swivelton/Swivelton, interface\n"
           "org.swivelton.Swivelton1 (see the manual page).\n"
           "\n"
           "Example configurations: " +
           dataFolder + "ConfigurationFiles/\nHelp pages: " + dataFolder + "help/\nRelease notes: " + dataFolder +
           "ReleaseNotes.txt\n";
}

// The exact name goes first: for "game" in "/opt/" that is "/opt/game", then "/opt/game.tni" with
// extension "tni". A folder called "game" is no regular file and doesn't hide "game.tni". The
// parts are joined as they are, so folder must be empty or end in a separator.
std::optional<std::string> resolveConfigFile(const std::string& name, const std::string& folder,
                                             const std::string& extension) {
    for (const std::string& candidate : {folder + name, folder + name + "." + extension}) {
        std::error_code error;
        // With an error code passed, a path that can't be examined counts as not found instead of
        // throwing.
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
    }
    return std::nullopt;
}

// The empty first entry leaves the name untouched, so a relative one is looked up from the current
// folder and an absolute one works as it is. executableFolder needs its trailing separator.
std::vector<std::string> configurationFolders(const std::string& executableFolder, const std::string& dataFolder) {
    return {std::string(), executableFolder, dataFolder + "ConfigurationFiles/"};
}

// Folder order outranks the form of the name: "game.tni" in the first folder wins over a plain
// "game" in the second.
std::optional<std::string> findConfiguration(const std::string& name, const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        if (const std::optional<std::string> found = resolveConfigFile(name, folder, "tni"))
            return std::filesystem::absolute(*found).string();
    }
    return std::nullopt;
}

} // namespace swivelton
