#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace swivelton {

// The fields of /proc/<pid>/stat that the process back-end needs.
struct ProcStat {
    // The kernel's command name: at most 15 bytes of the executed file's name (the script's for "#!" programs).
    std::string comm;
    // 'R', 'S', 'D', 'T' (stopped), 'Z' (zombie), ...
    char state = '?';
    std::uint64_t parentPid = 0;
    // The kernel's PF_* flags of the task.
    std::uint64_t flags = 0;
    // Clock ticks after boot.
    std::uint64_t startTime = 0;
    // Where the running program's code and stack lie. Every exec lays out a new address space (randomised, and
    // shifted by the program's name and arguments), so these change with it; 0 or 1 where we may not see them.
    std::uint64_t startCode = 0;
    std::uint64_t endCode = 0;
    std::uint64_t startStack = 0;
};

// The text of a stat file.
std::optional<ProcStat> parseProcStat(std::string_view text);

// A value for the program a process runs, from its command name and where its code starts: an exec changes it,
// even to the same program. Never 0.
std::uint64_t programImage(std::string_view comm, std::uint64_t startCode);

// procDirFd: an open /proc/<pid> directory.
std::optional<ProcStat> readProcStat(int procDirFd);
std::optional<ProcStat> readProcStatOf(std::uint32_t pid);

} // namespace swivelton
