#pragma once

#include "process/state_record.h"

#include <string>

namespace swivelton {

// The records as files <key>.record in a folder of their own (under $XDG_STATE_HOME), readable by the owner only:
// arguments may hold secrets. Each change is made under an flock on <key>.record.lock and written atomically; the
// lock file goes with the record. Only a folder and files no one else can change are trusted: a record that is a
// link, not a regular file, another user's or open to others is set aside like a damaged one.
class StateRecordFiles : public StateRecords {
public:
    explicit StateRecordFiles(std::string folder);

    Result<StateRecord> load(const std::string& key) override;
    Result<> change(const std::string& key, const std::function<void(StateRecord&)>& edit) override;

    std::string fileOf(const std::string& key) const;

private:
    // keptAside tells whether an error set the file aside, leaving no record.
    Result<StateRecord> read(const std::string& key, bool& keptAside);

    std::string m_folder;
};

} // namespace swivelton
