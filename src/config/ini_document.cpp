#include "config/ini_document.h"

#include "config/utf8.h"

#include <algorithm>
#include <string>

namespace swivelton {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

std::string_view trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view readValue(std::string_view raw) {
    std::string_view value = trimmed(raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    // A character takes at least one byte, so a value no longer in bytes needs no counting.
    return value.size() <= IniDocument::MaxValueLength ? value : utf8::leftChars(value, IniDocument::MaxValueLength);
}

} // namespace

std::size_t IniDocument::Section::CaseBlindHash::operator()(std::string_view text) const {
    std::size_t hash = 14695981039346656037ull;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(lowerAscii(c))) * 1099511628211ull;
    return hash;
}

bool IniDocument::Section::CaseBlindEqual::operator()(std::string_view a, std::string_view b) const {
    return sameName(a, b);
}

std::optional<std::string_view> IniDocument::Section::view(std::string_view key) const {
    if (!m_indexed) {
        m_index.reserve(m_entries.size());
        for (const auto& [name, raw] : m_entries)
            m_index.try_emplace(name, raw);
        m_indexed = true;
    }
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return std::nullopt;
    return readValue(found->second);
}

std::optional<std::string_view> IniDocument::Section::numbered(std::size_t index) const {
    // While every key before it is its own position, entry index is the first of its number.
    while (m_inOrder <= index && m_inOrder < m_entries.size() &&
           m_entries[m_inOrder].first == std::to_string(m_inOrder))
        ++m_inOrder;
    if (index < m_inOrder)
        return readValue(m_entries[index].second);
    // Keys that are all 0 to n-1 hold no other number.
    if (m_inOrder == m_entries.size())
        return std::nullopt;
    return view(std::to_string(index));
}

std::optional<std::string> IniDocument::Section::value(std::string_view key) const {
    if (const auto text = view(key))
        return std::string(*text);
    return std::nullopt;
}

IniDocument::IniDocument() : m_storage(std::make_shared<std::deque<std::string>>()) {}

// A "[name]" line is a header; a "key=value" line that is neither a header nor a comment and has a key is a key.
IniDocument::Line IniDocument::classify(std::string_view text) {
    Line line;
    line.text = text;
    const std::string_view content = trimmed(text);
    if (content.size() >= 2 && content.front() == '[') {
        if (const std::size_t close = content.find(']'); close != std::string_view::npos) {
            line.kind = Kind::Header;
            line.name = trimmed(content.substr(1, close - 1));
            return line;
        }
    }
    if (content.empty() || content.front() == ';' || content.front() == '#')
        return line;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return line;
    const std::string_view key = trimmed(text.substr(0, equals));
    if (key.empty())
        return line;
    line.kind = Kind::Key;
    line.name = key;
    line.raw = text.substr(equals + 1);
    return line;
}

IniDocument::Line IniDocument::addLine(std::string text) {
    return classify(m_storage->emplace_back(std::move(text)));
}

IniDocument::Line IniDocument::keyValueLine(std::string_view key, std::string_view value) {
    std::string line;
    line.reserve(key.size() + 1 + value.size());
    line += key;
    line += '=';
    line += value;
    std::replace(line.begin(), line.end(), '\n', '?');
    std::replace(line.begin(), line.end(), '\r', '?');
    return addLine(std::move(line));
}

IniDocument IniDocument::parse(std::string source) {
    IniDocument document;
    std::string_view text = document.m_storage->emplace_back(std::move(source));
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark) {
        document.m_byteOrderMark = true;
        text.remove_prefix(ByteOrderMark.size());
    }
    const std::size_t firstBreak = text.find('\n');
    if (firstBreak != std::string_view::npos && firstBreak > 0 && text[firstBreak - 1] == '\r')
        document.m_newline = "\r\n";
    document.m_lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        document.m_lines.push_back(classify(line));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return document;
}

IniDocument::Section IniDocument::section(std::string_view name) const {
    return std::move(sections({name}).front());
}

