#pragma once

#include "config/check_list.h"
#include "config/toggle_config.h"
#include "process/engine_host.h"
#include "process/launcher.h"
#include "process/process_snapshot.h"
#include "process/screen_saver.h"
#include "process/state_record.h"

#include <string>
#include <string_view>
#include <vector>

namespace swivelton {

// What one Run-list line asks for.
struct ProgramLine {
    LaunchRequest launch;
    // A process pattern: while a running process matches it, the program is not started.
    std::string skipPattern;
};

// Options are read from the end of the line, so of two alike (or of {min} and {max}) the one nearer the head
// wins. Tags count only as written: {Min} is no {min}; unknown tags, {rem} among them, change nothing.
ProgramLine readProgramLine(std::string_view line);

// Turns Run-list lines into started programs.
class ProgramRunner {
public:
    ProgramRunner(ProcessBackend& backend, ProcessSnapshot& snapshot, Launcher& launcher, ScreenSaver& screenSaver,
                  EngineHost& host, const ToggleConfig& config);

    // A line in entry form. True when it was started (or was the screen-saver keyword), false when skipped
    // because its {nop} process runs. A program that cannot be started still counts as started;
    // the host hears why.
    bool launchProgramLine(const std::string& line);

    // Whether a row of a fresh snapshot matches the process pattern.
    bool isProcessRunning(const std::string& pattern);

    // What a walk did with the programs Off closed.
    struct StartAgainOutcome {
        // Started, found running as they ran, or failed to start: the record lets them go.
        std::vector<ProgramStart> settled;
        // Processes Off asked to close that have ended.
        std::vector<ProcessRef> ended;
    };

    // Every line of the list, checked ones started, then each program the record says Off closed that is not
    // running as it ran, with the status window showing the way. A program whose only run is a process Off asked
    // to close and that has not ended yet is skipped and stays recorded: it would be lost once that process ends.
    // A stopped walk leaves the rest too. The caller brings the configuration up to date first (message delay).
    StartAgainOutcome runCheckedPrograms(const CheckList& list, const StateRecord& closed = {});

    bool enableScreenSaver();

private:
    StartAgainOutcome startClosedAgain(const StateRecord& closed);
    enum class Run { None, AsBefore, Closing };
    // The program is settled unless only a process Off asked to close still runs it.
    bool startAgain(const ProgramStart& program, const std::vector<ProcessRef>& closing);
    Run runOf(const ProgramStart& program, const std::vector<ProcessRef>& closing);

    ProcessBackend& m_backend;
    ProcessSnapshot& m_snapshot;
    Launcher& m_launcher;
    ScreenSaver& m_screenSaver;
    EngineHost& m_host;
    const ToggleConfig& m_config;
};

} // namespace swivelton
