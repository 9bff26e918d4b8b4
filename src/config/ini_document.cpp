/*
 * Parses INI text into lines that are views into stored strings, edits the list of lines and joins
 * them into text again, keeping the order and wording of lines not edited. Added text goes into
 * further strings of m_storage, a deque, because growing it at the end does not move the strings
 * the views point into. A Section shares that storage, so its views stay valid after the document
 * changes. Values are kept raw and are unquoted and cut only when looked up. After a write,
 * adoptWritten can move the views over to the written text without parsing it.
 */
#include "config/ini_document.h"

#include "config/utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>

namespace swivelton {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Changes ASCII letters only, whatever the locale; the bytes of UTF-8 characters pass through.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has.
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

std::string_view unquoted(std::string_view raw) {
    std::string_view value = trimmed(raw);
    // A lone quote must not count as its own partner, hence the minimum of two. One pair is
    // removed, and blanks inside it stay.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

// A character takes at least one byte, so a value no longer in bytes needs no counting.
bool tooLong(std::string_view value) {
    return value.size() > IniDocument::MaxValueLength && utf8::charCount(value) > IniDocument::MaxValueLength;
}

std::string_view readValue(std::string_view raw) {
    // The quotes go before the length is measured, so they do not count towards the limit.
    const std::string_view value = unquoted(raw);
    return tooLong(value) ? utf8::leftChars(value, IniDocument::MaxValueLength) : value;
}

std::size_t decimalWidth(std::size_t number) {
    std::size_t width = 1;
    // 0 to 9 give 1, and 10 gives 2. appendNumberedSection sizes its buffer with this, so it must
    // agree with the digits written there.
    for (; number >= 10; number /= 10)
        ++width;
    return width;
}

// Whether key is the decimal number, written as to_string writes it.
bool isNumber(std::string_view key, std::size_t number) {
    // 19 digits always fit into a 64-bit size_t, so the sum below cannot overflow. A leading zero
    // is refused: "07" is a different key from "7".
    if (key.empty() || key.size() > 19 || (key.size() > 1 && key.front() == '0'))
        return false;
    std::size_t value = 0;
    for (const char c : key) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value == number;
}

} // namespace

std::size_t IniDocument::Section::CaseBlindHash::operator()(std::string_view text) const {
    // Each byte is lowered just as sameName does it. Keys which compare equal have to hash alike,
    // or the index would miss them.
    std::size_t hash = 14695981039346656037ull;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(lowerAscii(c))) * 1099511628211ull;
    return hash;
}

bool IniDocument::Section::CaseBlindEqual::operator()(std::string_view a, std::string_view b) const {
    return sameName(a, b);
}

