#include "platform/linux/proc_text.h"

#include <fcntl.h>
#include <unistd.h>

namespace swivelton {

namespace {
constexpr std::string_view DeletedSuffix = " (deleted)";
constexpr std::size_t SmallFileSize = 8192;
} // namespace

std::optional<std::string> readLinkAt(int dirFd, const char* name) {
    // The kernel renders these links within one page.
    char buffer[4096];
    const ssize_t length = ::readlinkat(dirFd, name, buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof buffer)
        return std::nullopt;
    std::string_view target(buffer, static_cast<std::size_t>(length));
    if (target.ends_with(DeletedSuffix))
        target.remove_suffix(DeletedSuffix.size());
    return std::string(target);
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
