/*
 * Builds the text of a login entry around a command and gets the command back out of such text.
 * Two layers of escaping are involved: execArgument quotes each path inside the command, then
 * autostartEntryText escapes the whole command for the key file. Reading removes the key-file
 * layer first, and autostartEntryName then splits the quoted words to find the file. The functions
 * share no state. isOwnAutostartEntry depends on the exact output, so any change to the text makes
 * entries already on disk count as foreign.
 */
#include "platform/linux/autostart_entry.h"

#include "platform/linux/argument_words.h"

#include <algorithm>
#include <filesystem>

namespace swivelton {

namespace {

// Adds the key-file layer on top of the quoting: a '$' in a path is \$ after execArgument and \\$
// after this.
std::string escaped(std::string_view value) {
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        switch (value[i]) {
        case '\\':
            result += "\\\\";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\r':
            result += "\\r";
            break;
        case ' ':
            // A leading blank would be taken for the space after '='.
            result += i == 0 ? "\\s" : " ";
            break;
        default:
            result += value[i];
        }
    }
    return result;
}

// Undoes escaped(). An unknown escape keeps its backslash, so \$ stays \$, and a backslash at the
// very end is kept too, because there is no next character to read.
std::string unescaped(std::string_view value) {
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's':
            result += ' ';
            break;
        case 'n':
            result += '\n';
            break;
        case 't':
            result += '\t';
            break;
        case 'r':
            result += '\r';
            break;
        case '\\':
            result += '\\';
            break;
        default:
            result += '\\';
            result += value[i];
        }
    }
    return result;
}

// The result is a view into text, so it lives no longer than the caller's buffer.
std::string_view trimmedLeft(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view trimmedRight(std::string_view text) {
    const auto last = text.find_last_not_of(" \t");
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// A path such as 5%$x becomes "5%%\$x", quotes included.
std::string execArgument(const std::string& text) {
    std::string result = "\"";
    for (char c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            result += '\\';
        else if (c == '%')
            result += '%';
        result += c;
    }
    return result + '"';
}

} // namespace

std::string autostartCommand(const std::string& executable, const std::string& file) {
    return execArgument(executable) + " " + execArgument(file);
}

std::string autostartEntryName(std::string_view command) {
    const std::optional<std::vector<std::string>> words = splitArgumentWords(command);
    // Fewer than two words means the command names no file; words that cannot be split get the
    // same plain name.
    if (!words || words->size() < 2)
        return "Swivelton";
    // The file is the last word, with the field-code escape of '%' undone.
    std::string file;
    const std::string& word = words->back();
    // Each pair of '%' gives one: a%%b turns into a%b, while a single '%' stays as it is.
    for (std::size_t i = 0; i < word.size(); ++i) {
        file += word[i];
        if (word[i] == '%' && i + 1 < word.size() && word[i + 1] == '%')
            ++i;
    }
    // Only the last extension goes: /home/dark.v2.ini gives dark.v2. A word ending in '/' has an
    // empty stem and gets the plain name.
    const std::string stem = std::filesystem::path(file).stem().string();
    return stem.empty() ? "Swivelton" : "Swivelton: " + stem;
}

std::string autostartEntryText(std::string_view command) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           escaped(autostartEntryName(command)) +
           "\n"
           "Comment=Toggles the desktop with this configuration at login\n"
           "Icon=" SWIVELTON_APP_ID "\n"
           "Exec=" +
           escaped(command) +
           "\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool isOwnAutostartEntry(std::string_view entryText) {
    // Reads the command out and rebuilds the entry from it, so one added key, changed order or
    // edited name makes the comparison fail.
    const std::string command = autostartEntryCommand(entryText);
    // Entries of earlier versions held only the type, a fixed name and the command.
    return entryText == autostartEntryText(command) ||
           entryText == "[Desktop Entry]\nType=Application\nName=Swivelton\nExec=" + escaped(command) + "\n";
}

std::string autostartEntryCommand(std::string_view entryText) {
    std::string command;
    bool inMainGroup = false;
    while (!entryText.empty()) {
        // Without a final newline find returns npos; both min calls then hold the cut at the end
        // of the text, and the loop finishes.
        const std::size_t end = std::min(entryText.find('\n'), entryText.size());
        std::string_view line = entryText.substr(0, end);
        entryText.remove_prefix(std::min(end + 1, entryText.size()));
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::string_view content = trimmedLeft(line);
        // Any other group header ends the main group, so an Exec under a desktop action is not
        // taken.
        if (content.starts_with('[')) {
            inMainGroup = trimmedRight(content) == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = content.find('=');
        // The whole key must match, so TryExec does not count. The loop goes on after a match, and
        // the last Exec in the group wins.
        if (inMainGroup && equals != std::string_view::npos && trimmedRight(content.substr(0, equals)) == "Exec")
            command = unescaped(trimmedLeft(content.substr(equals + 1)));
    }
    return command;
}

} // namespace swivelton
