#pragma once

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
class IniDocument {
public:
    static constexpr std::size_t MaxValueLength = 2047;

    // The values of one section (of every section of that name), keyed by lower-cased key name.
    class Section {
    public:
        std::optional<std::string> value(std::string_view key) const;

    private:
        friend class IniDocument;
        std::unordered_map<std::string, std::string> m_values;
    };

    static IniDocument parse(std::string_view text);

    Section section(std::string_view name) const;

    // Replaces the first line of the key, else adds the key at the end of the section, else adds the section at
    // the end of the document. A line break in a value becomes '?': a value is one line.
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    // Removes every section of that name with all its lines.
    void eraseSection(std::string_view name);

    // Adds a section with these keys after everything else.
    void appendSection(std::string_view name, const std::vector<std::pair<std::string, std::string>>& values);

    std::string text() const;

private:
    std::vector<std::string> m_lines;
    std::string m_newline = "\n";
    bool m_byteOrderMark = false;
};

} // namespace swivelton
