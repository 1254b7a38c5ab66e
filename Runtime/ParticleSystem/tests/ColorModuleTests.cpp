/*
 * Checks how the colour modules tint packed RGBA bytes. Particles are built by MakeParticles, a
 * gradient is set, and Update multiplies a whole array of colours while EvaluateSingle does the
 * same for one ParticleRecord; the expected bytes pin the rounding of both paths. Direct calls to
 * the baked evaluators cover key boundaries, and the last test sends modules through the readers
 * and the property table. Pack and Channel convert between bytes and the UInt32 colours the
 * modules work on.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/ParticleSystem/ColorModule.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/tests/ParticleModuleTestSupport.h"

namespace color_module_tests
{
using particle_module_test::MakeParticles;

// Copying the bytes keeps red at the lowest address whatever the byte order of the machine, which
// shifting would not.
UInt32 Pack(UInt8 r, UInt8 g, UInt8 b, UInt8 a)
{
    const UInt8 c[4] = {r, g, b, a};
    UInt32 v;
    std::memcpy(&v, c, 4);
    return v;
}
// Reads by memory position, so it undoes Pack; i must be 0 to 3.
UInt8 Channel(UInt32 v, int i)
{
    UInt8 c[4];
    std::memcpy(c, &v, 4);
    return c[i];
}

// With these keys a colour channel equals the key time and alpha stays 1, so a test can read the
// evaluated time straight from a byte.
void BlackToWhite(Gradient& gradient)
{
    const Gradient::ColorKey colors[2] = {{ColorRGBA(0, 0, 0, 1), 0.0f}, {ColorRGBA(1, 1, 1, 1), 1.0f}};
    const Gradient::AlphaKey alphas[2] = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    gradient.SetKeys(colors, 2, alphas, 2);
    gradient.mode = Gradient::kModeBlend;
}

TEST(ColorModule, ProductsAreExactInBatchesAndTruncatedForOneParticle)
{
    // The batched column matches c * g / 255 rounded to nearest, the single column c * (g + 1) /
    // 256 truncated. For 3 and 128 that is 1.506, giving 2, against 387 / 256 = 1.51, giving 1.
    const struct
    {
        UInt8 c, g, batched, single;
    } cases[] = {
        {200, 255, 200, 200}, {200, 128, 100, 100}, {200, 1, 1, 1},
        {200, 0, 0, 0},       {255, 254, 254, 254}, {3, 128, 2, 1},
    };
    for (const auto& c : cases)
    {
        ColorModule module;
        module.gradient.Reset(kMinMaxGradientSingleColor);
        // Dividing by 255 must convert back to exactly the byte g inside the module, or the table
        // would test a different factor.
        module.gradient.maxColor = ColorRGBA(c.g / 255.0f, 1, 1, 1);
        ParticleBuffer particles;
        MakeParticles(particles, 1);
        // One particle, yet four entries: the arrays given to Update here have a length that is a
        // multiple of four. Keep that when adding particles.
        UInt32 colors[4] = {Pack(c.c, 10, 0, 255), 0, 0, 0};
        module.Update(particles, colors);
        EXPECT_EQ(c.batched, Channel(colors[0], 0)) << int(c.c) << " x " << int(c.g);
        EXPECT_EQ(10, Channel(colors[0], 1));
        ParticleRecord record{};
        record.startLifetime = 1.0f;
        UInt32 single = Pack(c.c, 10, 0, 255);
        module.EvaluateSingle(record, single);
        EXPECT_EQ(c.single, Channel(single, 0)) << int(c.c) << " x " << int(c.g);
        EXPECT_EQ(MultiplyColorChannel(c.c, c.g), Channel(single, 0));
    }
}

TEST(ColorModule, BakedGradientsBlendAndStepInEightBits)
{
    ColorModule module;
    // The mode is not set here, so the test relies on a new module evaluating its max gradient
    // over age.
    BlackToWhite(module.gradient.GetMaxGradient());
    ParticleBuffer particles;
    MakeParticles(particles, 3);
    // Age is in percent, so 50 evaluates the gradient at 0.5. On a white start colour the result
    // is the gradient itself: 127.5 becomes 127, not 128.
    particles.agePercent[0] = 50.0f;
    particles.agePercent[1] = 0.0f;
    particles.agePercent[2] = 100.0f;
    UInt32 colors[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0};
    module.Update(particles, colors);
    EXPECT_EQ(127, Channel(colors[0], 0));
    EXPECT_EQ(255, Channel(colors[0], 3));
    EXPECT_EQ(0, Channel(colors[1], 2));
    EXPECT_EQ(255, Channel(colors[2], 1));

    BakedGradient fixed{};
    fixed.count = 3;
    const float times[3] = {0.25f, 0.75f, 1.0f};
    for (int i = 0; i < 3; ++i)
    {
        fixed.times[i] = times[i];
        fixed.colors[i] = GradientColor32{UInt8(10 * (i + 1)), 0, 0, 255};
    }
    // A key holds until just before its own time: 0.2 is below 0.25 and gives 10, while exactly
    // 0.25 already gives the second key's 20. At 1.0 no later key exists and the last colour
    // stays.
    const struct
    {
        float t;
        UInt8 red;
    } steps[] = {{0.2f, 10}, {0.25f, 20}, {0.8f, 30}, {1.0f, 30}};
    for (const auto& s : steps)
        EXPECT_EQ(s.red, EvaluateBakedFixed(fixed, s.t).r) << s.t;
    // Before the first key the blend is the first key's colour.
    fixed.inverseIntervals[1] = 2.0f;
    EXPECT_EQ(10, EvaluateBakedBlend(fixed, 0.1f).r);
    // Coinciding keys (an infinite span) stay in range.
    fixed.inverseIntervals[1] = std::numeric_limits<float>::infinity();
    // The distance from the key is 0 here, and 0 times infinity is NaN, which must not reach the
    // byte result.
    EXPECT_EQ(10, EvaluateBakedBlend(fixed, 0.25f).r);
}

TEST(ColorModule, TwoGradientsMixByTheParticlesRandomNumber)
{
    ColorModule module;
    module.gradient.Reset(kMinMaxGradientTwoGradients);
    BlackToWhite(module.gradient.GetMaxGradient()); // min stays white
    ParticleBuffer particles;
    MakeParticles(particles, 4);
    UInt32 colors[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    module.Update(particles, colors);
    for (size_t i = 0; i < 4; ++i)
    {
        // At age 0 the max is black: white + floor(-255 f + 128) / 256.
        const int f = int(ParticleRandom01(particles.randomSeed[i], kParticleStreamColor) * 255.0f);
        const int step = -255 * f + 128;
        // Integer division in C++ rounds towards zero, so the negative branch adds 255 first to
        // get the floor. With f = 100, step is -25372, the branch yields -100 and the channel is
        // 155.
        const int expected = 255 + (step >= 0 ? step / 256 : -((-step + 255) / 256));
        EXPECT_EQ(expected, Channel(colors[i], 0)) << i;
    }
}

TEST(ColorBySpeedModule, MapsTheSpeedThroughItsRange)
{
    ColorBySpeedModule module;
    BlackToWhite(module.gradient.GetMaxGradient());
    module.range = Vector2f(2, 4);
    ParticleBuffer particles;
    MakeParticles(particles, 3);
    // Against the range 2 to 4, speed 3 lies at 0.5 and gives 127; 1 and 5 fall outside and clamp
    // to the ends.
    const float speeds[3] = {3, 1, 5};
    const UInt8 expected[3] = {127, 0, 255};
    for (size_t i = 0; i < 3; ++i)
        particles.velocity[0][i] = speeds[i];
    UInt32 colors[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0};
    module.Update(particles, colors);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(expected[i], Channel(colors[i], 0)) << speeds[i];

    // An inverted range is repaired by moving the lower end to 0.001 below the upper one, which
    // keeps its value.
    module.range = Vector2f(5, 4);
    module.CheckConsistency();
    EXPECT_FLOAT_EQ(3.999f, module.range.x);
    EXPECT_EQ(4.0f, module.range.y);

    // An empty range from the property table: finite colours until the
    // next check.
    ColorBySpeedModulePropertyBindings bindings;
    // The table writes the field without the consistency check, so both ends are now 4 and the
    // width is zero.
    bindings.SetFloatValue(module, bindings.FindIndex("ColorBySpeedModule.range.x"), 4.0f);
    EXPECT_EQ(4.0f, module.range.x);
    UInt32 again[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0};
    // Speed 4 sits exactly on the collapsed range and must give the top colour, while particle 1,
    // still at speed 1, gives the bottom one.
    particles.velocity[0][0] = 4.0f;
    module.Update(particles, again);
    EXPECT_EQ(255, Channel(again[0], 0));
    EXPECT_EQ(0, Channel(again[1], 0));
    ParticleRecord record{};
    record.velocity[0] = 4.0f;
    UInt32 single = 0xFFFFFFFFu;
    module.EvaluateSingle(record, single);
    EXPECT_EQ(255, Channel(single, 0));
}

TEST(ColorModuleTransfer, RoundTripsThroughEveryReaderAndNamesTheirProperties)
{
    ColorBySpeedModule bySpeed;
    // Stored inverted on purpose: reading back 3.999 shows that the repair has been applied by the
    // end of the round trip.
    bySpeed.range = Vector2f(5, 4);
    bySpeed.gradient.Reset(kMinMaxGradientTwoColors);
    bySpeed.gradient.minColor = ColorRGBA(0.5f, 0, 0, 1);
    particle_module_test::ReadThroughEveryReader(bySpeed,
                                                 [](const ColorBySpeedModule& read, const char* reader)
                                                 {
                                                     EXPECT_FLOAT_EQ(3.999f, read.range.x) << reader;
                                                     EXPECT_EQ(kMinMaxGradientTwoColors, read.gradient.GetMode())
                                                         << reader;
                                                     EXPECT_EQ(0.5f, read.gradient.minColor.r) << reader;
                                                 });
    ColorModule color;
    color.SetEnabled(true);
    BlackToWhite(color.gradient.GetMaxGradient());
    particle_module_test::ReadThroughEveryReader(color,
                                                 [](const ColorModule& read, const char* reader)
                                                 {
                                                     EXPECT_TRUE(read.GetEnabled()) << reader;
                                                     // A failed ASSERT returns from the lambda, so the
                                                     // null gradient is not dereferenced below.
                                                     ASSERT_NE(nullptr, read.gradient.FindMaxGradient()) << reader;
                                                     EXPECT_EQ(0.0f, read.gradient.FindMaxGradient()->keys[0].r);
                                                 });

    ColorModulePropertyBindings bindings;
    EXPECT_EQ(9, bindings.GetCount());
    bindings.SetFloatValue(color, bindings.FindIndex("ColorModule.gradient.maxColor.g"), 0.25f);
    EXPECT_EQ(0.25f, color.gradient.maxColor.g);
    // Two entries more than ColorModule has; range.x is one of them.
    EXPECT_EQ(11, ColorBySpeedModulePropertyBindings().GetCount());
}
} // namespace color_module_tests
