#include "platform/linux/proc_stat.h"

#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace swivelton {

namespace {

constexpr int StateField = 3;
constexpr int ParentField = 4;
constexpr int FlagsField = 9;
constexpr int StartTimeField = 22;
constexpr int StartCodeField = 26;
constexpr int EndCodeField = 27;
constexpr int StartStackField = 28;

} // namespace

// One pass over the fields: the walk reads every known process's line every time.
std::optional<ProcStat> parseProcStat(std::string_view text) {
    // The command name is in parentheses and may itself contain blanks and parentheses.
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const auto* open = static_cast<const char*>(std::memchr(begin, '(', text.size()));
    const auto* close = static_cast<const char*>(::memrchr(begin, ')', text.size()));
    if (!open || !close || close < open || end - close < 3)
        return std::nullopt;
    ProcStat stat;
    stat.comm.assign(open + 1, close);
    stat.state = close[2];
    // The fields we want are unsigned decimal numbers; each ends at a blank or at the end of the line.
    std::uint64_t* const targets[] = {&stat.parentPid, &stat.flags,   &stat.startTime,
                                      &stat.startCode, &stat.endCode, &stat.startStack};
    const int fields[] = {ParentField, FlagsField, StartTimeField, StartCodeField, EndCodeField, StartStackField};
    int field = StateField;
    const char* at = close + 2;
    for (std::size_t wanted = 0; wanted < std::size(fields); ++wanted) {
        for (; field < fields[wanted] && at < end; ++at) {
            if (*at == ' ')
                ++field;
        }
        std::uint64_t value = 0;
        const char* const digits = at;
        for (; at < end && *at >= '0' && *at <= '9'; ++at)
            value = value * 10 + static_cast<std::uint64_t>(*at - '0');
        const bool ended = at == end || *at == ' ' || *at == '\n';
        // Older kernels may end the line before the addresses; the start time is what must be there.
        if (field != fields[wanted] || at == digits || !ended)
            return fields[wanted] <= StartTimeField ? std::nullopt : std::optional<ProcStat>(stat);
        *targets[wanted] = value;
    }
    return stat;
}

std::optional<ProcStat> readProcStat(int procDirFd) {
    const int fd = ::openat(procDirFd, "stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char buffer[1024];
    const ssize_t length = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (length <= 0)
        return std::nullopt;
    return parseProcStat(std::string_view(buffer, static_cast<std::size_t>(length)));
}

std::uint64_t programImage(std::string_view comm, std::uint64_t startCode) {
    // FNV-1a over the name's bytes, then over the address's.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    const auto mix = [&hash](unsigned char byte) { hash = (hash ^ byte) * 0x100000001b3ULL; };
    for (const char c : comm)
        mix(static_cast<unsigned char>(c));
    for (int shift = 0; shift < 64; shift += 8)
        mix(static_cast<unsigned char>(startCode >> shift));
    // 0 stands for an image not known.
    return hash == 0 ? 1 : hash;
}

std::optional<ProcStat> readProcStatOf(std::uint32_t pid) {
    const std::string path = "/proc/" + std::to_string(pid);
    const int dirFd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return std::nullopt;
    std::optional<ProcStat> stat = readProcStat(dirFd);
    ::close(dirFd);
    return stat;
}

} // namespace swivelton
