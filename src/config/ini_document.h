#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace swivelton {

// An INI file held as its lines, so that writing a few keys keeps every other line (comments, unknown keys and
// sections, their order) as it was. Section and key names match without regard to ASCII case; the first
// occurrence of a key wins. Values read back trimmed, without one pair of enclosing quotes, and cut at
// MaxValueLength characters.
//
// The text is split once: lines are views into it and into the lines written since, and each line is classified
// (section header, key, anything else) when it is read, so that no later step scans or copies it again.
class IniDocument {
public:
    static constexpr std::size_t MaxValueLength = 2047;

    // The values of one section (of every section of that name). It shares the document's text, so it stays
    // valid on its own.
    class Section {
    public:
        std::optional<std::string> value(std::string_view key) const;
        // The same value as a view into the text, without a copy.
        std::optional<std::string_view> view(std::string_view key) const;
        // The value of the key that is the decimal number index. Keys numbered 0, 1, 2... in order are found
        // without any lookup.
        std::optional<std::string_view> numbered(std::size_t index) const;
        // Whether that value was longer than MaxValueLength characters, so that what numbered gives is cut.
        bool numberedIsCut(std::size_t index) const;

    private:
        friend class IniDocument;
        // The text after '=' of the key that is the decimal number index.
        std::optional<std::string_view> rawNumbered(std::size_t index) const;
        std::optional<std::string_view> rawView(std::string_view key) const;
        struct CaseBlindHash {
            std::size_t operator()(std::string_view text) const;
        };
        struct CaseBlindEqual {
            bool operator()(std::string_view a, std::string_view b) const;
        };
        std::shared_ptr<const std::deque<std::string>> m_storage;
        // Key and raw value (the text after '=') of each key line, in the file's order.
        std::vector<std::pair<std::string_view, std::string_view>> m_entries;
        // Built at the first lookup by name; the first occurrence of a key wins.
        mutable std::unordered_map<std::string_view, std::string_view, CaseBlindHash, CaseBlindEqual> m_index;
        mutable bool m_indexed = false;
        // How many entries from the first on have the keys 0, 1, 2...
        mutable std::size_t m_inOrder = 0;
    };

    IniDocument();

    static IniDocument parse(std::string text);

    Section section(std::string_view name) const;
    // The sections of these names, in that order, read in one pass over the lines.
    std::vector<Section> sections(const std::vector<std::string_view>& names) const;

    // Replaces the first line of the key, else adds the key at the end of the section, else adds the section at
    // the end of the document. A line break in a value becomes '?': a value is one line.
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    // Removes every section of that name with all its lines.
    void eraseSection(std::string_view name);

    // Adds a section with these keys after everything else.
    void appendSection(std::string_view name, const std::vector<std::pair<std::string, std::string>>& values);

    // Makes room for this many lines more than the document has, so that adding them moves no line.
    void reserveMoreLines(std::size_t count) { m_lines.reserve(m_lines.size() + count); }

    // A value given as two parts that are written one after the other, so that callers need not join them first.
    using ValueParts = std::pair<std::string_view, std::string_view>;
    // Adds a section with the keys 0, 1, 2... for these values after everything else. The section is written into
    // one buffer, and its lines are known as they are written rather than read again.
    void appendNumberedSection(std::string_view name, const std::vector<ValueParts>& values);

    std::string text() const;
    // What parse(written) gives, where written is text(): the lines are moved onto it without classifying them
    // again.
    IniDocument reparsed(std::string written) const;
    // The same in place: the document becomes what parse(written) gives, and its old text is let go.
    void adoptWritten(std::string written);

private:
    enum class Kind : unsigned char { Other, Header, Key };
    struct Line {
        std::string_view text;
        Kind kind = Kind::Other;
        // The text is followed in its buffer by the document's line break, so that a run of such lines that lie
        // end to end is written with one copy.
        bool breakFollows = false;
        std::string_view name; // header or key name, trimmed
        std::string_view raw;  // a key's text after '='
    };

    static Line classify(std::string_view text);
    // Keeps a line written into the document alive as long as any copy of the document or a section of it.
    Line addLine(std::string text);
    Line keyValueLine(std::string_view key, std::string_view value);

    // Append-only: the read text first, then every line written since. Copies of the document share it.
    std::shared_ptr<std::deque<std::string>> m_storage;
    std::vector<Line> m_lines;
    std::string m_newline = "\n";
    bool m_byteOrderMark = false;
};

} // namespace swivelton
