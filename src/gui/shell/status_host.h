#pragma once

#include "process/engine_host.h"

#include <QDeadlineTimer>
#include <QStringList>

#include <functional>
#include <memory>

namespace swivelton {

class HeldInput;
class StatusWindow;

// The engine's way to the user in the running program: progress, status line and what the walk waits for in the
// status window, errors in message boxes, programs that could not be started in one desktop notification per walk.
// While a walk runs, the status window keeps painting and takes its Stop button and Esc; other clicks and keys
// wait for the walk's end.
class StatusWindowHost : public EngineHost {
public:
    // How a walk's failed starts reach the user: a title and one line per program.
    using Notify = std::function<void(const QString& title, const QString& body)>;

    StatusWindowHost(StatusWindow& status, std::function<void()> markConfigChanged, Notify notify = {});
    ~StatusWindowHost() override;

    void setProgress(int percent) override;
    void setStatusText(const std::string& text) override;
    void showStatus() override;
    void hideStatus() override;
    void pause(int milliseconds) override;
    void keepPainted() override;
    bool stopRequested() const override;
    void markConfigChanged() override;
    bool windowTitlesCount() const override;
    void showMessage(const CoreError& error) override;
    void waitStarted(const std::string& name, ProcessWait kind, int milliseconds) override;
    void waitOver() override;
    void launchFailed(const std::string& program, const std::string& reason) override;
    void lineMatchedNothing(const std::string& line) override;
    void lineFailed(const std::string&) override { m_linesFailed = true; }

    // The title-row switch of the process list, as the settings keep it.
    void setWindowTitlesCount(bool count);
    // Asked at a walk's end: whether its notification names the checked lines that matched no running process.
    void reportUnmatchedLinesWhen(std::function<bool()> wanted) { m_reportUnmatched = std::move(wanted); }
    // Whether the user stopped the last walk (Stop or Esc).
    bool stoppedByUser() const { return m_stoppedByUser; }
    // Ends the running walk as the Stop button does.
    void stopWalk() { m_stoppedByUser = true; }
    // The programs of the last walk's Run lines that could not be started; kept until the next walk begins.
    QStringList failedPrograms() const;
    // Whether a Terminate line of the last walk failed (its message has told the user why); kept until the next walk
    // begins.
    bool linesFailed() const { return m_linesFailed; }
    // Without a display: the status window never shows, and each status line goes to standard error instead.
    void setWindowless(bool windowless) { m_windowless = windowless; }

private:
    void showWaitLeft();

    StatusWindow& m_status;
    std::function<void()> m_markConfigChanged;
    Notify m_notify;
    std::unique_ptr<HeldInput> m_heldInput;
    bool m_windowTitlesCount = false;
    bool m_stoppedByUser = false;
    bool m_waiting = false;
    QString m_waitName;
    ProcessWait m_waitKind = ProcessWait::Closing;
    QDeadlineTimer m_waitDeadline;
    struct FailedStart {
        QString program;
        // Names the program.
        QString reason;
    };
    QList<FailedStart> m_failedStarts;
    bool m_linesFailed = false;
    bool m_windowless = false;
    std::string m_echoed;
    std::function<bool()> m_reportUnmatched;
    QStringList m_unmatchedLines;
};

} // namespace swivelton
