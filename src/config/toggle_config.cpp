#include "config/toggle_config.h"

#include "config/ini_document.h"
#include "config/utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <type_traits>

namespace swivelton {

namespace {

constexpr const char* RunSection = "Run_Programs";
constexpr const char* TerminateSection = "Terminate_Processes";
// Readers before triggers read only the sections and keys they know, so they pass over this section and the game
// mode key, and keep both when they save.
constexpr const char* TriggerSection = "Trigger_Processes";
constexpr const char* EndOfList = "___DONE___";

// Decimal, or hexadecimal after "0x"; anything else is not a number. Hexadecimal wraps to 32 bits as a DWORD does.
std::optional<int> parseInteger(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::uint32_t value = 0;
        const auto [end, ec] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
        if (ec != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return static_cast<int>(value);
    }
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

int readInteger(const IniDocument::Section& section, const char* key, int absent) {
    const auto text = section.value(key);
    return text ? parseInteger(*text).value_or(absent) : absent;
}

// The option sections, in the order a new file gets them.
enum OptionSection { StartupSection, ConfigurationSection, IconsSection };
constexpr std::array<const char*, 3> OptionSectionNames{"Startup_Options", "Configuration", "Icons"};

// Every option key of the file with the field that holds it, its value in a new configuration and its value when a
// file lacks the key, in the order a new file lists them. The one place that names the keys.
template <typename Config, typename Visit> void forEachOption(Config& config, Visit visit) {
    visit(StartupSection, "Start_with_windows", config.startAtLogin, true, true);
    visit(StartupSection, "Hide_Splashscreen", config.hideSplashScreen, false, false);
    visit(StartupSection, "Quit_after_activate", config.quitAfterActivating, false, false);
    visit(StartupSection, "Activate_onLaunch", config.activateOnLaunch, false, false);
    visit(StartupSection, "Start_Location", config.startLocation, StartLocation::Tray, StartLocation::Tray);
    visit(StartupSection, "Start_State", config.startState, StartState::On, StartState::On);
    visit(ConfigurationSection, "DoubleClick_Action", config.doubleClickAction, DoubleClickAction::Toggle,
          DoubleClickAction::Toggle);
    visit(ConfigurationSection, "BrowseKill_DefaultChecks", config.browseKillDefaultChecks, false, false);
    visit(ConfigurationSection, "Hide_errors", config.hideErrors, false, false);
    visit(ConfigurationSection, "Message_Delay", config.messageDelay, 150, 200);
    visit(ConfigurationSection, "Off_while_game_mode", config.offWhileGameMode, false, false);
    visit(IconsSection, "Alternate_On_Icon", config.onIconFile, "", "");
    visit(IconsSection, "Alternate_Off_Icon", config.offIconFile, "", "");
    visit(IconsSection, "On_Tooltip", config.onTooltip, "Swivelton: Double-Click to Terminate Processes", "");
    visit(IconsSection, "Off_Tooltip", config.offTooltip, "Swivelton: Double-Click to Run Programs", "");
}

// A field's value as the file has it: booleans 0 or 1, choices by their number.
template <typename T> T readValue(const IniDocument::Section& section, const char* key, const T& absent) {
    if constexpr (std::is_same_v<T, std::string>)
        return std::string(section.value(key).value_or(absent));
    else if constexpr (std::is_same_v<T, bool>)
        return readInteger(section, key, absent ? 1 : 0) != 0;
    else
        return static_cast<T>(readInteger(section, key, static_cast<int>(absent)));
}

template <typename T> std::string valueText(const T& value) {
    if constexpr (std::is_same_v<T, std::string>)
        return value;
    else if constexpr (std::is_same_v<T, bool>)
        return value ? "1" : "0";
    else
        return std::to_string(static_cast<int>(value));
}

// Items are read until the first missing index, however many there are: the file's keys bound the list. A value too
// short to hold a check mark, its blank and a line ends the list as well. Returns the indexes of lines that were
// cut at the longest a value may be.
std::vector<std::size_t> readListSection(const IniDocument::Section& section, CheckList& list) {
    // Items already there are overwritten in place, so reading a list again reuses their strings' memory.
    std::size_t count = 0;
    std::vector<std::size_t> cut;
    for (;; ++count) {
        const std::optional<std::string_view> value = section.numbered(count);
        if (!value || *value == EndOfList || value->size() < 3)
            break;
        if (utf8::charCount(*value) == IniDocument::MaxValueLength && section.numberedIsCut(count))
            cut.push_back(count);
        if (count < list.size())
            list.setItem(count, value->substr(2), value->front() == '1');
        else
            list.appendRead(std::string(value->substr(2)), value->front() == '1');
    }
    list.truncate(count);
    return cut;
}

bool isBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// Adds the list's section after everything else. Empty lines are left out: written as a bare check mark they would
// end the list for the next reader. values is scratch room, handed in so that both lists share it.
void writeListSection(IniDocument& document, const char* name, const CheckList& list,
                      std::vector<IniDocument::ValueParts>& values) {
    values.clear();
    for (const CheckItem& item : list.items()) {
        if (!isBlank(item.line))
            values.emplace_back(item.checked ? "1 " : "0 ", item.line);
    }
    if (!values.empty())
        document.appendNumberedSection(name, values);
}

} // namespace

ToggleConfig::ToggleConfig(MessageSink& messages, PathStyle style, FileSystem& files)
    : runList(style), terminateList(style), triggerList(style), m_messages(messages), m_files(files) {
    resetToDefaults();
}

void ToggleConfig::resetToDefaults() {
    forEachOption(*this,
                  [](OptionSection, const char*, auto& field, const auto& fresh, const auto&) { field = fresh; });
    runList.clear();
    terminateList.clear();
    triggerList.clear();
}

bool ToggleConfig::loadFromFile(const std::string& path) {
    // Stamped before the read: a change in between makes the stamp stale, never the document.
    const std::optional<FileStamp> stamp = m_files.stampOf(path);
    Result<std::optional<std::string>> file = m_files.readTextFile(path);
    // A file that is there but cannot be read changes nothing: the lists are what the user sees.
    if (!file.ok())
        return false;
    m_knownFile.reset();
    const bool exists = file.value().has_value();
    IniDocument document = IniDocument::parse(std::move(file.value()).value_or(std::string()));

    const std::vector<IniDocument::Section> sections =
        document.sections({OptionSectionNames[StartupSection], OptionSectionNames[ConfigurationSection],
                           OptionSectionNames[IconsSection], RunSection, TerminateSection, TriggerSection});
    forEachOption(*this,
                  [&sections](OptionSection section, const char* key, auto& field, const auto&, const auto& absent) {
                      using Field = std::remove_reference_t<decltype(field)>;
                      field = readValue<Field>(sections[section], key, Field(absent));
                  });
    // A cut line would match nothing or start something else, silently: the user is told where.
    std::size_t cutLines = 0;
    std::string firstCut;
    const std::pair<const char*, CheckList*> lists[] = {
        {RunSection, &runList}, {TerminateSection, &terminateList}, {TriggerSection, &triggerList}};
    for (std::size_t i = 0; i < std::size(lists); ++i) {
        const std::vector<std::size_t> cut = readListSection(sections[3 + i], *lists[i].second);
        if (!cut.empty() && firstCut.empty())
            firstCut = std::string("[") + lists[i].first + "] line " + std::to_string(cut.front() + 1);
        cutLines += cut.size();
    }
    if (cutLines > 0)
        m_messages.showMessage({CoreError::Kind::LinesCut, firstCut, static_cast<std::int64_t>(cutLines)});
    if (stamp && exists)
        m_knownFile = KnownFile{*stamp, std::move(document)};
    return true;
}

bool ToggleConfig::saveToFile(const std::string& path) {
    const std::optional<FileStamp> stamp = m_files.stampOf(path);
    std::optional<IniDocument> document;
    if (m_knownFile && stamp && m_knownFile->stamp == *stamp)
        document = std::move(m_knownFile->document);
    m_knownFile.reset();
    Result<> written;
    if (!document) {
        Result<std::optional<std::string>> old = m_files.readTextFile(path);
        if (old.ok())
            document = IniDocument::parse(std::move(old.value()).value_or(std::string()));
        else
            written = Error{old.error()};
    }
    std::string text;
    if (document) {
        writeInto(*document);
        text = document->text();
        written = m_files.writeFileAtomically(path, text);
    }
    if (!written.ok()) {
        std::cerr << "swivelton: cannot write " << path << ": " << written.error() << '\n';
        m_messages.showMessage({CoreError::Kind::FileNotWritten, path});
        return false;
    }
    if (const std::optional<FileStamp> saved = m_files.stampOf(path)) {
        document->adoptWritten(std::move(text));
        m_knownFile = KnownFile{*saved, std::move(*document)};
    }
    return true;
}

void ToggleConfig::writeInto(IniDocument& document) const {
    document.setValue("Swivelton", "FileVersion", "1");
    forEachOption(*this,
                  [&document](OptionSection section, const char* key, const auto& field, const auto&, const auto&) {
                      document.setValue(OptionSectionNames[section], key, valueText(field));
                  });
    document.eraseSection(RunSection);
    document.eraseSection(TerminateSection);
    document.eraseSection(TriggerSection);
    // Room for the lists at once, so that the lines are not moved again while the later ones are added.
    document.reserveMoreLines(runList.size() + terminateList.size() + triggerList.size() + 6);
    std::vector<IniDocument::ValueParts> values;
    values.reserve(std::max({runList.size(), terminateList.size(), triggerList.size()}));
    writeListSection(document, RunSection, runList, values);
    writeListSection(document, TerminateSection, terminateList, values);
    writeListSection(document, TriggerSection, triggerList, values);
}

} // namespace swivelton
