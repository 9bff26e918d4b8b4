#pragma once

#include "config/path_style.h"

#include <string>
#include <string_view>

namespace swivelton {

// A file-name wildcard mask over a whole text: "*" matches any run of characters (also none), "?" exactly one
// character, and so do "[" and "]"; every other character matches only itself, except that under the Windows path
// style ASCII letters match either case (POSIX file names are case-sensitive).
// Matching takes at most pattern length times text length steps, whatever the pattern.
class WildcardMask {
public:
    WildcardMask(std::string_view pattern, PathStyle style);

    bool matches(std::string_view text) const;

    // Whether the mask can match more than one text.
    bool hasWildcards() const { return m_wildcards; }

private:
    bool sameText(std::string_view a, std::string_view b) const;

    std::string m_pattern;
    bool m_foldCase;
    bool m_wildcards;
    // The lengths of the literal text before the first wildcard and after the last: every match begins and ends so.
    std::size_t m_headLength;
    std::size_t m_tailLength;
};

} // namespace swivelton
