#pragma once

#include <string>
#include <string_view>

namespace swivelton {

// A file-name wildcard mask over a whole text: "*" matches any run of characters (also none), "?" exactly one
// character, and so do "[" and "]"; ASCII letters match either case, every other character only itself.
// Matching takes at most pattern length times text length steps, whatever the pattern.
class WildcardMask {
public:
    explicit WildcardMask(std::string_view pattern);

    bool matches(std::string_view text) const;

    // Whether the mask can match more than one text.
    bool hasWildcards() const;

private:
    std::string m_pattern;
};

} // namespace swivelton
