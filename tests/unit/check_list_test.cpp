#include "config/check_list.h"

#include <gtest/gtest.h>

using namespace swivelton;

TEST(CheckList, KeepsLinesThatTheirListTextCannotGiveBack) {
    // A name of more than 20 characters with a blank after its 20th: the ListText alone is ambiguous.
    const std::string line = "/opt/tools/a-very-long-program-name x {arg 1}";
    CheckList list(PathStyle::Posix);
    ASSERT_TRUE(list.append(line, true));
    EXPECT_EQ(list.at(0).line, line);
    EXPECT_EQ(list.listText(0), LineToListText(line, PathStyle::Posix));
    EXPECT_NE(ListTextToLine(list.listText(0), PathStyle::Posix), line);
}

TEST(CheckList, IsListedIgnoresOptionsButNotCase) {
    CheckList list(PathStyle::Posix);
    list.append("notepad.exe {min}", false);
    list.append("/usr/bin/kate", false);
    EXPECT_TRUE(IsListed("notepad.exe", list));
    EXPECT_FALSE(IsListed("NOTEPAD.EXE", list));
    EXPECT_TRUE(IsListed("kate" + std::string(15, ' ') + " /usr/bin/", list));
    EXPECT_FALSE(IsListed("/usr/bin/kate", list));

    // The list's path style decides how a listed path reads.
    CheckList windows(PathStyle::Windows);
    windows.append("C:\\Tools\\ed.exe {min}", true);
    EXPECT_TRUE(IsListed("ed.exe" + std::string(13, ' ') + " C:\\Tools\\", windows));
    EXPECT_FALSE(IsListed("C:\\Tools\\ed.exe", windows));
}

TEST(CheckList, SetAllChecksAndCapacity) {
    CheckList list(PathStyle::Posix);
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