std::optional<std::string_view> IniDocument::Section::rawView(std::string_view key) const {
    // The index is built at the first lookup by key, so even a const lookup may change the
    // section's state.
    if (!m_indexed) {
        m_index.reserve(m_entries.size());
        // try_emplace leaves an existing name alone, so the first of several equal keys wins.
        for (const auto& [name, raw] : m_entries)
            m_index.try_emplace(name, raw);
        m_indexed = true;
    }
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string_view> IniDocument::Section::view(std::string_view key) const {
    if (const auto raw = rawView(key))
        return readValue(*raw);
    return std::nullopt;
}

// Finds a numbered key by position where it can. With the keys 0, 1, 2, 5 m_inOrder stops at 3:
// index 1 is answered from entry 1, while 5 goes through the index. m_inOrder never goes back, so
// reading a section numbered in order checks each key once and builds no index.
std::optional<std::string_view> IniDocument::Section::rawNumbered(std::size_t index) const {
    // While every key before it is its own position, entry index is the first of its number.
    while (m_inOrder <= index && m_inOrder < m_entries.size() && isNumber(m_entries[m_inOrder].first, m_inOrder))
        ++m_inOrder;
    if (index < m_inOrder)
        return m_entries[index].second;
    // Keys that are all 0 to n-1 hold no other number.
    if (m_inOrder == m_entries.size())
        return std::nullopt;
    return rawView(std::to_string(index));
}

std::optional<std::string_view> IniDocument::Section::numbered(std::size_t index) const {
    if (const auto raw = rawNumbered(index))
        return readValue(*raw);
    return std::nullopt;
}

bool IniDocument::Section::numberedIsCut(std::size_t index) const {
    const auto raw = rawNumbered(index);
    // Measures what readValue measures, so this is true exactly when numbered returns a shortened
    // value.
    return raw && tooLong(unquoted(*raw));
}

std::optional<std::string> IniDocument::Section::value(std::string_view key) const {
    // Copies the text, so the result does not depend on the storage as the views do.
    if (const auto text = view(key))
        return std::string(*text);
    return std::nullopt;
}

IniDocument::IniDocument() : m_storage(std::make_shared<std::deque<std::string>>()) {}

// A "[name]" line is a header; a "key=value" line that is neither a header nor a comment and has a key is a key.
IniDocument::Line IniDocument::classify(std::string_view text) {
    Line line;
    line.text = text;
    std::size_t first = 0;
    while (first < text.size() && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    // A blank line is returned with its text alone, and so is each line below that turns out to be
    // neither header nor key; the document keeps it for writing.
    if (first == text.size())
        return line;
    const char lead = text[first];
    // A ']' after the '[' lies inside the trimmed line, so the end of the line needs no trimming.
    if (lead == '[') {
        // Text after the ']' does not matter: "[Run] x" is the header Run. Without a ']' the line
        // can still be a key, as "[a=1" is with the name "[a".
        if (const std::size_t close = text.find(']', first + 1); close != std::string_view::npos) {
            line.kind = Kind::Header;
            line.name = trimmed(text.substr(first + 1, close - first - 1));
            return line;
        }
    }
    if (lead == ';' || lead == '#')
        return line;
    // Keys are short: a plain loop finds the '=' sooner than a call would.
    std::size_t equals = first;
    while (equals < text.size() && text[equals] != '=')
        ++equals;
    if (equals == text.size())
        return line;
    const std::string_view key = trimmed(text.substr(first, equals - first));
    if (key.empty())
        return line;
    line.kind = Kind::Key;
    line.name = key;
    // Everything after the first '=' is kept, blanks and quotes too: "a = b=c" has the key "a" and
    // the raw value " b=c".
    line.raw = text.substr(equals + 1);
    return line;
}

IniDocument::Line IniDocument::addLine(std::string text) {
    // The string is stored before it is classified, because the views must point to its final
    // place; moving a short string moves its characters.
    return classify(m_storage->emplace_back(std::move(text)));
}

IniDocument::Line IniDocument::keyValueLine(std::string_view key, std::string_view value) {
    std::string line;
    line.reserve(key.size() + 1 + value.size());
    line += key;
    line += '=';
    line += value;
    // A line break in the key or value would split the line in two when the file is read again.
    std::replace(line.begin(), line.end(), '\n', '?');
    std::replace(line.begin(), line.end(), '\r', '?');
    // No line break follows the text in this buffer, so breakFollows stays unset and text() adds
    // the break itself.
    return addLine(std::move(line));
}

IniDocument IniDocument::parse(std::string source) {
    IniDocument document;
    // The source moves into the storage before any view of it is taken.
    std::string_view text = document.m_storage->emplace_back(std::move(source));
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark) {
        document.m_byteOrderMark = true;
        text.remove_prefix(ByteOrderMark.size());
    }
    const std::size_t firstBreak = text.find('\n');
    // The first line break decides for the whole document; lines that end otherwise are written
    // with this one too. The test for a position above 0 keeps the index before it valid.
    if (firstBreak != std::string_view::npos && firstBreak > 0 && text[firstBreak - 1] == '\r')
        document.m_newline = "\r\n";
    const bool crlf = document.m_newline.size() == 2;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        const bool stripped = !line.empty() && line.back() == '\r';
        if (stripped)
            line.remove_suffix(1);
        Line& classified = document.m_lines.emplace_back(classify(line));
        // Set only if the bytes behind the line are exactly m_newline. A "\r\n" line in a "\n"
        // document and a last line without a break do not qualify, and text() then supplies the
        // break.
        classified.breakFollows = end != std::string_view::npos && stripped == crlf;
        // A break at the very end leaves nothing over, so "a\n" is one line, not two.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return document;
}

IniDocument::Section IniDocument::section(std::string_view name) const {
    // One name gives one section, empty if the document has none of that name, so front() always
    // exists.
    return std::move(sections({name}).front());
}

// The result at each index belongs to the name at that index. Sections that occur several times
// are merged in file order, and if names holds the same name twice, only the first of them gets
// entries.
std::vector<IniDocument::Section> IniDocument::sections(const std::vector<std::string_view>& names) const {
    std::vector<Section> result(names.size());
    for (Section& section : result)
        section.m_storage = m_storage;
    // Points into result, which has its full size already and does not grow, so the pointer stays
    // valid.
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

// Replaces the key's first line in the first section of that name, adds a line to that section if
// it lacks the key, or appends a new section if there is none. Later sections of the same name are
// not touched.
void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    bool inside = false;
    std::size_t endOfSection = m_lines.size(); // after the last non-blank line of the first such section
    bool found = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Kind::Header) {
            // The next header ends the section, so the key is not in it.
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
            // The whole line is written anew, so the key takes the spelling of the argument.
            m_lines[i] = keyValueLine(key, value);
            return;
        }
        // Blank lines do not move the insertion point. In "[A]", "x=1", "", "[B]" a new key goes
        // in at index 2, and the blank line still separates the sections.
        if (!trimmed(line.text).empty())
            endOfSection = i + 1;
    }
    if (found) {
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(endOfSection), keyValueLine(key, value));
        return;
    }
    appendSection(section, {{std::string(key), std::string(value)}});
}

