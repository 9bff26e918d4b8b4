#pragma once

#include <algorithm>
#include <string_view>

// Case rules of process matching: only the ASCII letters have a case; every other byte is itself.
namespace swivelton {

inline char toLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return toLowerAscii(x) == toLowerAscii(y); });
}

} // namespace swivelton
