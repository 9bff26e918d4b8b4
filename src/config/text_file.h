#pragma once

#include <string>
#include <string_view>

namespace swivelton {

struct FileContent {
    enum class Status { Read, Missing, Unreadable };
    Status status = Status::Missing;
    std::string text;
    std::string error; // why it is missing or unreadable
};

// Whether path names a regular file or a link to one; folders, FIFOs and devices are never "found".
bool IsRegularFile(const std::string& path);

// Reads a regular file whole. Never blocks on a FIFO or device: anything but a regular file is Unreadable.
FileContent ReadTextFile(const std::string& path);

// Replaces the file's content all at once: the new text goes to a temporary file in the same folder, is flushed
// to disk and renamed over the old file, so a reader sees either the old or the new file, never a mix. A link is
// followed and its target replaced. An existing file keeps its permissions. On failure the old file is untouched.
bool WriteFileAtomically(const std::string& path, std::string_view text, std::string& error);

} // namespace swivelton
