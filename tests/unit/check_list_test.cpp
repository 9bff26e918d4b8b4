/*
 * Checks that a CheckList keeps its lines apart from the text it shows for them, how isListed
 * finds a program in it, and that its size is bounded. Lines go in through append, which answers
 * false when the list is full.
 */
#include "config/check_list.h"

#include <gtest/gtest.h>

using namespace swivelton;

TEST(CheckList, KeepsLinesThatTheirListTextCannotGiveBack) {
    // A name of more than 20 characters with a blank after its 20th: the ListText alone is ambiguous.
    const std::string line = "/opt/tools/a-very-long-program-name x {arg 1}";
    CheckList list(PathStyle::Posix);
    ASSERT_TRUE(list.append(line, true));
    EXPECT_EQ(list.at(0).line, line);
    EXPECT_EQ(list.listText(0), lineToListText(line, PathStyle::Posix));
    // The text does not lead back to the line, so the list must have stored the line itself.
    EXPECT_NE(listTextToLine(list.listText(0), PathStyle::Posix), line);
}

TEST(CheckList, IsListedIgnoresOptionsButNotCase) {
    CheckList list(PathStyle::Posix);
    list.append("notepad.exe {min}", false);
    list.append("/usr/bin/kate", false);
    EXPECT_TRUE(isListed("notepad.exe", list));
    EXPECT_FALSE(isListed("NOTEPAD.EXE", list));
    // isListed expects the form of the list text, padded name and then folder, which is why the
    // plain path is not found.
    EXPECT_TRUE(isListed("kate" + std::string(15, ' ') + " /usr/bin/", list));
    EXPECT_FALSE(isListed("/usr/bin/kate", list));

    // The list's path style decides how a listed path reads.
    CheckList windows(PathStyle::Windows);
    windows.append("C:\\Tools\\ed.exe {min}", true);
    EXPECT_TRUE(isListed("ed.exe" + std::string(13, ' ') + " C:\\Tools\\", windows));
    EXPECT_FALSE(isListed("C:\\Tools\\ed.exe", windows));
}

TEST(CheckList, SetAllChecksAndCapacity) {
    CheckList list(PathStyle::Posix);
    // Alternating checks give setEveryCheck items of both states to work on.
    for (std::size_t i = 0; i < CheckList::MaxItems; ++i)
        ASSERT_TRUE(list.append("p" + std::to_string(i), i % 2 == 0));
    EXPECT_FALSE(list.append("one too many", true));
    EXPECT_EQ(list.size(), CheckList::MaxItems);
    setEveryCheck(list, true);
    for (const CheckItem& item : list.items())
        ASSERT_TRUE(item.checked);
    setEveryCheck(list, false);
    for (const CheckItem& item : list.items())
        ASSERT_FALSE(item.checked);
}