std::vector<IniDocument::Section> IniDocument::sections(const std::vector<std::string_view>& names) const {
    std::vector<Section> result(names.size());
    for (Section& section : result)
        section.m_storage = m_storage;
    Section* inside = nullptr;
    for (const Line& line : m_lines) {
        if (line.kind == Kind::Header) {
            const auto named = std::find_if(names.begin(), names.end(),
                                            [&](std::string_view name) { return sameName(line.name, name); });
            inside = named == names.end() ? nullptr : &result[static_cast<std::size_t>(named - names.begin())];
        } else if (inside && line.kind == Kind::Key) {
            inside->m_entries.emplace_back(line.name, line.raw);
        }
    }
    return result;
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    bool inside = false;
    std::size_t endOfSection = m_lines.size(); // after the last non-blank line of the first such section
    bool found = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Kind::Header) {
            if (found && inside)
                break;
            inside = !found && sameName(line.name, section);
            if (inside) {
                found = true;
                endOfSection = i + 1;
            }
            continue;
        }
        if (!inside)
            continue;
        if (line.kind == Kind::Key && sameName(line.name, key)) {
            m_lines[i] = keyValueLine(key, value);
            return;
        }
        if (!trimmed(line.text).empty())
            endOfSection = i + 1;
    }
    if (found) {
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(endOfSection), keyValueLine(key, value));
        return;
    }
    appendSection(section, {{std::string(key), std::string(value)}});
}

void IniDocument::eraseSection(std::string_view name) {
    bool erasing = false;
    std::size_t kept = 0;
    for (const Line& line : m_lines) {
        if (line.kind == Kind::Header)
            erasing = sameName(line.name, name);
        if (!erasing)
            m_lines[kept++] = line;
    }
    m_lines.resize(kept);
}

void IniDocument::appendSection(std::string_view name, const std::vector<std::pair<std::string, std::string>>& values) {
    m_lines.reserve(m_lines.size() + values.size() + 2);
    if (!m_lines.empty() && !trimmed(m_lines.back().text).empty())
        m_lines.push_back(Line{});
    m_lines.push_back(addLine("[" + std::string(name) + "]"));
    for (const auto& [key, value] : values)
        m_lines.push_back(keyValueLine(key, value));
}

IniDocument IniDocument::reparsed(std::string written) const {
    // A line that ends in '\r' reads back differently under "\n" line breaks; such a file is parsed again.
    if (m_newline == "\n" &&
        std::any_of(m_lines.begin(), m_lines.end(), [](const Line& line) { return line.text.ends_with('\r'); }))
        return parse(std::move(written));
    IniDocument document;
    document.m_newline = m_newline;
    document.m_byteOrderMark = m_byteOrderMark;
    const std::string& stored = document.m_storage->emplace_back(std::move(written));
    const char* at = stored.data() + (m_byteOrderMark ? ByteOrderMark.size() : 0);
    const auto moved = [](std::string_view part, const Line& from, const char* to) {
        return std::string_view(to + (part.data() - from.text.data()), part.size());
    };
    document.m_lines.reserve(m_lines.size());
    for (const Line& line : m_lines) {
        Line copy;
        copy.text = std::string_view(at, line.text.size());
        copy.kind = line.kind;
        if (line.kind != Kind::Other)
            copy.name = moved(line.name, line, at);
        if (line.kind == Kind::Key)
            copy.raw = moved(line.raw, line, at);
        document.m_lines.push_back(copy);
        at += line.text.size() + m_newline.size();
    }
    return document;
}

std::string IniDocument::text() const {
    std::size_t size = m_byteOrderMark ? ByteOrderMark.size() : 0;
    for (const Line& line : m_lines)
        size += line.text.size() + m_newline.size();
    std::string result;
    result.reserve(size);
    if (m_byteOrderMark)
        result += ByteOrderMark;
    for (const Line& line : m_lines) {
        result += line.text;
        result += m_newline;
    }
    return result;
}

} // namespace swivelton
