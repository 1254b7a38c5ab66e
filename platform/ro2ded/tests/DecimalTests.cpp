// System.Decimal: invariant parsing within 96 bits and 28 places, text with
// the scale kept, conversions, boxing.
#include <gtest/gtest.h>

#include <string>

#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Decimal.h"

namespace decimal_tests
{
// Each row is parsed and written back as text, so one comparison covers value, sign and number of
// decimal places.
TEST(Decimals, ParseAndFormat)
{
    struct Case
    {
        const char16_t* text;
        const char* expected; // null: does not convert
    };
    // The two rows ending in .56 and .54 straddle the 96-bit limit. At one place, .56 would round
    // to the digits 79228162514264337593543950336, which is 2^96 and too big, so the result drops
    // to no places and ends in 034. With .54 the digits end in 335, which just fits, so one place
    // stays.
    const Case cases[] = {
        {u"0", "0"},
        {u"-1.50", "-1.50"},
        {u" +12.5 ", "12.5"},
        {u".5", "0.5"},
        {u"-0", "0"},
        {u"18446744073709551616", "18446744073709551616"},
        {u"-9223372036854775809", "-9223372036854775809"},
        {u"79228162514264337593543950335", "79228162514264337593543950335"}, // 2^96 - 1
        {u"79228162514264337593543950336", nullptr},
        {u"0.12345678901234567890123456789", "0.1234567890123456789012345679"}, // rounded at 28 places
        // The 29th digit would pass 96 bits: rounded to one place less.
        {u"7922816251426433759354395033.56", "7922816251426433759354395034"},
        {u"7922816251426433759354395033.54", "7922816251426433759354395033.5"},
        {u"1e5", nullptr},
        {u"1.2.3", nullptr},
        {u"", nullptr},
        {u"-", nullptr},
        {u"1 2", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected != nullptr ? c.expected : "no conversion");
        System::Decimal d;
        bool ok = System::Decimal::TryParse(c.text, d);
        // Stops at the first row whose outcome differs, since d has no text worth comparing then.
        ASSERT_EQ(c.expected != nullptr, ok);
        if (ok)
        {
            EXPECT_EQ(c.expected, d.ToUtf8());
        }
    }
}

TEST(Decimals, ConversionsAndBoxing)
{
    System::Decimal d;
    ASSERT_TRUE(System::Decimal::TryParse(u"-2.75", d));
    EXPECT_DOUBLE_EQ(-2.75, d.ToDouble());
    int64_t whole = 0;
    ASSERT_TRUE(d.TryToInt64(whole));
    // The fraction is cut towards zero; rounding down would give -3.
    EXPECT_EQ(-2, whole);
    // This is 2^63, one more than INT64_MAX.
    ASSERT_TRUE(System::Decimal::TryParse(u"9223372036854775808", d));
    EXPECT_FALSE(d.TryToInt64(whole));
    // The negative range reaches one further, so the same digits now convert.
    ASSERT_TRUE(System::Decimal::TryParse(u"-9223372036854775808", d));
    ASSERT_TRUE(d.TryToInt64(whole));
    EXPECT_EQ(INT64_MIN, whole);

    System::Object* boxed = ro2ded::Box(d);
    EXPECT_TRUE(ro2ded::Unbox<System::Decimal>(boxed) == d);
    EXPECT_EQ("-9223372036854775808", ro2ded::Unbox<System::Decimal>(boxed).ToUtf8());
}
} // namespace decimal_tests
