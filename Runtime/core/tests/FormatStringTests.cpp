/*
 * Checks the conversions between numbers and text: extreme integers, byte sizes with units,
 * printf-style output cut to fixed buffers, and float parsing that reports how many characters it
 * used. Several cases also fix the memory label of the result.
 */
#include <climits>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/core/strings/FormatString.h"
#include "Runtime/core/tests/CoreStringTestPrinter.h"

namespace
{
TEST(FormatString, NumbersToText)
{
    EXPECT_EQ(IntToString(INT_MIN), "-2147483648");
    EXPECT_EQ(UnsignedIntToString(4294967295u), "4294967295");
    EXPECT_EQ(Int64ToString(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(UInt64ToString(UINT64_MAX), "18446744073709551615");
    EXPECT_EQ(FloatToString(1.5), "1.500000");
    EXPECT_EQ(IntToString(7).get_memory_label(), kMemString);
    // Six decimals of 1e300 would need 301 + 1 + 6 = 308 characters; 254 and the terminator fit.
    EXPECT_EQ(FloatToString(1e300).size(), 254u) << "cut to the 255-byte buffer";
}

TEST(FormatString, FormatBytes)
{
    struct Case
    {
        SInt64 bytes;
        const char* text;
    };
    // The unit changes at half of the next one, so 512 bytes read 0.5 KB. Just below a change,
    // 524287 / 1024 = 511.999 rounds to 512.0 KB. GB shows two decimals, the smaller units one.
    const Case cases[] = {
        {-1, "Unknown"},        {0, "0 B"},
        {511, "511 B"},         {512, "0.5 KB"},
        {1536, "1.5 KB"},       {524287, "512.0 KB"},
        {524288, "0.5 MB"},     {536870911, "512.0 MB"},
        {536870912, "0.50 GB"}, {1610612736, "1.50 GB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatBytes(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(FormatBytes(511).get_memory_label(), kMemTempAlloc);
    EXPECT_EQ(FormatBytes(-1).get_memory_label(), kMemString);
}

TEST(FormatString, LongOutputIsCut)
{
    std::string big(20000, 'z');
    core::string s = FormatString("%s", big.c_str());
    EXPECT_EQ(s.size(), 10239u);
    EXPECT_EQ(std::string(s.c_str()), big.substr(0, 10239));
    EXPECT_EQ(FormatString("%d-%s", 5, "x"), "5-x");
    EXPECT_EQ(FormatStringTemp("%d", 5).get_memory_label(), kMemTempAlloc);

    char buffer[4];
    // The result is the full length of 6, not the 3 characters stored, so a caller can detect the
    // cut by comparing it with the buffer size.
    EXPECT_EQ(FormatBuffer(buffer, sizeof(buffer), "%s", "abcdef"), 6) << "vsnprintf's result";
    EXPECT_STREQ(buffer, "abc");
}

TEST(FormatString, StringToFloat)
{
    struct Case
    {
        const char* text;
        float value;
        SInt32 consumed;
    };
    // Parsing stops at the first character that does not fit: no leading space is skipped and no
    // exponent is read, so "1e5" gives 1 after one character. A lone sign counts as consumed.
    const Case cases[] = {
        {"-12.5x", -12.5f, 5}, {"abc", 0.0f, 0}, {"-", -0.0f, 1}, {"+3", 3.0f, 2},        {"12.", 12.0f, 3},
        {".25", 0.25f, 3},     {"1e5", 1.0f, 1}, {" 1", 0.0f, 0}, {"007.125", 7.125f, 7}, {"", 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        // Starts at -1 so that a consumed count of 0 proves the function wrote it.
        SInt32 consumed = -1;
        float value = StringToFloat(c.text, &consumed);
        EXPECT_FLOAT_EQ(value, c.value) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
    // -0.0f and 0.0f compare equal, so the table cannot tell them apart; the sign bit can. This
    // call also shows that the count pointer may be null.
    EXPECT_TRUE(std::signbit(StringToFloat("-", nullptr)));
}
} // namespace
