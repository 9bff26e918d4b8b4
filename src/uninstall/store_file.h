#pragma once

#include "uninstall/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace swivelton::uninstall {

// Reads a regular file whole; nothing when there is no such file. Anything else (a folder, a FIFO) is an error, so
// reading never blocks.
Result<std::optional<std::string>> ReadStoreFile(const std::string& path);

// Replaces the file all at once: temporary file in the same folder, flushed to disk, renamed over the old one. A
// link is followed and its target replaced; the file keeps its permissions. On failure the old file is untouched.
Result<> ReplaceFileAtomically(const std::string& path, std::string_view text);

} // namespace swivelton::uninstall
