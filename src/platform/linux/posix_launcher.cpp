#include "platform/linux/posix_launcher.h"

#include "platform/linux/argument_words.h"
#include "platform/linux/detached_spawn.h"
#include "platform/linux/gio_opener.h"
#include "platform/linux/launch_report.h"
#include "platform/linux/launch_target.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace swivelton {

namespace {

bool Fail(const std::string& reason) {
    ReportLaunchProblem(reason);
    return false;
}

// Empty when the folder can be started in.
std::string FolderProblem(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return std::strerror(errno);
    return S_ISDIR(info.st_mode) ? std::string() : std::string("not a folder");
}

} // namespace

bool PosixLauncher::launch(const LaunchRequest& request) {
    const LaunchTarget target = FindLaunchTarget(request.program);
    if (target.kind == LaunchTarget::Kind::Unusable)
        return Fail(target.problem);
    if (!request.directory.empty()) {
        const std::string problem = FolderProblem(request.directory);
        if (!problem.empty())
            return Fail("cannot start '" + request.program + "' in '" + request.directory + "': " + problem);
    }

    SpawnResult started;
    if (target.kind == LaunchTarget::Kind::Executable) {
        std::optional<std::vector<std::string>> argv = SplitArgumentWords(request.arguments);
        // Guessing where an open quote ends could pass anything; nothing is started instead.
        if (!argv)
            return Fail("cannot start '" + request.program + "': a quote in its arguments is not closed");
        argv->insert(argv->begin(), request.program);
        started = SpawnDetached(target.location, *argv, request.directory);
    } else {
        started = OpenWithHandler(target, request.directory);
    }
    if (!started.error.empty())
        return Fail(started.error);

    if (request.show != WindowShow::Normal) {
        if (started.pid > 0)
            m_windowState.apply(started.pid, request.show, request.program);
        else
            ReportLaunchProblem("the window of '" + request.program + "' cannot be sized: its process is not known");
    }
    return true;
}

void PosixLauncher::waitForPending(std::chrono::milliseconds bound) {
    m_windowState.waitForPending(bound);
}

} // namespace swivelton
