/*
 * Checks how gradient keys are set, repaired, baked and evaluated. Color and alpha keys share one
 * array of RGBA entries but keep separate counts and 16-bit times, where 65535 means 1.0, so
 * setting one kind must leave the other alone. The setters and validators prepare that state, the
 * evaluators read it, and BakedGradient::Build merges both sets of times into one list with
 * colors. Some tests write the fields directly to reach counts and key orders without the setters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/math/Gradient.h"

TEST(Gradient, DefaultIsTwoWhiteKeysAtBothEnds)
{
    const Gradient g;
    EXPECT_EQ(2, g.numColorKeys);
    EXPECT_EQ(2, g.numAlphaKeys);
    EXPECT_EQ(0, g.mode);
    EXPECT_EQ(ColorRGBA(1, 1, 1, 1), g.keys[0]);
    EXPECT_EQ(ColorRGBA(1, 1, 1, 1), g.keys[1]);
    EXPECT_EQ(ColorRGBA(0, 0, 0, 0), g.keys[2]);
    EXPECT_EQ(65535, g.colorTimes[1]);
    EXPECT_EQ(65535, g.alphaTimes[1]);
    EXPECT_EQ(0, g.colorTimes[2]);
}

// The key's own time 0.3 is dropped: its color is written twice, at 0 and at 65535, so that there
// is a pair to interpolate between. The alpha 0.25 inside the color key is ignored and the default
// 1 stays.
TEST(Gradient, OneColorKeyBecomesTwoAtTheEnds)
{
    Gradient g;
    const Gradient::ColorKey red{ColorRGBA(1, 0, 0, 0.25f), 0.3f};
    g.SetColorKeys(&red, 1);
    EXPECT_EQ(2, g.numColorKeys);
    EXPECT_EQ(0, g.colorTimes[0]);
    EXPECT_EQ(65535, g.colorTimes[1]);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(1.0f, g.keys[i].r);
        EXPECT_EQ(0.0f, g.keys[i].g);
        // Alpha keys share the entries but are not touched.
        EXPECT_EQ(1.0f, g.keys[i].a);
    }
}

TEST(Gradient, KeyTimesAreLimitedRoundedAndSortedStably)
{
    Gradient g;
    // Time 1.5 is limited to 65535, -0.5 to 0, and 0.5 gives 32767.5, which rounds up to 32768.
    // Sorted by time, the keys run green, blue, red.
    const Gradient::ColorKey three[] = {
        {ColorRGBA(1, 0, 0), 1.5f}, {ColorRGBA(0, 1, 0), -0.5f}, {ColorRGBA(0, 0, 1), 0.5f}};
    g.SetColorKeys(three, 3);
    ASSERT_EQ(3, g.numColorKeys);
    EXPECT_EQ(0, g.colorTimes[0]);
    EXPECT_EQ(32768, g.colorTimes[1]);
    EXPECT_EQ(65535, g.colorTimes[2]);
    EXPECT_EQ(1.0f, g.keys[0].g);
    EXPECT_EQ(1.0f, g.keys[1].b);
    EXPECT_EQ(1.0f, g.keys[2].r);

    // Ten keys in falling time: the first eight are kept, then sorted.
    Gradient::ColorKey ten[10];
    // Red i/10 goes with time 1 - i/10, so the eight kept keys have red 0 to 0.7 at times 1 down
    // to 0.3. After sorting, entry i has red (7 - i)/10. Sorting before cutting would put red 0.9
    // first.
    for (int i = 0; i < 10; ++i)
        ten[i] = {ColorRGBA(float(i) / 10.0f, 0, 0), 1.0f - float(i) / 10.0f};
    g.SetColorKeys(ten, 10);
    ASSERT_EQ(8, g.numColorKeys);
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(float(7 - i) / 10.0f, g.keys[i].r) << i;
    for (int i = 0; i + 1 < 8; ++i)
        EXPECT_LT(g.colorTimes[i], g.colorTimes[i + 1]);

    // Equal alpha times keep their order.
    const Gradient::AlphaKey alphas[] = {{0.1f, 0.5f}, {0.2f, 0.5f}, {0.3f, 0.0f}};
    g.SetAlphaKeys(alphas, 3);
    EXPECT_FLOAT_EQ(0.3f, g.keys[0].a);
    EXPECT_FLOAT_EQ(0.1f, g.keys[1].a);
    EXPECT_FLOAT_EQ(0.2f, g.keys[2].a);
}

TEST(Gradient, ValidateRestoresTwoKeysOnlyWhenFewer)
{
    Gradient g;
    // The counts are written directly, because SetColorKeys would already turn one key into two.
    // Even with a count of 0, entry 0 supplies the color of both keys, and its time 500 is
    // replaced by 0.
    g.numColorKeys = 0;
    g.numAlphaKeys = 1;
    g.keys[0] = ColorRGBA(0.5f, 0.25f, 0.125f, 0.75f);
    g.colorTimes[0] = 500;
    g.ValidateColorKeys();
    g.ValidateAlphaKeys();
    EXPECT_EQ(2, g.numColorKeys);
    EXPECT_EQ(2, g.numAlphaKeys);
    EXPECT_EQ(0, g.colorTimes[0]);
    EXPECT_EQ(0.25f, g.keys[1].g);
    EXPECT_EQ(0.75f, g.keys[1].a);

    // With two keys present the validator leaves the times alone, so a first key need not sit at
    // 0.
    g.colorTimes[0] = 7;
    g.ValidateColorKeys();
    EXPECT_EQ(7, g.colorTimes[0]);
}

TEST(BakedGradient, DefaultBakesThreeTimesClosedByOne)
{
    BakedGradient baked;
    baked.Build(Gradient());
    // Color and alpha both have times 0 and 1, which merge into two entries; the closing 1 makes
    // three. Entry 3, just past the count, is filled as well.
    EXPECT_EQ(3, baked.count);
    EXPECT_EQ(0.0f, baked.times[0]);
    EXPECT_EQ(1.0f, baked.times[1]);
    EXPECT_EQ(1.0f, baked.times[2]);
    EXPECT_EQ(1.0f, baked.times[3]);
    // inverseIntervals[i] belongs to the interval that ends at times[i]: 1/(1 - 0) is 1, while the
    // empty interval before the closing time gives 1/0, infinity.
    EXPECT_EQ(1.0f, baked.inverseIntervals[1]);
    EXPECT_TRUE(std::isinf(baked.inverseIntervals[2]));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(255, baked.colors[i].r);
}

TEST(BakedGradient, FixedModeShiftsKeyTimesButNotTheClosingOne)
{
    Gradient g;
    g.mode = Gradient::kModeFixed;
    const Gradient::ColorKey keys[] = {{ColorRGBA(1, 0, 0), 0.0f}, {ColorRGBA(0, 0, 1), 0.5f}};
    g.SetColorKeys(keys, 2);
    BakedGradient baked;
    baked.Build(g);
    // Colour times 0, 0.5; alpha times 0, 1 (0 is a duplicate).
    ASSERT_EQ(4, baked.count);
    // The shift is one step of the 16-bit times, so time 0 becomes slightly negative and time 1
    // drops just below the closing 1.
    EXPECT_FLOAT_EQ(-1.0f / 65535.0f, baked.times[0]);
    EXPECT_FLOAT_EQ(32768.0f / 65535.0f - 1.0f / 65535.0f, baked.times[1]);
    EXPECT_FLOAT_EQ(1.0f - 1.0f / 65535.0f, baked.times[2]);
    EXPECT_EQ(1.0f, baked.times[3]);
    // Fixed evaluation: the first key at or after the time.
    EXPECT_EQ(255, baked.colors[0].r);
    EXPECT_EQ(0, baked.colors[1].r);
    EXPECT_EQ(255, baked.colors[1].b);
    EXPECT_EQ(255, baked.colors[2].b);
}

namespace gradient_tests
{
// The mode is stored as given, so a case can pass a value outside the two named modes.
// SetColorKeys leaves alpha at 1, hence the expected alpha of 255.
Gradient WhiteToBlack(int mode)
{
    Gradient g;
    g.mode = mode;
    const Gradient::ColorKey keys[] = {{ColorRGBA(1, 1, 1), 0.0f}, {ColorRGBA(0, 0, 0), 1.0f}};
    g.SetColorKeys(keys, 2);
    return g;
}

TEST(GradientEvaluate, BlendAndFixedOverTheKeysAndBeyondThem)
{
    struct Case
    {
        int mode;
        float time;
        uint8_t expected;
    };
    // Blending at 0.5 gives 127.5, which rounds to 128. Stepping at 0.5 takes the next key, black
    // at 1, while at 0 the white key itself matches. Times outside 0 to 1 take the nearest end
    // key.
    const Case cases[] = {
        {Gradient::kModeBlend, 0.5f, 128},
        {Gradient::kModeBlend, 0.0f, 255},
        {Gradient::kModeBlend, 1.0f, 0},
        {Gradient::kModeBlend, -1.0f, 255},
        {Gradient::kModeBlend, 2.0f, 0},
        {Gradient::kModeFixed, 0.5f, 0},
        {Gradient::kModeFixed, 0.0f, 255},
        {Gradient::kModeFixed, -1.0f, 255},
        {Gradient::kModeFixed, 2.0f, 0},
        // Any mode other than 0 is stepped.
        {7, 0.5f, 0},
    };
    for (const Case& c : cases)
    {
        const GradientColor32 color = Gradient::EvaluateColor32(WhiteToBlack(c.mode), c.time);
        EXPECT_EQ(c.expected, color.r) << c.mode << " at " << c.time;
        EXPECT_EQ(c.expected, color.b) << c.mode << " at " << c.time;
        EXPECT_EQ(255, color.a) << c.mode << " at " << c.time;
    }
}

TEST(GradientEvaluate, FourLanesFindTheirOwnKeys)
{
    Gradient g;
    const Gradient::ColorKey colors[] = {
        {ColorRGBA(1, 0, 0), 0.0f}, {ColorRGBA(0, 1, 0), 0.5f}, {ColorRGBA(0, 0, 1), 1.0f}};
    const Gradient::AlphaKey alphas[] = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    g.SetKeys(colors, 3, alphas, 2);
    // 0.25 lies halfway between red and green and 0.75 halfway between green and blue, so the
    // lanes cannot share one pair of keys. Alpha runs from 0 to 1 and therefore equals the time.
    const float times[4] = {0.0f, 0.25f, 0.75f, 1.0f};
    const Gradient::Colors4 blend = Gradient::EvaluateBlend4(g, times);
    const float r[4] = {1.0f, 0.5f, 0.0f, 0.0f};
    const float gr[4] = {0.0f, 0.5f, 0.5f, 0.0f};
    const float b[4] = {0.0f, 0.0f, 0.5f, 1.0f};
    for (int lane = 0; lane < 4; ++lane)
    {
        // The middle key is stored as 32768/65535, slightly over 0.5, so blended values miss the
        // round numbers by a little.
        EXPECT_NEAR(r[lane], blend.r[lane], 1e-4f) << lane;
        EXPECT_NEAR(gr[lane], blend.g[lane], 1e-4f) << lane;
        EXPECT_NEAR(b[lane], blend.b[lane], 1e-4f) << lane;
        EXPECT_NEAR(times[lane], blend.a[lane], 1e-4f) << lane;
    }
    const Gradient::Colors4 fixed = Gradient::EvaluateFixed4(g, times);
    const float fixedG[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    const float fixedA[4] = {0.0f, 1.0f, 1.0f, 1.0f};
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ(fixedG[lane], fixed.g[lane]) << lane;
        EXPECT_EQ(fixedA[lane], fixed.a[lane]) << lane;
    }
}

TEST(GradientEvaluate, EqualKeyTimesAndTooFewKeys)
{
    // Two keys at one time: the factor is taken over at least 0.00001 and
    // capped at 1, so the earlier key holds at that time and the later after.
    Gradient g;
    g.numColorKeys = 3;
    g.keys[0] = ColorRGBA(1, 0, 0, 1);
    g.keys[1] = ColorRGBA(0, 1, 0, 1);
    g.keys[2] = ColorRGBA(0, 0, 1, 1);
    g.colorTimes[0] = 0;
    g.colorTimes[1] = 0;
    g.colorTimes[2] = 65535;
    const ColorRGBA atZero = g.EvaluateBlend(0.0f);
    EXPECT_EQ(1.0f, atZero.r);
    EXPECT_EQ(0.0f, atZero.g);
    EXPECT_TRUE(std::isfinite(g.EvaluateBlend(0.5f).g));

    // Unvalidated counts: below two evaluate to 1, above eight use eight.
    g.numColorKeys = 1;
    g.numAlphaKeys = 0;
    const ColorRGBA one = g.EvaluateBlend(0.5f);
    EXPECT_EQ(ColorRGBA(1, 1, 1, 1), one);
    g.numColorKeys = 200;
    g.numAlphaKeys = 2;
    EXPECT_TRUE(std::isfinite(g.EvaluateFixed(0.5f).r));
}
} // namespace gradient_tests

// A run of times gives, time by time, what EvaluateColor32 gives: over keys
// in order and out of order (as stored data may hold them), with keys at one
// time, stored counts outside 2..8, both modes, and times that rise, fall,
// jump back, leave [0, 1] or are not numbers.
TEST(GradientEvaluate, RunsOfTimesGiveWhatEachTimeGivesAlone)
{
    const auto make =
        [](std::vector<uint16_t> colorTimes, std::vector<uint16_t> alphaTimes, int colorCount, int alphaCount)
    {
        Gradient g;
        // All eight entries are filled, with 65535 for times not listed, so a count of 9 limited
        // to eight still reads defined keys. Red, green and alpha differ in every key, so a wrong
        // choice of key shows in the color.
        for (int k = 0; k < Gradient::kMaxKeys; ++k)
        {
            g.keys[k] = ColorRGBA(0.13f * float(k), 1.0f - 0.11f * float(k), 0.5f + 0.07f * float(k % 3),
                                  1.0f - 0.09f * float(k));
            g.colorTimes[k] = k < int(colorTimes.size()) ? colorTimes[k] : 65535;
            g.alphaTimes[k] = k < int(alphaTimes.size()) ? alphaTimes[k] : 65535;
        }
        g.numColorKeys = uint8_t(colorCount);
        g.numAlphaKeys = uint8_t(alphaCount);
        return g;
    };
    const Gradient gradients[] = {
        make({0, 20000, 20000, 40000, 65535}, {0, 30000, 65535}, 5, 3),
        make({0, 9000, 18000, 27000, 36000, 45000, 54000, 65535}, {0, 65535}, 8, 2),
        make({0, 50000, 20000, 65535}, {0, 40000, 10000, 65535}, 4, 4), // out of order
        make({40000, 10000, 60000, 5000}, {50000, 20000}, 4, 2),
        make({0, 30000, 65535}, {0, 65535}, 1, 9), // counts outside 2..8
        make({10000, 10000, 50000}, {10000, 10000, 50000}, 3, 3),
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A key position carried over from the previous time would be wrong after a jump back such as
    // 0.9 to 0.5 to 0.1. Comparisons with a not-a-number are false, so the ordinary times after
    // one show whether it disturbs its neighbours.
    const std::vector<float> runs[] = {
        {0.0f, 0.1f, 0.2f, 0.3f, 0.3f, 0.5f, 0.61f, 0.62f, 0.9f, 1.0f},
        {1.0f, 0.8f, 0.5f, 0.31f, 0.3f, 0.1f, 0.0f},
        {0.2f, 0.9f, 0.5f, 0.1f, 0.7f, 0.15f, 0.15f, 1.0f, 0.0f},
        {-1.0f, 0.4f, 2.0f, nan, 0.5f, nan, 0.05f, std::numeric_limits<float>::infinity()},
    };
    for (const Gradient& base : gradients)
        for (const int mode : {int(Gradient::kModeBlend), int(Gradient::kModeFixed)})
        {
            Gradient g = base;
            g.mode = mode;
            for (const std::vector<float>& times : runs)
            {
                std::vector<GradientColor32> run(times.size());
                Gradient::EvaluateColor32Run(g, times.data(), int(times.size()), run.data());
                for (size_t i = 0; i < times.size(); ++i)
                {
                    const GradientColor32 alone = Gradient::EvaluateColor32(g, times[i]);
                    // All four channels must match to the last bit; a rounding difference between
                    // the two paths counts as a failure.
                    EXPECT_EQ(0, std::memcmp(&alone, &run[i], sizeof(alone)))
                        << "mode " << mode << ", time " << i << " (" << times[i] << "): " << int(run[i].r) << " "
                        << int(run[i].g) << " " << int(run[i].b) << " " << int(run[i].a) << ", alone " << int(alone.r)
                        << " " << int(alone.g) << " " << int(alone.b) << " " << int(alone.a);
                }
            }
        }
}
