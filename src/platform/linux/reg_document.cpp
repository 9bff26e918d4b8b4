#include "platform/linux/reg_document.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace swivelton {

namespace {

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return lower(x) == lower(y); });
}

bool isSameOrSubkey(std::string_view key, std::string_view root) {
    return key.size() >= root.size() && equalsIgnoringCase(key.substr(0, root.size()), root) &&
           (key.size() == root.size() || key[root.size()] == '\\');
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Line breaks are escaped too: a raw one would end the line and leave a file that no longer parses.
std::string quoted(std::string_view text) {
    std::string result = "\"";
    for (char c : text) {
        switch (c) {
        case '\\':
            result += "\\\\";
            break;
        case '"':
            result += "\\\"";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        default:
            result += c;
        }
    }
    return result + '"';
}

// Reads a quoted text from the front of rest and advances past it.
std::optional<std::string> takeQuoted(std::string_view& rest) {
    if (rest.empty() || rest.front() != '"')
        return std::nullopt;
    std::string result;
    for (std::size_t i = 1; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '"') {
            rest.remove_prefix(i + 1);
            return result;
        }
        if (c == '\\') {
            if (++i == rest.size())
                break;
            c = rest[i] == 'n' ? '\n' : rest[i] == 'r' ? '\r' : rest[i];
        }
        result += c;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> parseDword(std::string_view data) {
    constexpr std::string_view prefix = "dword:";
    if (data.size() <= prefix.size() || data.size() > prefix.size() + 8 ||
        !equalsIgnoringCase(data.substr(0, prefix.size()), prefix))
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : data.substr(prefix.size())) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        value = value * 16 +
                static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : lower(c) - 'a' + 10);
    }
    return value;
}

// A value line: "name"="text" or "name"=dword:hex, blanks allowed around '='.
Result<RegValue> parseValue(std::string_view content) {
    RegValue value;
    std::optional<std::string> name = takeQuoted(content);
    content = trimmed(content);
    if (!name || content.empty() || content.front() != '=')
        return Error{"a value line must read \"name\"=data"};
    value.name = std::move(*name);
    std::string_view data = trimmed(content.substr(1));
    if (std::optional<std::string> text = takeQuoted(data)) {
        if (!trimmed(data).empty())
            return Error{"text after the closing quote"};
        value.text = std::move(*text);
        return value;
    }
    if (std::optional<std::uint32_t> integer = parseDword(data)) {
        value.type = RegValue::Type::Integer;
        value.integer = *integer;
        return value;
    }
    return Error{"the data is neither quoted text nor dword: and up to 8 hex digits"};
}

} // namespace

RegValue* RegSection::findValue(std::string_view name) {
    const auto found =
        std::ranges::find_if(values, [&](const RegValue& v) { return equalsIgnoringCase(v.name, name); });
    return found == values.end() ? nullptr : &*found;
}

void RegSection::setValue(RegValue value) {
    // The name keeps the spelling it has, as a registry keeps it.
    if (RegValue* existing = findValue(value.name)) {
        value.name = std::move(existing->name);
        *existing = std::move(value);
    } else
        values.push_back(std::move(value));
}

void RegSection::removeValue(std::string_view name) {
    std::erase_if(values, [&](const RegValue& v) { return equalsIgnoringCase(v.name, name); });
}

Result<RegDocument> RegDocument::parse(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    RegDocument document;
    bool sawSignature = false;
    RegSection* section = nullptr;
    for (int lineNumber = 1; !text.empty(); ++lineNumber) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::string_view content = trimmed(line);
        if (content.empty() || content.front() == ';')
            continue;
        std::string why;
        if (!sawSignature) {
            sawSignature = content == "REGEDIT4";
            if (!sawSignature)
                why = "the file does not begin with REGEDIT4";
        } else if (content.front() == '[') {
            if (content.size() > 2 && content.back() == ']')
                section = &document.sectionFor(content.substr(1, content.size() - 2));
            else
                why = "a key line must read [key path]";
        } else if (!section) {
            why = "a value before the first key";
        } else if (Result<RegValue> value = parseValue(content); value.ok()) {
            section->setValue(std::move(value.value()));
        } else {
            why = value.error();
        }
        if (!why.empty())
            return Error{"line " + std::to_string(lineNumber) + ": " + why};
    }
    return document;
}

std::string RegDocument::text() const {
    std::string result = "REGEDIT4\n";
    for (const RegSection& section : sections) {
        result += "\n[" + section.path + "]\n";
        for (const RegValue& value : section.values) {
            result += quoted(value.name) + '=';
            if (value.type == RegValue::Type::String) {
                result += quoted(value.text);
            } else {
                char digits[16];
                std::snprintf(digits, sizeof digits, "dword:%08x", value.integer);
                result += digits;
            }
            result += '\n';
        }
    }
    return result;
}

bool RegDocument::hasKey(std::string_view path) const {
    return std::ranges::any_of(sections, [&](const RegSection& s) { return isSameOrSubkey(s.path, path); });
}

RegSection* RegDocument::findSection(std::string_view path) {
    const auto found =
        std::ranges::find_if(sections, [&](const RegSection& s) { return equalsIgnoringCase(s.path, path); });
    return found == sections.end() ? nullptr : &*found;
}

RegSection& RegDocument::sectionFor(std::string_view path) {
    if (RegSection* existing = findSection(path))
        return *existing;
    sections.push_back(RegSection{std::string(path), {}});
    return sections.back();
}

} // namespace swivelton
