#pragma once

#include "config/result.h"
#include "process/process_backend.h"
#include "process/program_start.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace swivelton {

// What the program keeps between runs for one configuration: the programs Off closed that the next On starts again,
// and the processes Off paused that On lets go on.
struct StateRecord {
    // The configuration's canonical path, for whoever looks at the file.
    std::string configuration;
    std::vector<ProgramStart> closedPrograms;
    // Pid and start time of each; no image.
    std::vector<ProcessRef> pausedProcesses;

    bool empty() const { return closedPrograms.empty() && pausedProcesses.empty(); }
    // Adds the programs that are not recorded yet with the same arguments; how many were new.
    std::size_t addClosedPrograms(const std::vector<ProgramStart>& programs);
    // Removes those programs, once each.
    void forgetClosedPrograms(const std::vector<ProgramStart>& programs);
    // Adds the processes that are not recorded yet.
    void addPausedProcesses(const std::vector<ProcessRef>& processes);

    // A text file of lines: any byte of a path or an argument survives the round trip.
    std::string text() const;
    // An error when the text is not such a record, saying where.
    static Result<StateRecord> parse(std::string_view text);
};

// The records of all configurations, each under the key of its configuration.
class StateRecords {
public:
    virtual ~StateRecords() = default;
    // The record, empty when there is none. A damaged one is set aside and the error says where it went.
    virtual Result<StateRecord> load(const std::string& key) = 0;
    // Under the record's lock: loads it, edits it and writes it back at once; an empty record leaves no file.
    virtual Result<> change(const std::string& key, const std::function<void(StateRecord&)>& edit) = 0;
};

// Where Off writes down, for the configuration it walks, the programs it is about to close and the processes it is
// about to pause.
class WalkRecordLog {
public:
    virtual Result<> addClosedPrograms(const std::vector<ProgramStart>& programs) = 0;
    virtual Result<> addPausedProcesses(const std::vector<ProcessRef>& processes) = 0;

protected:
    ~WalkRecordLog() = default;
};

} // namespace swivelton
