#pragma once

#include "config/result.h"

#include <string>

namespace swivelton::uninstall {

// Deletes swivelton in folder (the helper's own folder) with up to five attempts; after each failed attempt the
// user is asked to close the running program. An error when the last attempt failed, even if the file is gone since.
Result<> deleteInstalledProgram(const std::string& folder);

// The same on swivelton in the current folder, so that an upgrade can put a new copy there.
Result<> deleteProgramBeforeUpgrade();

} // namespace swivelton::uninstall
