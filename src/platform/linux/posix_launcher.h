#pragma once

#include "platform/linux/x11_window_state.h"
#include "process/launcher.h"

namespace swivelton {

// An executable file, or a name found on PATH, is started directly with the arguments split into words and no
// shell in between; anything else is opened by the desktop's handler for it.
class PosixLauncher : public Launcher {
public:
    Result<> launch(const LaunchRequest& request) override;
    Result<> startAgain(const ProgramStart& program) override;
    void waitForPending(std::chrono::milliseconds bound) override;

private:
    X11WindowState m_windowState;
};

} // namespace swivelton
