#include "process/process_snapshot.h"

#include "config/entry_line.h"
#include "config/utf8.h"
#include "process/ascii_case.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace swivelton {

namespace {

// The processes a Linux desktop session ends with: init and systemd, the X server, window managers and desktop
// shells, display managers, the message bus, the sound server, remote and console logins. Pid 1 and our own
// executable are unsafe by what they are, not by name.
constexpr std::array<std::string_view, 32> UnsafeProcessNames{
    "systemd",      "Xorg",        "Xwayland",  "gnome-shell", "gnome-session", "mutter",      "kwin_x11",
    "kwin_wayland", "plasmashell", "ksmserver", "xfwm4",       "xfce4-session", "xfce4-panel", "openbox",
    "metacity",     "marco",       "muffin",    "cinnamon",    "mate-session",  "lxsession",   "lxqt-session",
    "gdm",          "lightdm",     "sddm",      "dbus-daemon", "dbus-broker",   "pulseaudio",  "pipewire",
    "wireplumber",  "sshd",        "getty",     "login"};
constexpr std::uint32_t InitPid = 1;
constexpr std::size_t TitleRowPidWidth = 13;
constexpr std::size_t DisplayTitleIndent = 17;
// Column 14, where title rows have their "^" and display rows their unsafe mark.
constexpr std::size_t MarkIndex = 13;

void padTo(std::string& text, std::size_t width) {
    const std::size_t length = utf8::charCount(text);
    if (length < width)
        text.append(width - length, ' ');
}

// "%-14s%-19s %s": pid, name, a blank, the folder with its trailing "/".
std::string processRowText(std::uint32_t pid, std::string_view path) {
    const std::size_t nameStart = path.rfind('/') + 1; // npos + 1 == 0: no folder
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

bool IsUnsafeProcess(std::string_view text) {
    return std::any_of(UnsafeProcessNames.begin(), UnsafeProcessNames.end(),
                       [text](std::string_view name) { return text.find(name) != std::string_view::npos; });
}

ProcessSnapshot::ProcessSnapshot(ProcessBackend& backend) : m_backend(backend) {}

std::vector<std::string> ProcessSnapshot::rowTexts() const {
    std::vector<std::string> texts;
    texts.reserve(m_rows.size());
    for (const SnapshotRow& row : m_rows)
        texts.push_back(row.text);
    return texts;
}

void ProcessSnapshot::addProcessRows() {
    std::vector<RunningProcess> processes;
    m_backend.enumerateProcesses(processes);
    for (RunningProcess& process : processes) {
        if (process.path.empty())
            continue;
        std::string text = processRowText(process.process.pid, process.path);
        m_rows.push_back({std::move(text), process.process, false, std::move(process.path)});
    }
}

void ProcessSnapshot::addTitleRows() {
    for (TopLevelWindow& window : m_backend.topLevelWindows()) {
        std::string title(utf8::leftChars(window.title, TitleWidth));
        if (title.empty())
            continue;
        std::string text = titleRowText(window.owner.pid, title);
        m_rows.push_back({std::move(text), window.owner, true, std::move(title)});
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
    // Processes that run our own executable, and their windows.
    std::unordered_set<std::uint32_t> ownInstances;
    for (const SnapshotRow& row : m_rows) {
        if (!row.isTitle && row.matchText == m_backend.ownExecutable())
            ownInstances.insert(row.process.pid);
    }
    for (SnapshotRow& row : m_rows) {
        if (row.isTitle)
            row.text = std::string(DisplayTitleIndent, ' ') + row.matchText;
        if (row.process.pid == InitPid || ownInstances.contains(row.process.pid) || IsUnsafeProcess(row.text))
            row.text[MarkIndex] = '*';
    }
}

} // namespace swivelton
