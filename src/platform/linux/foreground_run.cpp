#include "platform/linux/foreground_run.h"

#include "platform/linux/open_file_limit.h"
#include "platform/linux/session_bus_address.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace swivelton {

Result<int> runInForeground(const std::vector<std::string>& argv, const std::function<void(pid_t)>& started) {
    if (argv.empty())
        return Error{"no program to run"};
    std::vector<std::string> words = argv;
    std::vector<char*> argp;
    for (std::string& word : words)
        argp.push_back(word.data());
    argp.push_back(nullptr);
    std::vector<char*> envp = environmentForChildren();

    sigset_t termination;
    ::sigemptyset(&termination);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaddset(&termination, signal);
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &termination, &before);
    // The child starts with no signal held back, whatever ours are.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t none;
    ::sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    // The command gets the limit of open files we started with: it may use select(), which the raised one breaks.
    // posix_spawn passes on only our own limit, so ours is lowered for the moment of the spawn.
    rlimit raised{};
    const bool lowered = ::getrlimit(RLIMIT_NOFILE, &raised) == 0;
    if (lowered) {
        const rlimit starting = startingOpenFileLimit();
        ::setrlimit(RLIMIT_NOFILE, &starting);
    }
    pid_t child = 0;
    const int failed = ::posix_spawnp(&child, argp[0], nullptr, &attributes, argp.data(), envp.data());
    if (lowered)
        ::setrlimit(RLIMIT_NOFILE, &raised);
    ::posix_spawnattr_destroy(&attributes);
    if (failed == 0)
        started(child);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    if (failed != 0)
        return Error{"cannot run '" + argv.front() + "': " + std::strerror(failed)};

    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return Error{"lost '" + argv.front() + "': " + std::strerror(errno)};
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

} // namespace swivelton
