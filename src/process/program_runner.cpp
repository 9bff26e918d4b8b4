/*
 * Carries out run-list lines and starts programs again that were closed earlier, telling the host
 * of progress and failed launches. A checked line is split into its options and program, tested
 * against the running processes if it has a skip pattern, then handed to the screen saver or the
 * launcher. Once the list has been walked, the closed programs are compared with one snapshot of
 * what runs, and the outcome names those settled and the closing processes that have ended. Both
 * halves share the snapshot, whose rows each refresh may replace, and both check for a stop
 * request before each item.
 */
#include "process/program_runner.h"

#include "config/entry_line.h"
#include "config/entry_options.h"
#include "process/wildcard.h"

#include <algorithm>

namespace swivelton {

namespace {

constexpr int StatusWidth = 76;

} // namespace

// Options are taken off the text one by one until none is left, and the trimmed remainder is the
// program. A repeated option overwrites the earlier one, and minimized and maximized share one
// field, so the one taken last wins. Options with other tags are removed and have no effect here.
ProgramLine readProgramLine(std::string_view line) {
    ProgramLine read;
    std::string rest(line);
    while (const std::optional<EntryOption> option = popOption(rest)) {
        if (option->tag == OptionTag::Minimized)
            read.launch.show = WindowShow::Minimized;
        else if (option->tag == OptionTag::Maximized)
            read.launch.show = WindowShow::Maximized;
        else if (option->tag == OptionTag::Arguments)
            read.launch.arguments = option->argument;
        else if (option->tag == OptionTag::Directory)
            read.launch.directory = option->argument;
        else if (option->tag == OptionTag::NotIfRunning)
            read.skipPattern = option->argument;
    }
    read.launch.program = trim(rest);
    return read;
}

ProgramRunner::ProgramRunner(ProcessBackend& backend, ProcessSnapshot& snapshot, Launcher& launcher,
                             ScreenSaver& screenSaver, EngineHost& host, const ToggleConfig& config)
    : m_backend(backend), m_snapshot(snapshot), m_launcher(launcher), m_screenSaver(screenSaver), m_host(host),
      m_config(config) {}

// False only when the skip pattern matched something running. True does not mean that the program
// runs: a failed launch, reported to the host, and a launch left out after a stop request return
// it too.
bool ProgramRunner::launchProgramLine(const std::string& line) {
    const ProgramLine read = readProgramLine(line);
    const std::string& program = read.launch.program;
    if (!read.skipPattern.empty() && isProcessRunning(read.skipPattern)) {
        m_host.setStatusText("Skipping " + shortenForStatus(program, StatusWidth));
        return false;
    }
    m_host.setStatusText("Starting " + shortenForStatus(program, StatusWidth));
    if (isScreenSaverKeyword(program)) {
        enableScreenSaver();
        return true;
    }
    // After a termination signal nothing more is started; the walk just runs out.
    if (!m_host.stopRequested()) {
        if (const Result<> launched = m_launcher.launch(read.launch); !launched.ok())
            m_host.launchFailed(program, launched.error());
    }
    return true;
}

bool ProgramRunner::isProcessRunning(const std::string& pattern) {
    // The mask reads "[" and "]" as "?" itself.
    const WildcardMask mask(pattern, m_config.runList.pathStyle());
    // Refreshed for each call, so that a line's pattern is tested against what runs now, not when
    // the list began. With title rows included, a window title can match as well as a path.
    m_snapshot.refresh(m_host.windowTitlesCount());
    return std::any_of(m_snapshot.rows().begin(), m_snapshot.rows().end(),
                       [&](const SnapshotRow& row) { return mask.matches(trim(row.matchText)); });
}

namespace {

// The program image is not compared, so a closing process that has since executed something else
// still counts as listed.
bool listed(const std::vector<ProcessRef>& processes, const ProcessRef& process) {
    return std::any_of(processes.begin(), processes.end(),
                       [&](const ProcessRef& other) { return sameProcess(other, process); });
}

} // namespace

// True when the program needs no further attempt, even if its launch failed; false only while its
// sole matching runs are still closing.
bool ProgramRunner::startAgain(const ProgramStart& program, const std::vector<ProcessRef>& closing) {
    const std::string name = program.name(m_config.runList.pathStyle());
    switch (runOf(program, closing)) {
    case Run::AsBefore:
        m_host.setStatusText("Skipping " + shortenForStatus(name, StatusWidth));
        return true;
    case Run::Closing:
        // The name gets 76 - 16 = 60 columns, which leaves room for the 15 characters added after
        // it.
        m_host.setStatusText("Skipping " + shortenForStatus(name, StatusWidth - 16) + ": still closing");
        return false;
    case Run::None:
        break;
    }
    m_host.setStatusText("Starting " + shortenForStatus(name, StatusWidth));
    if (const Result<> started = m_launcher.startAgain(program); !started.ok())
        m_host.launchFailed(name, started.error());
    return true;
}

// Reads the rows as the last refresh left them, so the caller must refresh first. A run that is
// not closing decides at once; a closing one is only remembered, as a later row may still show
// another run.
ProgramRunner::Run ProgramRunner::runOf(const ProgramStart& program, const std::vector<ProcessRef>& closing) {
    const auto& arguments = program.arguments;
    Run run = Run::None;
    for (const SnapshotRow& row : m_snapshot.rows()) {
        // A script's row shows the script, which its interpreter's arguments name.
        const bool sameProgram = row.matchText == program.executable ||
                                 std::find(arguments.begin(), arguments.end(), row.matchText) != arguments.end();
        if (row.isTitle || !sameProgram)
            continue;
        // Asked only for rows whose path already fits. A process that has ended or cannot be read
        // counts as no run.
        const Result<std::optional<ProgramStart>> running = m_backend.startOf(row.process);
        if (!running.ok() || !running.value() || !running.value()->sameRun(program))
            continue;
        if (!listed(closing, row.process))
            return Run::AsBefore;
        run = Run::Closing;
    }
    return run;
}

ProgramRunner::StartAgainOutcome ProgramRunner::runCheckedPrograms(const CheckList& list, const StateRecord& closed) {
    m_host.setProgress(1);
    m_host.setStatusText({});
    m_host.showStatus();
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count && !m_host.stopRequested(); ++i) {
        const CheckItem& item = list.at(i);
        // Counts the current item as done: of three items the first gives 33 and the last 100. An
        // empty list never gets here, so nothing is divided by zero.
        const int percentage = static_cast<int>(static_cast<float>(i + 1) * 100.0f / static_cast<float>(count));
        m_host.setProgress(percentage);
        if (item.checked)
            launchProgramLine(item.line);
        else
            m_host.setStatusText("Skipping " + shortenForStatus(item.line, StatusWidth));
        m_host.setProgress(percentage);
        pauseForMessage(m_host, m_config, 5);
        m_host.setProgress(percentage);
    }
    StartAgainOutcome outcome = closed.closedPrograms.empty() ? StartAgainOutcome() : startClosedAgain(closed);
    pauseForMessage(m_host, m_config, 3);
    m_host.hideStatus();
    return outcome;
}

ProgramRunner::StartAgainOutcome ProgramRunner::startClosedAgain(const StateRecord& closed) {
    StartAgainOutcome outcome;
    // One look at what runs for all of them: those started here are other runs than the ones still to come.
    m_snapshot.refresh(false);
    // Matched by pid and start time, so a pid reused by another process counts as ended.
    for (const ProcessRef& process : closed.closingProcesses) {
        const bool running = std::any_of(m_snapshot.rows().begin(), m_snapshot.rows().end(),
                                         [&](const SnapshotRow& row) { return sameProcess(row.process, process); });
        if (!running)
            outcome.ended.push_back(process);
    }
    for (const ProgramStart& program : closed.closedPrograms) {
        if (m_host.stopRequested())
            break;
        // Programs still closing, or not reached before a stop request, stay out of the settled
        // ones.
        if (startAgain(program, closed.closingProcesses))
            outcome.settled.push_back(program);
        pauseForMessage(m_host, m_config, 5);
    }
    return outcome;
}

bool ProgramRunner::enableScreenSaver() {
    return m_screenSaver.enableScreenSaver();
}

} // namespace swivelton
