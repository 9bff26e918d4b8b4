#pragma once

#include "config/check_list.h"
#include "config/toggle_config.h"
#include "process/engine_host.h"
#include "process/process_backend.h"
#include "process/process_snapshot.h"
#include "process/screen_saver.h"
#include "process/state_record.h"

#include <set>
#include <string>
#include <vector>

namespace swivelton {

// How a walk shows the unchecked lines of its list: each with its own status line and pause, as the Terminate
// list does, or all of them counted in one line (BrowseKill, whose list holds every running program).
enum class UncheckedLines { EachShown, Counted };

enum class TerminationResult { Failed = 0, Closed = 1, Forced = 2, NotAccessible = 4, NothingMatched = 9 };

// Turns Terminate-list lines into ended processes: a close request to each matching process, a wait set by the
// line's mode, then forced termination where the mode allows it. It never signals a process the back-end calls
// untouchable, a line with a wildcard passes over the unsafe ones, and after the host reports a stop request it
// signals nothing more.
class Terminator {
public:
    // log: where a line that asks for its programs to be started again has them written down before they are
    // signalled, and a line that pauses its processes writes them down before pausing them. Without one, the first
    // end their processes like any other line and the second pause nothing: nothing could let them go on.
    Terminator(ProcessBackend& backend, ProcessSnapshot& snapshot, ScreenSaver& screenSaver, EngineHost& host,
               const ToggleConfig& config, WalkRecordLog* log = nullptr);

    // Failed, Closed, Forced or NotAccessible. A process that has ended before it could be opened, whose pid now
    // names another process, that runs another program now, or (with spareUnsafe) that is unsafe now, counts as
    // closed and is not signalled. name is what the host shows while waiting.
    TerminationResult terminateByPid(const ProcessRef& process, int waitMs, bool politeOnly,
                                     const std::string& name = {}, bool spareUnsafe = false);

    // Four passes, each over a fresh snapshot; Failed, Closed, Forced or NothingMatched. With restore, each pass
    // first writes down how to start again what it is about to end.
    TerminationResult terminateMatching(const std::string& pattern, bool harsh, bool polite, bool learn,
                                        bool restore = false);

    // Pauses each matching process with its descendants, over one snapshot: a paused process cannot end or start
    // another. Closed when any was paused (or found stopped), Failed when they could not be written down or a tree
    // could not be paused whole, else NothingMatched.
    TerminationResult pauseMatching(const std::string& pattern);

    // A line in entry form. Learning mode rewrites it to the mode that worked and marks the configuration
    // changed.
    void terminateProcessLine(std::string& line);

    // Every line of the list, checked ones terminated, with the status window showing the way; the host hears of
    // each checked line that matched no running process, and of each that failed as the user is told (or would be,
    // but for hidden errors). The caller brings the configuration up to date first
    // (message delay, hidden errors).
    void terminateCheckedProcesses(CheckList& list, UncheckedLines unchecked = UncheckedLines::EachShown);

private:
    // The same, with what the line matched.
    TerminationResult terminateLine(std::string& line);
    // Writes down the programs of the rows, once each and not those started by another of them; false when
    // that failed and the rows must be left running.
    bool recordForRestart(const std::vector<SnapshotRow>& rows);
    bool descendsFrom(std::uint32_t pid, const std::set<std::uint32_t>& ancestors);
    void leaveDescendantsToRecorded();
    // A new walk: pids of the last one may name other processes now.
    void forgetRecordedProcesses();
    // The line fails: the user is told unless errors are hidden, and the walk reports the line. Failed.
    TerminationResult failLine(const CoreError& error);

    ProcessBackend& m_backend;
    ProcessSnapshot& m_snapshot;
    ScreenSaver& m_screenSaver;
    EngineHost& m_host;
    const ToggleConfig& m_config;
    WalkRecordLog* m_log;
    // Of the walk: the processes written down, and those left to a written-down ancestor.
    std::set<std::uint32_t> m_recordedPids;
    std::set<std::uint32_t> m_childPids;
    // Whether the line being walked has failed through failLine().
    bool m_lineFailed = false;
};

} // namespace swivelton
