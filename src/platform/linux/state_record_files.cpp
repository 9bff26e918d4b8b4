#include "platform/linux/state_record_files.h"

#include "platform/linux/posix_file_system.h"
#include "platform/linux/store_folders.h"
#include "platform/linux/store_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace swivelton {

namespace {

// Kept aside, so that nothing is started from it and the next change starts a new record instead of failing again.
Error setAside(const std::string& path, const std::string& tag, const std::string& why, bool& keptAside) {
    const std::string aside = asideName(path, tag);
    keptAside = std::rename(path.c_str(), aside.c_str()) == 0;
    return Error{path + " " + why + "; " +
                 (keptAside ? "kept as " + aside : "cannot rename it: " + std::string(std::strerror(errno)))};
}

} // namespace

StateRecordFiles::StateRecordFiles(std::string folder) : m_folder(std::move(folder)) {}

std::string StateRecordFiles::fileOf(const std::string& key) const {
    return m_folder + "/" + key + ".record";
}

Result<StateRecord> StateRecordFiles::load(const std::string& key) {
    bool keptAside = false;
    return read(key, keptAside);
}

Result<StateRecord> StateRecordFiles::read(const std::string& key, bool& keptAside) {
    const std::string path = fileOf(key);
    // Another user who may write to the folder could plant a record that On would start.
    const Result<bool> folder = privateFolderExists(m_folder);
    if (!folder.ok())
        return Error{"cannot read " + path + ": " + folder.error()};
    if (!folder.value())
        return StateRecord{};
    const Result<PrivateFile> file = readPrivateFileAt(path);
    if (!file.ok())
        return Error{"cannot read " + path + ": " + file.error()};
    if (!file.value().untrusted.empty())
        return setAside(path, "untrusted", "is not a record of yours: " + file.value().untrusted, keptAside);
    if (!file.value().text)
        return StateRecord{};
    Result<StateRecord> record = StateRecord::parse(*file.value().text);
    if (record.ok())
        return record;
    return setAside(path, "broken", "is damaged (" + record.error() + ")", keptAside);
}

Result<> StateRecordFiles::change(const std::string& key, const std::function<void(StateRecord&)>& edit) {
    const std::string path = fileOf(key);
    if (Result<> made = makePrivateFolder(m_folder); !made.ok())
        return Error{"cannot write " + path + ": " + made.error()};
    Result<std::unique_ptr<StoreLock>> lock = StoreLock::take(path + ".lock");
    if (!lock.ok())
        return Error{lock.error()};
    bool keptAside = false;
    Result<StateRecord> loaded = read(key, keptAside);
    if (!loaded.ok()) {
        if (!keptAside)
            return Error{loaded.error()};
        // What was set aside holds nothing to keep: the change goes on with a new record, and the user learns why.
        std::cerr << "swivelton: " << loaded.error() << '\n';
        loaded = StateRecord{};
    }
    StateRecord& record = loaded.value();
    edit(record);
    if (record.empty()) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            return Error{"cannot remove " + path + ": " + std::strerror(errno)};
        // Still held, so that whoever waits on it sees it gone and takes a new one; one left behind does no harm.
        (void)lock.value()->removeFile();
        return {};
    }
    if (Result<> written = writePrivateFileAt(path, record.text()); !written.ok())
        return Error{"cannot write " + path + ": " + written.error()};
    return {};
}

} // namespace swivelton
