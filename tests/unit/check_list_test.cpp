#include "config/check_list.h"

#include <gtest/gtest.h>

using namespace swivelton;

TEST(CheckList, KeepsLinesThatTheirListTextCannotGiveBack) {
    // A name of more than 20 characters with a blank after its 20th: the ListText alone is ambiguous.
    const std::string line = "/opt/tools/a-very-long-program-name x {arg 1}";
    CheckList list;
    ASSERT_TRUE(list.append(line, true));
    EXPECT_EQ(list.at(0).line, line);
    EXPECT_EQ(list.at(0).listText(), LineToListText(line));
    EXPECT_NE(ListTextToLine(list.at(0).listText()), line);
}

TEST(CheckList, IsListedIgnoresOptionsButNotCase) {
    CheckList list;
    list.append("notepad.exe {min}", false);
    list.append("/usr/bin/kate", false);
    EXPECT_TRUE(IsListed("notepad.exe", list));
    EXPECT_FALSE(IsListed("NOTEPAD.EXE", list));
    EXPECT_TRUE(IsListed(StripOptions(LineToListText("/usr/bin/kate")), list));
    EXPECT_FALSE(IsListed("/usr/bin/kate", list));
}

TEST(CheckList, SetAllChecksAndCapacity) {
    CheckList list;
    for (std::size_t i = 0; i < CheckList::MaxItems; ++i)
        ASSERT_TRUE(list.append("p" + std::to_string(i), i % 2 == 0));
    EXPECT_FALSE(list.append("one too many", true));
    EXPECT_EQ(list.size(), CheckList::MaxItems);
    SetAllChecks(list, true);
    for (const CheckItem& item : list.items())
        ASSERT_TRUE(item.checked);
    SetAllChecks(list, false);
    for (const CheckItem& item : list.items())
        ASSERT_FALSE(item.checked);
}
