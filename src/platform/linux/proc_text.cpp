#include "platform/linux/proc_text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace swivelton {

namespace {
constexpr std::string_view DeletedSuffix = " (deleted)";
constexpr std::size_t SmallFileSize = 8192;
} // namespace

namespace {

// The kernel's mark is only there when the file the link leads to has no name left.
void dropDeletedMark(int dirFd, const char* name, std::string& target) {
    struct stat file {};
    if (target.ends_with(DeletedSuffix) && ::fstatat(dirFd, name, &file, 0) == 0 && file.st_nlink == 0)
        target.resize(target.size() - DeletedSuffix.size());
}

// A hexadecimal or decimal field of a maps line; the rest of the line after it.
std::optional<std::uint64_t> mapsNumber(std::string_view& line, int base, char end) {
    std::uint64_t value = 0;
    const auto [at, error] = std::from_chars(line.data(), line.data() + line.size(), value, base);
    if (error != std::errc() || at == line.data() + line.size() || *at != end)
        return std::nullopt;
    line.remove_prefix(static_cast<std::size_t>(at - line.data()) + 1);
    return value;
}

// The path a maps line gives for a mapping of the file with this device and inode; "" for another file.
std::string_view mappedPath(std::string_view line, const struct stat& file) {
    // "start-end perms offset major:minor inode   path"
    for (int field = 0; field < 3; ++field) {
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos)
            return {};
        line.remove_prefix(blank + 1);
    }
    const std::optional<std::uint64_t> major = mapsNumber(line, 16, ':');
    const std::optional<std::uint64_t> minor = major ? mapsNumber(line, 16, ' ') : std::nullopt;
    const std::optional<std::uint64_t> inode = minor ? mapsNumber(line, 10, ' ') : std::nullopt;
    if (!inode || *inode != file.st_ino || ::makedev(*major, *minor) != file.st_dev)
        return {};
    const std::size_t path = line.find('/');
    return path == std::string_view::npos ? std::string_view() : line.substr(path);
}

// Paths longer than a page are shown in full only in the maps file, where the executable is mapped.
std::optional<std::string> executablePathFromMaps(int procDirFd) {
    struct stat file {};
    if (::fstatat(procDirFd, "exe", &file, 0) != 0)
        return std::nullopt;
    const int fd = ::openat(procDirFd, "maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string maps;
    char chunk[65536];
    for (ssize_t length; (length = ::read(fd, chunk, sizeof chunk)) > 0;)
        maps.append(chunk, static_cast<std::size_t>(length));
    ::close(fd);
    for (std::string_view rest = maps; !rest.empty();) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view path = mappedPath(rest.substr(0, end), file);
        if (!path.empty()) {
            std::string target(path);
            dropDeletedMark(procDirFd, "exe", target);
            return target;
        }
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> readLinkAt(int dirFd, const char* name) {
    // Most targets fit the first buffer; a longer one is read again into a larger one.
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = ::readlinkat(dirFd, name, target.data(), target.size());
        if (length <= 0)
            return std::nullopt;
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            break;
        }
        target.resize(target.size() * 2);
    }
    dropDeletedMark(dirFd, name, target);
    return target;
}

std::optional<std::string> readExecutablePath(int procDirFd) {
    std::optional<std::string> path = readLinkAt(procDirFd, "exe");
    if (!path && errno == ENAMETOOLONG)
        path = executablePathFromMaps(procDirFd);
    return path;
}

std::optional<std::string> readSmallFileAt(int dirFd, const char* name) {
    const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string content(SmallFileSize, '\0');
    const ssize_t length = ::read(fd, content.data(), content.size());
    ::close(fd);
    if (length < 0)
        return std::nullopt;
    content.resize(static_cast<std::size_t>(length));
    return content;
}

std::optional<std::string> readFileToEndAt(int dirFd, const char* name) {
    const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string content;
    char chunk[SmallFileSize];
    ssize_t length = 0;
    while ((length = ::read(fd, chunk, sizeof chunk)) > 0 || (length < 0 && errno == EINTR)) {
        if (length > 0)
            content.append(chunk, static_cast<std::size_t>(length));
    }
    ::close(fd);
    if (length < 0)
        return std::nullopt;
    return content;
}

std::vector<std::string_view> splitNulSeparated(std::string_view text, std::size_t maxParts) {
    std::vector<std::string_view> parts;
    while (!text.empty() && parts.size() < maxParts) {
        const std::size_t end = text.find('\0');
        parts.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return parts;
}

} // namespace swivelton
