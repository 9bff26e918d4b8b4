#include "process/terminator.h"

#include "config/entry_line.h"
#include "config/entry_options.h"
#include "process/process_pauser.h"
#include "process/wildcard.h"

#include <algorithm>
#include <exception>

namespace swivelton {

namespace {

constexpr int Passes = 4;
constexpr int KillGraceMs = 1000;
constexpr int StatusWidth = 85;
// Deeper than any real process tree; a bound against a parent loop read while pids are reused.
constexpr int MaxAncestors = 256;

struct Mode {
    int waitMs;
    bool politeOnly;
};

Mode modeOf(bool harsh, bool polite, bool learn) {
    if (learn)
        return {20000, false};
    if (harsh)
        return {500, false};
    if (polite)
        return {100, true};
    return {15000, false};
}

std::string statusFor(const std::string& matchText, bool learn) {
    if (learn)
        return "Terminating " + shortenForStatus(matchText, 46) + " in Learn Mode (be patient)";
    return "Terminating " + shortenForStatus(matchText, 73);
}

// The executable's file name, or the window's title: how the user knows the process.
std::string waitName(const SnapshotRow& row, PathStyle style) {
    if (row.isTitle)
        return row.matchText;
    return row.matchText.substr(pathNameStart(row.matchText, style));
}

} // namespace

Terminator::Terminator(ProcessBackend& backend, ProcessSnapshot& snapshot, ScreenSaver& screenSaver, EngineHost& host,
                       const ToggleConfig& config, WalkRecordLog* log)
    : m_backend(backend), m_snapshot(snapshot), m_screenSaver(screenSaver), m_host(host), m_config(config), m_log(log) {
}

TerminationResult Terminator::terminateByPid(const ProcessRef& target, int waitMs, bool politeOnly,
                                             const std::string& name, bool spareUnsafe) {
    if (m_backend.isUntouchable(target.pid))
        return TerminationResult::NotAccessible;
    const Result<std::unique_ptr<OpenedProcess>> opened = m_backend.open(target);
    if (!opened.ok())
        return TerminationResult::NotAccessible;
    // The snapshot can be seconds old: asked while the process is held open, so the answer stays its own.
    if (!opened.value() || (spareUnsafe && m_backend.isUnsafeNow(target)))
        return TerminationResult::Closed;
    OpenedProcess* process = opened.value().get();
    process->requestClose();
    const auto keepWaiting = [this] {
        m_host.keepPainted();
        return !m_host.stopRequested();
    };
    m_host.waitStarted(name, EngineHost::ProcessWait::Closing, waitMs);
    const auto waited = process->waitForEnd(waitMs, keepWaiting);
    m_host.waitOver();
    if (waited == OpenedProcess::WaitResult::Ended)
        return TerminationResult::Closed;
    if (politeOnly || waited == OpenedProcess::WaitResult::Abandoned || !process->kill())
        return TerminationResult::Failed;
    // A killed process takes a moment to go; the next pass must not find it again and count it as closed.
    m_host.waitStarted(name, EngineHost::ProcessWait::Ending, KillGraceMs);
    process->waitForEnd(KillGraceMs, keepWaiting);
    m_host.waitOver();
    return TerminationResult::Forced;
}

TerminationResult Terminator::terminateMatching(const std::string& pattern, bool harsh, bool polite, bool learn,
                                                bool restore) {
    const WildcardMask mask(pattern, m_backend.pathStyle());
    const Mode mode = modeOf(harsh, polite, learn);
    TerminationResult last = TerminationResult::NothingMatched;
    TerminationResult final = TerminationResult::NothingMatched;
    try {
        for (int pass = 1; pass <= Passes; ++pass) {
            m_snapshot.refresh(m_host.windowTitlesCount());
            // Copies of the matching rows: the host may show the snapshot while the engine waits.
            std::vector<SnapshotRow> rows;
            for (const SnapshotRow& row : m_snapshot.rows()) {
                // What the session cannot do without is ended only by a line that names it exactly.
                if (mask.matches(row.matchText) && !m_backend.isUntouchable(row.process.pid) &&
                    !(row.unsafe && mask.hasWildcards()))
                    rows.push_back(row);
            }
            if (restore && m_log && !recordForRestart(rows))
                return TerminationResult::Failed;
            for (const SnapshotRow& row : rows) {
                if (m_host.stopRequested())
                    return final;
                m_host.setStatusText(statusFor(row.matchText, learn));
                // The status line stays up for the pause; the time spent ending the process counts towards it.
                const std::int64_t shown = m_host.clockMs();
                last = terminateByPid(row.process, mode.waitMs, mode.politeOnly, waitName(row, m_backend.pathStyle()),
                                      mask.hasWildcards());
                if (pass == 1 && !(learn && last == TerminationResult::Closed))
                    pauseForMessageSince(m_host, m_config, learn ? 5 : 2, shown);
                if (m_host.stopRequested())
                    return final;
                // Not accessible: tried again, silently, in the next pass; the last pass gives up.
                if (last == TerminationResult::NotAccessible && pass < Passes)
                    last = TerminationResult::Forced;
                else if (last == TerminationResult::NotAccessible)
                    last = final = TerminationResult::Failed;
                if (last == TerminationResult::Failed && !polite && !m_config.hideErrors)
                    m_host.showMessage({CoreError::Kind::ProcessNotTerminated, row.matchText, row.process.pid});
            }
        }
    } catch (const std::exception&) {
        if (!m_config.hideErrors)
            m_host.showMessage({CoreError::Kind::TerminationFailed});
        return final;
    }
    if (final == TerminationResult::NothingMatched)
        final = last;
    return final;
}

TerminationResult Terminator::pauseMatching(const std::string& pattern) {
    const WildcardMask mask(pattern, m_backend.pathStyle());
    if (!m_log)
        return TerminationResult::NothingMatched;
    m_snapshot.refresh(m_host.windowTitlesCount());
    std::vector<SnapshotRow> rows;
    for (const SnapshotRow& row : m_snapshot.rows()) {
        // What the session or this program depends on is never paused, not even by a line that names it.
        if (mask.matches(row.matchText) && !row.unsafe)
            rows.push_back(row);
    }
    ProcessPauser pauser(
        m_backend, [this](const std::vector<ProcessRef>& processes) { return m_log->addPausedProcesses(processes); },
        {[this] { return m_host.clockMs(); }, [this](int milliseconds) { m_host.pause(milliseconds); }});
    std::vector<ProcessRef> matched;
    for (const SnapshotRow& row : rows)
        matched.push_back(row.process);
    if (Result<> written = pauser.writeDown(matched, true); !written.ok())
        return failLine({CoreError::Kind::PausedProcessesNotRecorded, written.error()});
    TerminationResult result = TerminationResult::NothingMatched;
    for (const SnapshotRow& row : rows) {
        if (m_host.stopRequested())
            break;
        // Its window's row, or a descendant of a process paused before it.
        if (pauser.paused(row.process.pid))
            continue;
        // No pause after it: pausing takes no time to wait for, and a paced walk would leave the processes of a
        // tree running while the others wait.
        m_host.setStatusText("Pausing " + shortenForStatus(waitName(row, m_backend.pathStyle()), 77));
        const Result<ProcessPauser::TreePaused> tree = pauser.pauseTree(row.process);
        if (!tree.ok())
            return failLine({CoreError::Kind::PausedProcessesNotRecorded, tree.error()});
        if (!tree.value().whole)
            result = failLine({CoreError::Kind::TreeNotPausedWhole, row.matchText, row.process.pid});
        else if (result != TerminationResult::Failed && (tree.value().paused > 0 || pauser.paused(row.process.pid)))
            result = TerminationResult::Closed;
    }
    return result;
}

TerminationResult Terminator::failLine(const CoreError& error) {
    m_lineFailed = true;
    if (!m_config.hideErrors)
        m_host.showMessage(error);
    return TerminationResult::Failed;
}

bool Terminator::recordForRestart(const std::vector<SnapshotRow>& rows) {
    std::set<std::uint32_t> ancestors = m_recordedPids;
    for (const SnapshotRow& row : rows)
        ancestors.insert(row.process.pid);
    std::vector<ProgramStart> programs;
    std::vector<ProcessRef> recorded;
    const auto notRecorded = [this](const std::string& why) {
        failLine({CoreError::Kind::ClosedProgramsNotRecorded, why});
        return false;
    };
    for (const SnapshotRow& row : rows) {
        const std::uint32_t pid = row.process.pid;
        if (m_recordedPids.contains(pid) || m_childPids.contains(pid) ||
            std::any_of(recorded.begin(), recorded.end(), [pid](const ProcessRef& r) { return r.pid == pid; }))
            continue;
        // A browser's helpers, say: the browser starts them again itself.
        if (descendsFrom(pid, ancestors)) {
            m_childPids.insert(pid);
            continue;
        }
        Result<std::optional<ProgramStart>> program = m_backend.startOf(row.process);
        // What could not be started again as it ran is not closed either.
        if (!program.ok())
            return notRecorded(program.error());
        if (program.value()) {
            programs.push_back(std::move(*program.value()));
            recorded.push_back(row.process);
        }
    }
    if (programs.empty())
        return true;
    // Written before the first signal, so that a walk cut short by a crash loses nothing.
    if (const Result<> written = m_log->addClosedPrograms(programs, recorded); !written.ok())
        return notRecorded(written.error());
    for (const ProcessRef& process : recorded)
        m_recordedPids.insert(process.pid);
    // Their helpers stay theirs also when a later line matches them, after the recorded process has ended and they
    // have been handed to another parent.
    leaveDescendantsToRecorded();
    return true;
}

void Terminator::leaveDescendantsToRecorded() {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> parents;
    for (const SnapshotRow& row : m_snapshot.rows()) {
        if (!row.isTitle)
            parents.emplace_back(row.process.pid, m_backend.parentOf(row.process.pid));
    }
    for (bool found = true; found;) {
        found = false;
        for (const auto& [pid, parent] : parents) {
            if ((m_recordedPids.contains(parent) || m_childPids.contains(parent)) && !m_childPids.contains(pid) &&
                !m_recordedPids.contains(pid)) {
                m_childPids.insert(pid);
                found = true;
            }
        }
    }
}

void Terminator::forgetRecordedProcesses() {
    m_recordedPids.clear();
    m_childPids.clear();
}

bool Terminator::descendsFrom(std::uint32_t pid, const std::set<std::uint32_t>& ancestors) {
    std::uint32_t parent = m_backend.parentOf(pid);
    for (int depth = 0; parent > 1 && depth < MaxAncestors; ++depth) {
        if (ancestors.contains(parent))
            return true;
        parent = m_backend.parentOf(parent);
    }
    return false;
}

void Terminator::terminateProcessLine(std::string& line) {
    forgetRecordedProcesses();
    terminateLine(line);
}

TerminationResult Terminator::terminateLine(std::string& line) {
    std::string head = line;
    bool harsh = false;
    bool polite = false;
    bool learn = false;
    bool restore = false;
    bool freeze = false;
    while (const std::optional<EntryOption> option = popOption(head)) {
        harsh = harsh || option->tag == OptionTag::Harsh;
        polite = polite || option->tag == OptionTag::Polite;
        learn = learn || option->tag == OptionTag::Learn;
        restore = restore || option->tag == OptionTag::Restore;
        freeze = freeze || option->tag == OptionTag::Freeze;
    }
    const std::string pattern = trim(head);
    if (isScreenSaverKeyword(pattern)) {
        m_screenSaver.disableScreenSaver();
        return TerminationResult::Closed;
    }
    if (freeze)
        return pauseMatching(pattern);
    const TerminationResult result = terminateMatching(pattern, harsh, polite, learn, restore);
    if (!learn || m_host.stopRequested())
        return result;
    // Searched among the options only, so that a pattern holding the same text stays as it is.
    const std::size_t options = head.size();
    const std::string learnOption = optionText(OptionTag::Learn);
    const std::size_t at = line.find(learnOption, options);
    if (result == TerminationResult::Closed) {
        if (at != std::string::npos)
            line.erase(at, learnOption.size());
        m_host.markConfigChanged();
    } else if (result == TerminationResult::Forced) {
        if (at != std::string::npos)
            line.replace(at, learnOption.size(), optionText(OptionTag::Harsh));
        m_host.markConfigChanged();
    }
    return result;
}

void Terminator::terminateCheckedProcesses(CheckList& list, UncheckedLines unchecked) {
    forgetRecordedProcesses();
    m_host.setProgress(0);
    m_host.setStatusText("");
    m_host.showStatus();
    m_host.setStatusText("");
    m_host.setProgress(1);
    const std::size_t count = list.size();
    std::size_t skipped = 0;
    if (unchecked == UncheckedLines::Counted) {
        for (const CheckItem& item : list.items())
            skipped += !item.checked && !trim(item.line).empty() ? 1 : 0;
    }
    int percent = 0;
    for (std::size_t i = 0; i < count && !m_host.stopRequested(); ++i) {
        const CheckItem item = list.at(i);
        if (trim(item.line).empty() || (!item.checked && unchecked == UncheckedLines::Counted))
            continue;
        const std::string prefix = item.checked ? "Searching for " : "Skipping ";
        m_host.setStatusText(prefix + shortenForStatus(item.line, StatusWidth - static_cast<int>(prefix.size())));
        m_host.setProgress(percent);
        pauseForMessage(m_host, m_config, 3);
        if (item.checked && !m_host.stopRequested()) {
            std::string line = item.line;
            m_lineFailed = false;
            if (terminateLine(line) == TerminationResult::NothingMatched && !m_host.stopRequested())
                m_host.lineMatchedNothing(item.line);
            if (m_lineFailed)
                m_host.lineFailed(item.line);
            if (line != item.line)
                list.setLine(i, line);
        }
        percent = static_cast<int>(static_cast<float>((i + 1) * 100) / static_cast<float>(count));
        m_host.setProgress(percent);
    }
    // The count takes the closing pause, so that unchecked lines cost no time at all.
    if (skipped > 0 && !m_host.stopRequested())
        m_host.setStatusText("Skipping " + std::to_string(skipped) + " unchecked program" + (skipped == 1 ? "" : "s"));
    pauseForMessage(m_host, m_config, 3);
    m_host.hideStatus();
}

} // namespace swivelton
