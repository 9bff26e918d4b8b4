#include "config/ini_document.h"

#include <gtest/gtest.h>

using namespace swivelton;

TEST(IniDocument, ReadsNamesWithoutCaseAndValuesTrimmedAndUnquoted) {
    const IniDocument document = IniDocument::parse("orphan=outside any section\n"
                                                    "[Icons]\n"
                                                    "  On_Tooltip  =  \"  quoted  \"  \n"
                                                    "off_tooltip='single'\n"
                                                    "Both=\"a'\n"
                                                    "dup=first\n"
                                                    "DUP=second\n"
                                                    "; comment=not a key\n"
                                                    "no equals sign here\n"
                                                    "empty=\n"
                                                    "[icons]\n"
                                                    "later=from a second section of the same name\n");
    const IniDocument::Section icons = document.section("ICONS");
    EXPECT_EQ(icons.value("on_tooltip"), "  quoted  ");
    EXPECT_EQ(icons.value("Off_Tooltip"), "single");
    EXPECT_EQ(icons.value("both"), "\"a'");
    EXPECT_EQ(icons.value("dup"), "first");
    EXPECT_EQ(icons.value("empty"), "");
    EXPECT_EQ(icons.value("later"), "from a second section of the same name");
    EXPECT_FALSE(icons.value("; comment").has_value());
    EXPECT_FALSE(icons.value("orphan").has_value());
    EXPECT_FALSE(document.section("").value("orphan").has_value());
}

TEST(IniDocument, CutsValuesAt2047Characters) {
    std::string accents;
    for (int i = 0; i < 3000; ++i)
        accents += "\xC3\xA9";
    const IniDocument document = IniDocument::parse("[s]\nk=" + accents + "\n");
    EXPECT_EQ(document.section("s").value("k"), accents.substr(0, 2047 * 2));
}

TEST(IniDocument, WritingKeepsEveryOtherLine) {
    const std::string original = "\xEF\xBB\xBF; my settings\r\n"
                                 "stray=line\r\n"
                                 "[Icons]\r\n"
                                 "; keep me\r\n"
                                 "Unknown=kept\r\n"
                                 "on_tooltip=old\r\n"
                                 "\r\n"
                                 "[Mine]\r\n"
                                 "garbage without equals\r\n";
    IniDocument document = IniDocument::parse(original);
    document.setValue("Icons", "On_Tooltip", "new");
    document.setValue("Icons", "Off_Tooltip", "added");
    document.setValue("Fresh", "Key", "line\nbreak");
    EXPECT_EQ(document.text(), "\xEF\xBB\xBF; my settings\r\n"
                               "stray=line\r\n"
                               "[Icons]\r\n"
                               "; keep me\r\n"
                               "Unknown=kept\r\n"
                               "On_Tooltip=new\r\n"
                               "Off_Tooltip=added\r\n"
                               "\r\n"
                               "[Mine]\r\n"
                               "garbage without equals\r\n"
                               "\r\n"
                               "[Fresh]\r\n"
                               "Key=line?break\r\n");
}

TEST(IniDocument, RewrittenSectionsMoveToTheEndAndRewritingIsStable) {
    const std::string original = "[A]\nx=1\n\n[Run]\n0=old\n1=older\n\n[Other]\ny=2\n";
    IniDocument document = IniDocument::parse(original);
    document.eraseSection("RUN");
    document.appendSection("Run", {{"0", "new"}});
    const std::string once = document.text();
    EXPECT_EQ(once, "[A]\nx=1\n\n[Other]\ny=2\n\n[Run]\n0=new\n");

    IniDocument again = IniDocument::parse(once);
    again.eraseSection("Run");
    again.appendSection("Run", {{"0", "new"}});
    EXPECT_EQ(again.text(), once);
}

TEST(IniDocument, AddsAFinalLineBreak) {
    IniDocument document = IniDocument::parse("[s]\nk=v");
    EXPECT_EQ(document.section("s").value("k"), "v");
    EXPECT_EQ(document.text(), "[s]\nk=v\n");
}

// A saved document is kept for the next save as if its written text had been read back.
TEST(IniDocument, AWrittenDocumentReadsLikeItsTextParsedAgain) {
    for (const std::string original :
         {"", "\xEF\xBB\xBF[Icons]\r\nOn_Tooltip = \"x\" \r\n; c\r\n", "[Run]\n0=1 a\n\n[s]\nk=v",
          "stray\r\r\n[s]\nk=v\n", "[s]\nk=v\r\r\n x = y \n[]\n[t\n=\n", "only=orphan\n\n\n"}) {
        IniDocument document = IniDocument::parse(original);
        document.setValue("S", "New", "value");
        document.eraseSection("Run");
        document.appendSection("Run", {{"0", "1 b"}});
        const std::string written = document.text();
        IniDocument kept = document.reparsed(written);
        IniDocument read = IniDocument::parse(written);
        for (IniDocument* next : {&kept, &read}) {
            next->setValue("s", "k", "again");
            next->setValue("Other", "x", "1");
        }
        EXPECT_EQ(kept.text(), read.text()) << original;
        for (const char* name : {"s", "Icons", "Run", "", "t"}) {
            for (const char* key : {"k", "new", "On_Tooltip", "0", "x"})
                EXPECT_EQ(kept.section(name).value(key), read.section(name).value(key)) << original << name << key;
        }
    }
}

// A numbered section, written into one buffer, gives the text and the lines that the same keys added one by one
// give, under either line break and across the widths of its keys; a saved document is kept as if read back.
TEST(IniDocument, NumberedSectionsWriteAndReadBackLikeSingleKeys) {
    std::vector<std::string> values;
    for (int i = 0; i < 1002; ++i)
        values.push_back(i == 7 ? "line\r\nbreak\rand\nmore" : "/usr/bin/program-" + std::to_string(i));
    for (const std::string original :
         {"", "[A]\r\nx=1\r\n\r\n[Run]\r\n0=old\r\n", "\xEF\xBB\xBF[s]\nk=v", "[s]\nk=v\r\r\n"}) {
        IniDocument single = IniDocument::parse(original);
        IniDocument numbered = IniDocument::parse(original);
        std::vector<std::pair<std::string, std::string>> keyed;
        std::vector<IniDocument::ValueParts> parts;
        for (std::size_t i = 0; i < values.size(); ++i) {
            keyed.emplace_back(std::to_string(i), (i % 2 ? "1 " : "0 ") + values[i]);
            parts.emplace_back(i % 2 ? "1 " : "0 ", values[i]);
        }
        for (IniDocument* document : {&single, &numbered})
            document->eraseSection("Run");
        single.appendSection("Run", keyed);
        numbered.appendNumberedSection("Run", parts);
        const std::string written = numbered.text();
        ASSERT_EQ(written, single.text()) << original;
        EXPECT_NE(written.find("7=1 line??break?and?more"), std::string::npos);

        const IniDocument::Section run = numbered.section("run");
        for (const std::size_t i : {0, 9, 10, 99, 100, 999, 1000, 1001})
            EXPECT_EQ(run.numbered(i), keyed[i].second) << original << i;
        EXPECT_EQ(run.numbered(1002), std::nullopt);

        numbered.adoptWritten(written);
        IniDocument read = IniDocument::parse(written);
        for (IniDocument* next : {&numbered, &read})
            next->setValue("s", "k", "again");
        EXPECT_EQ(numbered.text(), read.text()) << original;
        EXPECT_EQ(numbered.section("Run").numbered(1001), read.section("Run").numbered(1001));
    }
}
