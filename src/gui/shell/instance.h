#pragma once

#include "config/config_document.h"
#include "config/global_settings.h"
#include "config/start_at_login.h"
#include "gui/common/help_window.h"
#include "gui/common/message_box.h"
#include "gui/common/state_icons.h"
#include "gui/common/walk_gate.h"
#include "gui/editor/about_window.h"
#include "gui/editor/auto_add.h"
#include "gui/editor/browse_kill_window.h"
#include "gui/editor/missing_file_dialog.h"
#include "gui/editor/options_commands.h"
#include "gui/editor/options_window.h"
#include "gui/editor/process_picker.h"
#include "gui/editor/start_at_login_note.h"
#include "gui/shell/attention_dialog.h"
#include "gui/shell/configuration_record.h"
#include "gui/shell/first_run_welcome.h"
#include "gui/shell/game_mode_watch.h"
#include "gui/shell/instance_model.h"
#include "gui/shell/on_demand.h"
#include "gui/shell/signal_handler.h"
#include "gui/shell/splash_screen.h"
#include "gui/shell/status_host.h"
#include "gui/shell/status_window.h"
#include "gui/shell/tray_window.h"
#include "gui/shell/trigger_watch.h"
#include "platform/platform.h"
#include "process/process_snapshot.h"
#include "process/program_runner.h"
#include "process/terminator.h"

#include <QStringList>

#include <memory>
#include <string>

namespace swivelton {

class InstanceBusObject;

// The sizes the settings keep: those of the options window, the process picker and BrowseKill. A window not built
// yet keeps its size here and takes it when it is built.
class InstanceWindowSizes : public WindowSizes {
public:
    InstanceWindowSizes(OptionsWindow& options, OnDemandPicker& picker, OnDemand<BrowseKillWindow>& browseKill)
        : m_options(options), m_picker(picker), m_browseKill(browseKill) {}
    int outerSize(SavedSize size) const override;
    void setOuterSize(SavedSize size, int pixels) override;

    void applyTo(ProcessPicker& picker) const { picker.setOuterSize(m_pickerSize); }
    void applyTo(BrowseKillWindow& browseKill) const { browseKill.setOuterSize(m_browseKillSize); }

private:
    OptionsWindow& m_options;
    OnDemandPicker& m_picker;
    OnDemand<BrowseKillWindow>& m_browseKill;
    QSize m_pickerSize = ProcessPicker::designOuterSize();
    QSize m_browseKillSize = BrowseKillWindow::designOuterSize();
};

// One running instance: the configuration document, the instance model, the settings, the engines, the tray and
// the options window, created at start and kept until the program ends; the other windows are built the first time
// they show. run() is the start-up and the event loop, and the program ends when the instance says so.
class Instance : public ListWalks,
                 public InstanceShell,
                 public TrayCommands,
                 public OptionsCommands,
                 public BrowseKillCommands {
public:
    explicit Instance(Platform& platform);
    ~Instance() override;

    // What every instance sets on the application object: its name, its icon, and that it lives on without windows.
    static void prepareApplication();

    // Works on the configuration named by commandLineText (empty: none named) until the program ends, with the tray
    // icon and on the session bus; always 0.
    int run(const std::string& commandLineText);

    // Walks asked for on the command line when no instance runs the file: no tray icon, no bus names, no start-up
    // options. Without a display (windowless) nothing is modal and the walk reports on standard error.
    void openForWalks(const std::string& file, bool windowless);
    struct WalkOutcome {
        bool completed = false;
        QStringList failedPrograms;
    };
    // The walk to target (On: the Run list, Off: the Terminate list), run to its end.
    WalkOutcome walkNow(ToggleState target);

    // The walks over the lists.
    void terminateCheckedProcesses() override;
    void runCheckedPrograms() override;
    void startClosedProgramsAgain() override;
    bool walkStopped() const override;
    QStringList failedPrograms() const override;
    bool linesFailed() const override;
    void stopWalk() override;

    // What the instance's commands show.
    void showOptions() override;
    void openBrowseKill() override;
    void tellNothingChecked() override;
    void tellAttention(const QString& text) override;
    bool confirmQuit() override;
    void endProgram() override;

    void showHelp() override;
    void showAbout() override;
    int closedProgramCount() override;

    // The options window's and BrowseKill's commands.
    void runNow() override;
    void terminateNow() override;
    void setState(ToggleState state) override;
    void shutDown() override;
    void runLineNow(const std::string& line) override;
    std::string terminateLineNow(const std::string& line) override;
    void terminateChecked(CheckList& lines) override;

private:
    std::optional<std::string> findConfigFile(const std::string& name) const;
    // False when the program is to end at once.
    bool handleMissingConfigFile(const std::string& name);
    void applyStartupOptions();
    void saveGlobalSettings();
    std::unique_ptr<ProcessPicker> makePicker();
    std::unique_ptr<BrowseKillWindow> makeBrowseKill();
    // The programs of the record that Off closed, run after the lines of runList; those dealt with leave the record.
    void runAndStartAgain(const CheckList& runList);
    // Lets go on what Off paused for the configuration, and clears it from the record.
    void resumePausedProcesses();
    // A configuration that switches Off at start and quits: what it paused waits for the next On.
    bool endsAsOneShotOff() const;

    bool m_endRequested = false;
    bool m_loadedFromLastFile = false;
    bool m_settingsSaved = false;
    Platform& m_platform;

    SplashScreen m_splash;
    SignalHandler m_signalHandler;
    MessageBoxSink m_messages;
    OnDemandStartNote m_startNote;
    StartAtLogin m_startAtLogin;
    ConfigDocument m_document;
    // Before the views that show the icons, so that it reads a new icon file before they show it.
    StateIcons m_icons;
    OnDemandHelp m_help;
    OnDemand<AboutWindow> m_about;
    WalkGate m_walks;
    ProcessSnapshot m_snapshot;
    OnDemandPicker m_picker;
    OnDemandAutoAdd m_autoAdd;
    OnDemand<BrowseKillWindow> m_browseKill;
    OptionsWindow m_options;
    StatusWindow m_status;
    StatusWindowHost m_host;
    ConfigurationRecord m_record;
    Terminator m_terminator;
    ProgramRunner m_runner;
    AttentionDialog m_attention;
    InstanceModel m_model;
    GameModeWatch m_gameMode;
    // Watches only once run() has made the start-up's own switch.
    TriggerWatch m_triggers;
    // Only while the instance runs with its icon (run()); walks from the command line have none.
    std::unique_ptr<TrayWindow> m_tray;
    std::unique_ptr<InstanceBusObject> m_bus;
    OnDemand<MissingFileDialog> m_missingFile;
    FirstRunWelcome m_welcome;
    InstanceWindowSizes m_sizes;
    GlobalSettings m_settings;
};

} // namespace swivelton
