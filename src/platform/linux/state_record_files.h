#pragma once

#include "process/state_record.h"

#include <string>

namespace swivelton {

// The records as files <key>.record in a folder of their own (under $XDG_STATE_HOME), readable by the owner only:
// arguments may hold secrets. Each change is made under an flock on <key>.record.lock and written atomically.
class StateRecordFiles : public StateRecords {
public:
    explicit StateRecordFiles(std::string folder);

    Result<StateRecord> load(const std::string& key) override;
    Result<> change(const std::string& key, const std::function<void(StateRecord&)>& edit) override;

    std::string fileOf(const std::string& key) const;

private:
    std::string m_folder;
};

} // namespace swivelton
