/*
 * Starts programs and opens documents, and restarts programs from a recorded start. A launch first
 * resolves its target, then checks the folder, and only then spawns the executable or hands the
 * target to a desktop handler. Both ways yield an optional process id, which the window state
 * needs to apply a requested show mode. Helpers return plain errors; the public methods pass them
 * through one function that reports them, so a failure is reported once.
 */
#include "platform/linux/posix_launcher.h"

#include "platform/linux/argument_words.h"
#include "platform/linux/detached_spawn.h"
#include "platform/linux/gio_services.h"
#include "platform/linux/launch_report.h"
#include "platform/linux/launch_target.h"
#include "platform/linux/open_file_limit.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace swivelton {

namespace {

// Reports the reason and returns the same text, so callers can write it as their return value.
Error failure(const std::string& reason) {
    reportLaunchProblem(reason);
    return Error{reason};
}

// Whether a program can be started in the folder.
Result<> checkFolder(const std::string& folder) {
    struct stat info {};
    // stat follows links, so a link to a folder passes.
    if (::stat(folder.c_str(), &info) != 0)
        return Error{std::strerror(errno)};
    if (!S_ISDIR(info.st_mode))
        return Error{"not a folder"};
    return {};
}

// Documents, folders, addresses and desktop entries go to the desktop's handlers through GIO.
Result<std::optional<pid_t>> openWithHandler(const LaunchTarget& target, const std::string& folder) {
    const Result<GioServices*> gio = loadedGioServices();
    if (!gio.ok())
        return Error{"cannot open '" + target.location + "': " + gio.error()};
    return gio.value()->openWithHandler(target, folder, startingOpenFileLimit());
}

Result<std::optional<pid_t>> spawnProgram(const LaunchRequest& request, const std::string& executable) {
    std::optional<std::vector<std::string>> argv = splitArgumentWords(request.arguments);
    // Guessing where an open quote ends could pass anything; nothing is started instead.
    if (!argv)
        return Error{"cannot start '" + request.program + "': a quote in its arguments is not closed"};
    // The name as requested becomes argv[0], while the resolved path is what gets executed:
    // program "vim" with arguments "-R a.txt" gives {"vim", "-R", "a.txt"}.
    argv->insert(argv->begin(), request.program);
    const Result<pid_t> started = spawnDetached(executable, *argv, request.directory);
    if (!started.ok())
        return Error{started.error()};
    return std::optional<pid_t>(started.value());
}

} // namespace

Result<> PosixLauncher::launch(const LaunchRequest& request) {
    const Result<LaunchTarget> target = findLaunchTarget(request.program);
    if (!target.ok())
        return failure(target.error());
    // An empty directory means none was requested, so there is nothing to check.
    if (!request.directory.empty()) {
        const Result<> usable = checkFolder(request.directory);
        if (!usable.ok())
            return failure("cannot start '" + request.program + "' in '" + request.directory + "': " + usable.error());
    }

    const Result<std::optional<pid_t>> started = target.value().kind == LaunchTarget::Kind::Executable
                                                     ? spawnProgram(request, target.value().location)
                                                     : openWithHandler(target.value(), request.directory);
    if (!started.ok())
        return failure(started.error());

    // By now the target has started, so a window that cannot be sized is reported but does not
    // fail the launch.
    if (request.show != WindowShow::Normal) {
        if (started.value())
            m_windowState.apply(*started.value(), request.show, request.program);
        else
            reportLaunchProblem("the window of '" + request.program + "' cannot be sized: its process is not known");
    }
    return {};
}

Result<> PosixLauncher::startAgain(const ProgramStart& program) {
    if (program.sandboxApp.empty()) {
        const Result<pid_t> started = spawnDetached(program.executable, program.arguments, program.folder);
        return started.ok() ? Result<>() : failure(started.error());
    }
    // Its executable lies inside the sandbox: the sandbox starts it, with the arguments after its own name.
    const Result<LaunchTarget> flatpak = findLaunchTarget("flatpak");
    if (!flatpak.ok() || flatpak.value().kind != LaunchTarget::Kind::Executable)
        return failure("cannot start '" + program.sandboxApp + "': flatpak is not installed");
    std::vector<std::string> argv{"flatpak", "run", program.sandboxApp};
    // Skips the old argv[0]: {"app", "-x"} adds only "-x" after the sandbox name. An empty list
    // has no first element to step over, hence the check.
    if (!program.arguments.empty())
        argv.insert(argv.end(), program.arguments.begin() + 1, program.arguments.end());
    const Result<pid_t> started = spawnDetached(flatpak.value().location, argv, program.folder);
    return started.ok() ? Result<>() : failure(started.error());
}

void PosixLauncher::waitForPending(std::chrono::milliseconds bound) {
    m_windowState.waitForPending(bound);
}

} // namespace swivelton
