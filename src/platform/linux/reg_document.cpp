/*
 * Holds a REGEDIT4 registry file as lines that can be looked up and edited, and writes it back
 * with the untouched lines as they were. parse splits the text into a preamble and sections; each
 * section line keeps its raw text and, where it is a value that counts, the parsed value beside
 * it. Lookups go through indexes from lower-case names to positions, so the removals, which shift
 * positions, rebuild them. Setting a value that exists drops its raw text, and text() then writes
 * that line from the value.
 */
#include "platform/linux/reg_document.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace swivelton {

namespace {

// ASCII only, as before, without a locale call per character.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Texts of different length are never equal, as std::ranges::equal compares the whole of both.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return lower(x) == lower(y); });
}

// A '\r' is no blank here, so parse takes it off a line before trimming.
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
    // On failure rest stays as it was, so the caller can try another reading of the same text;
    // only a closing quote moves it.
    if (rest.empty() || rest.front() != '"')
        return std::nullopt;
    std::string result;
    for (std::size_t i = 1; i < rest.size();) {
        // Plain runs are copied whole up to the next quote or backslash. Without one, special is
        // the size, and the text counts as unterminated.
        const std::size_t special = std::min(rest.find_first_of("\"\\", i), rest.size());
        result.append(rest.substr(i, special - i));
        if (special == rest.size())
            break;
        if (rest[special] == '"') {
            rest.remove_prefix(special + 1);
            return result;
        }
        if (special + 1 == rest.size())
            break;
        const char c = rest[special + 1];
        result += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
        i = special + 2;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> parseDword(std::string_view data) {
    constexpr std::string_view prefix = "dword:";
    // One to eight digits are allowed, so the value below cannot overflow 32 bits.
    if (data.size() <= prefix.size() || data.size() > prefix.size() + 8 ||
        !equalsIgnoringCase(data.substr(0, prefix.size()), prefix))
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : data.substr(prefix.size())) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        // "dword:1F" gives 1, then 1 * 16 + 15 = 31; lower() lets one subtraction serve both cases
        // of the letters.
        value = value * 16 +
                static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : lower(c) - 'a' + 10);
    }
    return value;
}

// Makes the keys of both indexes. Bytes beyond ASCII stay as they are, so names that differ in the
// case of such letters are different names.
std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = lower(c);
    return result;
}

// A line set by setValue has no raw text and so is never blank, nor is a line that holds a value.
bool isBlank(const RegLine& line) {
    return !line.value && line.raw && trimmed(*line.raw).empty();
}

// A value line: "name"=data or @=data, blanks allowed around '='. Data is "text" or dword:hex, either followed by
// nothing or a ';' comment; any other data is kept as a value of another kind. Nothing when the line is no value.
std::optional<RegValue> parseValue(std::string_view content) {
    RegValue value;
    if (content.starts_with('@')) {
        content.remove_prefix(1);
    } else if (std::optional<std::string> name = takeQuoted(content)) {
        value.name = std::move(*name);
    } else {
        return std::nullopt;
    }
    content = trimmed(content);
    if (content.empty() || content.front() != '=')
        return std::nullopt;
    const std::string_view data = trimmed(content.substr(1));
    std::string_view rest = data;
    // takeQuoted advances rest, a copy, so that data is still whole if more text follows the
    // closing quote and the line ends up as another kind: "a" b is kept as it stands.
    if (std::optional<std::string> text = takeQuoted(rest)) {
        rest = trimmed(rest);
        if (rest.empty() || rest.front() == ';') {
            value.text = std::move(*text);
            return value;
        }
    } else if (std::optional<std::uint32_t> integer = parseDword(trimmed(data.substr(0, data.find(';'))))) {
        // The comment was cut off before parsing: dword:10 ; x is read as dword:10, which is 16.
        value.type = RegValue::Type::Integer;
        value.integer = *integer;
        return value;
    }
    value.type = RegValue::Type::Other;
    value.text = std::string(data);
    return value;
}

// Whether the next line of text continues a value: not blank, no key and no value.
bool continuesValue(std::string_view text) {
    // parse asks this before it joins a line, so that a stray '\' at the end of a value's data
    // does not swallow the key or value that follows.
    if (text.empty())
        return false;
    std::string_view next = text.substr(0, std::min(text.find('\n'), text.size()));
    if (next.ends_with('\r'))
        next.remove_suffix(1);
    next = trimmed(next);
    return !next.empty() && next.front() != '[' && next.front() != '"' && next.front() != '@';
}

