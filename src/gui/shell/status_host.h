#pragma once

#include "process/engine_host.h"

#include <functional>

namespace swivelton {

class StatusWindow;

// The engine's way to the user in the running program: progress and status line in the status window, errors in
// message boxes. While a walk waits, the status window keeps painting but clicks and keys wait for the walk's end.
class StatusWindowHost : public EngineHost {
public:
    StatusWindowHost(StatusWindow& status, std::function<void()> markConfigChanged);

    void setProgress(int percent) override;
    void setStatusText(const std::string& text) override;
    void showStatus() override;
    void hideStatus() override;
    void pause(int milliseconds) override;
    void keepPainted() override;
    bool stopRequested() const override;
    void markConfigChanged() override;
    bool windowTitlesCount() const override;
    void showMessage(const std::string& text) override;

    // The title-row switch of the process list; off at every start.
    void setWindowTitlesCount(bool count);

private:
    StatusWindow& m_status;
    std::function<void()> m_markConfigChanged;
    bool m_windowTitlesCount = false;
};

} // namespace swivelton
