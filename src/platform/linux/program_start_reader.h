#pragma once

#include "process/program_start.h"

#include <cstdint>
#include <optional>

namespace swivelton {

// How the process with this pid and start time was started, from /proc: its executable, its whole argument vector,
// its working folder, and a Flatpak application's id. Nothing when the process has ended, its pid names another
// process now, or any of it cannot be read (a process of another user, a zombie).
std::optional<ProgramStart> readProgramStart(std::uint32_t pid, std::uint64_t startTime);

} // namespace swivelton
