#pragma once

#include "config/check_list.h"
#include "config/file_system.h"
#include "config/ini_document.h"
#include "config/message_sink.h"

#include <optional>
#include <string>

namespace swivelton {

// The start-up and tray choices of a configuration. The file keeps them as integers, and a value outside the
// named ones survives a load and a save unchanged; each user of a choice says what such a value means.
enum class StartLocation : int { Tray = 0, BrowseKill = 1 };
enum class StartState : int { On = 0, Off = 1 };
enum class DoubleClickAction : int { Toggle = 0, Browse = 1, Options = 2 };

// The configuration of one running instance: the option fields, named after their keys in the configuration
// file, and the lists. There is one per instance; it is never copied.
class ToggleConfig {
public:
    // style: how the system writes the paths that the lines name; files: where the configuration files are.
    ToggleConfig(MessageSink& messages, PathStyle style, FileSystem& files);
    ToggleConfig(const ToggleConfig&) = delete;
    ToggleConfig& operator=(const ToggleConfig&) = delete;

    // Set by resetToDefaults(), which the constructor calls.
    bool startAtLogin;
    bool quitAfterActivating;
    bool activateOnLaunch;
    bool hideErrors;
    int messageDelay;
    bool hideSplashScreen;
    StartLocation startLocation;
    DoubleClickAction doubleClickAction;
    StartState startState;
    bool browseKillDefaultChecks;
    // Off while the game mode service counts a client, as a trigger program would switch it.
    bool offWhileGameMode;
    std::string onIconFile;
    std::string offIconFile;
    std::string onTooltip;
    std::string offTooltip;

    CheckList runList;
    CheckList terminateList;
    // Programs whose running holds the state Off: process lines without options.
    CheckList triggerList;

    void resetToDefaults();

    // Replaces fields and lists with the file's content; what the file lacks takes its default for an absent
    // key. A missing file reads as an empty one; false only when the file exists but cannot be read.
    bool loadFromFile(const std::string& path);

    // Writes fields and lists into the file, keeping every other line of it. All or nothing: on failure the
    // user is told that the file could not be written, and the old file stays exactly as it was.
    bool saveToFile(const std::string& path);

private:
    // Writes fields and lists into the document of the file.
    void writeInto(IniDocument& document) const;

    MessageSink& m_messages;
    FileSystem& m_files;
    // The file last loaded or saved, as parsed then: a save into that same unchanged file needs no second read.
    struct KnownFile {
        FileStamp stamp;
        IniDocument document;
    };
    std::optional<KnownFile> m_knownFile;
};

} // namespace swivelton
