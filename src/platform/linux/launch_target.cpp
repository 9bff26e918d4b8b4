/*
 * Decides what a program text stands for: an executable, a desktop entry, a document or an
 * address. A name without a slash is looked up on PATH first; whatever is left is checked as a
 * path, and only if stat fails can it be an address. Paths come back absolute where the current
 * folder can be read.
 */
#include "platform/linux/launch_target.h"

#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace swivelton {

namespace {

// Folders usually carry the execute bit too, hence the test for a regular file.
bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Relative paths are fixed against the current folder now: the program may be started in another one.
std::string absolutePath(const std::string& path) {
    if (path.starts_with('/'))
        return path;
    char* folder = ::getcwd(nullptr, 0);
    if (!folder)
        return path;
    std::string absolute = std::string(folder) + "/" + path;
    std::free(folder);
    return absolute;
}

// With /usr/bin::/bin the folders tried are /usr/bin, the current one and /bin. A PATH that is set
// but empty tries the current folder alone.
std::string findOnPath(const std::string& name) {
    const char* variable = std::getenv("PATH");
    const std::string_view path = variable ? variable : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        // An empty entry stands for the current folder, as for the shell.
        const std::string folder(end == start ? std::string_view(".") : path.substr(start, end - start));
        const std::string candidate = folder + "/" + name;
        if (isExecutableFile(candidate))
            return absolutePath(candidate);
        if (end == path.size())
            return {};
        start = end + 1;
    }
}

// mailto:x has a scheme, C:/x does not. g_uri_parse_scheme gives null when there is none, which
// g_free accepts.
bool hasScheme(const std::string& program) {
    gchar* scheme = g_uri_parse_scheme(program.c_str());
    // One letter before the colon is a drive, not a scheme.
    const bool found = scheme && std::strlen(scheme) > 1;
    g_free(scheme);
    return found;
}

Error unusable(const std::string& program, const std::string& problem) {
    return Error{"'" + program + "' " + problem};
}

} // namespace

Result<LaunchTarget> findLaunchTarget(const std::string& program) {
    if (program.empty())
        return Error{"the line names no program"};
    if (program.find('/') == std::string::npos) {
        const std::string found = findOnPath(program);
        // A name not found on PATH falls through, so notes.txt in the current folder still opens
        // as a document.
        if (!found.empty())
            return LaunchTarget{LaunchTarget::Kind::Executable, found};
    }
    struct stat info {};
    if (::stat(program.c_str(), &info) != 0) {
        // Kept for the message before hasScheme can change errno.
        const int error = errno;
        if (hasScheme(program))
            return LaunchTarget{LaunchTarget::Kind::Address, program};
        return unusable(program, std::string("cannot be found: ") + std::strerror(error));
    }
    const std::string location = absolutePath(program);
    if (S_ISDIR(info.st_mode))
        return LaunchTarget{LaunchTarget::Kind::Document, location};
    if (!S_ISREG(info.st_mode))
        return unusable(program, "is neither a file nor a folder");
    // Tested before the execute bit: a desktop entry may carry it, yet execve could not run its
    // text.
    if (program.ends_with(".desktop"))
        return LaunchTarget{LaunchTarget::Kind::DesktopEntry, location};
    if (::access(program.c_str(), X_OK) == 0)
        return LaunchTarget{LaunchTarget::Kind::Executable, location};
    return LaunchTarget{LaunchTarget::Kind::Document, location};
}

} // namespace swivelton
