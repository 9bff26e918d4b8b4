#pragma once

#include <string>
#include <string_view>

namespace swivelton::uninstall {

struct StoreContent {
    enum class Status { Read, Missing, Unreadable };
    Status status = Status::Missing;
    std::string text;
};

// Reads a regular file whole; anything else (a folder, a FIFO) is Unreadable, so reading never blocks.
StoreContent ReadStoreFile(const std::string& path);

// Replaces the file all at once: temporary file in the same folder, flushed to disk, renamed over the old one. A
// link is followed and its target replaced; the file keeps its permissions. On failure the old file is untouched.
bool ReplaceFileAtomically(const std::string& path, std::string_view text);

} // namespace swivelton::uninstall
