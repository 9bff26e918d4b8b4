#include "app/gui_module.h"

#include "app/control_command.h"
#include "control/termination_signals.h"
#include "gui/shell/display_guard.h"
#include "gui/shell/instance.h"
#include "platform/platform.h"

#include <QApplication>

#include <memory>
#include <optional>
#include <type_traits>

extern "C" int swivelton_gui_main(const swivelton::CommandLine& commandLine, char* programName) {
    using namespace swivelton;
    // Held back since the program started, so that a signal meanwhile waits for the event loop.
    TerminationSignals::install();
    const std::unique_ptr<Platform> platform = createPlatform();
    if (commandLine.action == CommandLine::Action::Control)
        return runControlCommand(commandLine, *platform, programName);

    // The whole command line is the configuration name, so Qt gets none of it.
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    std::optional<DisplayGuard> guard(std::in_place, "swivelton");
    QApplication app(qtArgc, qtArgv);
    guard.reset();
    Instance::prepareApplication();
    Instance instance(*platform);
    return instance.run(commandLine.configName);
}

// The loader finds the entry by its name; the type is checked here.
static_assert(std::is_same_v<decltype(&swivelton_gui_main), swivelton::GuiModuleMain>);
