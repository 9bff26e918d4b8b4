// Any mask and text under either path style: the matcher agrees with a recursive matcher written from the rules,
// which compares letters exactly under the POSIX style and in either case under the Windows style.
#include "config/path_style.h"
#include "config/utf8.h"
#include "process/wildcard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

using namespace swivelton;

namespace {

// Longer inputs teach the fuzzer nothing more.
constexpr std::size_t MaxInput = 256;

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool sameCharacter(std::string_view a, std::string_view b, PathStyle style) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const bool same = style == PathStyle::Windows ? lowerAscii(a[i]) == lowerAscii(b[i]) : a[i] == b[i];
        if (!same)
            return false;
    }
    return true;
}

// Remembers each answer by how much of the pattern and the text is left, so that stars cost no more than their
// table; otherwise the plain recursion of the rules.
class Reference {
public:
    Reference(std::string_view pattern, std::string_view text, PathStyle style)
        : m_pattern(pattern), m_text(text), m_style(style), m_memo((pattern.size() + 1) * (text.size() + 1), Unknown) {}

    bool matches() { return match(m_pattern, m_text); }

private:
    static constexpr char Unknown = 2;

    bool match(std::string_view pattern, std::string_view text) {
        char& known = m_memo[pattern.size() * (m_text.size() + 1) + text.size()];
        if (known == Unknown)
            known = compute(pattern, text);
        return known != 0;
    }

    bool compute(std::string_view pattern, std::string_view text) {
        if (pattern.empty())
            return text.empty();
        const std::size_t patternLength = utf8::charLength(pattern, 0);
        const std::string_view head = pattern.substr(0, patternLength);
        if (head == "*")
            return match(pattern.substr(1), text) ||
                   (!text.empty() && match(pattern, text.substr(utf8::charLength(text, 0))));
        if (text.empty())
            return false;
        const std::size_t textLength = utf8::charLength(text, 0);
        const bool anyOne = head == "?" || head == "[" || head == "]";
        return (anyOne || sameCharacter(head, text.substr(0, textLength), m_style)) &&
               match(pattern.substr(patternLength), text.substr(textLength));
    }

    std::string_view m_pattern;
    std::string_view m_text;
    PathStyle m_style;
    std::vector<char> m_memo;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > MaxInput)
        return 0;
    const PathStyle style = data[0] & 1 ? PathStyle::Windows : PathStyle::Posix;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = input.find('\0');
    const std::string_view pattern = input.substr(0, split);
    const std::string_view text = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    if (WildcardMask(pattern, style).matches(text) != Reference(pattern, text, style).matches())
        std::abort();
    return 0;
}
