/*
 * Puts the start-at-login chain on real files, so a test can read back the entries a save leaves
 * behind, while messages and announced changes are kept for comparison and new entries are
 * confirmed.
 */
#pragma once

#include "config/config_document.h"
#include "config/start_at_login.h"
#include "platform/linux/autostart_entry.h"
#include "platform/linux/posix_file_system.h"
#include "platform/linux/reg_file_registry.h"
#include "recording_messages.h"
#include "temporary_folder.h"

#include <algorithm>
#include <vector>

namespace swivelton::testing {

class AcceptingNote : public StartEntryNote {
public:
    bool confirmNewStartEntry(const std::string&) override { return true; }
};

// A configuration document with a registry of its own in a temporary folder; what it announced is recorded.
struct DocumentFixture {
    DocumentFixture() {
        document.observe([this](DocumentChange change) { heard.push_back(change); });
    }
    int heardOf(DocumentChange change) const {
        return static_cast<int>(std::count(heard.begin(), heard.end(), change));
    }

    // Members are built in this order, which their references need: registry takes folder's path,
    // startAtLogin takes registry, messages and note, and document takes startAtLogin. The
    // observer is added in the constructor body, when heard exists too.
    TemporaryFolder folder;
    RecordingMessages messages;
    RegFileRegistry registry{folder.path("config")};
    AcceptingNote note;
    StartAtLogin startAtLogin{
        registry, messages, note,
        [](const std::string& file) { return autostartCommand("/opt/swivelton/swivelton", file); },
        [this](const std::string& name) { return registry.autostartFileOf(name); }};
    PosixFileSystem files;
    ConfigDocument document{messages, PathStyle::Posix, files, startAtLogin};
    ToggleConfig& config = document.config();
    std::vector<DocumentChange> heard;
};

} // namespace swivelton::testing
