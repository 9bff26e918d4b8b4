#include "shell/startup.h"

#include "config/global_settings.h"
#include "config/linux/reg_file_registry.h"
#include "config/linux/xdg_config_home.h"
#include "config/toggle_config.h"
#include "shell/app_paths.h"
#include "shell/command_line.h"
#include "shell/message_box.h"
#include "shell/signal_handler.h"
#include "shell/splasher.h"
#include "shell/welcome_boxes.h"

#include <QApplication>

#include <filesystem>
#include <map>

namespace swivelton {

namespace {

constexpr const char* ConfigExtension = "tni";

struct InstanceState {
    std::string CurrentConfigFile;
    std::string ExePath;
    std::string ExeFolder;
    // The file came from the settings' LastFile because the command line named none.
    bool LoadedFromLastFile = false;
};

// Until the resizable windows exist, their sizes are their built-in ones or those read from the settings, and
// shutdown writes them back unchanged.
class RememberedWindowSizes : public WindowSizes {
public:
    int outerSize(SavedSize size) const override { return m_sizes.at(size); }
    void setOuterSize(SavedSize size, int pixels) override { m_sizes[size] = pixels; }

private:
    std::map<SavedSize, int> m_sizes{
        {SavedSize::OptionWindowWidth, 633},     {SavedSize::OptionWindowHeight, 578},
        {SavedSize::ProcWindowWidth, 693},       {SavedSize::ProcWindowHeight, 509},
        {SavedSize::BrowsekillWindowWidth, 635}, {SavedSize::BrowsekillWindowHeight, 524},
    };
};

// On success name becomes the file found, made absolute.
bool resolveAbsolute(std::string& name, const std::string& folder) {
    if (!ResolveConfigFile(name, folder, ConfigExtension))
        return false;
    name = std::filesystem::absolute(name).string();
    return true;
}

// The file name as given, then beside the executable, then in the ConfigurationFiles folder.
bool findConfigFile(std::string& name, const InstanceState& state) {
    return resolveAbsolute(name, "") || resolveAbsolute(name, state.ExeFolder) ||
           resolveAbsolute(name, DataFolder(state.ExeFolder) + "ConfigurationFiles/");
}

// A termination signal closes whatever modal window is open and then the main window, which ends the loop. Start-up
// sees endRequested and skips what is left of it, so a signal ends the program also before the loop runs.
void endOnSignal(SignalHandler& handler, TSplasher& splasher, bool& endRequested) {
    QObject::connect(&handler, &SignalHandler::terminationRequested, &splasher, [&splasher, &endRequested] {
        endRequested = true;
        while (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        splasher.close();
    });
}

void loadConfiguration(InstanceState& state, const GlobalSettings& settings, ToggleConfig& config, TSplasher& splasher,
                       const std::string& commandLineText) {
    if (!commandLineText.empty()) {
        state.CurrentConfigFile = commandLineText;
        // Until the missing-file notice exists, a name that is not found starts the blank configuration.
        if (!findConfigFile(state.CurrentConfigFile, state))
            state.CurrentConfigFile.clear();
    } else if (std::string lastFile = settings.LastFile; !lastFile.empty() && resolveAbsolute(lastFile, "")) {
        // Empty means there was none; it must not find a file named ".tni" in the current folder.
        state.CurrentConfigFile = lastFile;
        state.LoadedFromLastFile = true;
    }

    if (!state.CurrentConfigFile.empty()) {
        config.LoadFromFile(state.CurrentConfigFile);
        // A first run shows the options window instead of the splash, once that window exists.
        if (!settings.FirstRun) {
            if (config.Hide_Splashscreen) {
                SplashTime = 0;
                splasher.EndSplash();
            } else {
                SplashTime = 2000;
                splasher.RestartTimer();
            }
        }
        state.LoadedFromLastFile = false;
    }
}

} // namespace

int RunInstance(const std::string& commandLineText) {
    TSplasher splasher;
    SignalHandler signalHandler;
    bool endRequested = false;
    endOnSignal(signalHandler, splasher, endRequested);

    MessageBoxSink messages;
    ToggleConfig config(messages);

    RegFileRegistry registry(XdgConfigHome());
    WelcomeBoxes welcome(endRequested);
    RememberedWindowSizes sizes;
    GlobalSettings settings(registry, messages, welcome, sizes);
    // Without its settings key the program cannot go on; this early end writes nothing.
    if (!settings.ReadGlobalSettings())
        return 0;

    InstanceState state;
    state.ExePath = ExecutablePath();
    state.ExeFolder = FolderOf(state.ExePath);

    if (!endRequested)
        loadConfiguration(state, settings, config, splasher, commandLineText);
    if (!endRequested)
        QApplication::exec();

    // The orderly end: the main window was closed or a termination signal came.
    settings.SaveGlobalSettings(state.CurrentConfigFile);
    return 0;
}

} // namespace swivelton
