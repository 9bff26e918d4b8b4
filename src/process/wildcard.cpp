#include "process/wildcard.h"

#include "config/utf8.h"
#include "process/ascii_case.h"

#include <algorithm>

namespace swivelton {

WildcardMask::WildcardMask(std::string_view pattern, PathStyle style)
    : m_pattern(pattern), m_foldCase(style == PathStyle::Windows) {
    std::replace(m_pattern.begin(), m_pattern.end(), '[', '?');
    std::replace(m_pattern.begin(), m_pattern.end(), ']', '?');
}

// Greedy matching that goes back only to the last "*": a later "*" can take over everything an earlier one
// could, so earlier choices never need to be tried again.
bool WildcardMask::matches(std::string_view text) const {
    const std::string_view pattern = m_pattern;
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t starPattern = std::string_view::npos;
    std::size_t starText = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = ++p;
            starText = t;
            continue;
        }
        const std::size_t textLength = utf8::charLength(text, t);
        if (p < pattern.size()) {
            const std::size_t patternLength = utf8::charLength(pattern, p);
            const std::string_view patternChar = pattern.substr(p, patternLength);
            const std::string_view textChar = text.substr(t, textLength);
            if (pattern[p] == '?' ||
                (m_foldCase ? equalsIgnoringAsciiCase(patternChar, textChar) : patternChar == textChar)) {
                p += patternLength;
                t += textLength;
                continue;
            }
        }
        if (starPattern == std::string_view::npos)
            return false;
        p = starPattern;
        starText += utf8::charLength(text, starText);
        t = starText;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool WildcardMask::hasWildcards() const {
    return m_pattern.find_first_of("*?") != std::string::npos;
}

} // namespace swivelton
