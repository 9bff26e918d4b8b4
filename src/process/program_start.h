#pragma once

#include "config/path_style.h"

#include <string>
#include <vector>

namespace swivelton {

// How a program ran, so that it can be started again the same way: no shell, the same argument vector, the same
// folder.
struct ProgramStart {
    std::string executable;
    // The whole argument vector, the program's own name first; any bytes, empty arguments too.
    std::vector<std::string> arguments;
    std::string folder;
    // A sandboxed application's id: it is started again through its sandbox. Empty for a plain executable.
    std::string sandboxApp;

    bool operator==(const ProgramStart&) const = default;
    // The same program with the same arguments, wherever it ran.
    bool sameRun(const ProgramStart& other) const {
        return executable == other.executable && arguments == other.arguments && sandboxApp == other.sandboxApp;
    }
    // How the user is shown it: the executable's file name alone, as arguments may hold secrets.
    std::string name(PathStyle style) const { return executable.substr(pathNameStart(executable, style)); }
};

} // namespace swivelton
