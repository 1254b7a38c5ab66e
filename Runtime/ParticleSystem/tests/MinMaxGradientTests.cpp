/*
 * Checks a particle colour that comes from one colour, two colours, one gradient, two gradients or
 * a gradient sampled at random, evaluated four particles at a time into byte colours. SetMode
 * chooses how the colours and gradients are used, and the time and random arrays then supply the
 * sample position or the blend weight. The transfer tests send a value through the plain and type
 * tree readers and also load a mode out of range and the version 1 layout. RedToBlue is the common
 * test gradient, and Same compares the resulting bytes exactly.
 */
#include <gtest/gtest.h>

#include <string>

#include <cstring>

#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"

namespace min_max_gradient_tests
{
bool Same(const GradientColor32& a, const GradientColor32& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Red at 0, blue at 1; fixed mode takes the first key at or after t.
Gradient RedToBlue(int mode)
{
    Gradient g;
    const Gradient::ColorKey colors[] = {{ColorRGBA(1, 0, 0), 0.0f}, {ColorRGBA(0, 0, 1), 1.0f}};
    // Both alpha keys are 1, so alpha stays 255 in the samples and differences show up in red and
    // blue alone.
    const Gradient::AlphaKey alphas[] = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    g.SetKeys(colors, 2, alphas, 2);
    g.mode = mode;
    return g;
}

TEST(MinMaxGradient, SingleColorDefaultsToOpaqueWhiteAndTwoColorsLerpInBytes)
{
    MinMaxGradient value;
    // The default mode ignores both arrays, so the four unlike lanes must all come out white. The
    // same randoms serve as blend weights further down.
    const float t[4] = {0, 0.3f, 0.6f, 1}, r[4] = {0, 0.5f, 1, 0.25f};
    GradientColor32 out[4];
    value.Evaluate4(t, r, out);
    for (const GradientColor32& c : out)
        EXPECT_TRUE(Same(GradientColor32{255, 255, 255, 255}, c));
    EXPECT_EQ(nullptr, value.FindMaxGradient());

    value.SetMode(kMinMaxGradientTwoColors);
    value.minColor = ColorRGBA(0, 0, 0, 0);
    value.maxColor = ColorRGBA(1, 1, 1, 1);
    value.Evaluate4(t, r, out);
    EXPECT_TRUE(Same(GradientColor32{0, 0, 0, 0}, out[0]));
    // A random of 0.5 moves a channel 127 steps and a random of 1 moves it 254, so the blend from
    // 0 stops at 254 and does not reach 255.
    EXPECT_TRUE(Same(GradientColor32{127, 127, 127, 127}, out[1]));
    EXPECT_TRUE(Same(GradientColor32{254, 254, 254, 254}, out[2]));
    // Downwards the floor goes below the truncated value.
    value.minColor = ColorRGBA(1, 1, 1, 1);
    value.maxColor = ColorRGBA(0, 0, 0, 0);
    value.Evaluate4(t, r, out);
    EXPECT_EQ(255, out[0].r);
    // The distances match the upward case: 255 - 127 = 128 and 255 - 254 = 1. Full random again
    // ends one short of the max colour.
    EXPECT_EQ(128, out[1].r);
    EXPECT_EQ(1, out[2].r);
    // The exact product is 128 * 127 / 255 = 63.75, so the result is rounded up to 64 and not cut
    // to 63. Multiplying by 255 leaves a channel as it was.
    EXPECT_EQ(64, MultiplyColorChannel(128, 127));
    EXPECT_EQ(200, MultiplyColorChannel(200, 255));
}

TEST(MinMaxGradient, GradientModesSampleByTimeOrByRandomWithTheirOwnSampler)
{
    MinMaxGradient value;
    value.SetMode(kMinMaxGradientGradient);
    value.GetMaxGradient() = RedToBlue(Gradient::kModeBlend);
    // The randoms are all 1, which this mode ignores; they start to matter in the random colour
    // part below.
    const float t[4] = {0, 0.5f, 1, 0.25f}, r[4] = {1, 1, 1, 1};
    GradientColor32 out[4];
    value.Evaluate4(t, r, out);
    EXPECT_TRUE(Same(GradientColor32{255, 0, 0, 255}, out[0]));
    // Halfway, both channels are 127.5 and round up to 128, unlike the two-colour blend, which
    // gives 127 for the same middle.
    EXPECT_TRUE(Same(GradientColor32{128, 0, 128, 255}, out[1]));
    EXPECT_TRUE(Same(GradientColor32{0, 0, 255, 255}, out[2]));

    // A fixed gradient takes the key's colour, not a blend.
    value.GetMaxGradient().mode = Gradient::kModeFixed;
    // The mode was changed through the reference and no further call is made, so the value has to
    // notice the edit by itself at the next evaluation.
    EXPECT_FALSE(value.MaxSamplesAsBlend());
    value.Evaluate4(t, r, out);
    // At time 0.5 the first key at or after it is the blue one at 1.
    EXPECT_TRUE(Same(GradientColor32{0, 0, 255, 255}, out[1]));

    // Random colour: the random numbers pick, the age does not matter.
    value.SetMode(kMinMaxGradientRandomColor);
    // Back to blending, so the sample position is read the same way as in the first part. With a
    // random of 1 in all lanes the sample is the blue end, whatever the times say.
    value.GetMaxGradient().mode = Gradient::kModeBlend;
    value.Evaluate4(t, r, out);
    for (const GradientColor32& c : out)
        EXPECT_TRUE(Same(GradientColor32{0, 0, 255, 255}, c));

    // Two gradients: blue over time from red, blended by r.
    value.SetMode(kMinMaxGradientTwoGradients);
    // The max gradient keeps its keys from the earlier modes, so both gradients are now the same.
    // The random weight then cannot alter the colours, and the expected values depend on time
    // alone.
    value.GetMinGradient() = RedToBlue(Gradient::kModeBlend);
    const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f}, r2[4] = {0, 1, 0.5f, 0};
    value.Evaluate4(t, r2, out);
    EXPECT_TRUE(Same(GradientColor32{255, 0, 0, 255}, out[0]));
    EXPECT_TRUE(Same(GradientColor32{0, 0, 255, 255}, out[2]));
    value.Evaluate4(half, r2, out);
    EXPECT_TRUE(Same(GradientColor32{128, 0, 128, 255}, out[1]));
}

TEST(MinMaxGradient, ModesKeepTheirGradientsAcrossSwitches)
{
    MinMaxGradient value;
    value.SetMode(kMinMaxGradientTwoGradients);
    const Gradient* min = value.FindMinGradient();
    const Gradient* max = value.FindMaxGradient();
    ASSERT_NE(nullptr, min);
    ASSERT_NE(nullptr, max);
    // A mode that uses no gradient must not free them. The addresses are compared after switching
    // back, so a gradient created anew would fail even with equal keys.
    value.SetMode(kMinMaxGradientSingleColor);
    value.SetMode(kMinMaxGradientTwoGradients);
    EXPECT_EQ(min, value.FindMinGradient());
    EXPECT_EQ(max, value.FindMaxGradient());

    MinMaxGradient copy = value;
    // The copy has a gradient of its own, so editing one value cannot change the other.
    EXPECT_NE(max, copy.FindMaxGradient());
    BakedGradient first{}, second{};
    // -1 marks a count that has not been written. With two gradients both counts must be filled
    // in.
    first.count = second.count = -1;
    copy.CollectKeyTimes(first, second);
    EXPECT_GE(first.count, 1);
    EXPECT_GE(second.count, 1);
    copy.SetMode(kMinMaxGradientTwoColors);
    BakedGradient untouched{};
    untouched.count = -1;
    // The copy still owns its gradients, yet the two-colour mode must collect nothing. One object
    // can be passed twice because neither argument is written.
    copy.CollectKeyTimes(untouched, untouched);
    EXPECT_EQ(-1, untouched.count);
}

TEST(MinMaxGradientTransfer, PlainAndTypeTreeRoundTrip)
{
    MinMaxGradient stored;
    stored.SetMode(kMinMaxGradientTwoGradients);
    stored.minColor = ColorRGBA(0.25f, 0.5f, 0.75f, 1);
    stored.GetMaxGradient() = RedToBlue(Gradient::kModeFixed);
    const std::vector<UInt8> written = settings_test::WriteStructure(stored);
    Gradient empty;
    const size_t gradientBytes = settings_test::WriteStructure(AsSerialized(empty)).size();
    // 4 bytes for the mode and its padding, and 32 for two colours of four floats. A default
    // gradient and RedToBlue are expected to take the same space, so one measured size counts
    // twice.
    EXPECT_EQ(4u + 32u + 2 * gradientBytes, written.size());

    const auto check = [&](const MinMaxGradient& read, const char* reader)
    {
        EXPECT_EQ(kMinMaxGradientTwoGradients, read.GetMode()) << reader;
        EXPECT_EQ(stored.minColor, read.minColor) << reader;
        // On failure this returns from the lambda alone, which is enough to keep the next two
        // lines from following a null pointer.
        ASSERT_NE(nullptr, read.FindMaxGradient()) << reader;
        EXPECT_EQ(Gradient::kModeFixed, read.FindMaxGradient()->mode) << reader;
        EXPECT_EQ(ColorRGBA(0, 0, 1), read.FindMaxGradient()->keys[1]) << reader;
    };
    MinMaxGradient plain;
    settings_test::ReadStructure<BinaryReadTransfer>(plain, written);
    check(plain, "plain");
    MinMaxGradient tree;
    settings_test::ReadThroughTypeTree(stored, tree);
    check(tree, "type tree");

    TypeTree layout;
    {
        TypeTreeBuildTransfer builder(layout, 0);
        builder.TransferRoot(stored);
    }
    EXPECT_EQ(2, layout.Root().Node().m_Version);
    const char* const names[] = {"minMaxState", "minColor", "maxColor", "maxGradient", "minGradient"};
    TypeTreeIterator child = layout.Root().FirstChild();
    EXPECT_STREQ("UInt16", child.Type());
    for (const char* name : names)
    {
        // Stops before a name is read from beyond the last child, should the tree have fewer than
        // five.
        ASSERT_FALSE(child.IsNull()) << name;
        EXPECT_STREQ(name, child.Name());
        child = child.NextSibling();
    }
}

// Before version 2 the colours were packed bytes, red lowest.
struct VersionOneGradientValue
{
    UInt16 state = kMinMaxGradientTwoColors;
    // Reads from the lowest byte as red 255, green 0, blue 0 and alpha 255, which is opaque red.
    UInt32 minColor = 0xFF0000FFu;
    Gradient maxGradient;
    Gradient minGradient;

