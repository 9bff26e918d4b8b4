// Any executable and file path: the autostart entry gives back the exact command, and the command's two quoted
// arguments, unquoted by the desktop-entry rules, are the paths again.
#include "platform/linux/autostart_entry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace swivelton;

namespace {

// An Exec value's arguments: blanks separate them; "..." quotes, where '\' takes the next character as it is;
// "%%" is one '%'.
std::optional<std::vector<std::string>> execArguments(std::string_view exec) {
    std::vector<std::string> arguments;
    std::optional<std::string> current;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (c == '%') {
            if (i + 1 == exec.size() || exec[i + 1] != '%')
                return std::nullopt;
            current = current.value_or("") + '%';
            ++i;
        } else if (quoted && c == '\\') {
            if (++i == exec.size())
                return std::nullopt;
            *current += exec[i];
        } else if (c == '"') {
            quoted = !quoted;
            current = current.value_or("");
        } else if (c == ' ' && !quoted) {
            if (current)
                arguments.push_back(*current);
            current.reset();
        } else {
            current = current.value_or("") + c;
        }
    }
    if (quoted)
        return std::nullopt;
    if (current)
        arguments.push_back(*current);
    return arguments;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string executable(input.substr(0, split));
    const std::string file = split == std::string_view::npos ? std::string() : std::string(input.substr(split + 1));
    if (file.find('\0') != std::string::npos)
        return 0; // paths hold no NUL

    // The key-file level: any value without NUL comes back as it went in.
    const std::string anyValue = executable + file;
    if (autostartEntryCommand(autostartEntryText(anyValue)) != anyValue)
        std::abort();

    const std::string command = autostartCommand(executable, file);
    if (autostartEntryCommand(autostartEntryText(command)) != command)
        std::abort();
    const std::optional<std::vector<std::string>> arguments = execArguments(command);
    if (!arguments || *arguments != std::vector<std::string>{executable, file})
        std::abort();
    return 0;
}
