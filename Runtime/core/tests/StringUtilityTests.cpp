/*
 * Tests the free functions for trimming, splitting, case folding, comparing, joining and parsing
 * text. Most tests run a table of inputs and expected results and print the input on failure. Two
 * rules recur: case folding touches ASCII letters only, and strings returned by trimming and
 * concatenation carry kMemString whatever label the input had.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/core/strings/StringUtility.h"
#include "Runtime/core/tests/CoreStringTestPrinter.h"

namespace
{
// Copies through c_str, so a part would be cut at an embedded zero.
std::vector<std::string> ToStd(const std::vector<core::string>& parts)
{
    std::vector<std::string> r;
    for (const core::string& p : parts)
        r.emplace_back(p.c_str());
    return r;
}

TEST(StringUtility, TrimCharacters)
{
    struct Case
    {
        const char* text;
        const char* set;
        const char* expected;
    };
    // Only the ends are trimmed, so the space inside "a b" stays.
    const Case cases[] = {
        {" ab ", " ", "ab"}, {"   ", " ", ""}, {"", " ", ""}, {"ab", " ", "ab"}, {"\t a b\n", " \t\n", "a b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimCharacters(core::string(c.text), c.set), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(TrimCharacters(core::string("   ", kMemUtility), " ").get_memory_label(), kMemString);
}

TEST(StringUtility, SplitString)
{
    struct Case
    {
        const char* text;
        SInt32 maxParts;
        std::vector<std::string> expected;
    };
    // Empty parts are dropped, and a limit of zero or less means no limit. When the limit is
    // reached, the last part takes the rest unsplit: "a,,b,c" with 2 gives "a", then everything
    // after the first comma, ",b,c".
    const Case cases[] = {
        {"a,,b,c", 2, {"a", ",b,c"}},
        {"a,,b,c", 0, {"a", "b", "c"}},
        {"a,,b,c", -1, {"a", "b", "c"}},
        {"a,,b,c", 1, {"a,,b,c"}},
        {"a,,b,c", 3, {"a", "b", "c"}},
        {",a,", 0, {"a"}},
        {"", 0, {}},
        {",,,", 0, {}},
        {"a,b,c,d", 3, {"a", "b", "c,d"}},
        {"abc", 0, {"abc"}},
    };
    for (const Case& c : cases)
    {
        std::vector<core::string> parts;
        SplitString(core::string(c.text), ',', parts, c.maxParts);
        EXPECT_EQ(ToStd(parts), c.expected) << '"' << c.text << "\" maxParts " << c.maxParts;
    }
}

TEST(StringUtility, CaseFoldingTouchesOnlyAsciiLetters)
{
    // '@' and '[' sit directly beside A-Z in ASCII, so they catch a range that is off by one. The
    // last two bytes are one UTF-8 letter, which must pass through unchanged.
    core::string s("ABC xyz [@] \xC3\x84");
    ToLowerInPlace(s);
    EXPECT_EQ(s, "abc xyz [@] \xC3\x84");
    EXPECT_EQ(ToLower(core::string("MiXeD")), "mixed");
}

TEST(StringUtility, Comparisons)
{
    EXPECT_LT(StrICmp("ABC", "abd"), 0);
    EXPECT_EQ(StrICmp("HeLLo", "hello"), 0);
    EXPECT_GT(StrICmp("abc", "ab"), 0);
    // As signed chars, 0x80 would be -128 and sort before 0x7f; the result is the difference of
    // the unsigned bytes, here 1.
    EXPECT_EQ(StrCmp("a\x80", "a\x7f"), 0x80 - 0x7f) << "bytes compare unsigned";
    EXPECT_LT(StrCmp("abc", "abd"), 0);
    EXPECT_EQ(StrCmp("", ""), 0);
    // '[' and '{' differ by 32, just as 'A' and 'a' do, so folding by that bit alone would make
    // them equal.
    EXPECT_EQ(StrICmp("[", "{"), '[' - '{') << "only A-Z fold";
    EXPECT_EQ(StrNICmp("ABCdef", "abcXYZ", 3), 0);
    EXPECT_NE(StrNICmp("ABCdef", "abcXYZ", 4), 0);
    EXPECT_EQ(StrNICmp("ab", "AB", 10), 0) << "stops at the end of a";
}

TEST(StringUtility, PrefixesAndSuffixes)
{
    EXPECT_TRUE(BeginsWith("prefix.text", "prefix"));
    EXPECT_FALSE(BeginsWith("pre", "prefix"));
    EXPECT_TRUE(BeginsWith("anything", ""));
    EXPECT_TRUE(BeginsWithCaseInsensitive("PREfix", "preFIX"));
    EXPECT_FALSE(BeginsWithCaseInsensitive("prefi", "prefix"));

    struct Case
    {
        const char* text;
        const char* suffix;
        bool exact;
        bool folded;
    };
    // The suffix "file.txt" is longer than "txt"; the lengths are size_t, so subtracting them
    // without a check would wrap around.
    const Case cases[] = {
        {"file.txt", ".txt", true, true}, {"file.TXT", ".txt", false, true}, {"txt", "file.txt", false, false},
        {"abc", "", true, true},          {"", "a", false, false},
    };
    for (const Case& c : cases)
    {
        size_t length = strlen(c.text);
        size_t suffixLength = strlen(c.suffix);
        EXPECT_EQ(EndsWith(c.text, length, c.suffix, suffixLength), c.exact) << c.text << " / " << c.suffix;
        EXPECT_EQ(EndsWithCaseInsensitive(c.text, length, c.suffix, suffixLength), c.folded)
            << c.text << " / " << c.suffix;
    }
}

TEST(StringUtility, ConcatenationAndJoin)
{
    core::string a("left", kMemUtility);
    core::string empty(kMemUtility);
    EXPECT_EQ(ConcatStringAndCString(a, "!"), "left!");
    EXPECT_EQ(ConcatStringAndCString(a, "!").get_memory_label(), kMemString);
    EXPECT_EQ(ConcatCStrings("a", "b"), "ab");
    // The separator appears only between two non-empty sides; an empty side leaves the other one
    // bare.
    EXPECT_EQ(JoinWithSeparator(a, "/", core::string("right")), "left/right");
    EXPECT_EQ(JoinWithSeparator(empty, "/", core::string("right")), "right");
    EXPECT_EQ(JoinWithSeparator(a, "/", empty), "left");
}

TEST(StringUtility, NumberParsing)
{
    // Parsing stops at the first character that is not a digit, and text without leading digits
    // gives 0.
    EXPECT_EQ(StringToInt("-42abc"), -42);
    EXPECT_EQ(StringToInt("x"), 0);
    EXPECT_EQ(StringToUInt64("18446744073709551615"), 18446744073709551615ull);
    EXPECT_EQ(StringToUInt64("123 "), 123u);
}
} // namespace
