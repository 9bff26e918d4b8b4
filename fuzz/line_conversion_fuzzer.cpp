// Any text: the conversions never crash. A line in the written form (trimmed head without braces, options
// " {tag}" or " {tag argument}") whose name the ListText shows unambiguously comes back unchanged.
#include "config/entry_line.h"
#include "config/utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace swivelton;

namespace {

// The fuzz input, made into a written line: its options re-written, its head trimmed and without braces.
std::string writtenLine(const std::string& text) {
    std::string head = text;
    std::string options;
    while (const std::optional<EntryOption> option = popOption(head)) {
        const std::string tag = neutralizeBraces(option->tag);
        if (tag.empty() || tag.find(' ') != std::string::npos)
            continue;
        options =
            " {" + tag + (option->argument.empty() ? "" : " " + neutralizeBraces(option->argument)) + "}" + options;
    }
    return trim(neutralizeBraces(head)) + options;
}

// A name beside a folder that starts with a control character or blank, or holds a blank from its 20th
// character on, cannot be told from the folder in the ListText; list items keep such lines whole.
bool nameIsUnambiguous(const std::string& head, PathStyle style) {
    const std::size_t nameStart = pathNameStart(head, style);
    if (nameStart == 0)
        return true;
    const std::string name = head.substr(nameStart);
    return !name.empty() && static_cast<unsigned char>(name[0]) > ' ' &&
           name.find(' ', utf8::leftChars(name, NameColumnWidth).size()) == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string line = writtenLine(text);
    for (PathStyle style : {PathStyle::Posix, PathStyle::Windows}) {
        listTextToLine(lineToListText(text, style), style);
        shortenForStatus(text, 46);
        if (!stripOptions(line).empty() && nameIsUnambiguous(stripOptions(line), style) &&
            listTextToLine(lineToListText(line, style), style) != line)
            std::abort();
    }
    return 0;
}
