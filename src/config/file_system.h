#pragma once

#include "config/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace swivelton {

// Which version of a file is on disk: any write, replacement or change of mode gives another stamp.
struct FileStamp {
    unsigned long long device = 0, inode = 0, size = 0;
    long long modified = 0, changed = 0;
    bool operator==(const FileStamp&) const = default;
};

// The files of the system, as the configuration reads and writes them.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Reads a regular file whole; nothing when it does not exist. Never blocks on a FIFO or device: anything but a
    // regular file is an error.
    virtual Result<std::optional<std::string>> readTextFile(const std::string& path) const = 0;

    // Replaces the file's content all at once: a reader sees either the old or the new file, never a mix, also after
    // a crash. A link is followed and its target replaced. An existing file keeps its permissions, and one without
    // any write permission is not replaced. On failure the old file is untouched.
    virtual Result<> writeFileAtomically(const std::string& path, std::string_view text) = 0;

    // Nothing when the file cannot be looked at. A link is followed.
    virtual std::optional<FileStamp> stampOf(const std::string& path) const = 0;
};

} // namespace swivelton
