#include "process/trigger_matcher.h"

#include "config/entry_line.h"
#include "process/screen_saver.h"

#include <algorithm>

namespace swivelton {

namespace {

// The masks of the checked lines' heads, as the Terminator reads them.
std::vector<WildcardMask> checkedMasks(const CheckList& list) {
    std::vector<WildcardMask> masks;
    for (const CheckItem& item : list.items()) {
        if (!item.checked)
            continue;
        const std::string head = stripOptions(item.line);
        if (!head.empty() && !isScreenSaverKeyword(head))
            masks.emplace_back(head, list.pathStyle());
    }
    return masks;
}

bool reaches(const WildcardMask& mask, const SnapshotRow& row) {
    return mask.matches(row.matchText) && !(row.unsafe && mask.hasWildcards());
}

} // namespace

TriggerMatcher::TriggerMatcher(const CheckList& triggers, const CheckList& terminated)
    : m_triggers(checkedMasks(triggers)), m_terminated(checkedMasks(terminated)) {}

bool TriggerMatcher::matches(const SnapshotRow& row) const {
    const auto reachesRow = [&row](const WildcardMask& mask) { return reaches(mask, row); };
    return std::any_of(m_triggers.begin(), m_triggers.end(), reachesRow) &&
           std::none_of(m_terminated.begin(), m_terminated.end(), reachesRow);
}

} // namespace swivelton
