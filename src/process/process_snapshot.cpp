#include "process/process_snapshot.h"

#include "config/entry_line.h"
#include "config/utf8.h"
#include "process/ascii_case.h"

#include <algorithm>
#include <unordered_map>

namespace swivelton {

namespace {

constexpr std::size_t TitleRowPidWidth = 13;
constexpr std::size_t DisplayTitleIndent = 17;
// Column 14, where title rows have their "^" and display rows their unsafe mark.
constexpr std::size_t MarkIndex = 13;

void padTo(std::string& text, std::size_t width) {
    const std::size_t length = utf8::charCount(text);
    if (length < width)
        text.append(width - length, ' ');
}

// "%-14s%-19s %s": pid, name, a blank, the folder with its trailing separator.
std::string processRowText(std::uint32_t pid, std::string_view path, PathStyle style) {
    const std::size_t nameStart = PathNameStart(path, style);
    std::string text = std::to_string(pid);
    padTo(text, ProcessSnapshot::PidColumnWidth);
    text += path.substr(nameStart);
    padTo(text, ProcessSnapshot::PidColumnWidth + NameColumnWidth);
    text += ' ';
    text += path.substr(0, nameStart);
    return text;
}

// "%-13s^%s": pid, the mark of a title row, the title.
std::string titleRowText(std::uint32_t pid, std::string_view title) {
    std::string text = std::to_string(pid);
    padTo(text, TitleRowPidWidth);
    text += '^';
    text += title;
    return text;
}

// A sorted list box's order: without regard to case, so the pid digits compare as text, and a process row (a
// blank in column 14) comes before the title rows of its pid ("^" there).
bool listOrder(const SnapshotRow& a, const SnapshotRow& b) {
    const auto folded = [](char x, char y) { return ToLowerAscii(x) < ToLowerAscii(y); };
    if (std::lexicographical_compare(a.text.begin(), a.text.end(), b.text.begin(), b.text.end(), folded))
        return true;
    if (std::lexicographical_compare(b.text.begin(), b.text.end(), a.text.begin(), a.text.end(), folded))
        return false;
    return a.text < b.text;
}

} // namespace

ProcessSnapshot::ProcessSnapshot(ProcessBackend& backend) : m_backend(backend) {}

void ProcessSnapshot::addProcessRows() {
    // Processes that cannot be walked at all leave the snapshot empty, like a system with nothing to list.
    Result<std::vector<RunningProcess>> processes = m_backend.enumerateProcesses();
    if (!processes.ok())
        return;
    for (RunningProcess& process : processes.value()) {
        if (process.path.empty())
            continue;
        std::string text = processRowText(process.process.pid, process.path, m_backend.pathStyle());
        const bool unsafe = m_backend.isUnsafe(process);
        m_rows.push_back({std::move(text), process.process, false, std::move(process.path), unsafe});
    }
}

void ProcessSnapshot::addTitleRows() {
    // A window is as unsafe as its owner; an owner that is not listed is asked about by its pid alone.
    std::unordered_map<std::uint32_t, bool> unsafeOwners;
    for (const SnapshotRow& row : m_rows)
        unsafeOwners.emplace(row.process.pid, row.unsafe);
    for (TopLevelWindow& window : m_backend.topLevelWindows()) {
        std::string title(utf8::leftChars(window.title, TitleWidth));
        if (title.empty())
            continue;
        const auto owner = unsafeOwners.find(window.owner.pid);
        const bool unsafe =
            owner != unsafeOwners.end() ? owner->second : m_backend.isUnsafe(RunningProcess{window.owner, {}});
        std::string text = titleRowText(window.owner.pid, title);
        m_rows.push_back({std::move(text), window.owner, true, std::move(title), unsafe});
    }
}

void ProcessSnapshot::Refresh(bool withWindowTitles) {
    m_rows.clear();
    addProcessRows();
    if (withWindowTitles)
        addTitleRows();
    std::sort(m_rows.begin(), m_rows.end(), listOrder);
}

void ProcessSnapshot::RefreshForShow(bool withWindowTitles) {
    Refresh(withWindowTitles);
    for (SnapshotRow& row : m_rows) {
        if (row.isTitle)
            row.text = std::string(DisplayTitleIndent, ' ') + row.matchText;
        if (row.unsafe)
            row.text[MarkIndex] = '*';
    }
}

} // namespace swivelton
