#include "platform/linux/proc_stat.h"

#include <charconv>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace swivelton {

namespace {

// The unsigned number that starts at pos; pos moves past it and the blank after it.
std::optional<std::uint64_t> numberAt(std::string_view text, std::size_t& pos) {
    if (pos >= text.size())
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data() + pos, text.data() + text.size(), value);
    if (error != std::errc())
        return std::nullopt;
    pos = static_cast<std::size_t>(end - text.data()) + 1;
    return value;
}

// Moves pos from the start of field to the start of field target.
bool skipTo(std::string_view text, std::size_t& pos, int field, int target) {
    for (; field < target; ++field) {
        pos = text.find(' ', pos);
        if (pos == std::string_view::npos)
            return false;
        ++pos;
    }
    return true;
}

} // namespace

std::optional<ProcStat> ParseProcStat(std::string_view text) {
    // The command name is in parentheses and may itself contain blanks and parentheses.
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open || close + 2 >= text.size())
        return std::nullopt;
    ProcStat stat;
    stat.comm = text.substr(open + 1, close - open - 1);
    // The state is field 3, the start time field 22, and the code and stack addresses fields 26 to 28.
    stat.state = text[close + 2];
    std::size_t pos = close + 2;
    if (!skipTo(text, pos, 3, 22))
        return std::nullopt;
    const std::optional<std::uint64_t> startTime = numberAt(text, pos);
    if (!startTime)
        return std::nullopt;
    stat.startTime = *startTime;
    // Older kernels may end the line earlier; the start time is what must be there.
    if (skipTo(text, pos, 23, 26)) {
        const std::optional<std::uint64_t> startCode = numberAt(text, pos);
        const std::optional<std::uint64_t> endCode = startCode ? numberAt(text, pos) : std::nullopt;
        const std::optional<std::uint64_t> startStack = endCode ? numberAt(text, pos) : std::nullopt;
        stat.startCode = startCode.value_or(0);
        stat.endCode = endCode.value_or(0);
        stat.startStack = startStack.value_or(0);
    }
    return stat;
}

std::optional<ProcStat> ReadProcStat(int procDirFd) {
    const int fd = ::openat(procDirFd, "stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char buffer[1024];
    const ssize_t length = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (length <= 0)
        return std::nullopt;
    return ParseProcStat(std::string_view(buffer, static_cast<std::size_t>(length)));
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
