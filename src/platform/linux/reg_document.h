#pragma once

#include "config/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace swivelton {

struct RegValue {
    // Other: a value of a kind this program does not use ("hex:..."), kept as it stood so that it survives.
    enum class Type { String, Integer, Other };

    std::string name; // empty for the default value "@"
    Type type = Type::String;
    std::string text; // String: the data; Other: the text after '='
    std::uint32_t integer = 0;
};

struct RegSection {
    std::string path; // with the root, as in "HKEY_LOCAL_MACHINE\Software\Swivelton"
    std::vector<RegValue> values;

    // Names compare without case, as registry names do.
    RegValue* findValue(std::string_view name);
    // Replaces the value of that name in place, or appends it.
    void setValue(RegValue value);
    void removeValue(std::string_view name);
};

// The content of a REGEDIT4 file: sections in file order, each with its values.
class RegDocument {
public:
    // What a person may write by hand is accepted: blank lines, ';' comments, CRLF, any order, lower-case hex.
    // A section or value given twice is merged as an import would do: the later value wins.
    // An error saying where and why when the text is not REGEDIT4.
    static Result<RegDocument> parse(std::string_view text);

    std::string text() const;

    // Key paths compare without case. A key exists when it or a key below it has a section.
    bool hasKey(std::string_view path) const;
    RegSection* findSection(std::string_view path);
    RegSection& sectionFor(std::string_view path);

    std::vector<RegSection> sections;
};

} // namespace swivelton
