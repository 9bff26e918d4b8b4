/*
 * Takes entry lines apart and converts them between the stored form, a head followed by options,
 * and the columned display form. popOption is the base of the option handling: callers repeat it
 * until it returns nothing, so options come off from the end. popAllOptions therefore hands them
 * back in reverse order, and converting a line to its display form and back restores the first
 * order. Column widths are counted in characters, not bytes.
 */
#include "config/entry_line.h"

#include "config/entry_options.h"
#include "config/utf8.h"

#include <algorithm>

namespace swivelton {

namespace {

// True when no name follows the last separator, so text is a folder alone.
bool endsInSeparator(std::string_view text, PathStyle style) {
    return !text.empty() && pathNameStart(text, style) == text.size();
}

// Pops every option off text and returns them in popping order, each in the " {tag arg}" form.
std::string popAllOptions(std::string& text) {
    std::string options;
    while (const std::optional<EntryOption> option = popOption(text))
        options += optionText(option->tag, option->argument);
    return options;
}

} // namespace

// Scans backwards from the closing brace to the nearest '{'. Each blank passed overwrites the one
// before, so the first blank after the brace splits the option: " {arg -q -v}" gives the tag "arg"
// and the argument "-q -v".
std::optional<EntryOption> popOption(std::string& text) {
    if (text.empty() || text.back() != '}')
        return std::nullopt;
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
    // open is 0 both when the text starts with the brace and when there is none; only the
    // character tells the two apart.
    if (text[open] != '{')
        return std::nullopt;
    EntryOption option;
    if (blank == std::string::npos) {
        option.tag = text.substr(open + 1, close - open - 1);
    } else {
        option.tag = text.substr(open + 1, blank - open - 1);
        option.argument = text.substr(blank + 1, close - blank - 1);
    }
    // The blank that optionText writes before the brace goes as well; a brace at position 0 has
    // none.
    text.resize(open == 0 ? 0 : open - 1);
    return option;
}

std::string trim(std::string_view text) {
    // Compared as unsigned, so that the bytes of UTF-8 characters do not count as negative and get
    // trimmed.
    const auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string stripOptions(std::string_view text) {
    std::string rest(text);
    popAllOptions(rest);
    return trim(rest);
}

bool lineHasOption(std::string_view line, std::string_view tag) {
    std::string rest(line);
    while (const std::optional<EntryOption> option = popOption(rest)) {
        if (option->tag == tag)
            return true;
    }
    return false;
}

std::string lineToListText(std::string_view line, PathStyle style) {
    std::string head(line);
    const std::string options = popAllOptions(head);
    head = trim(head);

    const std::size_t nameStart = pathNameStart(head, style);
    const std::string_view folder = std::string_view(head).substr(0, nameStart);
    const std::string_view name = std::string_view(head).substr(nameStart);

    std::string text(name);
    const std::size_t nameWidth = utf8::charCount(name);
    // The name "xterm" gets 14 blanks here and one below, so its folder starts after 20
    // characters. A name of 19 or more characters is not cut; just the one blank follows it.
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

std::string listTextToLine(std::string_view text, PathStyle style) {
    std::string rest(text);
    const std::string options = popAllOptions(rest);
    rest = trim(rest);

    // Text that is too short for the name column or does not end in a folder is no columned form:
    // its head stays as it is, and the options are put back in line order.
    if (rest.empty() || utf8::charCount(rest) < NameColumnWidth || !endsInSeparator(rest, style))
        return rest + options;

    // The separating blank is the first blank at or after the 20th character; the folder follows it.
    const std::size_t separator = rest.find(' ', utf8::byteOffset(rest, NameColumnWidth));
    if (separator == std::string::npos)
        return rest + options;
    // A character other than a blank is always found: rest is trimmed, so it cannot end in the
    // blank at separator.
    const std::size_t folderStart = rest.find_first_not_of(' ', separator);
    const std::string_view name = std::string_view(rest).substr(0, separator);
    std::string result = std::string(rest.substr(folderStart)) + std::string(name);
    // The padding of a short name now stands at the end, where trim removes it.
    return trim(result) + options;
}

std::string neutralizeBraces(std::string_view text) {
    std::string result(text);
    std::replace(result.begin(), result.end(), '{', '?');
    std::replace(result.begin(), result.end(), '}', '?');
    return result;
}

std::string shortenForStatus(std::string_view text, int width) {
    // A width below 1 means no limit.
    if (width < 1 || utf8::charCount(text) <= static_cast<std::size_t>(width))
        return std::string(text);
    // Five leading characters and three dots leave the rest to the tail: a width of 20 gives 5 + 3
    // + 11 = 19 characters.
    const std::size_t tail = width > 9 ? static_cast<std::size_t>(width - 9) : 0;
    std::string result(utf8::leftChars(text, 5));
    result += "...";
    result += utf8::rightChars(text, tail);
    return result;
}

bool isInSnapshotRows(std::string_view line, const std::vector<std::string>& rows) {
    // The needle holds no braces, so a row matches only if its tail has '?' in their place.
    const std::string needle = neutralizeBraces(stripOptions(line));
    return std::any_of(rows.begin(), rows.end(), [&needle](const std::string& row) {
        const std::size_t tailStart = utf8::byteOffset(row, 14);
        return utf8::charCount(row) > 13 && trim(std::string_view(row).substr(tailStart)) == needle;
    });
}

} // namespace swivelton
