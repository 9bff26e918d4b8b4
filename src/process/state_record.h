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
    // The processes Off asked to close for those programs, while they may still be closing: such a process is no
    // sign that its program runs as it ran. Pid and start time of each; no image.
    std::vector<ProcessRef> closingProcesses;
    // Pid and start time of each; no image.
    std::vector<ProcessRef> pausedProcesses;

    bool empty() const { return closedPrograms.empty() && pausedProcesses.empty(); }
    // Adds the programs that are not recorded yet with the same arguments, and the processes about to be asked to
    // close for them; how many programs were new.
    std::size_t addClosedPrograms(const std::vector<ProgramStart>& programs,
                                  const std::vector<ProcessRef>& closing = {});
    // Removes those programs, once each, and the processes that have ended; with the last program go the rest.
    void forgetClosedPrograms(const std::vector<ProgramStart>& programs, const std::vector<ProcessRef>& ended = {});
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
    // closing: the processes about to be asked to close for the programs.
    virtual Result<> addClosedPrograms(const std::vector<ProgramStart>& programs,
                                       const std::vector<ProcessRef>& closing) = 0;
    virtual Result<> addPausedProcesses(const std::vector<ProcessRef>& processes) = 0;

protected:
    ~WalkRecordLog() = default;
};

} // namespace swivelton
