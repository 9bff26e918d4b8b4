/*
 * Makes and vets the folders that hold private files, and finds free names for files to be kept
 * aside. makePrivateFolder runs both halves in order: makeFolders creates what is missing and
 * follows links on the way, then privateFolderExists opens the last folder without following a
 * link and checks its owner and mode. Failures come back as errors that name the folder.
 */
#include "platform/linux/store_folders.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace swivelton {

Result<> makeFolders(const std::string& folder) {
    std::filesystem::path current;
    for (const auto& part : std::filesystem::path(folder)) {
        current /= part;
        std::error_code ec;
        if (std::filesystem::is_directory(current, ec))
            continue;
        // EEXIST is no failure here: another process may create the folder between the check and
        // this call. If something other than a folder has the name, the check after the loop
        // reports it.
        if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST)
            return Error{"cannot create " + current.string() + ": " + std::strerror(errno)};
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return Error{folder + " is not a folder"};
    return {};
}

Result<bool> privateFolderExists(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, since the lstat below may overwrite errno; that lstat only picks a
        // clearer message.
        const int error = errno;
        struct stat info {};
        if (error == ENOENT)
            return false;
        if (::lstat(folder.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
            return Error{folder + " is a link, not a folder of its own"};
        if (error == ENOTDIR)
            return Error{folder + " is not a folder"};
        return Error{"cannot open " + folder + ": " + std::strerror(error)};
    }
    // Owner and mode are read and changed through the open descriptor, so both concern the same
    // folder even if the path is renamed meanwhile. Mode 0775 & 022 gives 020, so it becomes 0700;
    // 0755 gives 0 and stays.
    struct stat info {};
    Result<bool> usable = true;
    if (::fstat(fd, &info) != 0)
        usable = Error{"cannot read " + folder + ": " + std::strerror(errno)};
    else if (info.st_uid != ::geteuid())
        usable = Error{folder + " belongs to another user"};
    else if ((info.st_mode & 022) != 0 && ::fchmod(fd, 0700) != 0)
        usable = Error{folder + " may be changed by others and cannot be made private: " + std::strerror(errno)};
    ::close(fd);
    return usable;
}

Result<> makePrivateFolder(const std::string& folder) {
    if (Result<> made = makeFolders(folder); !made.ok())
        return made;
    const Result<bool> exists = privateFolderExists(folder);
    if (!exists.ok())
        return Error{exists.error()};
    if (!exists.value())
        return Error{folder + " is not a folder"};
    return {};
}

std::string asideName(const std::string& path, const std::string& tag) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + "." + tag + "-" + stamp;
    std::string name = base;
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as taken too.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(name, ec)); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

} // namespace swivelton
