#pragma once

#include "config/global_settings.h"
#include "config/linux/reg_file_registry.h"
#include "config/start_with_login.h"
#include "config/toggle_config.h"
#include "editor/notfound.h"
#include "editor/option_form.h"
#include "editor/preregistry.h"
#include "process/linux/linux_process_backend.h"
#include "process/linux/posix_launcher.h"
#include "process/linux/x11_screen_saver.h"
#include "process/process_snapshot.h"
#include "process/program_runner.h"
#include "process/terminator.h"
#include "shell/attention.h"
#include "shell/form_main.h"
#include "shell/message_box.h"
#include "shell/signal_handler.h"
#include "shell/splasher.h"
#include "shell/status_host.h"
#include "shell/terminating_status.h"
#include "shell/walk_gate.h"
#include "shell/welcome_boxes.h"

#include <map>
#include <string>

namespace swivelton {

// The sizes the settings keep: the options window's own, the others' remembered until their windows exist.
class InstanceWindowSizes : public WindowSizes {
public:
    explicit InstanceWindowSizes(TOptionForm1& options) : m_options(options) {}
    int outerSize(SavedSize size) const override;
    void setOuterSize(SavedSize size, int pixels) override;

private:
    TOptionForm1& m_options;
    std::map<SavedSize, int> m_remembered{
        {SavedSize::ProcWindowWidth, 693},
        {SavedSize::ProcWindowHeight, 509},
        {SavedSize::BrowsekillWindowWidth, 635},
        {SavedSize::BrowsekillWindowHeight, 524},
    };
};

// One running instance: every window, the configuration, the settings and the engines, created once and kept
// until the program ends. run() is the start-up and the event loop.
class Instance : public TrayCommands {
public:
    Instance();
    ~Instance() override;

    // Works on the configuration named by commandLineText (empty: none named) until the program ends; always 0.
    int run(const std::string& commandLineText);

    void terminateCheckedProcesses() override;
    void runCheckedPrograms() override;
    bool loadedFromLastFile() const override { return m_loadedFromLastFile; }
    void saveGlobalSettings() override;
    void endProgram() override;

private:
    bool findConfigFile(std::string& name) const;
    // False when the program is to end at once.
    bool HandleMissingConfigFile(const std::string& name);
    void ApplyStartupOptions();

    bool m_endRequested = false;
    bool m_loadedFromLastFile = false;
    bool m_settingsSaved = false;
    const std::string m_exePath;
    const std::string m_exeFolder;

    TSplasher m_splasher;
    SignalHandler m_signalHandler;
    MessageBoxSink m_messages;
    ToggleConfig m_config;
    RegFileRegistry m_registry;
    Tpreregistry m_preregistry;
    StartWithLogin m_startWithLogin;
    TOptionForm1 m_options;
    TTerminatingStatus m_status;
    StatusWindowHost m_host;
    LinuxProcessBackend m_backend;
    ProcessSnapshot m_snapshot;
    X11ScreenSaver m_screenSaver;
    PosixLauncher m_launcher;
    Terminator m_terminator;
    ProgramRunner m_runner;
    WalkGate m_walks;
    Tattention m_attention;
    TFormMain m_tray;
    Tnotfound m_notfound;
    WelcomeBoxes m_welcome;
    InstanceWindowSizes m_sizes;
    GlobalSettings m_settings;
};

} // namespace swivelton
