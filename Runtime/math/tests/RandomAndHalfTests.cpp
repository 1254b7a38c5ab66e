/*
 * Checks the seeding of the scalar and four-lane random generators and the conversion from float
 * to half. Seeds are compared with precomputed states, and each lane with a scalar generator
 * seeded alike. The half tests use a fixture that fills the lookup tables first, then compare
 * chosen values and every 16-bit pattern with an independent decoder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/math/FloatToHalfTables.h"
#include "Runtime/math/XorshiftRandom.h"

TEST(XorshiftRandom, SeedFollowsTheMultiplierChain)
{
    // Each word is the previous one times 1812433253 plus 1, modulo 2^32. Seed 0 yields 1 as its
    // second word, so the row for seed 1 is the same chain moved on by one step.
    struct Case
    {
        UInt32 seed, x, y, z, w;
    } cases[] = {
        {0u, 0u, 1u, 1812433254u, 1900727103u},
        // Closed forms: y = s*1812433253 + 1, z = s*88293849 + 1812433254,
        // w = s*1790253981 + 1900727103 (mod 2^32), worked out for s = 1 and s = 2^32 - 1.
        {1u, 1u, 1812433254u, 1900727103u, 3690981084u},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 2482534044u, 1724139405u, 110473122u},
    };
    for (const Case& c : cases)
    {
        XorshiftRandom r;
        r.Seed(c.seed);
        EXPECT_EQ(c.x, r.x);
        EXPECT_EQ(c.y, r.y);
        EXPECT_EQ(c.z, r.z);
        EXPECT_EQ(c.w, r.w);
    }
}

TEST(XorshiftRandom, FourLaneSeedOffsetsEachLaneBy367)
{
    // The last seed makes the lane offset wrap: 0xFFFFFF00 + 367 gives 111 for lane 1.
    for (UInt32 seed : {0u, 12345u, 0xFFFFFF00u})
    {
        XorshiftRandom4 r4;
        r4.Seed(seed);
        for (int k = 0; k < 4; ++k)
        {
            XorshiftRandom lane;
            lane.Seed(seed + 367u * UInt32(k));
            EXPECT_EQ(lane.x, r4.x[k]);
            EXPECT_EQ(lane.y, r4.y[k]);
            EXPECT_EQ(lane.z, r4.z[k]);
            EXPECT_EQ(lane.w, r4.w[k]);
        }
    }
    static_assert(sizeof(XorshiftRandom4) == 64);
}

TEST(XorshiftRandom, ScriptingRandomIsOneSharedState)
{
    XorshiftRandom& a = GetScriptingRandom();
    // This changes the state for the whole process, so later users of the shared generator carry
    // on from seed 42.
    a.Seed(42);
    EXPECT_EQ(&a, &GetScriptingRandom());
    EXPECT_EQ(42u, GetScriptingRandom().x);
}

namespace
{
// Half to float straight from the IEEE 754 binary16 definition.
float ReferenceHalfToFloat(UInt16 h)
{
    const UInt32 sign = h >> 15;
    const int exponent = (h >> 10) & 0x1F;
    const int mantissa = h & 0x3FF;
    // An all-ones exponent means infinity or NaN; shifting the mantissa by 13 keeps the NaN
    // payload for the round trip.
    if (exponent == 31)
        return BitsToFloat((sign << 31) | 0x7F800000u | (UInt32(mantissa) << 13));
    // Subnormals lack the implicit leading 1024. For example, 0x3C00 has exponent 15 and mantissa
    // 0, giving 1024 * 2^-10 = 1, while 0x0001 gives 2^-24.
    double v = exponent == 0 ? std::ldexp(double(mantissa), -24) : std::ldexp(double(1024 + mantissa), exponent - 25);
    return float(sign ? -v : v);
}

class HalfTables : public ::testing::Test
{
protected:
    // The tables come from the engine's start-up pass over the registry.
    void SetUp() override { GetInitCleanupRegistry().RunInitializers(); }
};
} // namespace

TEST_F(HalfTables, KnownValues)
{
    struct Case
    {
        float value;
        UInt16 half;
    } cases[] = {
        {1.0f, 0x3C00},
        {65504.0f, 0x7BFF},
        {65536.0f, 0x7C00},
        {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.0f, -25), 0x0000},
        {-2.0f, 0xC000},
        {std::numeric_limits<float>::infinity(), 0x7C00},
        {-std::numeric_limits<float>::infinity(), 0xFC00},
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {1e30f, 0x7C00},
        // Dropped mantissa bits are cut off, not rounded.
        {1.0f + std::ldexp(1.0f, -11), 0x3C00},
        {65519.0f, 0x7BFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.half, FloatToHalf(c.value)) << c.value;

    // Not-a-number stays not-a-number, also when only low mantissa bits are set.
    for (UInt32 bits : {0x7FC00000u, 0x7F800001u, 0xFF801FFFu, 0x7FA00000u})
    {
        float value;
        memcpy(&value, &bits, sizeof(value));
        const UInt16 nan = FloatToHalf(value);
        EXPECT_EQ(0x7C00, nan & 0x7C00) << std::hex << bits;
        EXPECT_NE(0, nan & 0x03FF) << std::hex << bits;
        EXPECT_EQ((bits >> 16) & 0x8000, nan & 0x8000u) << std::hex << bits;
    }
}

TEST_F(HalfTables, EveryHalfRoundTrips)
{
    // The counter is wider than 16 bits because a UInt16 could never exceed 0xFFFF and the loop
    // would not end.
    for (UInt32 h = 0; h <= 0xFFFF; ++h)
    {
        const float f = ReferenceHalfToFloat(UInt16(h));
        ASSERT_EQ(h, FloatToHalf(f)) << std::hex << h;
    }
}
