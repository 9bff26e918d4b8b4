#pragma once

#include "config/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace swivelton {

// Whether path names a regular file or a link to one; folders, FIFOs and devices are never "found".
bool IsRegularFile(const std::string& path);

// Reads a regular file whole; nothing when it does not exist. Never blocks on a FIFO or device: anything but a
// regular file is an error.
Result<std::optional<std::string>> ReadTextFile(const std::string& path);

// Replaces the file's content all at once: the new text goes to a temporary file in the same folder, is flushed
// to disk and renamed over the old file, so a reader sees either the old or the new file, never a mix. A link is
// followed and its target replaced. An existing file keeps its permissions. On failure the old file is untouched.
Result<> WriteFileAtomically(const std::string& path, std::string_view text);

// Which version of a file is on disk: any write, replacement or change of mode gives another stamp.
struct FileStamp {
    unsigned long long device = 0, inode = 0, size = 0;
    long long modified = 0, changed = 0;
    bool operator==(const FileStamp&) const = default;
};

// Nothing when the file cannot be looked at. A link is followed.
std::optional<FileStamp> StampOf(const std::string& path);

} // namespace swivelton
