#pragma once

#include "config/entry_line.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace swivelton {

// One entry of the Run or Terminate list. The line itself is kept with the item: its ListText cannot always be
// turned back into it (a name of 20 or more characters with blanks in it), and nothing typed may be lost.
struct CheckItem {
    std::string line;
    bool checked = false;
};

// An ordered, checkable list of entry lines; duplicates allowed, never sorted. Readers and writers of lines use
// the items' lines, displays their ListTexts, which split the paths of the lines in the system's path style.
class CheckList {
public:
    // New lines are taken only while a list is shorter than this: earlier readers of the file read indices 0 to
    // 9998 alone. A list read from a file is kept whole, however long, so that saving it loses nothing.
    static constexpr std::size_t MaxItems = 9999;

    explicit CheckList(PathStyle style) : m_style(style) {}

    PathStyle pathStyle() const { return m_style; }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    const CheckItem& at(std::size_t index) const { return m_items.at(index); }
    const std::vector<CheckItem>& items() const { return m_items; }
    std::string listText(std::size_t index) const { return lineToListText(at(index).line, m_style); }

    // A new line; false when the list is full.
    bool append(std::string line, bool checked);
    // A line read from a file, taken whatever the list's length.
    void appendRead(std::string line, bool checked) { m_items.push_back({std::move(line), checked}); }
    void setChecked(std::size_t index, bool checked) { m_items.at(index).checked = checked; }
    void setLine(std::size_t index, std::string line) { m_items.at(index).line = std::move(line); }
    // Overwrites an item in place: its string keeps its memory when the new line fits.
    void setItem(std::size_t index, std::string_view line, bool checked) {
        CheckItem& item = m_items.at(index);
        item.line.assign(line);
        item.checked = checked;
    }
    // Keeps the first count items.
    void truncate(std::size_t count) {
        if (count < m_items.size())
            m_items.resize(count);
    }
    void remove(std::size_t index) { m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index)); }
    void clear() { m_items.clear(); }

private:
    PathStyle m_style;
    std::vector<CheckItem> m_items;
};

// Whether some item's name and folder (its ListText without options) is exactly text; case counts.
bool isListed(std::string_view text, const CheckList& list);

void setEveryCheck(CheckList& list, bool checked);

} // namespace swivelton
