/*
 * Edits REGEDIT4 text without reformatting it. parse splits the text into lines and stores with
 * each its raw form, the key of its section and, for a value, the name. The removals compare those
 * parsed fields and erase whole lines, and text() joins the raw forms that are left.
 */
#include "uninstall/registry_document.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace swivelton::uninstall {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The cast matters because std::tolower is undefined for negative char values other than EOF.
char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return lower(x) == lower(y); });
}

// The backslash test keeps siblings apart: for the root \Software\Swivelton, \Software\Swivelton\A
// matches but \Software\Swivelton2 does not. A key shorter than the root fails the comparison
// first, so the index stays in range.
bool isSameOrSubkey(std::string_view key, std::string_view root) {
    return equalsIgnoringCase(key.substr(0, root.size()), root) &&
           (key.size() == root.size() || key[root.size()] == '\\');
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Reads a quoted string with \\ and \" escapes from the front of text and advances past it.
std::optional<std::string> takeQuoted(std::string_view& text) {
    if (text.empty() || text.front() != '"')
        return std::nullopt;
    std::string result;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '"') {
            text.remove_prefix(i + 1);
            return result;
        }
        // A backslash makes the next character literal, whichever it is; one at the very end
        // leaves the string unterminated. On failure the caller's view is unchanged.
        if (text[i] == '\\' && ++i == text.size())
            break;
        result += text[i];
    }
    return std::nullopt;
}

bool isDword(std::string_view data) {
    constexpr std::string_view prefix = "dword:";
    // Must come before the next substr, which would throw on data shorter than the prefix.
    if (!equalsIgnoringCase(data.substr(0, prefix.size()), prefix))
        return false;
    const std::string_view digits = data.substr(prefix.size());
    return !digits.empty() && digits.size() <= 8 &&
           std::ranges::all_of(digits, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// The value's name when content is a whole value line of a string or DWORD value, blanks allowed around '='.
std::optional<std::string> valueName(std::string_view content) {
    std::optional<std::string> name = takeQuoted(content);
    content = trimmed(content);
    if (!name || content.empty() || content.front() != '=')
        return std::nullopt;
    std::string_view data = trimmed(content.substr(1));
    // After a string only blanks may follow, so "A"="b" x is refused. If no string is read, data
    // is unchanged and can be tested as a DWORD.
    if (takeQuoted(data))
        return trimmed(data).empty() ? name : std::nullopt;
    return isDword(data) ? name : std::nullopt;
}

Error lineError(std::size_t index, const char* what) {
    return Error{"line " + std::to_string(index + 1) + ": " + what};
}

} // namespace

Result<RegistryDocument> RegistryDocument::parse(std::string_view text) {
    RegistryDocument document;
    bool sawSignature = false;
    std::string key;
    while (!text.empty()) {
        // Without a newline, find gives npos and the cap takes the rest: "ab" yields min(npos, 1)
        // + 1 = 2. With "a\nb" the end is also 2, newline included.
        const std::size_t end = std::min(text.find('\n'), text.size() - 1) + 1;
        Line line{std::string(text.substr(0, end)), {}, {}, false};
        text.remove_prefix(end);
        std::string_view content = trimmed(line.raw);
        // The mark is skipped for the comparison alone; it stays in raw and is written back.
        if (document.m_lines.empty() && content.starts_with(ByteOrderMark))
            content.remove_prefix(ByteOrderMark.size());
        if (!content.empty() && content.front() != ';') {
            if (!sawSignature) {
                if (content != "REGEDIT4")
                    return lineError(document.m_lines.size(), "the REGEDIT4 signature must come first");
                sawSignature = true;
            } else if (content.size() > 2 && content.front() == '[' && content.back() == ']') {
                key = content.substr(1, content.size() - 2);
            } else if (std::optional<std::string> name = valueName(content); name && !key.empty()) {
                line.valueName = std::move(*name);
                line.isValue = true;
            } else {
                return lineError(document.m_lines.size(), "neither a key nor a value of a key");
            }
        }
        // A header line gets the key it has just opened, so removing a key also removes its
        // header. Lines before the first header keep an empty key.
        line.key = key;
        document.m_lines.push_back(std::move(line));
    }
    return document;
}

bool RegistryDocument::removeValue(std::string_view keyPath, std::string_view valueName) {
    // Erases every match, including duplicates and those in a repeated section of the same key.
    return std::erase_if(m_lines, [&](const Line& line) {
               return line.isValue && equalsIgnoringCase(line.key, keyPath) &&
                      equalsIgnoringCase(line.valueName, valueName);
           }) > 0;
}

bool RegistryDocument::removeKeyTree(std::string_view keyPath) {
    return std::erase_if(m_lines, [&](const Line& line) { return isSameOrSubkey(line.key, keyPath); }) > 0;
}

std::string RegistryDocument::text() const {
    std::string text;
    for (const Line& line : m_lines)
        text += line.raw;
    return text;
}

} // namespace swivelton::uninstall
