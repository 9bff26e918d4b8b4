#pragma once

#include "config/start_with_login.h"
#include "config/toggle_config.h"
#include "platform/linux/autostart_entry.h"
#include "platform/linux/reg_file_registry.h"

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
    ToggleConfig config{messages, PathStyle::Posix};
    RegFileRegistry registry{folder.path("config")};
    AcceptingNote note;
    StartWithLogin startWithLogin{
        registry, messages, note,
        [](const std::string& file) { return AutostartCommand("/opt/swivelton/swivelton", file); },
        [this](const std::string& name) { return registry.autostartFileOf(name); }};
};

} // namespace swivelton::testing
