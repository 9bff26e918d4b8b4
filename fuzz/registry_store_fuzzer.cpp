// Any file content: parsing never crashes; printing what was parsed and parsing that again reaches a fixed point
// with the same keys and values; every line that is neither a key nor a value comes out as it went in.
#include "platform/linux/reg_document.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace swivelton;

namespace {

std::set<std::string_view> linesOf(std::string_view text) {
    std::set<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        lines.insert(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

std::vector<std::string_view> inputLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        lines.push_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

bool sameValue(const RegValue& a, const RegValue& b) {
    return a.name == b.name && a.type == b.type && a.text == b.text && a.integer == b.integer;
}

bool sameContent(const RegDocument& a, const RegDocument& b) {
    if (a.sections().size() != b.sections().size())
        return false;
    for (const RegSection& section : a.sections()) {
        const RegSection* other = b.findSection(section.path);
        if (!other || other->valueCount() != section.valueCount())
            return false;
        for (const RegLine& line : section.lines) {
            if (!line.value)
                continue;
            const RegValue* found = other->findValue(line.value->name);
            if (!found || !sameValue(*found, *line.value))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const Result<RegDocument> first = RegDocument::parse(input);
    if (!first.ok())
        return 0;
    const std::string printed = first.value().text();
    const Result<RegDocument> second = RegDocument::parse(printed);
    if (!second.ok() || second.value().text() != printed || !sameContent(first.value(), second.value()))
        std::abort();

    // Comments, blank lines and lines that are no value are kept whole (the first may carry a byte order mark).
    const std::set<std::string_view> printedLines = linesOf(printed);
    bool continued = false;
    for (std::string_view line : inputLines(input)) {
        // A line after one ending in '\\' belongs to that value, which a later value of its name replaces.
        const bool continuation = continued;
        std::string_view content = line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
        content = content.substr(0, content.find_last_not_of(" \t") + 1);
        continued = content.ends_with('\\');
        if (continuation)
            continue;
        const std::size_t start = line.find_first_not_of(" \t");
        if (start != std::string_view::npos && (line[start] == '[' || line[start] == '"' || line[start] == '@'))
            continue;
        if (line.starts_with("\xEF\xBB\xBF"))
            continue;
        if (!printedLines.contains(line))
            std::abort();
    }
    return 0;
}
