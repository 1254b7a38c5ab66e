/*
 * Checks the conversions between 16-bit half floats and 32-bit floats at the edges of the format,
 * then over the whole range of halves. The tables have to be initialized before the fast
 * conversions are used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/math/HalfConversionTables.h"

TEST(HalfConversionTables, HalfToFloatReadsTheTable)
{
    ASSERT_TRUE(gHalfTablesInitialized);
    struct Case
    {
        UInt16 half;
        float value;
    } cases[] = {
        {0x3C00, 1.0f},
        {0x0001, std::ldexp(1.0f, -24)},
        {0x03FF, std::ldexp(1023.0f, -24)},
        {0x0400, std::ldexp(1.0f, -14)},
        {0x7BFF, 65504.0f},
        {0xC000, -2.0f},
        {0x7C00, std::numeric_limits<float>::infinity()},
        {0xFC00, -std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, HalfToFloatFast(c.half)) << std::hex << c.half;
    // The bits are compared here because -0.0f == 0.0f, so a float comparison would not notice a
    // lost sign.
    EXPECT_EQ(0x80000000u, gHalfToFloatTable[0x8000]);
    EXPECT_TRUE(std::isnan(HalfToFloatFast(0x7E00)));
}

TEST(HalfConversionTables, FloatToHalfRoundsHalfUp)
{
    // Halves near 65504 are 32 apart, so 65520 is the halfway point and already becomes infinity,
    // while 65519 stays finite. 1 + 2^-11 is halfway too and goes up, where rounding to even would
    // give 0x3C00. Negative values that round to zero lose their sign.
    struct Case
    {
        float value;
        UInt16 half;
    } cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {65504.0f, 0x7BFF},
        {65519.0f, 0x7BFF},
        {65520.0f, 0x7C00},
        {-65520.0f, 0xFC00},
        // One and a half units of the last place rounds up.
        {1.0f + std::ldexp(1.0f, -11), 0x3C01},
        {1.0f + std::ldexp(1.0f, -12), 0x3C00},
        {std::ldexp(1.0f, -14), 0x0400},
        {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.0f, -25), 0x0001},
        {std::ldexp(1.0f, -26), 0x0000},
        {-std::ldexp(1.0f, -26), 0x0000},
        {-std::ldexp(1.0f, -30), 0x0000},
        {0.0f, 0x0000},
        {std::numeric_limits<float>::infinity(), 0x7C00},
        {-std::numeric_limits<float>::infinity(), 0xFC00},
        {1e10f, 0x7C00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.half, FloatToHalfFast(c.value)) << c.value;
    // A not-a-number whose payload lies only below bit 13 turns into infinity.
    EXPECT_EQ(0x7C00, FloatToHalfSlow(0x7F800001u));
    EXPECT_EQ(0x7E00, FloatToHalfSlow(0x7FC00000u));
}

TEST(HalfConversionTables, EveryHalfSurvivesARoundTrip)
{
    for (UInt32 h = 0; h < 0x10000; ++h)
    {
        // Not-a-numbers are left out because payload bits need not survive, and 0x8000 because a
        // negative zero result is written as 0x0000. Both infinities are included.
        const bool nan = (h & 0x7C00) == 0x7C00 && (h & 0x3FF) != 0;
        if (nan || h == 0x8000)
            continue;
        ASSERT_EQ(h, FloatToHalfFast(HalfToFloatFast(static_cast<UInt16>(h)))) << std::hex << h;
    }
}
