/*
 * Checks how integers, floats and rotations are packed into bits, down to single stored bytes, and
 * how a compressed rotation curve built on such packed vectors expands again. The vector tests
 * pack, look at the width and the bytes, then unpack and compare with values worked out by hand.
 * The curve tests build a curve with MakeCurve, compress it and expand it into a second curve. The
 * expected numbers include the rounding of the format, so a changed width, bit order or rounding
 * fails here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Graphics/Mesh/CompressedAnimationCurve.h"
#include "Runtime/Graphics/Mesh/PackedBitVector.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"

namespace packed_bit_vector_tests
{
// Passes the same 1 and 4 as the QuantizeFloats calls below, 4 being the byte step from one float
// to the next, so the output is a tight array.
std::vector<float> Dequantize(const PackedFloatVector& vector)
{
    std::vector<float> out(vector.m_NumItems);
    PackedBitVector::DequantizeFloats(vector, out.data(), 1, 4);
    return out;
}

TEST(PackedBitVector, IntegersPackWithTheWidthOfTheLargest)
{
    PackedIntVector vector;
    const UInt32 values[3] = {0, 5, 2};
    PackedBitVector::PackIntegers(vector, values, 3);
    // The largest value, 5, needs three bits. Items fill each byte from its low bit: 5 in bits 3
    // to 5 is 0x28 and 2 in bits 6 to 8 is 0x80, together 0xA8. The ninth bit is a zero but still
    // takes a second byte.
    EXPECT_EQ(3, vector.m_BitSize);
    EXPECT_EQ((std::vector<UInt8>{0xA8, 0x00}), std::vector<UInt8>(vector.m_Data.begin(), vector.m_Data.end()));
    UInt32 out[3];
    PackedBitVector::UnpackIntegers(vector, out);
    EXPECT_EQ((std::vector<UInt32>{0, 5, 2}), std::vector<UInt32>(out, out + 3));

    // Width 0 stores no bytes, so the item count alone tells the reader how many zeros to write.
    // Packing into the used vector must also drop its earlier bytes.
    const UInt16 zeros[4] = {0, 0, 0, 0};
    PackedBitVector::PackIntegers16(vector, zeros, 4);
    EXPECT_EQ(0, vector.m_BitSize);
    EXPECT_TRUE(vector.m_Data.empty());
    UInt16 back[4] = {9, 9, 9, 9};
    PackedBitVector::UnpackIntegers16(vector, back);
    EXPECT_EQ(0, back[3]);
}

TEST(PackedBitVector, FloatsQuantiseAndDecodeOnTheirGrid)
{
    struct Case
    {
        const char* name;
        std::vector<float> values;
        int bits;
        bool adjust;
        int storedBits;
        std::vector<float> decoded;
    };
    // Two bits give codes 0 to 3, so 0.5 becomes 1.5, rounds to 2 and decodes as 2/3. With adjust
    // set, the range's power of two is added to the width: 8 + 2 = 10 for range 4, 20 + 6 = 26 cut
    // to 24 for range 64, and a negative sum for 1e-9 stops at 0. At width 0 each item decodes to
    // the start value, so two equal 3s need no data.
    const std::vector<Case> cases = {
        {"three values in two bits", {0.0f, 0.5f, 1.0f}, 2, false, 2, {0.0f, 2.0f / 3.0f, 1.0f}},
        {"all equal", {3.0f, 3.0f}, 8, false, 0, {3.0f, 3.0f}},
        {"range 4 adds two bits", {0.0f, 4.0f}, 8, true, 10, {0.0f, 4.0f}},
        {"width capped at 24", {0.0f, 64.0f}, 20, true, 24, {0.0f, 64.0f}},
        {"a tiny range stops at no bits", {0.0f, 1e-9f}, 2, true, 0, {0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PackedFloatVector vector;
        PackedBitVector::QuantizeFloats(vector, c.values.data(), 1, 4, int(c.values.size()), c.bits, c.adjust);
        EXPECT_EQ(c.storedBits, vector.m_BitSize);
        const std::vector<float> decoded = Dequantize(vector);
        for (size_t i = 0; i < decoded.size(); ++i)
            EXPECT_NEAR(c.decoded[i], decoded[i], 1e-6f);
    }
    PackedFloatVector vector;
    const float values[3] = {0.0f, 0.5f, 1.0f};
    PackedBitVector::QuantizeFloats(vector, values, 1, 4, 3, 2, false);
    // 0, 2, 3 in two bits each.
    EXPECT_EQ(0x38, vector.m_Data[0]);
}

TEST(PackedBitVector, RotationsPackInThirtyTwoBits)
{
    PackedQuatVector vector;
    const Quaternionf values[3] = {Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 0, -1),
                                   Quaternionf(0.5f, -0.5f, 0.5f, 0.5f)};
    PackedBitVector::PackRotations(vector, values, 3);
    ASSERT_EQ(12u, vector.m_Data.size());
    // Code 3, then x = 255 in 9 bits, y = z = 511 in 10 bits.
    UInt32 first =
        vector.m_Data[0] | (vector.m_Data[1] << 8) | (vector.m_Data[2] << 16) | (UInt32(vector.m_Data[3]) << 24);
    // The low two bits name the component left out, 3 for w. The other three take 9 + 10 + 10
    // bits.
    EXPECT_EQ(3u, first & 7);
    EXPECT_EQ(255u, (first >> 3) & 511);
    EXPECT_EQ(511u, (first >> 12) & 1023);
    EXPECT_EQ(511u, (first >> 22) & 1023);
    Quaternionf out[3];
    PackedBitVector::UnpackRotations(vector, out);
    // Zero has no exact code: it scales to 255.5 and is cut to 255, which decodes to about -0.002.
    // w is rebuilt from unit length, hence slightly below 1, and its sign survives, so -1 does not
    // return as +1.
    EXPECT_NEAR(255.0 / 255.5 - 1.0, out[0].x, 1e-7);
    EXPECT_NEAR(0.9999971f, out[0].w, 1e-6f);
    EXPECT_NEAR(-0.9999971f, out[1].w, 1e-6f);
    // |x| = |y| = |z| = |w|: x is the component left out.
    UInt32 third = vector.m_Data[8];
    EXPECT_EQ(0u, third & 3);
    EXPECT_NEAR(0.5f, out[2].x, 3e-3f);
    EXPECT_NEAR(-0.5f, out[2].y, 3e-3f);
}

TEST(PackedBitVector, ConsistencyNeedsEnoughBytesForEveryItem)
{
    // Three items of three bits need 9 bits: one byte is too few, two are enough.
    PackedIntVector ints;
    ints.m_NumItems = 3;
    ints.m_BitSize = 3;
    ints.m_Data.resize_initialized(1, 0);
    EXPECT_FALSE(ints.IsConsistent());
    ints.m_Data.resize_initialized(2, 0);
    EXPECT_TRUE(ints.IsConsistent());
    // Four bytes would hold 25 bits, so it is the width that is refused, being above the 24 at
    // which QuantizeFloats stops.
    PackedFloatVector floats;
    floats.m_NumItems = 1;
    floats.m_BitSize = 25;
    floats.m_Data.resize_initialized(4, 0);
    EXPECT_FALSE(floats.IsConsistent());
    PackedQuatVector quats;
    quats.m_NumItems = 2;
    quats.m_Data.resize_initialized(7, 0);
    EXPECT_FALSE(quats.IsConsistent());
}

// The float form as an older layout without "m_BitSize".
struct WithoutBitSize
{
    UInt32 m_NumItems = 2;
    float m_Range = 1, m_Start = 0;
    dynamic_array<UInt8> m_Data = dynamic_array<UInt8>(kMemTempAlloc);
    // Uses the type name and field names of the packed vector, so the reader can match the stored
    // fields by name.
    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
    }
};

TEST(PackedBitVector, TypeTreeReaderKeepsTheBitSizeTheTreeLacks)
{
    WithoutBitSize stored;
    stored.m_Data.push_back(0xFF);
    TypeTree tree;
    GenerateTypeTree(stored, tree, 0);
    dynamic_array<UInt8> bytes = serialize_test::WriteBinary(stored);
    PackedFloatVector read;
    // Set before the read, because the transfer must leave a field that the tree lacks as it was.
    // Two items of 4 bits also fit the single stored byte.
    read.m_BitSize = 4;
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer transfer;
    transfer.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    transfer.GetReader().Init(cache, 0, bytes.size());
    transfer.TransferRoot(read);
    transfer.GetReader().End();
    EXPECT_EQ(4, read.m_BitSize);
    EXPECT_EQ(2u, read.m_NumItems);
    EXPECT_EQ(1u, read.m_Data.size());
}

// Each key gets the identity rotation and the same slopes, so tests vary just times and slopes.
// The two infinity modes differ, so swapping them would be noticed.
QuaternionCurve MakeCurve(const std::vector<float>& times, const Quaternionf& inSlope, const Quaternionf& outSlope)
{
    QuaternionCurve curve;
    curve.path = "Root/Arm";
    std::vector<KeyframeTpl<Quaternionf>> keys;
    for (float t : times)
        keys.push_back(KeyframeTpl<Quaternionf>(t, Quaternionf(0, 0, 0, 1), inSlope, outSlope));
    curve.curve.Assign(keys.data(), keys.data() + keys.size());
    curve.curve.SetPreInfinityInternal(kInternalWrapRepeat);
    curve.curve.SetPostInfinityInternal(kInternalWrapPingPong);
    return curve;
}

TEST(CompressedRotationCurve, KeyTimesAreHundredthsFromTheEarliestKey)
{
    struct Case
    {
        std::vector<float> times;
        std::vector<UInt32> differences;
        std::vector<float> expanded;
    };
    // Times are cut to whole hundredths: 0.015 is stored as 1 and returns as 0.01. A positive
    // first key keeps its distance from zero, but a negative one becomes the new zero, so the last
    // curve comes back shifted by 0.5.
    const std::vector<Case> cases = {
        {{0.0f, 0.5f, 1.0f}, {0, 50, 50}, {0.0f, 0.5f, 1.0f}},
        {{0.015f}, {1}, {0.01f}},
        {{-0.5f, 0.0f, 1.0f}, {0, 50, 100}, {0.0f, 0.5f, 1.5f}},
    };
    for (const Case& c : cases)
    {
        const QuaternionCurve curve = MakeCurve(c.times, Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0));
        CompressedAnimationCurve compressed;
        CompressedAnimationCurve::CompressRotationCurve(compressed, curve);
        std::vector<UInt32> differences(compressed.m_Times.m_NumItems);
        PackedBitVector::UnpackIntegers(compressed.m_Times, differences.data());
        EXPECT_EQ(c.differences, differences);
        QuaternionCurve back;
        ASSERT_TRUE(CompressedAnimationCurve::ExpandRotationCurve(compressed, back));
        ASSERT_EQ(int(c.expanded.size()), back.curve.GetKeyCount());
        for (size_t i = 0; i < c.expanded.size(); ++i)
            EXPECT_FLOAT_EQ(c.expanded[i], back.curve.GetKey(int(i)).time);
        EXPECT_STREQ("Root/Arm", back.path.c_str());
        EXPECT_EQ(kInternalWrapRepeat, back.curve.GetPreInfinityInternal());
        EXPECT_EQ(kInternalWrapPingPong, back.curve.GetPostInfinityInternal());
    }
}

TEST(CompressedRotationCurve, OutSlopesAreStoredWhenTheyDifferFromTheInSlopes)
{
    const QuaternionCurve plain = MakeCurve({0.0f, 1.0f}, Quaternionf(-2, 2, 0, 1), Quaternionf(-2, 2, 0, 1));
    CompressedAnimationCurve compressed;
    CompressedAnimationCurve::CompressRotationCurve(compressed, plain);
    EXPECT_EQ(8u, compressed.m_Slopes.m_NumItems);
    QuaternionCurve back;
    ASSERT_TRUE(CompressedAnimationCurve::ExpandRotationCurve(compressed, back));
    EXPECT_EQ(back.curve.GetKey(0).inSlope.x, back.curve.GetKey(0).outSlope.x);
    // -2 is the low end of the range and decodes to itself. The 0 in z falls on step 31.5 of 63,
    // rounds to 32 and returns as about 0.032.
    EXPECT_NEAR(-2.0f, back.curve.GetKey(0).inSlope.x, 1e-6f);
    // Values spread over [-2, 2] land on a grid of 4/63.
    EXPECT_NEAR(-2.0 + 32 * 4.0 / 63.0, back.curve.GetKey(0).inSlope.z, 1e-5);

    const QuaternionCurve broken = MakeCurve({0.0f, 1.0f}, Quaternionf(-2, 2, 0, 1), Quaternionf(1, 1, 1, 1));
    CompressedAnimationCurve compressedBroken;
    CompressedAnimationCurve::CompressRotationCurve(compressedBroken, broken);
    EXPECT_EQ(16u, compressedBroken.m_Slopes.m_NumItems);
    ASSERT_TRUE(CompressedAnimationCurve::ExpandRotationCurve(compressedBroken, back));
    EXPECT_NEAR(1.0f, back.curve.GetKey(1).outSlope.x, 4.0f / 63.0f);
    EXPECT_NEAR(-2.0f, back.curve.GetKey(1).inSlope.x, 1e-6f);

    // Ordered comparisons with NaN are false, so a test for "difference above a limit" would take
    // these slopes as equal and drop the out slopes. The count of 16 shows that both sets are
    // stored.
    const QuaternionCurve withNaN = MakeCurve({0.0f, 1.0f}, Quaternionf(NAN, 0, 0, 0), Quaternionf(1, 1, 1, 1));
    CompressedAnimationCurve compressedNaN;
    CompressedAnimationCurve::CompressRotationCurve(compressedNaN, withNaN);
    EXPECT_EQ(16u, compressedNaN.m_Slopes.m_NumItems);
}

TEST(CompressedRotationCurve, MismatchedCountsDecodeTheKeysAllVectorsCover)
{
    const QuaternionCurve curve = MakeCurve({0.0f, 1.0f}, Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0));
    CompressedAnimationCurve compressed;
    CompressedAnimationCurve::CompressRotationCurve(compressed, curve);
    // Three rotations with 12 bytes are consistent by themselves, but there are still two times,
    // so the smaller count decides. The key at 5.0 in the target must be replaced, not added to.
    compressed.m_Values.m_NumItems = 3;
    compressed.m_Values.m_Data.resize_initialized(12, 0);
    QuaternionCurve target = MakeCurve({5.0f}, Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0));
    EXPECT_TRUE(CompressedAnimationCurve::ExpandRotationCurve(compressed, target));
    EXPECT_EQ(2, target.curve.GetKeyCount());
    // Values that do not hold their count decode nothing.
    compressed.m_Values.m_Data.resize_uninitialized(4);
    // Three rotations need 12 bytes and 4 remain. The failed call also clears the two keys left by
    // the call above, so no stale keys stay behind.
    EXPECT_FALSE(CompressedAnimationCurve::ExpandRotationCurve(compressed, target));
    EXPECT_EQ(0, target.curve.GetKeyCount());
}
} // namespace packed_bit_vector_tests
