#include "platform/linux/proc_stat.h"

#include <gtest/gtest.h>

using namespace swivelton;

namespace {

// Fields 1-28 of a stat line after the command name, as the kernel writes them.
std::string statLine(const std::string& comm, char state) {
    return "4242 (" + comm + ") " + state +
           " 1 4242 4242 0 -1 4194560 120 0 0 0 3 1 0 0 20 0 1 0 98765 8716288 448 18446744073709551615 "
           "94512345600000 94512345620000 140730000000000 0 0 0 0 0 0 0 0 0 17 1 0 0 0 0 0\n";
}

TEST(ProcStatTest, ReadsTheFieldsThatTellProcessesApart) {
    struct Case {
        std::string comm;
        char state;
    };
    // A command name may hold blanks and parentheses, even ") " as the kernel ends it.
    for (const Case& c : {Case{"sleep", 'S'}, Case{"a b) (c", 'Z'}, Case{"", 'R'}, Case{") S 1 2", 'T'}}) {
        const std::optional<ProcStat> stat = parseProcStat(statLine(c.comm, c.state));
        ASSERT_TRUE(stat.has_value()) << c.comm;
        EXPECT_EQ(stat->comm, c.comm);
        EXPECT_EQ(stat->state, c.state);
        EXPECT_EQ(stat->flags, 4194560U);
        EXPECT_EQ(stat->startTime, 98765U);
        EXPECT_EQ(stat->startCode, 94512345600000U);
        EXPECT_EQ(stat->endCode, 94512345620000U);
        EXPECT_EQ(stat->startStack, 140730000000000U);
    }
}

TEST(ProcStatTest, ShortOrBrokenLines) {
    // Without the address fields the start time still counts; without a start time nothing does.
    const std::optional<ProcStat> short_ = parseProcStat("7 (x) S 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 555");
    ASSERT_TRUE(short_.has_value());
    EXPECT_EQ(short_->startTime, 555U);
    EXPECT_EQ(short_->startCode, 0U);
    for (const char* broken : {"", "7 x S", "7 (x) S 1 2", "7 (x)", "7 (x) S 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 "})
        EXPECT_FALSE(parseProcStat(broken).has_value()) << broken;
}

} // namespace
