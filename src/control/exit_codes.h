#pragma once

namespace swivelton {

// The exit codes of the control commands, of the front and of the walks the GUI module runs; scripts rely on them.
namespace ControlExit {
// Done; without --wait: the walk was accepted and has started.
inline constexpr int Done = 0;
// The walk was stopped, had nothing to walk, a Run line could not start or a Terminate line failed.
inline constexpr int WalkFailed = 1;
// A usage error, or a configuration that is not found.
inline constexpr int Usage = 2;
inline constexpr int NoInstance = 3;
} // namespace ControlExit

inline int walkExitCode(bool completed, bool anyFailedPrograms) {
    return completed && !anyFailedPrograms ? ControlExit::Done : ControlExit::WalkFailed;
}

} // namespace swivelton
