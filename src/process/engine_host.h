#pragma once

#include "config/message_sink.h"
#include "config/toggle_config.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace swivelton {

// How the termination and launch engines reach the user. The program implements it with the status window and
// message boxes; tests record the calls. showMessage() is a blocking error message: the walk goes on only once
// it has been answered.
class EngineHost : public MessageSink {
public:
    // 0 to 100.
    virtual void setProgress(int percent) = 0;
    virtual void setStatusText(const std::string& text) = 0;
    virtual void showStatus() = 0;
    virtual void hideStatus() = 0;
    // Blocks for the given time. The status window stays painted; user input waits until the walk is over.
    virtual void pause(int milliseconds) = 0;
    // Called at least every 100 ms while the engine waits for a process, so that the status window stays painted.
    virtual void keepPainted() = 0;
    // A termination signal has arrived: abandon the current wait, signal and launch nothing more.
    virtual bool stopRequested() const = 0;
    // A learning-mode line has rewritten itself.
    virtual void markConfigChanged() = 0;
    // Whether window-title rows take part in the snapshot (one shared setting, kept between runs).
    virtual bool windowTitlesCount() const = 0;
    // Milliseconds on a clock that never goes back, for pauses that count the work done since they began.
    virtual std::int64_t clockMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // What a wait for a process is for: the close request, or the end after a forced termination.
    enum class ProcessWait { Closing, Ending };
    // The engine waits for a process, named as the user knows it, for at most the given time; waitOver() follows
    // when the wait ends either way. Only for showing: a host may ignore both.
    virtual void waitStarted(const std::string& /*name*/, ProcessWait /*kind*/, int /*milliseconds*/) {}
    virtual void waitOver() {}
    // A Run-list line whose program could not be started, with the reason in words. The walk goes on.
    virtual void launchFailed(const std::string& /*program*/, const std::string& /*reason*/) {}
    // A checked Terminate line, in entry form, that matched no running process.
    virtual void lineMatchedNothing(const std::string& /*line*/) {}
    // A checked Terminate line, in entry form, that failed: what it was to do was left undone, and the user was told
    // why (unless errors are hidden). The walk goes on, and counts as failed.
    virtual void lineFailed(const std::string& /*line*/) {}
};

// Blocks for n times the configuration's message delay, so that each status line can be read. A walk that is
// being stopped does not linger.
inline void pauseForMessage(EngineHost& host, const ToggleConfig& config, int n) {
    if (!host.stopRequested())
        host.pause(n * config.messageDelay);
}

// The same pause, due since startedMs (of clockMs()): the work done meanwhile counts towards it.
inline void pauseForMessageSince(EngineHost& host, const ToggleConfig& config, int n, std::int64_t startedMs) {
    const std::int64_t left = startedMs + std::int64_t{n} * config.messageDelay - host.clockMs();
    if (left > 0 && !host.stopRequested())
        host.pause(static_cast<int>(left));
}

} // namespace swivelton
