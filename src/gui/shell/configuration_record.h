#pragma once

#include "process/state_record.h"

#include <functional>
#include <string>
#include <vector>

namespace swivelton {

class ConfigDocument;

// The record the program keeps between runs for the configuration file the instance works on: tied to the file's
// canonical path, so that a changed file keeps its record and two files never share one.
class ConfigurationRecord : public WalkRecordLog {
public:
    ConfigurationRecord(StateRecords& records, const ConfigDocument& document);

    Result<> addClosedPrograms(const std::vector<ProgramStart>& programs,
                               const std::vector<ProcessRef>& closing) override;
    // The record as it stands: what Off closed and On has not started again yet, and what Off paused. An error
    // when the record is damaged (it has been set aside, so nothing is started from it).
    Result<StateRecord> load();
    // Lets go of the programs On has dealt with and of the processes Off asked to close that have ended.
    Result<> forgetClosedPrograms(const std::vector<ProgramStart>& programs, const std::vector<ProcessRef>& ended);

    Result<> addPausedProcesses(const std::vector<ProcessRef>& processes) override;
    // Under the record's lock: hands the paused processes to resume, then clears them from the record.
    Result<> resumePausedProcesses(const std::function<void(const std::vector<ProcessRef>&)>& resume);

private:
    // Empty while the configuration has no file.
    std::string canonicalFile() const;
    // Adds to the record under the file's key, naming the file in it; an error while the configuration has no file.
    Result<> addTo(const std::function<void(StateRecord&)>& add);

    StateRecords& m_records;
    const ConfigDocument& m_document;
};

} // namespace swivelton
