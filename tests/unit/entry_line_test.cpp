/*
 * Checks how an entry line, a program path or window title followed by options in braces, is taken
 * apart, shown and recognised. Tables drive the popping of the last option and the conversion
 * between a line and its list text, in both directions and path styles; a generated run then
 * repeats the round trip on random lines. The other tests cover trimming, brace replacement,
 * shortening by characters and the search in snapshot rows, whose path row is built with the same
 * conversion.
 */
#include "config/entry_line.h"
#include "config/utf8.h"

#include <gtest/gtest.h>

#include <random>

using namespace swivelton;

namespace {

std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}

struct PopCase {
    std::string text;
    bool popped;
    std::string tag;
    std::string argument;
    std::string rest;
};

class PopOptionTest : public testing::TestWithParam<PopCase> {};

// popOption shortens its argument in place, so it gets a copy of the case's text. The rest is
// compared for unpopped cases too, which shows that a text without an option stays untouched.
TEST_P(PopOptionTest, TakesTheLastOption) {
    const PopCase& c = GetParam();
    std::string text = c.text;
    const std::optional<EntryOption> option = popOption(text);
    ASSERT_EQ(option.has_value(), c.popped);
    if (option) {
        EXPECT_EQ(option->tag, c.tag);
        EXPECT_EQ(option->argument, c.argument);
    }
    EXPECT_EQ(text, c.rest);
}

// The tag runs to the first blank, so "{rem two words}" gives "rem" and "two words", and its
// letter case is kept. Tag and argument may be empty. A text that does not end in a closing brace,
// or has no opening one, is not popped.
INSTANTIATE_TEST_SUITE_P(
    Cases, PopOptionTest,
    testing::Values(PopCase{"app.exe {arg -a -b}", true, "arg", "-a -b", "app.exe"},
                    PopCase{"{min}", true, "min", "", ""}, PopCase{"app.exe {arg }", true, "arg", "", "app.exe"},
                    PopCase{"app.exe {Min}", true, "Min", "", "app.exe"}, PopCase{"a {}", true, "", "", "a"},
                    PopCase{"a {x} {rem two words}", true, "rem", "two words", "a {x}"},
                    // The character before the brace goes, whatever it is.
                    PopCase{"ab{min}", true, "min", "", "a"}, PopCase{"app.exe", false, "", "", "app.exe"},
                    PopCase{"app}", false, "", "", "app}"}, PopCase{"}", false, "", "", "}"},
                    PopCase{"", false, "", "", ""}));

TEST(EntryLine, StripOptionsAndTrim) {
    EXPECT_EQ(stripOptions("  /usr/bin/kate {arg -n} {min}"), "/usr/bin/kate");
    EXPECT_EQ(stripOptions("\t{min}"), "");
    EXPECT_EQ(trim(" \t\x01 a b \r\n"), "a b");
    // Both bytes are negative where char is signed, so a plain comparison with the blank would
    // trim them like control characters.
    EXPECT_EQ(trim("\xC3\xA9"), "\xC3\xA9");
}

struct ListTextCase {
    PathStyle style;
    std::string line;
    std::string listText;
};

class ListTextTest : public testing::TestWithParam<ListTextCase> {};

TEST_P(ListTextTest, ConvertsBothWays) {
    const ListTextCase& c = GetParam();
    EXPECT_EQ(lineToListText(c.line, c.style), c.listText);
    EXPECT_EQ(listTextToLine(c.listText, c.style), c.line);
}

