#include "platform/linux/state_record_files.h"

#include "platform/linux/posix_file_system.h"
#include "platform/linux/store_folders.h"
#include "platform/linux/store_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace swivelton {

namespace {

constexpr unsigned OwnerOnly = 0600;

} // namespace

StateRecordFiles::StateRecordFiles(std::string folder) : m_folder(std::move(folder)) {}

std::string StateRecordFiles::fileOf(const std::string& key) const {
    return m_folder + "/" + key + ".record";
}

Result<StateRecord> StateRecordFiles::load(const std::string& key) {
    const std::string path = fileOf(key);
    const Result<std::optional<std::string>> content = readTextFileAt(path);
    if (!content.ok())
        return Error{"cannot read " + path + ": " + content.error()};
    if (!content.value())
        return StateRecord{};
    Result<StateRecord> record = StateRecord::parse(*content.value());
    if (record.ok())
        return record;
    // Kept aside, so that nothing is started from it and the next Off starts a new one instead of failing again.
    const std::string aside = asideName(path, "broken");
    const bool keptAside = std::rename(path.c_str(), aside.c_str()) == 0;
    return Error{path + " is damaged (" + record.error() + "); " +
                 (keptAside ? "kept as " + aside : "cannot rename it: " + std::string(std::strerror(errno)))};
}

Result<> StateRecordFiles::change(const std::string& key, const std::function<void(StateRecord&)>& edit) {
    const std::string path = fileOf(key);
    if (Result<> made = makeFolders(m_folder); !made.ok())
        return Error{"cannot write " + path + ": " + made.error()};
    Result<std::unique_ptr<StoreLock>> lock = StoreLock::take(path + ".lock");
    if (!lock.ok())
        return Error{lock.error()};
    // A damaged record has been set aside by the load and the error says so; the next change starts a new one.
    Result<StateRecord> loaded = load(key);
    if (!loaded.ok())
        return Error{loaded.error()};
    StateRecord& record = loaded.value();
    edit(record);
    if (record.empty()) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            return Error{"cannot remove " + path + ": " + std::strerror(errno)};
        return {};
    }
    if (Result<> written = writeFileAtomicallyAt(path, record.text(), OwnerOnly); !written.ok())
        return Error{"cannot write " + path + ": " + written.error()};
    return {};
}

} // namespace swivelton
