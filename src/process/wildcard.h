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
    bool hasWildcards() const;

private:
    std::string m_pattern;
    bool m_foldCase;
};

} // namespace swivelton
