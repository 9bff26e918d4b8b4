#include "config/toggle_config.h"

#include "config/ini_document.h"
#include "config/text_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <tuple>

namespace swivelton {

namespace {

constexpr const char* RunSection = "Run_Programs";
constexpr const char* TerminateSection = "Terminate_Processes";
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

bool readBoolean(const IniDocument::Section& section, const char* key, bool absent) {
    return readInteger(section, key, absent ? 1 : 0) != 0;
}

std::string readText(const IniDocument::Section& section, const char* key) {
    return section.value(key).value_or(std::string());
}

std::string booleanText(bool value) {
    return value ? "1" : "0";
}

// Items are read until the first missing index; a value too short to hold a check mark, its blank and a line
// ends the list as well. Returns whether more items follow than a list can hold.
bool readListSection(const IniDocument::Section& section, CheckList& list) {
    // Items already there are overwritten in place, so reading a list again reuses their strings' memory.
    std::size_t count = 0;
    bool more = false;
    for (;; ++count) {
        const std::optional<std::string_view> value = section.numbered(count);
        if (count == CheckList::MaxItems) {
            more = value.has_value();
            break;
        }
        if (!value || *value == EndOfList || value->size() < 3)
            break;
        if (count < list.size())
            list.setItem(count, value->substr(2), value->front() == '1');
        else
            list.append(std::string(value->substr(2)), value->front() == '1');
    }
    list.truncate(count);
    return more;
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

ToggleConfig::ToggleConfig(MessageSink& messages, PathStyle style)
    : RunList(style), TerminateList(style), m_messages(messages) {
    ResetToDefaults();
}

void ToggleConfig::ResetToDefaults() {
    Start_with_windows = true;
    Quit_after_activate = false;
    Activate_onLaunch = false;
    Hide_errors = false;
    Message_Delay = 150;
    Hide_Splashscreen = false;
    Start_Location = StartLocation::Tray;
    DoubleClick_Action = DoubleClickAction::Toggle;
    Start_State = StartState::On;
    BrowseKill_DefaultChecks = false;
    Alternate_On_Icon.clear();
    Alternate_Off_Icon.clear();
    On_Tooltip = "Swivelton: Double-Click to Terminate Processes";
    Off_Tooltip = "Swivelton: Double-Click to Run Programs";
    RunList.clear();
    TerminateList.clear();
}

bool ToggleConfig::LoadFromFile(const std::string& path) {
    // Stamped before the read: a change in between makes the stamp stale, never the document.
    const std::optional<FileStamp> stamp = StampOf(path);
    Result<std::optional<std::string>> file = ReadTextFile(path);
    // A file that is there but cannot be read changes nothing: the lists are what the user sees.
    if (!file.ok())
        return false;
    m_knownFile.reset();
    const bool exists = file.value().has_value();
    IniDocument document = IniDocument::parse(std::move(file.value()).value_or(std::string()));

    const std::vector<IniDocument::Section> sections =
        document.sections({"Startup_Options", "Configuration", "Icons", RunSection, TerminateSection});
    const IniDocument::Section& startup = sections[0];
    Start_with_windows = readBoolean(startup, "Start_with_windows", true);
    Quit_after_activate = readBoolean(startup, "Quit_after_activate", false);
    Activate_onLaunch = readBoolean(startup, "Activate_onLaunch", false);
    Hide_Splashscreen = readBoolean(startup, "Hide_Splashscreen", false);
    Start_Location = static_cast<StartLocation>(readInteger(startup, "Start_Location", 0));
    Start_State = static_cast<StartState>(readInteger(startup, "Start_State", 0));

    const IniDocument::Section& configuration = sections[1];
    BrowseKill_DefaultChecks = readBoolean(configuration, "BrowseKill_DefaultChecks", false);
    DoubleClick_Action = static_cast<DoubleClickAction>(readInteger(configuration, "DoubleClick_Action", 0));
    Hide_errors = readBoolean(configuration, "Hide_errors", false);
    Message_Delay = readInteger(configuration, "Message_Delay", 200);

    const IniDocument::Section& icons = sections[2];
    Alternate_On_Icon = readText(icons, "Alternate_On_Icon");
    Alternate_Off_Icon = readText(icons, "Alternate_Off_Icon");
    On_Tooltip = readText(icons, "On_Tooltip");
    Off_Tooltip = readText(icons, "Off_Tooltip");

    for (auto [name, section, list] :
         {std::tuple{RunSection, &sections[3], &RunList}, std::tuple{TerminateSection, &sections[4], &TerminateList}}) {
        if (readListSection(*section, *list)) {
            m_messages.showMessage("Only the first " + std::to_string(CheckList::MaxItems) + " items of [" + name +
                                   "] in " + path + " were loaded.");
        }
    }
    if (stamp && exists)
        m_knownFile = KnownFile{*stamp, std::move(document)};
    return true;
}

bool ToggleConfig::SaveToFile(const std::string& path) {
    const std::optional<FileStamp> stamp = StampOf(path);
    std::optional<IniDocument> document;
    if (m_knownFile && stamp && m_knownFile->stamp == *stamp)
        document = std::move(m_knownFile->document);
    m_knownFile.reset();
    Result<> written;
    if (!document) {
        Result<std::optional<std::string>> old = ReadTextFile(path);
        if (old.ok())
            document = IniDocument::parse(std::move(old.value()).value_or(std::string()));
        else
            written = Error{old.error()};
    }
    std::string text;
    if (document) {
        writeInto(*document);
        text = document->text();
        written = WriteFileAtomically(path, text);
    }
    if (!written.ok()) {
        std::cerr << "swivelton: cannot write " << path << ": " << written.error() << '\n';
        m_messages.showMessage("Unable to write to " + path);
        return false;
    }
    if (const std::optional<FileStamp> saved = StampOf(path)) {
        document->adoptWritten(std::move(text));
        m_knownFile = KnownFile{*saved, std::move(*document)};
    }
    return true;
}

void ToggleConfig::writeInto(IniDocument& document) const {
    document.setValue("Swivelton", "FileVersion", "1");
    document.setValue("Startup_Options", "Start_with_windows", booleanText(Start_with_windows));
    document.setValue("Startup_Options", "Hide_Splashscreen", booleanText(Hide_Splashscreen));
    document.setValue("Startup_Options", "Quit_after_activate", booleanText(Quit_after_activate));
    document.setValue("Startup_Options", "Activate_onLaunch", booleanText(Activate_onLaunch));
    document.setValue("Startup_Options", "Start_Location", std::to_string(static_cast<int>(Start_Location)));
    document.setValue("Startup_Options", "Start_State", std::to_string(static_cast<int>(Start_State)));
    document.setValue("Configuration", "DoubleClick_Action", std::to_string(static_cast<int>(DoubleClick_Action)));
    document.setValue("Configuration", "BrowseKill_DefaultChecks", booleanText(BrowseKill_DefaultChecks));
    document.setValue("Configuration", "Hide_errors", booleanText(Hide_errors));
    document.setValue("Configuration", "Message_Delay", std::to_string(Message_Delay));
    document.setValue("Icons", "Alternate_On_Icon", Alternate_On_Icon);
    document.setValue("Icons", "Alternate_Off_Icon", Alternate_Off_Icon);
    document.setValue("Icons", "On_Tooltip", On_Tooltip);
    document.setValue("Icons", "Off_Tooltip", Off_Tooltip);
    document.eraseSection(RunSection);
    document.eraseSection(TerminateSection);
    // Room for both lists at once, so that the lines are not moved again while the second one is added.
    document.reserveMoreLines(RunList.size() + TerminateList.size() + 4);
    std::vector<IniDocument::ValueParts> values;
    values.reserve(std::max(RunList.size(), TerminateList.size()));
    writeListSection(document, RunSection, RunList, values);
    writeListSection(document, TerminateSection, TerminateList, values);
}

} // namespace swivelton