// Removes every section of that name with its comments and blank lines, up to the next header.
// Only the lines go; their text stays in the storage for the views of sections handed out.
void IniDocument::eraseSection(std::string_view name) {
    const auto isStart = [&](const Line& line) { return line.kind == Kind::Header && sameName(line.name, name); };
    // Lines before the first such section stay where they are.
    std::size_t kept =
        static_cast<std::size_t>(std::find_if(m_lines.begin(), m_lines.end(), isStart) - m_lines.begin());
    bool erasing = false;
    // Moves the lines to keep forward in place. kept never passes i, so no line is overwritten
    // before it has been looked at. Without a match kept equals the size and nothing changes.
    for (std::size_t i = kept; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Kind::Header)
            erasing = sameName(line.name, name);
        if (!erasing)
            m_lines[kept++] = line;
    }
    m_lines.resize(kept);
}

void IniDocument::appendSection(std::string_view name, const std::vector<std::pair<std::string, std::string>>& values) {
    // The two extra lines are the header and a possible blank line before it.
    m_lines.reserve(m_lines.size() + values.size() + 2);
    if (!m_lines.empty() && !trimmed(m_lines.back().text).empty())
        m_lines.push_back(Line{});
    m_lines.push_back(addLine("[" + std::string(name) + "]"));
    for (const auto& [key, value] : values)
        m_lines.push_back(keyValueLine(key, value));
}

void IniDocument::appendNumberedSection(std::string_view name, const std::vector<ValueParts>& values) {
    // The lines lie end to end in one buffer, each followed by the line break, so that it is written in one piece.
    const std::string_view newline = m_newline;
    const std::size_t headerSize = name.size() + 2;
    std::size_t size = headerSize + newline.size();
    // This sum has to match the bytes written below exactly, since out is advanced without a
    // check. With "\n" breaks the parts "ab" and "c" at index 0 take 1 + 1 + 2 + 1 + 1 = 6 bytes,
    // for "0=abc" and its break.
    for (std::size_t i = 0; i < values.size(); ++i)
        size += decimalWidth(i) + 1 + values[i].first.size() + values[i].second.size() + newline.size();
    std::string& block = m_storage->emplace_back(size, '\0');
    char* out = block.data();
    *out++ = '[';
    out = std::copy(name.begin(), name.end(), out);
    *out++ = ']';
    // Leaves room for the line break, which is filled in at the end.
    out += newline.size();

    const bool blankFirst = !m_lines.empty() && !trimmed(m_lines.back().text).empty();
    // The skipped element stays a default line and so becomes the blank line before the header.
    std::size_t next = m_lines.size() + (blankFirst ? 1 : 0);
    // Resized once, before references to elements are taken; growing inside the loop would
    // invalidate them.
    m_lines.resize(next + 1 + values.size());
    const std::size_t first = next;
    Line& header = m_lines[next++];
    header.text = std::string_view(block.data(), headerSize);
    header.kind = Kind::Header;
    header.name = trimmed(header.text.substr(1, name.size()));

    // The key counts up in decimal in place, right-aligned in digits.
    std::array<char, 20> digits{};
    char* const keyEnd = digits.data() + digits.size();
    char* keyBegin = keyEnd - 1;
    *keyBegin = '0';
    for (const auto& [firstPart, secondPart] : values) {
        const auto keySize = static_cast<std::size_t>(keyEnd - keyBegin);
        char* const start = out;
        out = std::copy(keyBegin, keyEnd, out);
        *out++ = '=';
        out = std::copy(firstPart.begin(), firstPart.end(), out);
        out = std::copy(secondPart.begin(), secondPart.end(), out);
        // Filled in directly instead of through classify, as the position of the '=' is known.
        Line& line = m_lines[next++];
        line.text = std::string_view(start, static_cast<std::size_t>(out - start));
        line.kind = Kind::Key;
        line.name = line.text.substr(0, keySize);
        line.raw = line.text.substr(keySize + 1);
        out += newline.size();
        char* digit = keyEnd - 1;
        // Adds one with carry. From 9 to 10 the '9' becomes '0', digit steps onto a zero byte,
        // keyBegin follows it and the byte becomes '1'; from 19 to 20 the carry stops at the '1',
        // which becomes '2'.
        while (*digit == '9')
            *digit-- = '0';
        if (digit < keyBegin)
            keyBegin = digit;
        *digit = *digit == '\0' ? '1' : static_cast<char>(*digit + 1);
    }
    // A value is one line: each line break in one becomes '?' as in setValue. The breaks between the lines are
    // still zero bytes here and go in after.
    char* const end = block.data() + block.size();
    // The search starts behind the header. The views already point into this block, so they show
    // the replaced characters without being set again.
    for (const char lineBreak : {'\n', '\r'}) {
        for (char* at = block.data() + headerSize;
             (at = static_cast<char*>(std::memchr(at, lineBreak, static_cast<std::size_t>(end - at))));)
            *at++ = '?';
    }
    // Starts at the header and leaves out the blank line, whose text is not in this block.
    for (std::size_t i = first; i < next; ++i) {
        Line& line = m_lines[i];
        // The views are read-only, so the place is worked out as an offset and written through
        // block.
        std::copy(newline.begin(), newline.end(), block.data() + (line.text.data() - block.data()) + line.text.size());
        // Lets text() append the header and all its values as one piece.
        line.breakFollows = true;
    }
}

