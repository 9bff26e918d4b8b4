#pragma once

#include "config/message_sink.h"
#include "config/registry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace swivelton {

// The settings key of the registry, shared by every configuration and every instance.
inline constexpr char SettingsKey[] = R"(\Software\Swivelton)";

// The window dimensions kept in the settings.
enum class SavedSize {
    OptionWindowWidth,
    OptionWindowHeight,
    ProcWindowWidth,
    ProcWindowHeight,
    BrowsekillWindowWidth,
    BrowsekillWindowHeight,
};

// The first-run welcome, implemented by the user interface.
class WelcomeWindows {
public:
    virtual ~WelcomeWindows() = default;
    // The welcome window and then the new-feature blurb, each modal.
    virtual void showWelcome() = 0;
};

// The outer sizes of the resizable windows, implemented by the user interface.
class WindowSizes {
public:
    virtual ~WindowSizes() = default;
    virtual int outerSize(SavedSize size) const = 0;
    virtual void setOuterSize(SavedSize size, int pixels) = 0;
};

// The settings of the registry's settings key: read once at start-up, written once at the orderly shutdown.
// Registry errors are told to the user through the message sink and never stop the program.
class GlobalSettings {
public:
    GlobalSettings(Registry& registry, MessageSink& messages, WelcomeWindows& welcome, WindowSizes& sizes);

    std::string lastFile;
    bool programHint = true;
    bool processHint = true;
    // The picker's "window titles" box: title lines keep matching after a restart.
    bool windowTitlesCount = false;
    // Whether a walk's notification names the checked lines that matched no running process.
    bool reportUnmatchedLines = false;
    // Where the options window last stood (left, top); none until it has been shown.
    std::optional<std::pair<std::int32_t, std::int32_t>> optionsWindowPlace;
    // Whether the settings key did not exist at start-up.
    bool firstRun = true;

    // Reads the values that exist into the fields and the window sizes; on a first run creates the key and shows
    // the welcome. False only when the key neither exists nor can be created: the program must end then.
    bool readGlobalSettings();
    void writeInitialGlobalSettings();
    // Writes lastFile (currentConfigFile), the flags and the window sizes, when the key exists.
    void saveGlobalSettings(const std::string& currentConfigFile);

private:
    Result<> readValues(RegistryKey& key);
    Result<> writeValues(RegistryKey& key, const std::string& currentConfigFile);

    Registry& m_registry;
    MessageSink& m_messages;
    WelcomeWindows& m_welcome;
    WindowSizes& m_sizes;
};

} // namespace swivelton
