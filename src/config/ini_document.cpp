#include "config/ini_document.h"

#include "config/entry_line.h"
#include "config/utf8.h"

#include <algorithm>

namespace swivelton {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string lowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

bool sameName(std::string_view a, std::string_view b) {
    return lowerAscii(a) == lowerAscii(b);
}

// The section name of a "[name]" line.
std::optional<std::string> sectionHeader(std::string_view line) {
    const std::string trimmed = Trim(line);
    if (trimmed.size() < 2 || trimmed.front() != '[')
        return std::nullopt;
    const std::size_t close = trimmed.find(']');
    if (close == std::string::npos)
        return std::nullopt;
    return Trim(std::string_view(trimmed).substr(1, close - 1));
}

bool isComment(std::string_view line) {
    const std::string trimmed = Trim(line);
    return !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#');
}

// The key and raw value of a "key=value" line.
std::optional<std::pair<std::string, std::string_view>> keyLine(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || isComment(line) || sectionHeader(line))
        return std::nullopt;
    std::string key = Trim(line.substr(0, equals));
    if (key.empty())
        return std::nullopt;
    return std::make_pair(std::move(key), line.substr(equals + 1));
}

std::string readValue(std::string_view raw) {
    std::string value = Trim(raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(utf8::leftChars(value, IniDocument::MaxValueLength));
}

std::string keyValueLine(std::string_view key, std::string_view value) {
    std::string line(key);
    line += '=';
    line += value;
    std::replace(line.begin(), line.end(), '\n', '?');
    std::replace(line.begin(), line.end(), '\r', '?');
    return line;
}

bool isBlank(const std::string& line) {
    return Trim(line).empty();
}

} // namespace

std::optional<std::string> IniDocument::Section::value(std::string_view key) const {
    const auto found = m_values.find(lowerAscii(key));
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}

IniDocument IniDocument::parse(std::string_view text) {
    IniDocument document;
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark) {
        document.m_byteOrderMark = true;
        text.remove_prefix(ByteOrderMark.size());
    }
    const std::size_t firstBreak = text.find('\n');
    if (firstBreak != std::string_view::npos && firstBreak > 0 && text[firstBreak - 1] == '\r')
        document.m_newline = "\r\n";
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        document.m_lines.emplace_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return document;
}

IniDocument::Section IniDocument::section(std::string_view name) const {
    Section result;
    bool inside = false;
    for (const std::string& line : m_lines) {
        if (const auto header = sectionHeader(line)) {
            inside = sameName(*header, name);
        } else if (inside) {
            if (const auto entry = keyLine(line))
                result.m_values.emplace(lowerAscii(entry->first), readValue(entry->second));
        }
    }
    return result;
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    bool inside = false;
    std::size_t endOfSection = m_lines.size(); // after the last non-blank line of the first such section
    bool found = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (const auto header = sectionHeader(m_lines[i])) {
            if (found && inside)
                break;
            inside = !found && sameName(*header, section);
            if (inside) {
                found = true;
                endOfSection = i + 1;
            }
            continue;
        }
        if (!inside)
            continue;
        const auto entry = keyLine(m_lines[i]);
        if (entry && sameName(entry->first, key)) {
            m_lines[i] = keyValueLine(key, value);
            return;
        }
        if (!isBlank(m_lines[i]))
            endOfSection = i + 1;
    }
    if (found) {
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(endOfSection), keyValueLine(key, value));
        return;
    }
    appendSection(section, {{std::string(key), std::string(value)}});
}

void IniDocument::eraseSection(std::string_view name) {
    std::vector<std::string> kept;
    kept.reserve(m_lines.size());
    bool erasing = false;
    for (std::string& line : m_lines) {
        if (const auto header = sectionHeader(line))
            erasing = sameName(*header, name);
        if (!erasing)
            kept.push_back(std::move(line));
    }
    m_lines = std::move(kept);
}

void IniDocument::appendSection(std::string_view name, const std::vector<std::pair<std::string, std::string>>& values) {
    if (!m_lines.empty() && !isBlank(m_lines.back()))
        m_lines.emplace_back();
    m_lines.push_back("[" + std::string(name) + "]");
    for (const auto& [key, value] : values)
        m_lines.push_back(keyValueLine(key, value));
}

std::string IniDocument::text() const {
    std::string result;
    if (m_byteOrderMark)
        result += ByteOrderMark;
    for (const std::string& line : m_lines) {
        result += line;
        result += m_newline;
    }
    return result;
}

} // namespace swivelton
