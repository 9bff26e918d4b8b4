/*
 * Checks how splitArgumentWords cuts one text into words by shell quoting rules while running and
 * expanding nothing. A table pairs texts with the exact words they must give, and a parameterised
 * test compares them case by case. Two further tests cover texts that must give no value and texts
 * of 100 KiB.
 */
#include "platform/linux/argument_words.h"

#include <gtest/gtest.h>

using namespace swivelton;

namespace {

struct SplitCase {
    const char* text;
    std::vector<std::string> words;
};

class ArgumentWords : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ArgumentWords, SplitLikeAShellWithoutExpanding) {
    const std::optional<std::vector<std::string>> words = splitArgumentWords(GetParam().text);
    ASSERT_TRUE(words.has_value());
    EXPECT_EQ(*words, GetParam().words);
}

// Pieces that touch form one word whatever their quotes, so a"b c"d'e f' gives ab cde f, while ''
// and "" still count as words, though empty. Outside quotes a backslash before a newline vanishes
// with it, and one that ends the text stays.
INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentWords,
    ::testing::Values(SplitCase{"", {}}, SplitCase{" \t\n ", {}}, SplitCase{"  a b\t\tc\nd  ", {"a", "b", "c", "d"}},
                      SplitCase{R"("a b" 'c  d')", {"a b", "c  d"}}, SplitCase{R"(a\ b)", {"a b"}},
                      SplitCase{R"('' "")", {"", ""}}, SplitCase{R"(a"b c"d'e f')", {"ab cde f"}},
                      // Within double quotes a backslash escapes only $ ` " \ and a newline.
                      SplitCase{R"("a\"b" "x\y" "\$HOME" "c\\d")", {"a\"b", "x\\y", "$HOME", "c\\d"}},
                      // Within single quotes nothing is special.
                      SplitCase{R"('a\b' 'it"s')", {"a\\b", "it\"s"}}, SplitCase{"a\\\nb", {"ab"}},
                      SplitCase{"a\\", {"a\\"}},
                      // What a shell would run or expand arrives as plain text.
                      SplitCase{"; rm -rf ~", {";", "rm", "-rf", "~"}},
                      SplitCase{"$(rm -rf ~) ${HOME} $HOME", {"$(rm", "-rf", "~)", "${HOME}", "$HOME"}},
                      SplitCase{"`id` \"`id`\"", {"`id`", "`id`"}},
                      SplitCase{"*.txt ? [ab] ~user", {"*.txt", "?", "[ab]", "~user"}},
                      SplitCase{"a|b c&&d >out <in #x", {"a|b", "c&&d", ">out", "<in", "#x"}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return "case" + std::to_string(info.index); });

// In "a\" the last quote is escaped and closes nothing. Complete words before an open quote are
// not handed out either.
TEST(ArgumentWords, AnOpenQuoteSplitsIntoNothing) {
    for (const char* text : {"\"abc", "'abc", "a \"b' c", "\"a\\\"", "ok 'fine' \"not"})
        EXPECT_FALSE(splitArgumentWords(text).has_value()) << text;
}

TEST(ArgumentWords, LongTextsSplitWhole) {
    const std::string word(100 * 1024, 'x');
    EXPECT_EQ(splitArgumentWords(word), std::vector<std::string>{word});

    // Four bytes per word: 102400 / 4 = 25600 words.
    std::string many;
    for (int i = 0; i < 100 * 1024 / 4; ++i)
        many += "'a' ";
    const auto words = splitArgumentWords(many);
    ASSERT_TRUE(words.has_value());
    EXPECT_EQ(words->size(), 100u * 1024 / 4);
    EXPECT_EQ(words->back(), "a");
}

} // namespace
