#pragma once

#include "config/config_document.h"
#include "config/start_with_login.h"
#include "gui/common/state_icons.h"
#include "gui/common/walk_gate.h"
#include "gui/editor/auto_add.h"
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

#include <algorithm>
#include <vector>

namespace swivelton::testing {

class AcceptingNote : public StartEntryNote {
public:
    bool confirmNewStartEntry(const std::string&) override { return true; }
};

// A configuration document with a registry of its own in a temporary folder; what it announced is recorded.
struct ConfigurationFixture {
    ConfigurationFixture() {
        document.observe([this](DocumentChange change) { heard.push_back(change); });
    }
    int heardOf(DocumentChange change) const {
        return static_cast<int>(std::count(heard.begin(), heard.end(), change));
    }

    TemporaryFolder folder;
    RecordingMessages messages;
    RegFileRegistry registry{folder.path("config")};
    AcceptingNote note;
    StartWithLogin startWithLogin{
        registry, messages, note,
        [](const std::string& file) { return autostartCommand("/opt/swivelton/swivelton", file); },
        [this](const std::string& name) { return registry.autostartFileOf(name); }};
    PosixFileSystem files;
    ConfigDocument document{messages, PathStyle::Posix, files, startWithLogin};
    ToggleConfig& config = document.config();
    std::vector<DocumentChange> heard;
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
    AutoAdd autoAdd{autoAddPicker, snapshot, document};
    StateIcons icons{document};
    bool programHint = false;
    bool processHint = false;
    OptionsWindow options{document, icons,
                          OptionsServices{commands, walks, help, picker, autoAdd, programHint, processHint}};
};

} // namespace swivelton::testing
