#pragma once

#include "config/file_system.h"

namespace swivelton {

// Reads a regular file whole without blocking; nothing when it does not exist.
Result<std::optional<std::string>> readTextFileAt(const std::string& path);

// Writes a temporary file in the same folder, flushes it to disk and renames it over the old file. Temporary files
// that a killed save left behind are removed. The file keeps the old one's permissions before any of the text is
// written; a link is followed and stays.
Result<> writeFileAtomicallyAt(const std::string& path, std::string_view text);

// A file only its user can have written: a regular file of the user's, not a link, that group and others may neither
// read nor write. Anything else there is neither opened nor read, and why it cannot be trusted is given instead.
struct PrivateFile {
    // Nothing when there is no file.
    std::optional<std::string> text;
    // Empty when the file can be trusted.
    std::string untrusted;
};
Result<PrivateFile> readPrivateFileAt(const std::string& path);

// As writeFileAtomicallyAt, readable and writable by the user only; a link at path is replaced, never written through.
Result<> writePrivateFileAt(const std::string& path, std::string_view text);

std::optional<FileStamp> stampOfFile(const std::string& path);

// The file system of the running system.
class PosixFileSystem : public FileSystem {
public:
    Result<std::optional<std::string>> readTextFile(const std::string& path) const override {
        return readTextFileAt(path);
    }
    Result<> writeFileAtomically(const std::string& path, std::string_view text) override {
        return writeFileAtomicallyAt(path, text);
    }
    std::optional<FileStamp> stampOf(const std::string& path) const override { return stampOfFile(path); }
};

} // namespace swivelton
