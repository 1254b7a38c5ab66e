/*
 * Checks the stored form of gradients and curves: exact bytes, both byte orders, the type tree,
 * and the repairs made while reading. Gradient streams are encoded by hand, then compared with the
 * real writer's output or fed to the readers. A struct with packed colours plays the part of
 * version 1 data and is read through its type tree, and a curve with unusable keys is written and
 * read back. AsSerialized() wraps the object that the settings_test helpers write from or read
 * into.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Misc/CurveAndGradientTransfers.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "tests/support/LogCapture.h"

namespace gradient_transfer_tests
{
using settings_test::ByteWriter;

// The stream of a gradient as the plain writer lays it out.
std::vector<UInt8> EncodeGradient(const Gradient& g, bool bigEndian)
{
    ByteWriter w(bigEndian);
    // All eight slots are written whether used or not, so the size of the stream does not depend
    // on the key counts.
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
        for (int c = 0; c < 4; ++c)
            w.Float(g.keys[i][c]);
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
    {
        // Split into bytes by hand: 1000 is 0x03E8, stored as E8 03 in little-endian and as 03 E8
        // in big-endian order.
        const UInt16 t = g.colorTimes[i];
        w.Byte(UInt8(bigEndian ? t >> 8 : t));
        w.Byte(UInt8(bigEndian ? t : t >> 8));
    }
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
    {
        const UInt16 t = g.alphaTimes[i];
        w.Byte(UInt8(bigEndian ? t >> 8 : t));
        w.Byte(UInt8(bigEndian ? t : t >> 8));
    }
    w.Int(UInt32(g.mode));
    w.Byte(g.numColorKeys);
    w.Byte(g.numAlphaKeys);
    // Keys take 8 * 16 = 128 bytes, the times 16 + 16, the mode 4 and the counts 2. That makes
    // 166, which padding to a multiple of four raises to 168.
    w.Pad();
    return w.out;
}

Gradient ThreeKeyGradient()
{
    Gradient g;
    g.mode = Gradient::kModeFixed;
    const Gradient::ColorKey colors[] = {
        {ColorRGBA(1, 0, 0), 0.0f}, {ColorRGBA(0, 1, 0), 0.25f}, {ColorRGBA(0, 0, 1), 1.0f}};
    const Gradient::AlphaKey alphas[] = {{0.5f, 0.0f}, {1.0f, 1.0f}};
    // The two key lists have their own lengths, so the counts, 3 and 2, must match the arrays
    // above.
    g.SetKeys(colors, 3, alphas, 2);
    return g;
}

void ExpectSameGradient(const Gradient& expected, const Gradient& actual)
{
    // Goes through every slot and not just the used ones, because the stream carries them all.
    // Exact comparison works since the floats are stored and read without arithmetic.
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
    {
        EXPECT_EQ(expected.keys[i], actual.keys[i]) << i;
        EXPECT_EQ(expected.colorTimes[i], actual.colorTimes[i]) << i;
        EXPECT_EQ(expected.alphaTimes[i], actual.alphaTimes[i]) << i;
    }
    EXPECT_EQ(expected.mode, actual.mode);
    EXPECT_EQ(expected.numColorKeys, actual.numColorKeys);
    EXPECT_EQ(expected.numAlphaKeys, actual.numAlphaKeys);
}

TEST(GradientTransfer, PlainStreamIsKeysTimesModeCountsThenPadding)
{
    Gradient g = ThreeKeyGradient();
    const std::vector<UInt8> written = settings_test::WriteStructure(AsSerialized(g));
    EXPECT_EQ(168u, written.size());
    // The writer uses the byte order of the machine, so this comparison expects a little-endian
    // one.
    EXPECT_EQ(EncodeGradient(g, false), written);

    Gradient plain;
    settings_test::ReadStructure<BinaryReadTransfer>(AsSerialized(plain), written);
    ExpectSameGradient(g, plain);
    Gradient swapped;
    // The writer gives just one byte order, so the input of the swapping reader comes from
    // EncodeGradient().
    settings_test::ReadStructure<SwappedBinaryReadTransfer>(AsSerialized(swapped), EncodeGradient(g, true));
    ExpectSameGradient(g, swapped);
}

TEST(GradientTransfer, OneKeyOfEachReadsBackAsTwoInEveryReader)
{
    // A lone key becomes a constant gradient: the colour is copied to slot 1 and the times are set
    // to the two ends, 0 and 65535. The stored times 1000 and 2000 must therefore disappear.
    Gradient stored;
    stored.numColorKeys = 1;
    stored.numAlphaKeys = 1;
    stored.keys[0] = ColorRGBA(0.25f, 0.5f, 0.75f, 0.125f);
    stored.colorTimes[0] = 1000;
    stored.alphaTimes[0] = 2000;
    // One set of expectations for all three readers, so that the repair cannot differ between
    // them; the label tells which one failed.
    const auto check = [&](const Gradient& g, const char* reader)
    {
        EXPECT_EQ(2, g.numColorKeys) << reader;
        EXPECT_EQ(2, g.numAlphaKeys) << reader;
        EXPECT_EQ(stored.keys[0], g.keys[1]) << reader;
        EXPECT_EQ(0, g.colorTimes[0]) << reader;
        EXPECT_EQ(65535, g.colorTimes[1]) << reader;
        EXPECT_EQ(0, g.alphaTimes[0]) << reader;
        EXPECT_EQ(65535, g.alphaTimes[1]) << reader;
    };
    Gradient plain;
    settings_test::ReadStructure<BinaryReadTransfer>(AsSerialized(plain), EncodeGradient(stored, false));
    check(plain, "plain");
    Gradient swapped;
    settings_test::ReadStructure<SwappedBinaryReadTransfer>(AsSerialized(swapped), EncodeGradient(stored, true));
    check(swapped, "swapped");
    Gradient tree;
    settings_test::ReadThroughTypeTree(AsSerialized(stored), AsSerialized(tree));
    check(tree, "type tree");
}

TEST(GradientTransfer, TypeTreeListsTheVersionTwoFields)
{
    Gradient g;
    TypeTree tree;
    {
        // The builder has its own block, so it is finished before the tree is examined.
        TypeTreeBuildTransfer builder(tree, 0);
        builder.TransferRoot(AsSerialized(g));
    }
    const TypeTreeIterator root = tree.Root();
    EXPECT_EQ(2, root.Node().m_Version);
    // Eight colours, eight colour times and eight alpha times, then the mode and the two counts:
    // 27 children. The padding is not a field of its own.
    EXPECT_EQ(8 + 8 + 8 + 3, settings_test::CountChildren(root));
    EXPECT_FALSE(settings_test::FindChild(root, "key7").IsNull());
    EXPECT_FALSE(settings_test::FindChild(root, "atime7").IsNull());
    EXPECT_FALSE(settings_test::FindChild(root, "m_NumAlphaKeys").IsNull());
}

// A gradient as written before version 2: keys packed in one 32-bit value.
struct VersionOneGradient
{
    SerializedGradient::PackedColor keys[Gradient::kMaxKeys] = {};
    UInt16 colorTimes[Gradient::kMaxKeys] = {};
    UInt16 alphaTimes[Gradient::kMaxKeys] = {};
    SInt32 mode = 0;
    // Both counts start at two, which keeps the repair of single keys out of the version 1 test.
    UInt8 numColorKeys = 2;
    UInt8 numAlphaKeys = 2;

    static const char* GetTypeString() { return "Gradient"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The type tree reader matches fields by name, so these strings are part of the old format
        // and have to stay as they are.
        static const char* const kKeys[] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
        static const char* const kColorTimes[] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                  "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlphaTimes[] = {"atime0", "atime1", "atime2", "atime3",
                                                  "atime4", "atime5", "atime6", "atime7"};
        // This number in the tree is what marks the keys as packed; the current layout announces
        // 2.
        transfer.SetVersion(1);
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
            transfer.Transfer(keys[i], kKeys[i]);
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
            transfer.Transfer(colorTimes[i], kColorTimes[i]);
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
            transfer.Transfer(alphaTimes[i], kAlphaTimes[i]);
        transfer.Transfer(mode, "m_Mode");
        transfer.Transfer(numColorKeys, "m_NumColorKeys");
        transfer.Transfer(numAlphaKeys, "m_NumAlphaKeys");
        transfer.Align();
    }
};

TEST(GradientTransfer, VersionOneTypeTreeKeysArePackedBytesRedLowest)
{
    VersionOneGradient old;
    old.keys[0].rgba = 0xFF0000FFu; // r = 255, g = 0, b = 0, a = 255
    old.keys[1].rgba = 0x80402000u; // r = 0, g = 32, b = 64, a = 128
    old.colorTimes[1] = 65535;
    old.alphaTimes[1] = 30000;
    old.mode = 1;
    Gradient g;
    // Goes through the type tree because a plain stream carries neither field names nor a version
    // by which the old layout could be recognised.
    settings_test::ReadThroughTypeTree(old, AsSerialized(g));
    EXPECT_EQ(ColorRGBA(1, 0, 0, 1), g.keys[0]);
    // Each packed byte is divided by 255, so the 32 in the second byte becomes a green of about
    // 0.125.
    EXPECT_EQ(ColorRGBA(0, 32 / 255.0f, 64 / 255.0f, 128 / 255.0f), g.keys[1]);
    // Times are 16-bit values in both versions and are taken over without scaling.
    EXPECT_EQ(65535, g.colorTimes[1]);
    EXPECT_EQ(30000, g.alphaTimes[1]);
    EXPECT_EQ(1, g.mode);
    EXPECT_EQ(2, g.numColorKeys);
}
// A stored curve is read clean: keys whose time or value is no number (or
// whose slope is undefined) are left out, keys out of order put in order,
// each with a line; an infinite slope (a step) stays.
TEST(CurveTransfer, StoredKeysThatCannotBeEvaluatedAreLeftOutAndTheRestPutInOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurveTpl<float> stored;
    // Gives direct access to the key array, so unusable and unsorted keys can be added as they
    // are.
    auto& keys = stored.GetKeysForReading();
    // Of these six keys three are dropped: the one with time nan, the one with value inf and the
    // one with slope nan. The times 1, 0.5 and 0 remain and have to come back as 0, 0.5, 1.
    keys.push_back(AnimationCurveTpl<float>::Keyframe(1.0f, 10.0f, 0.0f, 0.0f));
    keys.push_back(AnimationCurveTpl<float>::Keyframe(nan, 1.0f, 0.0f, 0.0f));
    keys.push_back(AnimationCurveTpl<float>::Keyframe(0.5f, 5.0f, inf, inf));
    keys.push_back(AnimationCurveTpl<float>::Keyframe(2.0f, inf, 0.0f, 0.0f));
    keys.push_back(AnimationCurveTpl<float>::Keyframe(3.0f, 3.0f, nan, 0.0f));
    keys.push_back(AnimationCurveTpl<float>::Keyframe(0.0f, 0.0f, 0.0f, 0.0f));
    const std::vector<UInt8> written = settings_test::WriteStructure(AsSerialized(stored));
    AnimationCurveTpl<float> read;
    // Capturing starts after the write, so the messages counted below belong to the read.
    LogCapture log;
    settings_test::ReadStructure<BinaryReadTransfer>(AsSerialized(read), written);
    const auto& got = read.GetKeysForReading();
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ(0.0f, got[0].time);
    EXPECT_EQ(0.5f, got[1].time);
    EXPECT_EQ(inf, got[1].inSlope);
    EXPECT_EQ(1.0f, got[2].time);
    // One line gives the number of dropped keys; there is no separate line per key.
    EXPECT_EQ(1, log.CountMessages("AnimationCurve: 3 stored keys", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("AnimationCurve: stored keys out of time order", kLogTypeWarning));
    // At the time of the step key the result is the key's own value, even though both its slopes
    // are infinite.
    EXPECT_EQ(5.0f, read.Evaluate(0.5f));
}
} // namespace gradient_transfer_tests
