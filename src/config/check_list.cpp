/*
 * Adds lines to a bounded list of entries, looks for an exact display text among the items and
 * sets all check marks at once.
 */
#include "config/check_list.h"

#include <algorithm>

namespace swivelton {

bool CheckList::append(std::string line, bool checked) {
    if (m_items.size() >= MaxItems)
        return false;
    appendRead(std::move(line), checked);
    return true;
}

bool isListed(std::string_view text, const CheckList& list) {
    return std::any_of(list.items().begin(), list.items().end(), [&](const CheckItem& item) {
        // stripOptions also trims, so an item without a folder compares as its bare name, without
        // column padding.
        return stripOptions(lineToListText(item.line, list.pathStyle())) == text;
    });
}

void setEveryCheck(CheckList& list, bool checked) {
    for (std::size_t i = 0; i < list.size(); ++i)
        list.setChecked(i, checked);
}

} // namespace swivelton
