#pragma once

#include "gui/common/toggle_state.h"
#include "gui/shell/instance.h"

#include <QCoreApplication>

#include <memory>
#include <string>

namespace swivelton {

class Platform;

// The application object of a control command, and the walks it runs when no instance runs the configuration: in
// this process, with the status window and no tray icon. Without a display there is no window: nothing is modal and
// the walk reports on standard error.
class LocalWalks {
public:
    // An application object without widgets: enough for the session bus, and quick to make.
    LocalWalks(Platform& platform, char* programName);
    ~LocalWalks();
    LocalWalks(const LocalWalks&) = delete;
    LocalWalks& operator=(const LocalWalks&) = delete;

    // The walk to target over the lists of file, run to its end. The first one makes the application object anew,
    // with widgets (offscreen when there is no display): nothing of the session bus may be held meanwhile.
    Instance::WalkOutcome walk(const std::string& file, ToggleState target);

private:
    void makeWidgetApplication();

    Platform& m_platform;
    int m_argc = 1;
    char* m_argv[2];
    std::unique_ptr<QCoreApplication> m_application;
    bool m_windowless = false;
    std::unique_ptr<Instance> m_instance;
};

} // namespace swivelton
