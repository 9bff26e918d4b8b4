#pragma once

#include "gui/common/toggle_state.h"
#include "gui/shell/instance.h"

#include <QApplication>

#include <memory>
#include <string>

namespace swivelton {

class Platform;

// The walks a control command runs when no instance runs the configuration: in this process, with the status window
// and no tray icon. Without a display there is no window: nothing is modal and the walk reports on standard error.
class LocalWalks {
public:
    LocalWalks(Platform& platform, char* programName);
    ~LocalWalks();
    LocalWalks(const LocalWalks&) = delete;
    LocalWalks& operator=(const LocalWalks&) = delete;

    // The walk to target over the lists of file, run to its end. The first one makes the application object (offscreen
    // when there is no display).
    Instance::WalkOutcome walk(const std::string& file, ToggleState target);

private:
    void makeWidgetApplication();

    Platform& m_platform;
    int m_argc = 1;
    char* m_argv[2];
    std::unique_ptr<QApplication> m_application;
    bool m_windowless = false;
    std::unique_ptr<Instance> m_instance;
};

} // namespace swivelton
