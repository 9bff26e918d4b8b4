#include "process/process_snapshot.h"

#include "config/entry_line.h"
#include "config/utf8.h"
#include "process/ascii_case.h"

#include <algorithm>
#include <charconv>
#include <string_view>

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
    const std::size_t nameStart = pathNameStart(path, style);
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
    const auto folded = [](char x, char y) { return toLowerAscii(x) < toLowerAscii(y); };
    if (std::lexicographical_compare(a.text.begin(), a.text.end(), b.text.begin(), b.text.end(), folded))
        return true;
    if (std::lexicographical_compare(b.text.begin(), b.text.end(), a.text.begin(), a.text.end(), folded))
        return false;
    return a.text < b.text;
}

// Pids as text: a shorter one before the longer ones it starts, as its padding blank sorts before any digit.
bool pidTextLess(std::uint32_t a, std::uint32_t b) {
    char x[16];
    char y[16];
    const char* const xEnd = std::to_chars(x, x + sizeof x, a).ptr;
    const char* const yEnd = std::to_chars(y, y + sizeof y, b).ptr;
    return std::string_view(x, static_cast<std::size_t>(xEnd - x)) <
           std::string_view(y, static_cast<std::size_t>(yEnd - y));
}

// listOrder, without reading the texts where the pids already decide.
bool rowOrder(const SnapshotRow& a, const SnapshotRow& b) {
    if (a.process.pid != b.process.pid)
        return pidTextLess(a.process.pid, b.process.pid);
    if (a.isTitle != b.isTitle)
        return !a.isTitle;
    return listOrder(a, b);
}

// Sorts the rows from first on and merges them into the sorted ones before.
void mergeIn(std::vector<SnapshotRow>& rows, std::size_t first) {
    if (first == rows.size())
        return;
    const auto middle = rows.begin() + static_cast<std::ptrdiff_t>(first);
    std::sort(middle, rows.end(), rowOrder);
    std::inplace_merge(rows.begin(), middle, rows.end(), rowOrder);
}

} // namespace

ProcessSnapshot::ProcessSnapshot(ProcessBackend& backend) : m_backend(backend) {}

// Back to process rows in their built form.
void ProcessSnapshot::dropTitlesAndMarks() {
    if (m_hasTitles) {
        // Their order among themselves stays, and with it the index.
        std::erase_if(m_rows, [](const SnapshotRow& row) { return row.isTitle; });
        m_hasTitles = false;
    }
    if (m_displayForm) {
        for (SnapshotRow& row : m_rows) {
            if (row.unsafe)
                row.text[MarkIndex] = ' ';
        }
        m_displayForm = false;
    }
}

void ProcessSnapshot::indexProcessRows() {
    m_rowOf.clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rowOf.emplace_back(m_rows[i].process.pid, i);
    std::sort(m_rowOf.begin(), m_rowOf.end());
}

const SnapshotRow* ProcessSnapshot::processRowOf(std::uint32_t pid) const {
    const auto found = std::lower_bound(m_rowOf.begin(), m_rowOf.end(), std::make_pair(pid, std::size_t{0}));
    return found != m_rowOf.end() && found->first == pid ? &m_rows[found->second] : nullptr;
}

void ProcessSnapshot::updateProcessRows() {
    const std::uint64_t stamp = m_backend.beginRefresh();
    if (stamp != 0 && stamp == m_stamp)
        return;
    m_stamp = stamp;
    // Processes that cannot be walked at all leave the snapshot empty, like a system with nothing to list.
    if (!m_backend.enumerateProcessesInto(m_processes).ok()) {
        m_processes.clear();
        m_stamp = 0;
    }
    // A row stays when its process is listed again as it was: same pid, start time, program and path.
    m_kept.assign(m_rows.size(), false);
    m_added.clear();
    for (std::size_t i = 0; i < m_processes.size(); ++i) {
        const RunningProcess& process = m_processes[i];
        if (process.path.empty())
            continue;
        bool found = false;
        for (auto at =
                 std::lower_bound(m_rowOf.begin(), m_rowOf.end(), std::make_pair(process.process.pid, std::size_t{0}));
             !found && at != m_rowOf.end() && at->first == process.process.pid; ++at) {
            const SnapshotRow& row = m_rows[at->second];
            found = !m_kept[at->second] && row.process.startTime == process.process.startTime &&
                    row.process.image == process.process.image && row.matchText == process.path;
            if (found)
                m_kept[at->second] = true;
        }
        if (!found)
            m_added.push_back(i);
    }
    if (m_added.empty() && std::find(m_kept.begin(), m_kept.end(), false) == m_kept.end())
        return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (!m_kept[i])
            continue;
        if (kept != i)
            m_rows[kept] = std::move(m_rows[i]);
        ++kept;
    }
    m_rows.resize(kept);
    for (const std::size_t i : m_added) {
        RunningProcess& process = m_processes[i];
        std::string text = processRowText(process.process.pid, process.path, m_backend.pathStyle());
        const bool unsafe = m_backend.isUnsafe(process);
        m_rows.push_back({std::move(text), process.process, false, process.path, unsafe});
    }
    mergeIn(m_rows, kept);
    indexProcessRows();
}

void ProcessSnapshot::addTitleRows() {
    // A window is as unsafe as its owner; an owner that is not listed is asked about by its pid alone.
    const std::size_t processRows = m_rows.size();
    for (TopLevelWindow& window : m_backend.topLevelWindows()) {
        std::string title(utf8::leftChars(window.title, TitleWidth));
        if (title.empty())
            continue;
        const SnapshotRow* owner = processRowOf(window.owner.pid);
        const bool unsafe = owner ? owner->unsafe : m_backend.isUnsafe(RunningProcess{window.owner, {}});
        std::string text = titleRowText(window.owner.pid, title);
        m_rows.push_back({std::move(text), window.owner, true, std::move(title), unsafe});
    }
    m_hasTitles = m_rows.size() > processRows;
    mergeIn(m_rows, processRows);
}

void ProcessSnapshot::refresh(bool withWindowTitles) {
    dropTitlesAndMarks();
    updateProcessRows();
    if (withWindowTitles)
        addTitleRows();
}

void ProcessSnapshot::refreshForShow(bool withWindowTitles) {
    refresh(withWindowTitles);
    for (SnapshotRow& row : m_rows) {
        if (row.isTitle)
            row.text = std::string(DisplayTitleIndent, ' ') + row.matchText;
        if (row.unsafe)
            row.text[MarkIndex] = '*';
    }
    m_displayForm = true;
}

} // namespace swivelton
