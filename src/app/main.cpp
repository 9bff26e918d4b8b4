#include "app/gui_module.h"
#include "control/command_line.h"
#include "control/instance_control.h"
#include "control/termination_signals.h"
#include "platform/linux/app_paths.h"
#include "platform/linux/private_modules.h"
#include "platform/linux/session_bus_address.h"

#include <dlfcn.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

int runGuiModule(const swivelton::CommandLine& commandLine, char* programName) {
    const std::string path = swivelton::privateModulePath(swivelton::GuiModuleName);
    // Never closed: Qt cannot be unloaded.
    void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    const auto entry =
        module ? reinterpret_cast<swivelton::GuiModuleMain>(::dlsym(module, swivelton::GuiModuleEntry)) : nullptr;
    if (!entry) {
        std::cerr << "swivelton: the program is not installed whole: " << (module ? path : ::dlerror()) << '\n';
        return EXIT_FAILURE;
    }
    return entry(commandLine, programName);
}

} // namespace

int main(int argc, char* argv[]) {
    using namespace swivelton;
    TerminationSignals::holdBack();
    const CommandLine commandLine = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    const std::string executableFolder = folderOf(ownExecutablePath());
    if (commandLine.action == CommandLine::Action::Help) {
        std::cout << usageText(dataFolderFor(executableFolder));
        return 0;
    }
    if (commandLine.action == CommandLine::Action::Version) {
        std::cout << "swivelton " << SWIVELTON_VERSION << '\n';
        return 0;
    }
    if (commandLine.action == CommandLine::Action::UsageError) {
        std::cerr << "swivelton: " << commandLine.error << "\nTry 'swivelton --help' for more information.\n";
        return ControlExit::Usage;
    }

    // Qt's tray and accessibility reach for the session bus on their own; with none named they would start one.
    keepOffUnnamedSessionBus();
    if (commandLine.action != CommandLine::Action::Control)
        return runGuiModule(commandLine, argv[0]);
    const std::optional<std::string> file =
        controlledFile(commandLine, configurationFolders(executableFolder, dataFolderFor(executableFolder)));
    if (!file)
        return ControlExit::Usage;
    if (commandLine.command != ControlCommand::During) {
        if (const std::optional<int> done = controlWithoutWidgets(commandLine, *file))
            return *done;
    }
    // The module walks the file found here, with no second look for an instance.
    CommandLine found = commandLine;
    found.configName = *file;
    return runGuiModule(found, argv[0]);
}
