#pragma once

#include "config/result.h"

#include <string>

namespace swivelton {

// What the program of a Run-list line turns out to be on this machine.
struct LaunchTarget {
    enum class Kind {
        // An executable file: started directly. location is its absolute path.
        Executable,
        // A desktop entry (".desktop"): started as the entry says. location is its absolute path.
        DesktopEntry,
        // A document or a folder: opened by its handler. location is its absolute path.
        Document,
        // An address with a scheme ("https:", "mailto:", ...): opened by the scheme's handler. location is it.
        Address,
    };
    Kind kind = Kind::Executable;
    std::string location;
};

// A name without "/" is first looked up on PATH as an executable; otherwise, and when not found there, the
// program is a path taken from the current folder. Only regular files and folders are used: a FIFO, socket or
// device is never opened, so nothing can block on it. An error says why nothing can be started.
Result<LaunchTarget> findLaunchTarget(const std::string& program);

} // namespace swivelton
