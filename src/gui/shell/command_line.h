#pragma once

#include <string>
#include <vector>

namespace swivelton {

struct CommandLine {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    // All arguments that are not options, joined by single blanks: an unquoted path with blanks still works.
    std::string configName;
};

// "--help" (or "-h") and "--version" are the only options; "--" ends them. Every other argument is part of the name.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// dataFolder: where the example configurations, help pages and release notes are; it ends in '/'.
std::string usageText(const std::string& dataFolder);

// Finds folder + name, else folder + name + "." + extension, as a regular file; on success name becomes the
// path found. Nothing is trimmed, unquoted or changed in case.
bool resolveConfigFile(std::string& name, const std::string& folder, const std::string& extension);

} // namespace swivelton
