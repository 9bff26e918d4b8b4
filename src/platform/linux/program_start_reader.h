#pragma once

#include "config/result.h"
#include "process/program_start.h"

#include <cstdint>
#include <optional>

namespace swivelton {

// How the process with this pid and start time was started, from /proc: its executable, its whole argument vector,
// its working folder, and a Flatpak application's id. Nothing when the process has ended (a zombie too) or its pid
// names another process now; an error, saying what, when it runs but some of it cannot be read (a process of
// another user, a working folder too long for the kernel to render).
Result<std::optional<ProgramStart>> readProgramStart(std::uint32_t pid, std::uint64_t startTime);

} // namespace swivelton