std::string standardLine(const RegValue& value) {
    // An empty name is the one parseValue gives for '@', so it is written back as '@'.
    std::string result = value.name.empty() ? std::string("@") : quoted(value.name);
    result += '=';
    if (value.type == RegValue::Type::String) {
        result += quoted(value.text);
    } else if (value.type == RegValue::Type::Integer) {
        char digits[16];
        // Always eight digits: 31 becomes dword:0000001f. With the NUL that is 15 characters,
        // within the buffer.
        std::snprintf(digits, sizeof digits, "dword:%08x", value.integer);
        result += digits;
    } else {
        // Data of another kind goes out unquoted and unescaped, so it must already be in the
        // file's own form.
        result += value.text;
    }
    return result;
}

} // namespace

// The index leads only to lines that hold a value, so the dereference is sound as long as every
// change to lines keeps the index in step. The pointer leads into lines and may dangle after the
// section is changed.
const RegValue* RegSection::findValue(std::string_view name) const {
    const auto found = m_index.find(lowered(name));
    return found == m_index.end() ? nullptr : &*lines[found->second].value;
}

void RegSection::setValue(RegValue value) {
    const std::string key = lowered(value.name);
    if (const auto found = m_index.find(key); found != m_index.end()) {
        RegLine& line = lines[found->second];
        // The name keeps the spelling it has, as a registry keeps it.
        value.name = std::move(line.value->name);
        line.value = std::move(value);
        // The raw text still shows the old data, and text() prefers it where it is present.
        line.raw.reset();
        return;
    }
    // The new value goes after the last line that is not blank, so the gap before the next key
    // stays: with two values and two blank lines, at falls from 4 to 2.
    std::size_t at = lines.size();
    while (at > 0 && isBlank(lines[at - 1]))
        --at;
    // Only blank lines move, so no index changes.
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), RegLine{std::move(value), std::nullopt});
    m_index.emplace(key, at);
}

void RegSection::removeValue(std::string_view name) {
    const std::string key = lowered(name);
    // An overridden line exists only where a later line of the same name was indexed, so a name
    // missing from the index has no such lines to remove.
    if (!m_index.contains(key))
        return;
    // Earlier lines of the same name go too, or they would count again.
    std::erase_if(lines, [&](const RegLine& line) {
        // Lines that hold a value are matched by it. The others have only their raw text, which is
        // parsed again to find the overridden ones; comments and blank lines give no value and
        // stay.
        if (line.value)
            return lowered(line.value->name) == key;
        if (!line.raw)
            return false;
        std::string_view content = *line.raw;
        if (content.ends_with('\r'))
            content.remove_suffix(1);
        const std::optional<RegValue> shadowed = parseValue(trimmed(content));
        return shadowed && lowered(shadowed->name) == key;
    });
    // Erasing shifted the positions of the lines behind. Each name has at most one line with a
    // value, so the order of the insertions does not matter.
    m_index.clear();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].value)
            m_index.emplace(lowered(lines[i].value->name), i);
}

Result<RegDocument> RegDocument::parse(std::string_view text) {
    RegDocument document;
    RegSection* section = nullptr;
    bool firstLine = true;
    while (!text.empty()) {
        std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view raw = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        std::string_view line = raw;
        // Only line loses the byte order mark, and below only line loses the '\r'; raw keeps both,
        // so text() gives them back.
        if (firstLine && line.starts_with("\xEF\xBB\xBF"))
            line.remove_prefix(3);
        firstLine = false;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::string_view content = trimmed(line);
        // Blank lines and comments may come before the signature. A text with nothing else, an
        // empty one too, parses without error and stays unsigned.
        if (!document.m_signed) {
            if (!content.empty() && content.front() != ';') {
                if (content != "REGEDIT4")
                    return Error{"the file does not begin with REGEDIT4"};
                document.m_signed = true;
            }
            document.m_preamble.emplace_back(raw);
            continue;
        }
        // "[]" is too short to name a key and is kept as an ordinary line.
        if (content.size() > 2 && content.front() == '[' && content.back() == ']') {
            // Has to be asked before sectionFor, which creates the section and would make every
            // key look repeated.
            const bool repeated = document.findSection(content.substr(1, content.size() - 2)) != nullptr;
            section = &document.sectionFor(content.substr(1, content.size() - 2));
            // A repeated key adds its lines to the first one; its own key line stays in front of them.
            if (repeated)
                section->lines.push_back(RegLine{std::nullopt, std::string(raw)});
            else
                section->header = std::string(raw);
            continue;
        }
        std::optional<RegValue> value;
        // Before the first key there is no section to hold a value, so such lines go to the
        // preamble unparsed.
        if (!content.empty() && content.front() != ';' && section)
            value = parseValue(content);
        // Data of another kind may go on over lines that end with '\', as hex data does; a blank line, key or value
        // ends it.
        if (value && value->type == RegValue::Type::Other) {
            while (trimmed(line).ends_with('\\') && continuesValue(text)) {
                end = std::min(text.find('\n'), text.size());
                line = text.substr(0, end);
                // All views are slices of the one input text, so raw can be stretched from the
                // first line's start to this line's end, with the line breaks between. This is
                // done before '\r' is taken off line, so raw keeps the last one too.
                raw = std::string_view(raw.data(), static_cast<std::size_t>(line.data() + line.size() - raw.data()));
                text.remove_prefix(std::min(end + 1, text.size()));
                if (line.ends_with('\r'))
                    line.remove_suffix(1);
            }
        }
        if (!section) {
            document.m_preamble.emplace_back(raw);
        } else if (!value) {
            section->lines.push_back(RegLine{std::nullopt, std::string(raw)});
        } else {
            // The later of two values of one name wins; the earlier stays in the file as a line without meaning.
            const auto [at, added] = section->m_index.try_emplace(lowered(value->name), section->lines.size());
            // lines.size() is the position the new line gets below. If the name is already there,
            // the earlier line loses its value but not its raw text, and the index moves on to the
            // new line.
            if (!added) {
                section->lines[at->second].value.reset();
                at->second = section->lines.size();
            }
            section->lines.push_back(RegLine{std::move(value), std::string(raw)});
        }
    }
    return document;
}

