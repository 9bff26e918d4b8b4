/*
 * Reads the program's arguments, supplies its help text and looks for a configuration file in a
 * given folder. The three functions share no state. Parsing does not check that the name belongs
 * to a file, and resolveConfigFile tries a single folder per call, so the order in which folders
 * are searched is up to its caller.
 */
#include "gui/shell/command_line.h"

#include <filesystem>

namespace swivelton {

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // Only the first "--" is dropped. After "--", the arguments "--help", "--" and "x" give
        // the name "--help -- x".
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            result.action = CommandLine::Action::Help;
            continue;
        }
        if (!optionsEnded && argument == "--version") {
            // Version replaces only Run, while Help above replaces anything, so help wins
            // whichever of the two comes first.
            if (result.action == CommandLine::Action::Run)
                result.action = CommandLine::Action::Version;
            continue;
        }
        // The blank goes in only between parts: "My" and "Setup.tni" become "My Setup.tni", with
        // none in front.
        if (!result.configName.empty())
            result.configName += ' ';
        result.configName += argument;
    }
    return result;
}

std::string usageText(const std::string& dataFolder) {
    return "Usage: swivelton [-h|--help] [--version] [--] [CONFIGURATION]\n"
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
           "Example configurations: " +
           dataFolder + "ConfigurationFiles/\nHelp pages: " + dataFolder + "help/\nRelease notes: " + dataFolder +
           "ReleaseNotes.txt\n";
}

bool resolveConfigFile(std::string& name, const std::string& folder, const std::string& extension) {
    // The parts are joined as they are: the folder needs its closing '/', the extension comes
    // without its dot. Folder "/a/", name "x" and extension "tni" try "/a/x", then "/a/x.tni"; a
    // directory called "/a/x" does not end the search. On failure name is unchanged and can be
    // tried with another folder.
    for (const std::string& candidate : {folder + name, folder + name + "." + extension}) {
        std::error_code error;
        // With the error code this call does not throw: a path that cannot be examined counts as
        // not found.
        if (std::filesystem::is_regular_file(candidate, error)) {
            name = candidate;
            return true;
        }
    }
    return false;
}

} // namespace swivelton
