#pragma once

#include "config/result.h"

#include <string>

namespace swivelton {

// Creates the folder and its missing parents, each readable by the owner only (as the base directory rules ask).
Result<> makeFolders(const std::string& folder);

// Whether the folder is there, as one only the user can change: a real folder (not a link) of the user's that group
// and others may not write to. The user's own folder that others may write to is made 0700; anything else is an
// error that names it.
Result<bool> privateFolderExists(const std::string& folder);

// makeFolders, then the same checks.
Result<> makePrivateFolder(const std::string& folder);

// A name beside path that nothing uses yet, for keeping a file aside: path.tag-YYYYMMDD-HHMMSS (local time), with
// "-2", "-3", ... added when that is taken.
std::string asideName(const std::string& path, const std::string& tag);

} // namespace swivelton
