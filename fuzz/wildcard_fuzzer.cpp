// Any mask and text, letters matched in either case: the matcher agrees with a slow matcher that tries every way a "*"
// can split the text.
#include "config/utf8.h"
#include "process/wildcard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace swivelton;

namespace {

std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> result;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8::charLength(text, i);
        result.push_back(text.substr(i, length));
        i += length;
    }
    return result;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameCharacter(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

// matches[p][t]: whether pattern characters from p on match text characters from t on.
bool referenceMatch(std::string_view pattern, std::string_view text) {
    const std::vector<std::string_view> p = characters(pattern);
    const std::vector<std::string_view> t = characters(text);
    std::vector<std::vector<char>> matches(p.size() + 1, std::vector<char>(t.size() + 1, 0));
    matches[p.size()][t.size()] = 1;
    for (std::size_t i = p.size(); i-- > 0;) {
        for (std::size_t j = t.size() + 1; j-- > 0;) {
            if (p[i] == "*")
                matches[i][j] = matches[i + 1][j] || (j < t.size() && matches[i][j + 1]);
            else if (j < t.size() && (p[i] == "?" || p[i] == "[" || p[i] == "]" || sameCharacter(p[i], t[j])))
                matches[i][j] = matches[i + 1][j + 1];
        }
    }
    return matches[0][0];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view pattern = input.substr(0, split);
    const std::string_view text = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    const WildcardMask mask(pattern, PathStyle::Windows);
    if (mask.matches(text) != referenceMatch(pattern, text))
        std::abort();
    if (mask.hasWildcards() != (pattern.find_first_of("*?[]") != std::string_view::npos))
        std::abort();
    return 0;
}
