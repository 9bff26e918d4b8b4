#include "shell/startup.h"

#include "config/toggle_config.h"
#include "shell/app_paths.h"
#include "shell/command_line.h"
#include "shell/message_box.h"
#include "shell/signal_handler.h"
#include "shell/splasher.h"

#include <QApplication>

#include <filesystem>

namespace swivelton {

namespace {

constexpr const char* ConfigExtension = "tni";

struct InstanceState {
    std::string CurrentConfigFile;
    std::string ExePath;
    std::string ExeFolder;
};

// The file name as given, then beside the executable, then in the ConfigurationFiles folder; made absolute.
bool findConfigFile(std::string& name, const InstanceState& state) {
    const bool found = ResolveConfigFile(name, "", ConfigExtension) ||
                       ResolveConfigFile(name, state.ExeFolder, ConfigExtension) ||
                       ResolveConfigFile(name, DataFolder(state.ExeFolder) + "ConfigurationFiles/", ConfigExtension);
    if (found)
        name = std::filesystem::absolute(name).string();
    return found;
}

// A termination signal closes whatever modal window is open and then the main window, which ends the loop.
void endOnSignal(SignalHandler& handler, TSplasher& splasher) {
    QObject::connect(&handler, &SignalHandler::terminationRequested, &splasher, [&splasher] {
        while (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        splasher.close();
    });
}

} // namespace

int RunInstance(const std::string& commandLineText) {
    TSplasher splasher;
    SignalHandler signalHandler;
    endOnSignal(signalHandler, splasher);

    MessageBoxSink messages;
    ToggleConfig config(messages);

    InstanceState state;
    state.ExePath = ExecutablePath();
    state.ExeFolder = FolderOf(state.ExePath);

    if (!commandLineText.empty()) {
        state.CurrentConfigFile = commandLineText;
        // Until the missing-file notice exists, a name that is not found starts the blank configuration.
        if (!findConfigFile(state.CurrentConfigFile, state))
            state.CurrentConfigFile.clear();
    }

    if (!state.CurrentConfigFile.empty()) {
        config.LoadFromFile(state.CurrentConfigFile);
        if (config.Hide_Splashscreen) {
            SplashTime = 0;
            splasher.EndSplash();
        } else {
            SplashTime = 2000;
            splasher.RestartTimer();
        }
    }

    QApplication::exec();
    return 0;
}

} // namespace swivelton
