/*
 * Starts a program through two forks, so that it ends up as nobody's child here. The first process
 * opens a new session, forks the program, reports its pid and exits; the second sets up its
 * surroundings and executes. Both write to one pipe, which spawnDetached reads until its end
 * before it reaps the first process. Arguments, environment and limits are made ready before the
 * first fork.
 */
#include "platform/linux/detached_spawn.h"

#include "platform/linux/open_file_limit.h"
#include "platform/linux/session_bus_address.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace swivelton {

namespace {

// What the two forked processes tell the caller through the report pipe. Between fork and exec they may only make
// async-signal-safe calls, so they send numbers, and the caller turns them into text.
enum class Stage : int { Started, NewSession, SecondFork, Folder, Input, Execute };

struct Report {
    Stage stage;
    // The program's pid for Started, an errno value for the other stages.
    int value;
};

void sendStage(int fd, Stage stage, int value) {
    const Report report{stage, value};
    // One write below PIPE_BUF is atomic; there is nobody to tell if it fails.
    [[maybe_unused]] const ssize_t written = ::write(fd, &report, sizeof report);
}

[[noreturn]] void failure(int fd, Stage stage) {
    // errno must be read before another call can change it.
    sendStage(fd, stage, errno);
    ::_exit(127);
}

// Exec drops handlers but passes on ignored signals and the mask, so both are reset. Dispositions
// come first: once the mask opens, a pending signal must not meet a handler of ours. The calls for
// SIGKILL and SIGSTOP fail, which does no harm.
void resetSignals() {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number)
        ::sigaction(number, &standard, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Marks the descriptors instead of closing them, because the report pipe must still carry a failed
// execve.
void markInheritedCloseOnExec(int highestFd) {
    if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // Kernels before 5.11.
    for (int fd = 3; fd <= highestFd; ++fd)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

[[noreturn]] void runDetached(int reportFd, const char* executable, char* const* argv, char* const* envp,
                              const char* folder, int highestFd, const rlimit& openFiles) {
    if (::setsid() < 0)
        failure(reportFd, Stage::NewSession);
    const pid_t program = ::fork();
    if (program < 0)
        failure(reportFd, Stage::SecondFork);
    // The parent sends the pid, so it may arrive before or after a failure report from the
    // program; the reader copes with either order.
    if (program > 0) {
        sendStage(reportFd, Stage::Started, program);
        ::_exit(0);
    }
    resetSignals();
    if (folder && ::chdir(folder) != 0)
        failure(reportFd, Stage::Folder);
    // Opened before the marking below, so that a descriptor of 3 or above does not reach the
    // program.
    const int input = ::open("/dev/null", O_RDONLY);
    if (input < 0 || ::dup2(input, STDIN_FILENO) < 0)
        failure(reportFd, Stage::Input);
    markInheritedCloseOnExec(highestFd);
    ::setrlimit(RLIMIT_NOFILE, &openFiles);
    ::execve(executable, argv, envp);
    // Reached only when execve has failed, since it does not return otherwise.
    failure(reportFd, Stage::Execute);
}

std::string reasonText(const Report& report, const std::string& executable, const std::string& folder) {
    const std::string cause = std::strerror(report.value);
    switch (report.stage) {
    case Stage::Folder:
        return "cannot start '" + executable + "' in '" + folder + "': " + cause;
    case Stage::Execute:
        return "cannot start '" + executable + "': " + cause;
    default:
        return "cannot start '" + executable + "' on its own: " + cause;
    }
}

} // namespace

Result<pid_t> spawnDetached(const std::string& executable, const std::vector<std::string>& argv,
                            const std::string& folder) {
    // Everything the forked processes need is prepared here: after fork they may not allocate.
    std::vector<std::string> words = argv;
    // Holds pointers into words, which must not change or go away until the fork.
    std::vector<char*> argp;
    for (std::string& word : words)
        argp.push_back(word.data());
    argp.push_back(nullptr);
    std::vector<char*> envp = environmentForChildren();
    rlimit files{};
    // A soft limit of 1024 gives 1023 and a huge one stops at 1048575, which bounds the fallback
    // loop; an unlimited or unknown one gives 1023.
    const int highestFd = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                              ? static_cast<int>(std::min<rlim_t>(files.rlim_cur, 1 << 20)) - 1
                              : 1023;
    const rlimit openFiles = startingOpenFileLimit();

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return Error{std::string("cannot start '") + executable + "': " + std::strerror(errno)};

    // No handler of ours may run in the forked processes before their signals are reset.
    sigset_t all;
    sigset_t previous;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t intermediate = ::fork();
    if (intermediate == 0) {
        ::close(pipeFds[0]);
        runDetached(pipeFds[1], executable.c_str(), argp.data(), envp.data(), folder.empty() ? nullptr : folder.c_str(),
                    highestFd, openFiles);
    }
    // Saved before the next calls can overwrite it. Our write end is closed below because the read
    // loop would otherwise never see the end of the pipe.
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(pipeFds[1]);

    std::string error;
    pid_t started = -1;
    if (intermediate < 0) {
        error = std::string("cannot start '") + executable + "': " + std::strerror(forkError);
    } else {
        // The pipe reaches its end when the program has been executed (close-on-exec) or has given up.
        Report report{};
        for (;;) {
            const ssize_t got = ::read(pipeFds[0], &report, sizeof report);
            if (got < 0 && errno == EINTR)
                continue;
            // Zero is the end of the pipe; a read error also ends the loop.
            if (got != static_cast<ssize_t>(sizeof report))
                break;
            if (report.stage == Stage::Started)
                started = report.value;
            else
                error = reasonText(report, executable, folder);
        }
        // Reaps the first process, which would otherwise stay as a zombie.
        while (::waitpid(intermediate, nullptr, 0) < 0 && errno == EINTR) {
        }
        // Neither process reported, for instance because the first one was killed.
        if (started < 0 && error.empty())
            error = "cannot start '" + executable + "'";
    }
    ::close(pipeFds[0]);
    // An error outweighs a pid: after Started and then a failed Execute, the pid belongs to a
    // process that has given up.
    if (!error.empty())
        return Error{error};
    return started;
}

} // namespace swivelton
