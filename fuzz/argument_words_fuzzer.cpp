// Any argument text: splitting never crashes, and words quoted back for a shell split into the same words.
#include "platform/linux/argument_words.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace swivelton;

namespace {

std::string singleQuoted(const std::string& word) {
    std::string result = "'";
    for (char c : word)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::vector<std::string>> words = splitArgumentWords(text);
    if (!words)
        return 0;
    std::string quoted;
    for (const std::string& word : *words)
        quoted += (quoted.empty() ? "" : " ") + singleQuoted(word);
    const std::optional<std::vector<std::string>> again = splitArgumentWords(quoted);
    if (!again || *again != *words)
        std::abort();
    return 0;
}
