#include "platform/linux/proc_stat.h"

#include <charconv>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace swivelton {

namespace {

std::optional<ProcStat> parse(std::string_view text) {
    // The command name is in parentheses and may itself contain blanks and parentheses.
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open || close + 2 >= text.size())
        return std::nullopt;
    ProcStat stat;
    stat.comm = text.substr(open + 1, close - open - 1);
    stat.state = text[close + 2];
    // The start time is field 22; the state is field 3.
    std::size_t pos = close + 2;
    for (int field = 3; field < 22; ++field) {
        pos = text.find(' ', pos);
        if (pos == std::string_view::npos)
            return std::nullopt;
        ++pos;
    }
    const auto [end, error] = std::from_chars(text.data() + pos, text.data() + text.size(), stat.startTime);
    if (error != std::errc())
        return std::nullopt;
    return stat;
}

} // namespace

std::optional<ProcStat> ReadProcStat(int procDirFd) {
    const int fd = ::openat(procDirFd, "stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char buffer[1024];
    const ssize_t length = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (length <= 0)
        return std::nullopt;
    return parse(std::string_view(buffer, static_cast<std::size_t>(length)));
}

std::optional<ProcStat> ReadProcStatOf(std::uint32_t pid) {
    const std::string path = "/proc/" + std::to_string(pid);
    const int dirFd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return std::nullopt;
    std::optional<ProcStat> stat = ReadProcStat(dirFd);
    ::close(dirFd);
    return stat;
}

} // namespace swivelton
