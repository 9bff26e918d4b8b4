#include "app/control_command.h"
#include "gui/shell/command_line.h"
#include "gui/shell/display_guard.h"
#include "gui/shell/instance.h"
#include "gui/shell/signal_handler.h"
#include "platform/linux/session_bus_address.h"
#include "platform/platform.h"

#include <QApplication>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    swivelton::SignalHandler::install();
    const std::unique_ptr<swivelton::Platform> platform = swivelton::createPlatform();

    const swivelton::CommandLine commandLine =
        swivelton::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (commandLine.action == swivelton::CommandLine::Action::Help) {
        std::cout << swivelton::usageText(platform->dataFolder());
        return 0;
    }
    if (commandLine.action == swivelton::CommandLine::Action::Version) {
        std::cout << "swivelton " << SWIVELTON_VERSION << '\n';
        return 0;
    }
    if (commandLine.action == swivelton::CommandLine::Action::UsageError) {
        std::cerr << "swivelton: " << commandLine.error << "\nTry 'swivelton --help' for more information.\n";
        return swivelton::ControlExit::Usage;
    }

    // Qt's tray and accessibility reach for the session bus on their own; with none named they would start one.
    swivelton::keepOffUnnamedSessionBus();
    if (commandLine.action == swivelton::CommandLine::Action::Control)
        return swivelton::runControlCommand(commandLine, *platform, argv[0]);

    // The whole command line is the configuration name, so Qt gets none of it.
    int qtArgc = 1;
    std::optional<swivelton::DisplayGuard> guard(std::in_place, "swivelton");
    QApplication app(qtArgc, argv);
    guard.reset();
    swivelton::Instance::prepareApplication();
    swivelton::Instance instance(*platform);
    return instance.run(commandLine.configName);
}
