#pragma once

#include <string>

namespace swivelton::uninstall {

// The main program's file name.
inline constexpr char ProgramFileName[] = "swivelton";

// Deletes swivelton in folder (the helper's own folder) with up to five attempts; after each failed attempt the
// user is asked to close the running program. True unless the last attempt failed.
bool DeleteInstalledProgram(const std::string& folder);

// The same on swivelton in the current folder, so that an upgrade can put a new copy there.
bool DeleteProgramBeforeUpgrade();

} // namespace swivelton::uninstall
