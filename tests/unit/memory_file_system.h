#pragma once

#include "config/file_system.h"

#include <map>
#include <set>
#include <string>

namespace swivelton::testing {

// Files held in memory, for the core's tests: each write makes a new version with a stamp of its own.
class MemoryFileSystem : public FileSystem {
public:
    // Puts a file there as another program would.
    void write(const std::string& path, std::string text) { m_files[path] = File{std::move(text), ++m_versions}; }
    // The file's text; empty when there is none.
    std::string read(const std::string& path) const {
        const auto file = m_files.find(path);
        return file == m_files.end() ? std::string() : file->second.text;
    }
    // A path that is there but holds no regular file (a folder, a FIFO): it can be neither read nor replaced.
    void addOther(const std::string& path) { m_others.insert(path); }

    Result<std::optional<std::string>> readTextFile(const std::string& path) const override {
        if (m_others.contains(path))
            return Error{"not a regular file"};
        const auto file = m_files.find(path);
        if (file == m_files.end())
            return std::optional<std::string>();
        return std::optional<std::string>(file->second.text);
    }
    Result<> writeFileAtomically(const std::string& path, std::string_view text) override {
        if (m_others.contains(path))
            return Error{"not a regular file"};
        write(path, std::string(text));
        return {};
    }
    std::optional<FileStamp> stampOf(const std::string& path) const override {
        const auto file = m_files.find(path);
        if (file == m_files.end())
            return std::nullopt;
        return FileStamp{0, 0, file->second.text.size(), file->second.version, file->second.version};
    }

private:
    struct File {
        std::string text;
        long long version = 0;
    };
    std::map<std::string, File> m_files;
    std::set<std::string> m_others;
    long long m_versions = 0;
};

} // namespace swivelton::testing
