/*
 * Gathers from /proc how one process was started, and checks that what it gathered belongs to that
 * process. readProgramStart opens the process's directory, compares the start time with the
 * caller's, collects the pieces through that one descriptor, and compares again before it builds a
 * result. Two helpers split the raw command line into arguments and pick the application's name
 * out of the sandbox's description. The result keeps three cases apart: a filled value, nothing,
 * and an error.
 */
#include "platform/linux/program_start_reader.h"

#include "platform/linux/proc_stat.h"
#include "platform/linux/proc_text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace swivelton {

namespace {

// Each argument ends in a NUL, empty ones too.
std::vector<std::string> argumentsOf(const std::string& cmdline) {
    // For "ls\0\0-l\0" this gives "ls", "" and "-l": after the last NUL start equals the size, so
    // no further empty argument is added.
    std::vector<std::string> arguments;
    for (std::size_t start = 0; start < cmdline.size();) {
        std::size_t end = cmdline.find('\0', start);
        // A last argument without its NUL is still taken; start then passes the size and the loop
        // ends.
        if (end == std::string::npos)
            end = cmdline.size();
        arguments.push_back(cmdline.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

// The application id from the sandbox's own description, as the process sees it at its root.
std::string flatpakApplicationOf(int procDirFd) {
    const std::optional<std::string> info = readSmallFileAt(procDirFd, "root/.flatpak-info");
    if (!info)
        return {};
    bool inApplication = false;
    std::string_view rest = *info;
    while (!rest.empty()) {
        // The last line may lack its '\n'; both std::min calls keep the cuts within the text then.
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        // Every section header sets the flag anew, so a "name=" line of another section is not
        // taken.
        if (line.starts_with('['))
            inApplication = line == "[Application]";
        else if (inApplication && line.starts_with("name="))
            return std::string(line.substr(5));
    }
    return {};
}

} // namespace

Result<std::optional<ProgramStart>> readProgramStart(std::uint32_t pid, std::uint64_t startTime) {
    const std::string folder = "/proc/" + std::to_string(pid);
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return std::optional<ProgramStart>();
    // The start time tells the process from a later one with the same pid. A stat that cannot be
    // read counts as a process that is gone.
    const auto sameProcess = [&] {
        const std::optional<ProcStat> stat = readProcStat(dirFd);
        return stat && stat->startTime == startTime && stat->state != 'Z';
    };
    Result<std::optional<ProgramStart>> start = std::optional<ProgramStart>();
    if (sameProcess()) {
        std::string unread;
        // Keeps only the first failure. It reads errno, so it has to run straight after the failed
        // read, before another call can change it.
        const auto note = [&unread](const char* what) {
            if (unread.empty())
                unread = std::string(what) + ": " + std::strerror(errno);
        };
        const std::optional<std::string> executable = readExecutablePath(dirFd);
        if (!executable)
            note("its executable");
        const std::optional<std::string> cmdline = readFileToEndAt(dirFd, "cmdline");
        if (!cmdline)
            note("its arguments");
        const std::optional<std::string> cwd = readLinkAt(dirFd, "cwd");
        if (!cwd)
            note("its working folder");
        // Read again: the pid may have been reused meanwhile, and what was read would be another's. A process that
        // ended meanwhile has nothing left to record.
        if (!sameProcess())
            start = std::optional<ProgramStart>();
        else if (!unread.empty())
            start = Error{"cannot read how process " + std::to_string(pid) + " was started, " + unread};
        else if (cmdline->empty())
            start = Error{"process " + std::to_string(pid) + " shows no arguments"};
        else
            start = std::optional<ProgramStart>(
                ProgramStart{*executable, argumentsOf(*cmdline), *cwd, flatpakApplicationOf(dirFd)});
    }
    ::close(dirFd);
    return start;
}

} // namespace swivelton
