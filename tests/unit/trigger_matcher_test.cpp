/*
 * Checks which snapshot rows set off a TriggerMatcher, which is built from two check lists: the
 * trigger patterns, and the Terminate lines whose targets must not trigger. Small helpers build
 * the rows and lists, and a table pairs each row with the expected answer.
 */
#include "process/trigger_matcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace swivelton {
namespace {

SnapshotRow processRow(const std::string& path, bool unsafe = false) {
    SnapshotRow row;
    row.matchText = path;
    row.unsafe = unsafe;
    return row;
}

SnapshotRow titleRow(const std::string& title) {
    SnapshotRow row = processRow(title);
    row.isTitle = true;
    return row;
}

// Appends in the given order, so unchecked and blank lines reach the matcher's input as they would
// from a user's list.
CheckList listOf(const std::vector<std::pair<std::string, bool>>& lines) {
    CheckList list(PathStyle::Posix);
    for (const auto& [line, checked] : lines)
        list.append(line, checked);
    return list;
}

TEST(TriggerMatcherTest, MatchesAsTheHeadOfATerminateLineWouldAndSparesWhatTheOffWalkEnds) {
    const CheckList triggers = listOf({{"/games/*.bin", true},
                                       {"/usr/bin/steam {rem options are not part of the pattern}", true},
                                       {"Chess Window", true},
                                       {"/opt/unchecked", false},
                                       {"*/session-helper", true},
                                       {"/usr/lib/exact-unsafe", true},
                                       {"screensaver", true}});
    const CheckList terminated = listOf({{"/games/also-terminated.bin {harsh}", true}, {"/games/off.bin", false}});
    const TriggerMatcher matcher(triggers, terminated);
    EXPECT_FALSE(matcher.empty());

    struct Case {
        SnapshotRow row;
        bool matches;
    };
    // The asterisk also spans slashes, as sub/doom.bin shows, but the pattern must cover the whole
    // path, so a trailing .old fails. The last row equals its pattern and still fails, while
    // "Chess Window" matches as a title: the kind of row counts, not just its text.
    const std::vector<Case> cases{
        {processRow("/games/quake.bin"), true},
        {processRow("/games/sub/doom.bin"), true},
        {processRow("/games/quake.bin.old"), false},
        {processRow("/usr/bin/steam"), true},
        {titleRow("Chess Window"), true},
        {processRow("/opt/unchecked"), false},
        // What the Off walk itself would end never triggers; an unchecked Terminate line ends nothing.
        {processRow("/games/also-terminated.bin"), false},
        {processRow("/games/off.bin"), true},
        // A wildcard passes over the session's own processes; a pattern naming one exactly does not.
        {processRow("/usr/lib/session-helper", true), false},
        {processRow("/usr/lib/exact-unsafe", true), true},
        {processRow("screensaver"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matcher.matches(c.row), c.matches) << c.row.matchText;
}

TEST(TriggerMatcherTest, NoCheckedLineWatchesNothing) {
    // An unchecked line and a checked but blank one both leave nothing to watch for.
    EXPECT_TRUE(TriggerMatcher(listOf({{"/games/*", false}, {"  ", true}}), listOf({})).empty());
}

} // namespace
} // namespace swivelton
