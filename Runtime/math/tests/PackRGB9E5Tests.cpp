/*
 * Checks the packing of three floats into one 32-bit word of three 9-bit mantissas and a shared
 * 5-bit exponent against words built field by field.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/math/PackRGB9E5.h"

namespace pack_rgb9e5_tests
{
UInt32 Word(UInt32 r, UInt32 g, UInt32 b, UInt32 exponentField)
{
    return r | g << 9 | b << 18 | exponentField << 27;
}

TEST(PackRGB9E5Test, PacksSharedExponentWords)
{
    struct Case
    {
        float r, g, b;
        UInt32 word;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A channel is worth mantissa * 2^(exponent - 24), so 511 * 128 = 65408 is the largest value;
    // 70000 saturates to it, and negative or NaN channels become 0.
    const Case cases[] = {
        {1, 1, 1, Word(256, 256, 256, 16)},
        {0, 0, 0, 0},
        {70000, 0, 0, Word(511, 0, 0, 31)},
        {65408, 0, 0, Word(511, 0, 0, 31)},
        {-5, nan, 0.5f, Word(0, 0, 256, 15)},
        // Rounding up to 512 moves to the next exponent.
        {1.999f, 0, 0, Word(256, 0, 0, 17)},
        {2, 1, 0.25f, Word(256, 128, 32, 17)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.word, PackRGB9E5(c.r, c.g, c.b)) << c.r << " " << c.g << " " << c.b;
}
} // namespace pack_rgb9e5_tests
