/*
 * Checks the two custom data streams of a particle, which a module fills as either a vector of
 * curves or a colour. Update writes into customData[stream][component][particle], and the tests
 * recompute the random values from the particle's seed and a stream constant. The two modes treat
 * the range given to Update differently, which the sentinel values and the partial ranges bring
 * out. The last test fixes the serialized field order and the property names, on which stored data
 * and animation bindings depend.
 */
#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/CustomDataModule.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/tests/ParticleModuleTestSupport.h"

namespace custom_data_module_tests
{
using particle_module_test::MakeParticles;

TEST(CustomDataModule, ResetAndCheck)
{
    CustomDataModule module;
    for (int s = 0; s < 2; ++s)
    {
        EXPECT_EQ(CustomDataModule::kDisabled, module.mode[s]);
        EXPECT_EQ(4, module.vectorComponentCount[s]);
        EXPECT_EQ(0.0f, module.vectors[s][2].GetScalar());
        EXPECT_EQ(kMinMaxGradientSingleColor, module.colors[s].GetMode());
        EXPECT_EQ(1.0f, module.colors[s].maxColor.g);
    }
    // Counts are clamped to 1 to 4: 0 and -3 become 1, 7 becomes 4, and 2 is left as it is.
    const struct
    {
        SInt32 stored, checked;
    } counts[] = {{0, 1}, {-3, 1}, {7, 4}, {2, 2}};
    for (const auto& c : counts)
    {
        module.vectorComponentCount[1] = c.stored;
        module.CheckConsistency();
        EXPECT_EQ(c.checked, module.vectorComponentCount[1]) << c.stored;
    }
}

TEST(CustomDataModule, VectorModeWritesItsComponentsOverTheRange)
{
    CustomDataModule module;
    module.mode[0] = CustomDataModule::kVector;
    module.vectorComponentCount[0] = 2;
    module.vectors[0][0].Reset(kMinMaxCurveTwoConstants, 10.0f);
    module.vectors[0][0].SetMinScalar(0.0f);
    module.vectors[0][1].Reset(kMinMaxCurveTwoConstants, 10.0f);
    module.vectors[0][1].SetMinScalar(0.0f);
    // Lies beyond the component count of 2, so this 5 must not show up in the particles.
    module.vectors[0][2].Reset(kMinMaxCurveConstant, 5.0f);
    module.mode[1] = CustomDataModule::kVector;
    // Stream 1 keeps its default count of 4, so component 3 is active. At half the lifetime the
    // curve gives 0.5, and times 2 that is the 1.0 expected for particle 5.
    module.vectors[1][3].Reset(kMinMaxCurveCurve, 2.0f);
    ParticleBuffer particles;
    MakeParticles(particles, 8);
    // The curves of stream 0 give values from 0 to 10, so a remaining -1 proves that a slot was
    // not written.
    for (size_t i = 0; i < 8; ++i)
        for (int c = 0; c < 4; ++c)
            particles.customData[0][c][i] = -1.0f;
    particles.agePercent[5] = 50.0f;
    // The range is half-open: particles 4 to 7 are written and 3 keeps its sentinel.
    module.Update(particles, 4, 8);
    for (size_t i = 4; i < 8; ++i)
    {
        const UInt32 seed = particles.randomSeed[i];
        // Neighbouring components use neighbouring constants, so one seed yields
        // independent-looking values; changing a constant changes the look of existing effects.
        EXPECT_FLOAT_EQ(10.0f * ParticleRandom01(seed, 0x73A7F7BBu), particles.customData[0][0][i]);
        EXPECT_FLOAT_EQ(10.0f * ParticleRandom01(seed, 0x73A7F7BCu), particles.customData[0][1][i]);
        EXPECT_NE(particles.customData[0][0][i], particles.customData[0][1][i]);
        EXPECT_EQ(-1.0f, particles.customData[0][2][i]) << "beyond the component count";
        EXPECT_EQ(-1.0f, particles.customData[0][3][i]);
    }
    EXPECT_EQ(-1.0f, particles.customData[0][0][3]) << "before the range";
    EXPECT_NEAR(1.0f, particles.customData[1][3][5], 1e-5f);
}

TEST(CustomDataModule, ColorModeRewritesEveryParticle)
{
    CustomDataModule module;
    module.mode[1] = CustomDataModule::kColor;
    module.colors[1].Reset(kMinMaxGradientTwoColors);
    // Red to blue makes the mix readable: red falls as 1 - r while blue rises as r.
    module.colors[1].minColor = ColorRGBA(1, 0, 0, 1);
    module.colors[1].maxColor = ColorRGBA(0, 0, 1, 1);
    module.mode[0] = CustomDataModule::kColor;
    module.colors[0].maxColor = ColorRGBA(0.25f, 0.5f, 0.75f, 1);
    ParticleBuffer particles;
    MakeParticles(particles, 6);
    module.Update(particles, 4, 6); // a step of only the newest two
    // Starts at 0, not 4: colour mode also fills the particles before the range, unlike vector
    // mode.
    for (size_t i = 0; i < 6; ++i)
    {
        // Stream 1 uses the constant minus one and stream 0 the constant itself, as the random
        // pick at the end shows, so the two streams do not share a random number.
        const float r = ParticleRandom01(particles.randomSeed[i], 0x73A7F7BAu - 1u);
        EXPECT_FLOAT_EQ(1.0f - r, particles.customData[1][0][i]) << i;
        EXPECT_FLOAT_EQ(r, particles.customData[1][2][i]) << i;
        EXPECT_EQ(1.0f, particles.customData[1][3][i]);
        EXPECT_EQ(0.5f, particles.customData[0][1][i]);
    }
    // A gradient over the age, and a random pick from it.
    module.colors[0].Reset(kMinMaxGradientGradient);
    const Gradient::ColorKey keys[2] = {{ColorRGBA(0, 0, 0, 1), 0.0f}, {ColorRGBA(1, 1, 1, 1), 1.0f}};
    const Gradient::AlphaKey alphas[2] = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    module.colors[0].GetMaxGradient().SetKeys(keys, 2, alphas, 2);
    particles.agePercent[2] = 25.0f;
    // Even an empty range refreshes the colours, here particle 2 at a quarter of its life.
    module.Update(particles, 0, 0);
    EXPECT_NEAR(0.25f, particles.customData[0][0][2], 1e-3f);
    // The same ramp is now read at the particle's random number instead of its age, so the 25
    // percent set above no longer matters.
    module.colors[0].SetMode(kMinMaxGradientRandomColor);
    module.Update(particles, 0, 0);
    EXPECT_NEAR(ParticleRandom01(particles.randomSeed[2], 0x73A7F7BAu), particles.customData[0][0][2], 1e-3f);
}

TEST(CustomDataModuleTransfer, RoundTripsPerStreamAndNamesItsProperties)
{
    CustomDataModule stored;
    stored.mode[1] = CustomDataModule::kColor;
    // Out of range on purpose; the readers must deliver the clamped 4.
    stored.vectorComponentCount[0] = 7;
    stored.vectors[1][2].Reset(kMinMaxCurveConstant, 3.5f);
    stored.colors[1].Reset(kMinMaxGradientTwoColors);
    stored.colors[1].minColor = ColorRGBA(0.5f, 0.25f, 0, 1);
    particle_module_test::ReadThroughEveryReader(stored,
                                                 [](const CustomDataModule& read, const char* reader)
                                                 {
                                                     EXPECT_EQ(CustomDataModule::kColor, read.mode[1]) << reader;
                                                     EXPECT_EQ(4, read.vectorComponentCount[0]) << reader;
                                                     EXPECT_EQ(3.5f, read.vectors[1][2].GetScalar()) << reader;
                                                     EXPECT_EQ(0.25f, read.colors[1].minColor.g) << reader;
                                                 });
    TypeTree tree;
    GenerateTypeTree(stored, tree, 0);
    // Fields are grouped by stream, with the colour ahead of the four vector components.
    // Reordering or renaming them changes the layout of stored data.
    const char* expected[] = {
        "enabled",   "mode0", "vectorComponentCount0", "color0", "vector0_0", "vector0_1", "vector0_2",
        "vector0_3", "mode1", "vectorComponentCount1", "color1", "vector1_0", "vector1_1", "vector1_2",
        "vector1_3"};
    int n = 0;
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling(), ++n)
        ASSERT_STREQ(expected[n], child.Name());
    EXPECT_EQ(15, n);

    CustomDataModulePropertyBindings bindings;
    EXPECT_EQ(25, bindings.GetCount());
    // The table has its own order: the last vector scalar is at 8, and the 16 entries after it fit
    // two streams of two colours with four channels.
    EXPECT_STREQ("CustomDataModule.vector1_3.scalar", bindings.GetName(8));
    EXPECT_STREQ("CustomDataModule.color1.maxColor.a", bindings.GetName(24));
    CustomDataModule module;
    bindings.SetFloatValue(module, bindings.FindIndex("CustomDataModule.color0.maxColor.b"), 0.5f);
    EXPECT_EQ(0.5f, module.colors[0].maxColor.b);
    bindings.SetFloatValue(module, bindings.FindIndex("CustomDataModule.vector0_2.scalar"), 8.0f);
    EXPECT_EQ(8.0f, module.vectors[0][2].GetScalar());
}
} // namespace custom_data_module_tests
