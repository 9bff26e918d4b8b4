#include "process/wildcard.h"

#include "config/utf8.h"
#include "process/ascii_case.h"

#include <algorithm>

namespace swivelton {

WildcardMask::WildcardMask(std::string_view pattern, PathStyle style)
    : m_pattern(pattern), m_foldCase(style == PathStyle::Windows) {
    std::replace(m_pattern.begin(), m_pattern.end(), '[', '?');
    std::replace(m_pattern.begin(), m_pattern.end(), ']', '?');
    const std::size_t first = m_pattern.find_first_of("*?");
    m_wildcards = first != std::string::npos;
    m_headLength = m_wildcards ? first : m_pattern.size();
    m_tailLength = m_wildcards ? m_pattern.size() - m_pattern.find_last_of("*?") - 1 : 0;
}

bool WildcardMask::sameText(std::string_view a, std::string_view b) const {
    return m_foldCase ? equalsIgnoringAsciiCase(a, b) : a == b;
}

// Greedy matching that goes back only to the last "*": a later "*" can take over everything an earlier one
// could, so earlier choices never need to be tried again. Wildcards are single bytes and never part of another
// character, so the literal ends compare byte by byte; they turn away most texts of a list at once.
bool WildcardMask::matches(std::string_view text) const {
    const std::string_view pattern = m_pattern;
    if (!m_wildcards)
        return sameText(text, pattern);
    if (text.size() < m_headLength + m_tailLength ||
        !sameText(text.substr(0, m_headLength), pattern.substr(0, m_headLength)) ||
        !sameText(text.substr(text.size() - m_tailLength), pattern.substr(pattern.size() - m_tailLength)))
        return false;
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

} // namespace swivelton
