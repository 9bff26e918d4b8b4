#pragma once

#include "config/result.h"
#include "process/program_start.h"

#include <chrono>
#include <string>

namespace swivelton {

// How the first window of a started program is shown.
enum class WindowShow { Normal, Minimized, Maximized };

// One program to start, as a Run-list line gives it.
struct LaunchRequest {
    std::string program;
    // All arguments in one text; the launcher splits it into words.
    std::string arguments;
    // Empty: the current folder.
    std::string directory;
    WindowShow show = WindowShow::Normal;
};

// Starts programs and opens documents, folders and addresses so that they run on their own: nothing is kept of
// them, nothing waits for them. The launcher itself writes the reason of a failure to standard error too, for
// people who start the program from a terminal.
class Launcher {
public:
    virtual ~Launcher() = default;

    // Success when the program was started or handed to the handler of the document; else why not.
    virtual Result<> launch(const LaunchRequest& request) = 0;

    // Starts a program exactly as it ran before (no shell, no splitting): success once it runs, else why not.
    virtual Result<> startAgain(const ProgramStart& program) = 0;

    // Window sizes are applied after the launch, when the program's first window appears. Waits until none is
    // pending any more, at most bound; for a shutdown right after a walk.
    virtual void waitForPending(std::chrono::milliseconds bound) = 0;
};

} // namespace swivelton
