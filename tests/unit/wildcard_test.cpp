/*
 * Checks a wildcard matcher by building a mask from a pattern and a path style, then asking
 * whether it covers a whole text. A table of cases feeds one parameterized test, which tries each
 * row in both styles, so a row carries a second answer only where the styles differ. A separate
 * test uses patterns of thousands of characters, where naive backtracking would blow up.
 */
#include "process/wildcard.h"

#include <gtest/gtest.h>

#include <optional>

using namespace swivelton;

namespace {

struct MaskCase {
    std::string pattern;
    std::string text;
    bool matches;
    // Where the Windows style, which folds ASCII letters, gives another answer.
    std::optional<bool> windowsMatches = std::nullopt;
};

class WildcardMaskTest : public testing::TestWithParam<MaskCase> {};

TEST_P(WildcardMaskTest, MatchesWholeText) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(WildcardMask(c.pattern, PathStyle::Posix).matches(c.text), c.matches) << c.pattern << " / " << c.text;
    EXPECT_EQ(WildcardMask(c.pattern, PathStyle::Windows).matches(c.text), c.windowsMatches.value_or(c.matches))
        << c.pattern << " / " << c.text;
}

// With "*a" and "aXa" the star has to take "aX": stopping at the first "a" would leave text over
// and fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, WildcardMaskTest,
    testing::Values(MaskCase{"*", "", true}, MaskCase{"*", "/usr/bin/sleep", true}, MaskCase{"", "", true},
                    MaskCase{"", "a", false}, MaskCase{"/usr/bin/sleep", "/usr/bin/sleep", true},
                    MaskCase{"*/sleep", "/usr/bin/sleep", true}, MaskCase{"*/SLEEP", "/usr/bin/Sleep", false, true},
                    MaskCase{"/w/d/UPPER", "/w/d/upper", false, true}, MaskCase{"/w/d/UPPER", "/w/d/UPPER", true},
                    MaskCase{"*/Up?er", "/x/upPer", false, true},
                    // A bare name matches no full path.
                    MaskCase{"sleep", "/usr/bin/sleep", false}, MaskCase{"*/sleep", "/usr/bin/sleeper", false},
                    MaskCase{"*/sl?ep", "/usr/bin/sleep", true}, MaskCase{"?", "", false}, MaskCase{"a*", "ba", false},
                    MaskCase{"*a*b*c", "xaybzc", true}, MaskCase{"*.*", "noext", false}, MaskCase{"**/x", "/x", true},
                    MaskCase{"*a", "aXa", true},
                    // "?" is one character, not one byte; only ASCII letters have a case.
                    MaskCase{"*/caf?", "/x/caf\xC3\xA9", true}, MaskCase{"*/caf??", "/x/caf\xC3\xA9", false},
                    MaskCase{"*/CAF\xC3\x89", "/x/caf\xC3\xA9", false},
                    // Brackets are no character classes: each stands for any one character.
                    MaskCase{"*/a[b]c", "/x/aXbYc", true}, MaskCase{"*/a[b]c", "/x/abc", false},
                    MaskCase{"*/[ab]", "/x/zabz", true}, MaskCase{"*/[ab]", "/x/a", false}));

TEST(WildcardMask, LongAndStarFilledPatternsStayFast) {
    const std::string text(4000, 'a');
    EXPECT_TRUE(WildcardMask(std::string(10000, '*'), PathStyle::Posix).matches(text));
    // The pattern needs 9998 letters and a "b", but the text has 4000 letters and no "b".
    EXPECT_FALSE(WildcardMask("*" + std::string(9998, 'a') + "b", PathStyle::Windows).matches(text));
    std::string manyStars;
    for (int i = 0; i < 5000; ++i)
        manyStars += "*a";
    EXPECT_FALSE(WildcardMask(manyStars + "*b", PathStyle::Windows).matches(text));
    // The first 2000 characters are 1000 pairs of "*a", so 1000 of the 4000 letters satisfy them
    // and the last star takes the rest.
    EXPECT_TRUE(WildcardMask(manyStars.substr(0, 2000) + "*", PathStyle::Posix).matches(text));
}

} // namespace
