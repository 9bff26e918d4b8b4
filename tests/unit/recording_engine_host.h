#pragma once

#include "fake_process_backend.h"
#include "process/engine_host.h"
#include "recording_messages.h"

#include <string>
#include <vector>

namespace swivelton::testing {

// Writes every call of the engine to the timeline; pauses move the fake clock.
class RecordingEngineHost : public EngineHost {
public:
    explicit RecordingEngineHost(Timeline& timeline) : m_timeline(timeline) {}

    bool titlesCount = false;
    // The host reports a stop request once the status window has been kept painted this often.
    int stopAfterPaints = -1;
    int paints = 0;

    void showMessage(const CoreError& error) override { m_timeline.add("message " + messageText(error)); }
    void setProgress(int percent) override { m_timeline.add("progress " + std::to_string(percent)); }
    void setStatusText(const std::string& text) override { m_timeline.add("status " + text); }
    void showStatus() override { m_timeline.add("show"); }
    void hideStatus() override { m_timeline.add("hide"); }
    void pause(int milliseconds) override {
        m_timeline.add("pause " + std::to_string(milliseconds));
        m_timeline.clockMs += milliseconds;
    }
    void keepPainted() override { ++paints; }
    bool stopRequested() const override { return stopAfterPaints >= 0 && paints >= stopAfterPaints; }
    void markConfigChanged() override { m_timeline.add("dirty"); }
    bool windowTitlesCount() const override { return titlesCount; }
    std::int64_t clockMs() const override { return m_timeline.clockMs; }
    void waitStarted(const std::string& name, ProcessWait kind, int milliseconds) override {
        waits.push_back((kind == ProcessWait::Closing ? "closing " : "ending ") + name + " " +
                        std::to_string(milliseconds));
    }
    void waitOver() override { waits.push_back("over"); }
    void launchFailed(const std::string& program, const std::string& reason) override {
        launchFailures.push_back(program + ": " + reason);
    }

    void lineMatchedNothing(const std::string& line) override { unmatchedLines.push_back(line); }
    void lineFailed(const std::string& line) override { failedLines.push_back(line); }

    // Kept apart from the timeline, whose order the walks' tests check exactly.
    std::vector<std::string> waits;
    std::vector<std::string> launchFailures;
    std::vector<std::string> unmatchedLines;
    std::vector<std::string> failedLines;

private:
    Timeline& m_timeline;
};

} // namespace swivelton::testing
