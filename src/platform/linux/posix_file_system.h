#pragma once

#include "config/file_system.h"

namespace swivelton {

// Reads a regular file whole without blocking; nothing when it does not exist.
Result<std::optional<std::string>> readTextFileAt(const std::string& path);

// Writes a temporary file in the same folder, flushes it to disk and renames it over the old file. Temporary files
// that a killed save left behind are removed. The file keeps the old one's permissions, or takes mode when given,
// before any of the text is written.
Result<> writeFileAtomicallyAt(const std::string& path, std::string_view text,
                               std::optional<unsigned> mode = std::nullopt);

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
