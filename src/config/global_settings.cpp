/*
 * Loads the program's settings from one registry key into public fields and the window sizes, and
 * writes them back. readGlobalSettings tells an existing key, whose values readValues takes in
 * turn, from a first run, which creates the key and shows the welcome. The private methods stop at
 * the first registry error and hand it up; the public ones turn it into a message.
 */
#include "config/global_settings.h"

#include <array>
#include <cstdint>
#include <iostream>
#include <utility>
#include <vector>

namespace swivelton {

namespace {

// Ties a value's name to its window dimension. Reading and writing both walk the table below, so a
// new SavedSize needs a row there to be kept at all.
struct SizeValue {
    const char* name;
    SavedSize size;
};

constexpr std::array<SizeValue, 6> SizeValues{{
    {"OptionWindow_Width", SavedSize::OptionWindowWidth},
    {"OptionWindow_Height", SavedSize::OptionWindowHeight},
    {"ProcWindow_Width", SavedSize::ProcWindowWidth},
    {"ProcWindow_Height", SavedSize::ProcWindowHeight},
    {"BrowsekillWindow_Width", SavedSize::BrowsekillWindowWidth},
    {"BrowsekillWindow_Height", SavedSize::BrowsekillWindowHeight},
}};

// Left comes first, then top; reading and writing pick them by index.
constexpr std::array<const char*, 2> PlaceValues{"OptionWindow_Left", "OptionWindow_Top"};

// Calls apply with the value when it exists.
template <typename Apply> Result<> readIntegerIfPresent(RegistryKey& key, const std::string& name, Apply apply) {
    // A missing value is a success without a call of apply, so the caller's default stays. A value
    // that exists but cannot be read is an error.
    Result<bool> present = key.valueExists(name);
    if (!present.ok())
        return Error{present.error()};
    if (!present.value())
        return {};
    Result<std::uint32_t> value = key.readInteger(name);
    if (!value.ok())
        return Error{value.error()};
    apply(value.value());
    return {};
}

} // namespace

GlobalSettings::GlobalSettings(Registry& registry, MessageSink& messages, WelcomeWindows& welcome, WindowSizes& sizes)
    : m_registry(registry), m_messages(messages), m_welcome(welcome), m_sizes(sizes) {}

bool GlobalSettings::readGlobalSettings() {
    Result<std::unique_ptr<RegistryKey>> key = m_registry.openKey(SettingsKey);
    // An error while opening is not taken for a missing key: nothing is created, and the program
    // goes on with the defaults.
    if (!key.ok()) {
        m_messages.showMessage({CoreError::Kind::RegistryAccess});
        return true;
    }
    // A successful result that holds a null pointer means that the key does not exist.
    if (key.value()) {
        firstRun = false;
        // Values read before an error stay in force; the ones after it keep their defaults.
        if (!readValues(*key.value()).ok())
            m_messages.showMessage({CoreError::Kind::RegistryAccess});
        return true;
    }
    firstRun = true;
    // The key has to be created first, since writeInitialGlobalSettings only opens it.
    if (!m_registry.createKey(SettingsKey).ok()) {
        m_messages.showMessage({CoreError::Kind::SettingsKeyNotCreated, SettingsKey});
        return false;
    }
    writeInitialGlobalSettings();
    m_welcome.showWelcome();
    return true;
}

Result<> GlobalSettings::readValues(RegistryKey& key) {
    // Version marks the settings; its content is not used.
    Result<std::string> version = key.readString("Version");
    if (!version.ok())
        return Error{version.error()};
    Result<std::string> stored = key.readString("LastFile");
    if (!stored.ok())
        return Error{stored.error()};
    lastFile = stored.value();
    // Named pair members, not a structured binding: older clang cannot capture those in a lambda.
    for (const auto& hint :
         {std::pair{"ProgramHint", &programHint}, std::pair{"ProcessHint", &processHint},
          std::pair{"WindowTitles", &windowTitlesCount}, std::pair{"ReportUnmatchedLines", &reportUnmatchedLines}}) {
        bool* const flag = hint.second;
        // Any number but 0 sets the flag.
        Result<> read = readIntegerIfPresent(key, hint.first, [flag](std::uint32_t v) { *flag = v != 0; });
        if (!read.ok())
            return read;
    }
    for (const SizeValue& value : SizeValues) {
        Result<> read = readIntegerIfPresent(key, value.name, [&](std::uint32_t pixels) {
            m_sizes.setOuterSize(value.size, static_cast<std::int32_t>(pixels));
        });
        if (!read.ok())
            return read;
    }
    // A place counts only with both of its values; a screen left of or above the primary one gives negative ones.
    std::optional<std::int32_t> left;
    std::optional<std::int32_t> top;
    for (const auto& place : {std::pair{PlaceValues[0], &left}, std::pair{PlaceValues[1], &top}}) {
        std::optional<std::int32_t>* const coordinate = place.second;
        Result<> read = readIntegerIfPresent(
            key, place.first, [coordinate](std::uint32_t v) { *coordinate = static_cast<std::int32_t>(v); });
        if (!read.ok())
            return read;
    }
    // Assigned only after both reads went well, so an error at the second one leaves no half place
    // behind.
    if (left && top)
        optionsWindowPlace = std::pair{*left, *top};
    return {};
}

void GlobalSettings::writeInitialGlobalSettings() {
    Result<std::unique_ptr<RegistryKey>> key = m_registry.openKey(SettingsKey);
    // A key that opens as null is passed over without a message; failing to open it or to write to
    // it is told.
    if (!key.ok() || (key.value() && !key.value()->writeString("Version", "").ok()))
        m_messages.showMessage({CoreError::Kind::SettingsNotWritten});
}

void GlobalSettings::saveGlobalSettings(const std::string& currentConfigFile) {
    Result<std::unique_ptr<RegistryKey>> key = m_registry.openKey(SettingsKey);
    // Stays a success when the key does not exist: nothing is written then, and nothing is told.
    Result<> saved;
    if (!key.ok())
        saved = Error{key.error()};
    else if (key.value())
        saved = writeValues(*key.value(), currentConfigFile);
    // The store's error names its file and the system's reason.
    if (!saved.ok()) {
        std::cerr << "swivelton: cannot save the settings: " << saved.error() << '\n';
        m_messages.showMessage({CoreError::Kind::LastFileNotSaved, saved.error()});
    }
}

Result<> GlobalSettings::writeValues(RegistryKey& key, const std::string& currentConfigFile) {
    // One change, so that the store is written once.
    std::vector<RegistryValue> values{{"LastFile", currentConfigFile},
                                      {"ProgramHint", std::uint32_t{programHint ? 1u : 0u}},
                                      {"ProcessHint", std::uint32_t{processHint ? 1u : 0u}},
                                      {"WindowTitles", std::uint32_t{windowTitlesCount ? 1u : 0u}},
                                      {"ReportUnmatchedLines", std::uint32_t{reportUnmatchedLines ? 1u : 0u}}};
    // The sizes are asked for at the moment of saving; no copy of them is held here.
    for (const SizeValue& value : SizeValues)
        values.push_back({value.name, static_cast<std::uint32_t>(m_sizes.outerSize(value.size))});
    if (optionsWindowPlace) {
        // Negative coordinates wrap around as unsigned numbers: -1 is stored as 4294967295, and
        // the cast in readValues turns it back into -1.
        values.push_back({PlaceValues[0], static_cast<std::uint32_t>(optionsWindowPlace->first)});
        values.push_back({PlaceValues[1], static_cast<std::uint32_t>(optionsWindowPlace->second)});
    }
    return key.writeValues(values);
}

} // namespace swivelton
