#pragma once

#include "config/result.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace swivelton {

struct RegValue {
    // Other: a value of a kind this program does not use ("hex:...", data it cannot read), kept as it stood so that
    // it survives.
    enum class Type { String, Integer, Other };

    std::string name; // empty for the default value "@"
    Type type = Type::String;
    std::string text; // String: the data; Other: the text after '='
    std::uint32_t integer = 0;
};

// One line of a key as the file holds it: a value, or a comment, blank or line this program does not understand.
struct RegLine {
    std::optional<RegValue> value;
    // The line as read (several for a value continued with '\'), printed unchanged; nothing once the value was set
    // here, when it is printed in the standard form.
    std::optional<std::string> raw;
};

struct RegSection {
    std::string path;                  // with the root, as in "HKEY_LOCAL_MACHINE\Software\Swivelton"
    std::optional<std::string> header; // the key line as read
    std::vector<RegLine> lines;

    // Names compare without case, as registry names do.
    const RegValue* findValue(std::string_view name) const;
    // Replaces the value of that name in place, or adds it after the last line that is not blank.
    void setValue(RegValue value);
    void removeValue(std::string_view name);
    std::size_t valueCount() const { return m_index.size(); }

private:
    friend class RegDocument;
    // Lower-cased value name to its line.
    std::unordered_map<std::string, std::size_t> m_index;
};

// The content of a REGEDIT4 file: keys in file order, each with its lines. Printing gives back every line as it was
// read, apart from values set since and repeated keys and values, which are merged.
class RegDocument {
public:
    // What a person may write by hand is accepted: blank lines, ';' comments, CRLF, any order, lower-case hex, a
    // comment after a value. A line that is not understood is kept as it stands. A key or value given twice is
    // merged as an import would do: the later value wins. An error only when the text is not REGEDIT4.
    static Result<RegDocument> parse(std::string_view text);

    std::string text() const;
    // No key and nothing of a person's own (a comment) left: the signature and blank lines at most.
    bool holdsNothing() const;

    // Key paths compare without case. A key exists when it or a key below it has a section.
    bool hasKey(std::string_view path) const;
    RegSection* findSection(std::string_view path);
    const RegSection* findSection(std::string_view path) const;
    RegSection& sectionFor(std::string_view path);
    // The key's section and those of all keys below it, with their comments and blank lines; whether there was any.
    bool removeKey(std::string_view path);
    const std::vector<RegSection>& sections() const { return m_sections; }

private:
    // The lines before the first key, the signature among them.
    std::vector<std::string> m_preamble;
    bool m_signed = false;
    std::vector<RegSection> m_sections;
    // Lower-cased key path to its section; ordered, so that the keys below one follow it.
    std::map<std::string, std::size_t> m_index;
};

} // namespace swivelton