std::string RegDocument::text() const {
    std::string result;
    // An unsigned document, such as one built from nothing, gets the signature here, since parse
    // demands it ahead of any key.
    if (!m_signed)
        result = "REGEDIT4\n";
    for (const std::string& line : m_preamble)
        (result += line) += '\n';
    // Only a section that parse met has a header line; one made by sectionFor alone is written
    // from its path after an empty line.
    for (const RegSection& section : m_sections) {
        if (section.header)
            (result += *section.header) += '\n';
        else
            result += "\n[" + section.path + "]\n";
        // Each line has raw text or a value, so the dereference is reached only with a value
        // present. Every line gets a '\n', even if the input's last one had none.
        for (const RegLine& line : section.lines)
            (result += line.raw ? *line.raw : standardLine(*line.value)) += '\n';
    }
    return result;
}

bool RegDocument::holdsNothing() const {
    // A comment in the preamble counts as content; only blank lines and the signature do not.
    return m_sections.empty() && std::all_of(m_preamble.begin(), m_preamble.end(), [](std::string_view line) {
               if (line.starts_with("\xEF\xBB\xBF"))
                   line.remove_prefix(3);
               if (line.ends_with('\r'))
                   line.remove_suffix(1);
               const std::string_view content = trimmed(line);
               return content.empty() || content == "REGEDIT4";
           });
}

bool RegDocument::hasKey(std::string_view path) const {
    const std::string key = lowered(path);
    if (m_index.contains(key))
        return true;
    // A key also exists when only a key below it is listed. The index is ordered, so if any path
    // starts with below, the first one not less than it does. With a\b\c listed, a\b is found;
    // a\bc alone would not do, because of the added '\'.
    const std::string below = key + '\\';
    const auto next = m_index.lower_bound(below);
    return next != m_index.end() && next->first.starts_with(below);
}

RegSection* RegDocument::findSection(std::string_view path) {
    const auto found = m_index.find(lowered(path));
    return found == m_index.end() ? nullptr : &m_sections[found->second];
}

const RegSection* RegDocument::findSection(std::string_view path) const {
    const auto found = m_index.find(lowered(path));
    return found == m_index.end() ? nullptr : &m_sections[found->second];
}

RegSection& RegDocument::sectionFor(std::string_view path) {
    if (RegSection* existing = findSection(path))
        return *existing;
    // The size before the insertion is the new section's position, so the index entry has to come
    // first.
    m_index.emplace(lowered(path), m_sections.size());
    RegSection& section = m_sections.emplace_back();
    section.path = std::string(path);
    return section;
}

bool RegDocument::removeKey(std::string_view path) {
    const std::string key = lowered(path);
    const std::size_t before = m_sections.size();
    std::erase_if(m_sections, [&](const RegSection& section) {
        // The added '\' limits the prefix match to keys below: removing a\b takes a\b\c along but
        // leaves a\bc.
        const std::string sectionKey = lowered(section.path);
        return sectionKey == key || sectionKey.starts_with(key + '\\');
    });
    if (m_sections.size() == before)
        return false;
    // The sections behind the removed ones have moved, so every stored position is made anew.
    // References to sections from before the call may no longer hold.
    m_index.clear();
    for (std::size_t i = 0; i < m_sections.size(); ++i)
        m_index.emplace(lowered(m_sections[i].path), i);
    return true;
}

} // namespace swivelton
