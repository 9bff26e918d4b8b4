#pragma once

#include <string>
#include <string_view>

// The XDG autostart desktop entries that hold start-with-login commands: the command is the entry's Exec value.
namespace swivelton {

// A complete desktop entry of type Application whose Exec value is command, escaped by the key-file rules, named
// after the configuration file that command starts so that session settings can tell the entries apart.
std::string autostartEntryText(std::string_view command);

// The entry's Name for command: "Swivelton: " and the configuration file's name without its extension.
std::string autostartEntryName(std::string_view command);

// Whether entryText is exactly what this or an earlier version wrote for its command, so replacing it loses nothing.
bool isOwnAutostartEntry(std::string_view entryText);

// The Exec value that starts executable with file: each in double quotes, with '"', '`', '$' and '\' escaped by a
// backslash and '%' doubled, so that no character of a path is taken for quoting, expansion or a field code. Case
// is kept: file names are case-sensitive here.
std::string autostartCommand(const std::string& executable, const std::string& file);

// The Exec value of the [Desktop Entry] group, unescaped ("\s" is a blank, "\\" a backslash); empty when absent.
std::string autostartEntryCommand(std::string_view entryText);

} // namespace swivelton
