#pragma once

#include "config/start_with_login.h"
#include "config/toggle_config.h"
#include "gui/common/walk_gate.h"
#include "gui/editor/auto_add.h"
#include "gui/editor/browse_kill_window.h"
#include "gui/editor/options_window.h"
#include "gui/editor/process_picker.h"
#include "platform/linux/autostart_entry.h"
#include "platform/linux/posix_file_system.h"
#include "platform/linux/reg_file_registry.h"
#include "process/process_snapshot.h"

#include "gui_fakes.h"

#include "../unit/fake_process_backend.h"
#include "../unit/recording_messages.h"
#include "../unit/temporary_folder.h"

namespace swivelton::testing {

class AcceptingNote : public StartEntryNote {
public:
    bool confirmNewStartEntry(const std::string&) override { return true; }
};

// A configuration with a registry of its own in a temporary folder, as the options window needs it.
struct ConfigurationFixture {
    TemporaryFolder folder;
    RecordingMessages messages;
    PosixFileSystem files;
    ToggleConfig config{messages, PathStyle::Posix, files};
    RegFileRegistry registry{folder.path("config")};
    AcceptingNote note;
    StartWithLogin startWithLogin{
        registry, messages, note,
        [](const std::string& file) { return AutostartCommand("/opt/swivelton/swivelton", file); },
        [this](const std::string& name) { return registry.autostartFileOf(name); }};
};

// Everything an options window needs, recorded or faked, with the window itself.
struct OptionsFixture : ConfigurationFixture {
    RecordingOptionsCommands commands;
    WalkGate walks;
    FakeHelp help;
    FakePicker picker;
    Timeline timeline;
    FakeProcessBackend backend{timeline};
    ProcessSnapshot snapshot{backend};
    ProcessPicker autoAddPicker{snapshot, help};
    AutoAdd autoAdd{autoAddPicker, snapshot};
    RecordingBrowseKillCommands browseKillCommands;
    BrowseKillWindow browseKill{config, autoAddPicker, snapshot, walks, help, browseKillCommands};
    bool programHint = false;
    bool processHint = false;
    OptionsWindow options{config, OptionsServices{startWithLogin, commands, walks, help, picker, autoAdd, browseKill,
                                                  programHint, processHint}};
};

} // namespace swivelton::testing
