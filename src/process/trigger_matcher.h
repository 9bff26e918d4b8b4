#pragma once

#include "config/check_list.h"
#include "process/process_snapshot.h"
#include "process/wildcard.h"

#include <vector>

namespace swivelton {

// Which snapshot rows are running trigger programs: rows that a checked trigger line's head matches as a Terminate
// line's head would (path, wildcards, or a title row where titles count), that a wildcard does not reach when
// unsafe, and that no checked Terminate line matches, since the Off walk would end them itself.
class TriggerMatcher {
public:
    TriggerMatcher(const CheckList& triggers, const CheckList& terminated);

    // No checked trigger line: there is nothing to watch.
    bool empty() const { return m_triggers.empty(); }
    bool matches(const SnapshotRow& row) const;

private:
    std::vector<WildcardMask> m_triggers;
    std::vector<WildcardMask> m_terminated;
};

} // namespace swivelton
