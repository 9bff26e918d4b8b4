#include "config/entry_line.h"

#include "config/utf8.h"

#include <algorithm>

namespace swivelton {

namespace {

bool isSeparator(char c, PathStyle style) {
    return style == PathStyle::Posix ? c == '/' : (c == '\\' || c == ':');
}

void appendOption(std::string& options, const std::string& tag, const std::string& argument) {
    options += " {";
    options += tag;
    if (!argument.empty()) {
        options += ' ';
        options += argument;
    }
    options += '}';
}

// Pops every option off text and returns them in popping order, each in the " {tag arg}" form.
std::string popAllOptions(std::string& text) {
    std::string options;
    std::string tag;
    std::string argument;
    while (PopOption(text, tag, argument))
        appendOption(options, tag, argument);
    return options;
}

} // namespace

bool PopOption(std::string& text, std::string& tag, std::string& argument) {
    tag.clear();
    argument.clear();
    if (text.empty() || text.back() != '}')
        return false;
    const std::size_t close = text.size() - 1;
    std::size_t blank = std::string::npos;
    std::size_t open = close;
    while (open > 0) {
        --open;
        if (text[open] == '{')
            break;
        if (text[open] == ' ')
            blank = open;
    }
    if (text[open] != '{')
        return false;
    if (blank == std::string::npos) {
        tag = text.substr(open + 1, close - open - 1);
    } else {
        tag = text.substr(open + 1, blank - open - 1);
        argument = text.substr(blank + 1, close - blank - 1);
    }
    text.resize(open == 0 ? 0 : open - 1);
    return true;
}

std::string Trim(std::string_view text) {
    const auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string StripOptions(std::string_view text) {
    std::string rest(text);
    popAllOptions(rest);
    return Trim(rest);
}

std::string LineToListText(std::string_view line, PathStyle style) {
    std::string head(line);
    const std::string options = popAllOptions(head);
    head = Trim(head);

    std::size_t nameStart = head.size();
    while (nameStart > 0 && !isSeparator(head[nameStart - 1], style))
        --nameStart;
    const std::string_view folder = std::string_view(head).substr(0, nameStart);
    const std::string_view name = std::string_view(head).substr(nameStart);

    std::string text(name);
    const std::size_t nameWidth = utf8::charCount(name);
    if (nameWidth < NameColumnWidth)
        text.append(NameColumnWidth - nameWidth, ' ');
    text += ' ';
    text += folder;
    if (!options.empty()) {
        text.append(OptionsGap, ' ');
        text += options;
    }
    return text;
}

std::string ListTextToLine(std::string_view text, PathStyle style) {
    std::string rest(text);
    const std::string options = popAllOptions(rest);
    rest = Trim(rest);

    if (rest.empty() || utf8::charCount(rest) < NameColumnWidth || !isSeparator(rest.back(), style))
        return rest + options;

    // The separating blank is the first blank at or after the 20th character; the folder follows it.
    const std::size_t separator = rest.find(' ', utf8::byteOffset(rest, NameColumnWidth));
    if (separator == std::string::npos)
        return rest + options;
    const std::size_t folderStart = rest.find_first_not_of(' ', separator);
    const std::string_view name = std::string_view(rest).substr(0, separator);
    std::string result = std::string(rest.substr(folderStart)) + std::string(name);
    return Trim(result) + options;
}

std::string NeutralizeBraces(std::string_view text) {
    std::string result(text);
    std::replace(result.begin(), result.end(), '{', '?');
    std::replace(result.begin(), result.end(), '}', '?');
    return result;
}

std::string ShortenForStatus(std::string_view text, int width) {
    if (width < 1 || utf8::charCount(text) <= static_cast<std::size_t>(width))
        return std::string(text);
    const std::size_t tail = width > 9 ? static_cast<std::size_t>(width - 9) : 0;
    std::string result(utf8::leftChars(text, 5));
    result += "...";
    result += utf8::rightChars(text, tail);
    return result;
}

bool IsInSnapshotRows(std::string_view line, const std::vector<std::string>& rows) {
    const std::string needle = NeutralizeBraces(StripOptions(line));
    return std::any_of(rows.begin(), rows.end(), [&needle](const std::string& row) {
        const std::size_t tailStart = utf8::byteOffset(row, 14);
        return utf8::charCount(row) > 13 && Trim(std::string_view(row).substr(tailStart)) == needle;
    });
}

} // namespace swivelton