    // Gives the tree a node typed ColorRGBA with one integer inside it, in place of a colour made
    // of four floats.
    struct Packed
    {
        UInt32 rgba;
        static const char* GetTypeString() { return "ColorRGBA"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer(rgba, "rgba"); }
    };
    static const char* GetTypeString() { return "MinMaxGradient"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(state, "minMaxState");
        transfer.Align();
        Packed packed{minColor};
        transfer.Transfer(packed, "minColor");
        // The gradients follow the min colour directly. No maxColor goes into the tree, and the
        // version 1 test depends on that gap.
        transfer.Transfer(AsSerialized(maxGradient), "maxGradient");
        transfer.Transfer(AsSerialized(minGradient), "minGradient");
    }
};

// A damaged stream's mode outside the five is read as a single colour, with
// the stored-value line; the stored colour stays.
TEST(MinMaxGradientTransfer, AStoredModeOutsideTheFiveReadsAsASingleColour)
{
    MinMaxGradient stored;
    stored.SetMode(kMinMaxGradientSingleColor);
    // The single colour is taken from maxColor, so red here shows that replacing the mode leaves
    // the stored colour alone.
    stored.maxColor = ColorRGBA(1, 0, 0, 1);
    // 5 is the first number after the five valid modes, and 0xFFFF is the largest the field can
    // hold.
    for (UInt16 bad : {UInt16(5), UInt16(0xFFFF)})
    {
        std::vector<UInt8> written = settings_test::WriteStructure(stored);
        std::memcpy(written.data(), &bad, sizeof(bad));
        particle_stored_values::Notes notes;
        MinMaxGradient read;
        {
            particle_stored_values::ReadingScope scope(notes);
            settings_test::ReadStructure<BinaryReadTransfer>(read, written);
        }
        EXPECT_EQ(kMinMaxGradientSingleColor, read.GetMode()) << bad;
        const float t[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        GradientColor32 out[4];
        // One array serves as both time and random, since a single colour depends on neither.
        read.Evaluate4(t, t, out);
        EXPECT_TRUE(Same(GradientColor32{255, 0, 0, 255}, out[0])) << bad;
        ASSERT_EQ(1u, notes.size()) << bad;
        EXPECT_EQ("MinMaxGradient.minMaxState " + std::to_string(bad) + " is not a value it can hold; 0 is used",
                  std::string(notes[0].c_str()));
    }
}

TEST(MinMaxGradientTransfer, VersionOneColoursArePackedBytesAndAMissingOneIsWhite)
{
    VersionOneGradientValue old;
    MinMaxGradient value;
    // Starting from clear black proves that the reader writes white itself when the tree has no
    // max colour; a value left alone would stay black.
    value.maxColor = ColorRGBA(0, 0, 0, 0);
    settings_test::ReadThroughTypeTree(old, value);
    EXPECT_EQ(kMinMaxGradientTwoColors, value.GetMode());
    EXPECT_EQ(ColorRGBA(1, 0, 0, 1), value.minColor);
    EXPECT_EQ(ColorRGBA(1, 1, 1, 1), value.maxColor);
}
} // namespace min_max_gradient_tests