// The name is padded to 19 characters, then come one blank and the folder: "ed.exe" has 6, so 13
// blanks are added. Longer names are neither padded nor cut. Options follow after 202 more blanks
// and a separating one, in reverse order.
INSTANTIATE_TEST_SUITE_P(
    Windows, ListTextTest,
    testing::Values(ListTextCase{PathStyle::Windows, "C:\\Tools\\ed.exe {arg -q} {min}",
                                 "ed.exe" + blanks(13) + " C:\\Tools\\" + blanks(202) + " {min} {arg -q}"},
                    ListTextCase{PathStyle::Windows, "Untitled - Notepad {polite}",
                                 "Untitled - Notepad" + blanks(1) + " " + blanks(202) + " {polite}"},
                    ListTextCase{PathStyle::Windows, "notepad.exe", "notepad.exe" + blanks(8) + " "},
                    ListTextCase{PathStyle::Windows, "\\tool.exe", "tool.exe" + blanks(11) + " \\"},
                    ListTextCase{PathStyle::Windows, "C:\\A\\nineteen-chars-.exe", "nineteen-chars-.exe C:\\A\\"},
                    ListTextCase{PathStyle::Windows, "C:\\A\\twenty-five-characters.exe",
                                 "twenty-five-characters.exe C:\\A\\"},
                    ListTextCase{PathStyle::Windows, "Document1 - Word Processor 2", "Document1 - Word Processor 2 "},
                    ListTextCase{PathStyle::Windows, "D:notes.txt", "notes.txt" + blanks(10) + " D:"}));

// The same layout with '/' as separator: "a b c" has 5 characters and gets 14 blanks. Blanks
// inside a short name or its folder must survive the way back.
INSTANTIATE_TEST_SUITE_P(
    Posix, ListTextTest,
    testing::Values(ListTextCase{PathStyle::Posix, "/usr/bin/kate {arg --new} {dir /tmp} {max}",
                                 "kate" + blanks(15) + " /usr/bin/" + blanks(202) + " {max} {dir /tmp} {arg --new}"},
                    ListTextCase{PathStyle::Posix, "/tool", "tool" + blanks(15) + " /"},
                    ListTextCase{PathStyle::Posix, "*/firefox-esr {harsh} {rem ends the browser}",
                                 "firefox-esr" + blanks(8) + " */" + blanks(202) + " {rem ends the browser} {harsh}"},
                    // A colon is part of the name on Linux.
                    ListTextCase{PathStyle::Posix, "C:\\Tools\\ed.exe", "C:\\Tools\\ed.exe" + blanks(4) + " "},
                    // Widths count characters: "Übersicht" is 9 characters in 10 bytes.
                    ListTextCase{PathStyle::Posix,
                                 "/home/ann/\xC3\x9C"
                                 "bersicht",
                                 "\xC3\x9C"
                                 "bersicht" +
                                     blanks(10) + " /home/ann/"},
                    ListTextCase{PathStyle::Posix, "/opt/My Apps/a b c", "a b c" + blanks(14) + " /opt/My Apps/"}));

