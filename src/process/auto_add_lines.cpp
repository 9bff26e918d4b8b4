#include "process/auto_add_lines.h"

#include "config/entry_line.h"
#include "config/entry_options.h"
#include "config/ini_document.h"
#include "config/utf8.h"

#include <algorithm>

namespace swivelton {

namespace {

constexpr std::size_t TailIndex = ProcessSnapshot::PidColumnWidth;

// A path a line can name exactly. Braces become "?", which matches only one character; a "*" would match any run
// of them. Trimming would drop a trailing blank and a line break would split the line in the file.
bool nameableByALine(const std::string& path) {
    if (path.empty() || static_cast<unsigned char>(path.back()) <= ' ')
        return false;
    return path.find_first_of("\n\r*") == std::string::npos;
}

} // namespace

std::optional<AutoAddLines> autoAddLinesFor(const SnapshotRow& row, PathStyle style) {
    if (row.isTitle || row.unsafe || !nameableByALine(row.matchText))
        return std::nullopt;
    const std::string path = neutralizeBraces(row.matchText);
    AutoAddLines lines;
    lines.listText = trim(neutralizeBraces(std::string_view(row.text).substr(utf8::byteOffset(row.text, TailIndex))));
    // The comment last, where the entry dialogs write it.
    const std::string comment = optionText(OptionTag::Comment, AutoAddComment);
    lines.terminateLine = path + optionText(OptionTag::Polite) + comment;
    lines.runLine = path + optionText(OptionTag::NotIfRunning, path) + comment;
    // The file keeps no longer values; a cut line would name another path.
    if (utf8::charCount(lines.runLine) > IniDocument::MaxValueLength)
        return std::nullopt;
    // A row whose text was written in another path style would never count as listed.
    if (stripOptions(lineToListText(lines.terminateLine, style)) != lines.listText)
        return std::nullopt;
    return lines;
}

AutoAddCounts addUnlistedPrograms(const std::vector<SnapshotRow>& rows, PathStyle style, const CheckList& terminateList,
                                  const AppendLine& appendTerminate, const CheckList& runList,
                                  const AppendLine& appendRun) {
    AutoAddCounts counts;
    for (const SnapshotRow& row : rows) {
        const std::optional<AutoAddLines> lines = autoAddLinesFor(row, style);
        if (!lines)
            continue;
        if (!isListed(lines->listText, terminateList) && appendTerminate(lines->terminateLine))
            ++counts.processesAdded;
        if (!isListed(lines->listText, runList) && appendRun(lines->runLine))
            ++counts.programsAdded;
    }
    return counts;
}

} // namespace swivelton
