#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace swivelton {

// The fields of /proc/<pid>/stat that the process back-end needs.
struct ProcStat {
    // The kernel's command name: at most 15 bytes of the executed file's name (the script's for "#!" programs).
    std::string comm;
    // 'R', 'S', 'D', 'T' (stopped), 'Z' (zombie), ...
    char state = '?';
    // Clock ticks after boot.
    std::uint64_t startTime = 0;
};

// procDirFd: an open /proc/<pid> directory.
std::optional<ProcStat> ReadProcStat(int procDirFd);
std::optional<ProcStat> ReadProcStatOf(std::uint32_t pid);

} // namespace swivelton