// Random lines whose ListText can be read back without knowing the line: the property of the two conversions.
TEST(EntryLine, ConversionsAreInversesOnGeneratedLines) {
    std::mt19937 random(20261215);
    // Separators of both styles, the blank, and characters of two and three bytes, so that
    // counting bytes instead of characters would show.
    const std::vector<std::string> alphabet = {"a", "Z",  "7", ".",        "-",           " ",
                                               "/", "\\", ":", "\xC3\xA9", "\xE4\xB8\xAD"};
    const auto pick = [&](std::size_t from, std::size_t to) {
        return std::uniform_int_distribution<std::size_t>(from, to)(random);
    };
    // The length counts picks from the alphabet, not bytes, and is at least 1.
    const auto text = [&](std::size_t maxLength) {
        std::string result;
        for (std::size_t n = pick(1, maxLength); n > 0; --n)
            result += alphabet[pick(0, alphabet.size() - 1)];
        return result;
    };
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
        const PathStyle style = i % 2 ? PathStyle::Posix : PathStyle::Windows;
        const std::string head = trim(text(40));
        if (head.empty())
            continue;
        // Unambiguous: a name that does not start with a blank and, beside a folder, has no blank from its 20th
        // character on. Other lines are kept whole with their list items.
        std::size_t nameStart = head.size();
        const auto isSeparator = [style](char c) {
            return style == PathStyle::Posix ? c == '/' : (c == '\\' || c == ':');
        };
        // Stepping back by bytes cannot stop inside a character, since UTF-8 uses no ASCII byte
        // within a longer one.
        while (nameStart > 0 && !isSeparator(head[nameStart - 1]))
            --nameStart;
        const std::string name = head.substr(nameStart);
        // The byte offset after the first 19 characters: 38 for a name of two-byte ones. For a
        // shorter name it is the name's end, and the search for a blank finds nothing.
        const std::size_t twentieth = utf8::leftChars(name, 19).size();
        if (nameStart > 0 && (name.empty() || name.front() == ' ' || name.find(' ', twentieth) != std::string::npos))
            continue;
        std::string line = head;
        // The alphabet has no braces, so an argument cannot open or close an option. It may begin
        // or end with blanks, which must come back exactly. The bound 7 has to follow the number
        // of tags.
        for (std::size_t n = pick(0, 3); n > 0; --n) {
            const std::string tags[] = {"arg", "dir", "nop", "rem", "min", "max", "learn", "x"};
            line += " {" + tags[pick(0, 7)];
            if (pick(0, 1))
                line += " " + text(12);
            line += "}";
        }
        ASSERT_EQ(listTextToLine(lineToListText(line, style), style), line) << "line: [" << line << "]";
        ++checked;
    }
    // Keeps the test from passing because the filters above skipped nearly everything: more than
    // half of the 20000 lines must be compared.
    EXPECT_GT(checked, 10000);
}

TEST(EntryLine, neutralizeBraces) {
    EXPECT_EQ(neutralizeBraces("a{b}c"), "a?b?c");
    EXPECT_EQ(neutralizeBraces("}{"), "??");
}

TEST(EntryLine, ShortenForStatusCountsCharacters) {
    const std::string digits = "0123456789";
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += digits;
    const std::string shortened = shortenForStatus(text, 76);
    EXPECT_EQ(shortened.size(), 75u);
    // The result is one character below the limit: 5 from the start, 3 dots and the last 67 of
    // 100, which begin at offset 33, make 75. A text of exactly 76 stays whole.
    EXPECT_EQ(shortened, "01234..." + text.substr(33));
    EXPECT_EQ(shortenForStatus(text.substr(0, 76), 76), text.substr(0, 76));

    std::string accents;
    for (int i = 0; i < 100; ++i)
        accents += "\xC3\xA9";
    const std::string shortAccents = shortenForStatus(accents, 46);
    EXPECT_EQ(utf8::charCount(shortAccents), 45u);
    // The same split for a limit of 46: 5 + 3 + 37 = 45 characters, but 87 bytes, as each accented
    // letter takes two.
    EXPECT_EQ(shortAccents.size(), 5u * 2 + 3 + 37u * 2);
}

TEST(EntryLine, IsInSnapshotRowsComparesTheRowTail) {
    const std::string pidColumns = "         1234 ";
    const std::vector<std::string> rows = {"short", pidColumns + lineToListText("/usr/bin/kate", PathStyle::Posix),
                                           pidColumns + "Draft ?2? - Editor"};
    EXPECT_TRUE(isInSnapshotRows(lineToListText("/usr/bin/kate {min}", PathStyle::Posix), rows));
    // The row holds '?' where the title has braces, so the title matches only with its braces
    // replaced. The case above shows that options do not hinder a match, the one below that letter
    // case counts.
    EXPECT_TRUE(isInSnapshotRows("Draft {2} - Editor", rows));
    EXPECT_FALSE(isInSnapshotRows(lineToListText("/usr/bin/KATE", PathStyle::Posix), rows));
    // A row shorter than the columns before the text does not match, even when it equals the text
    // searched for.
    EXPECT_FALSE(isInSnapshotRows("short", rows));
}

} // namespace