// Works on a copy, so this document keeps its own lines and storage. written must be the text that
// text() gives for these lines.
IniDocument IniDocument::reparsed(std::string written) const {
    IniDocument document = *this;
    document.adoptWritten(std::move(written));
    return document;
}

void IniDocument::adoptWritten(std::string written) {
    // A line that ends in '\r' reads back differently under "\n" line breaks; such a file is parsed again.
    if (m_newline == "\n" &&
        std::any_of(m_lines.begin(), m_lines.end(), [](const Line& line) { return line.text.ends_with('\r'); })) {
        *this = parse(std::move(written));
        return;
    }
    // Sections handed out keep the old text alive through their own reference to it.
    m_storage = std::make_shared<std::deque<std::string>>();
    const std::string& stored = m_storage->emplace_back(std::move(written));
    // Positions are counted, not searched for: text() puts the mark first and then each line with
    // m_newline behind it. Any other content would leave the views pointing at the wrong
    // characters.
    const char* at = stored.data() + (m_byteOrderMark ? ByteOrderMark.size() : 0);
    const std::size_t newline = m_newline.size();
    for (Line& line : m_lines) {
        const char* const from = line.text.data();
        // Keeps a part's distance from the start of its line. Only distances between old pointers
        // are used, and no character is read through them, as the old storage may have been
        // released above.
        const auto moved = [&](std::string_view part) {
            return std::string_view(at + (part.data() - from), part.size());
        };
        // Other lines have neither a name nor a raw value to move.
        if (line.kind != Kind::Other)
            line.name = moved(line.name);
        if (line.kind == Kind::Key)
            line.raw = moved(line.raw);
        line.text = std::string_view(at, line.text.size());
        // Now true for the last line and for added ones too, because text() writes a break after
        // every line. The next text() can thus copy the document as one piece.
        line.breakFollows = true;
        at += line.text.size() + newline;
    }
}

std::string IniDocument::text() const {
    // Computed in full beforehand, so that the result is allocated once.
    std::size_t size = m_byteOrderMark ? ByteOrderMark.size() : 0;
    for (const Line& line : m_lines)
        size += line.text.size();
    size += m_lines.size() * m_newline.size();
    std::string result;
    result.reserve(size);
    if (m_byteOrderMark)
        result += ByteOrderMark;
    const std::size_t newline = m_newline.size();
    for (std::size_t i = 0; i < m_lines.size();) {
        // Lines that follow each other in one buffer, with the line break between them, go in as one piece.
        const char* const start = m_lines[i].text.data();
        std::size_t last = i;
        // breakFollows is tested as well as the position, because adjoining lines may have a
        // different break between them. A parsed document with uniform breaks is one run;
        // replacing a line in its middle makes three.
        while (m_lines[last].breakFollows && last + 1 < m_lines.size() &&
               m_lines[last + 1].text.data() == m_lines[last].text.data() + m_lines[last].text.size() + newline)
            ++last;
        const Line& end = m_lines[last];
        // The run's own final break is copied along with it if it is the right one; otherwise
        // m_newline is added, which also closes a last line that had none.
        if (end.breakFollows) {
            result.append(start, static_cast<std::size_t>(end.text.data() + end.text.size() + newline - start));
        } else {
            result.append(start, static_cast<std::size_t>(end.text.data() + end.text.size() - start));
            result += m_newline;
        }
        i = last + 1;
    }
    return result;
}

} // namespace swivelton
