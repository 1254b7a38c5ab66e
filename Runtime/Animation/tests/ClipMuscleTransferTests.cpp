/*
 * Writes a constant to bytes together with its type tree, reads it back and compares fields spread
 * over the nested structures. The same bytes also serve the version tests, which change just the
 * version number in the tree, so differences in the result come from the conversions on read. Each
 * constant lives in the arena of its Owner and must not be used after that Owner is gone. Reading
 * and validating are separate steps, and the last test relies on it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/ossira/animation/ClipMuscleTransfer.h"
#include "Runtime/Animation/tests/BlobTestRecords.h"

namespace ClipMuscleTransferTests
{
using namespace BlobTestRecords;
using ossira::ClipMuscleConstant;

// Searches depth first, a node before its children, and returns the first match or a null
// iterator. The callers here use the result without testing it, so the type name must occur in the
// tree.
TypeTreeIterator FindClipType(const TypeTreeIterator& node, const char* type)
{
    if (std::strcmp(node.Type(), type) == 0)
        return node;
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const TypeTreeIterator found = FindClipType(child, type);
        if (!found.IsNull())
            return found;
    }
    return TypeTreeIterator();
}

// A constant with a clip of every curve kind and some of every field.
ClipMuscleConstant* MakeConstant(ossira::memory::Allocator& arena)
{
    // The constant, its clip and their arrays share the arena passed in, so the pointer returned
    // is valid as long as that arena.
    ClipMuscleConstant* constant = ossira::BlobNew<ClipMuscleConstant>(arena);
    ossira::Clip* clip = ossira::BlobNew<ossira::Clip>(arena);
    constant->m_Clip = clip;
    // The view works on the pointer and the count of the clip itself: resizing it to 3 is what
    // makes dataSize 3, with the storage taken from the arena.
    ossira::BlobArrayView<UInt32> words(clip->m_StreamedClip.data, clip->m_StreamedClip.dataSize, &arena);
    words.resize(3);
    // The marked element is the last one, so an array that is cut short or shifted on the way
    // shows up in the comparison.
    words.data()[2] = 0xDEADBEEF;
    clip->m_StreamedClip.curveCount = 1;
    clip->m_DenseClip.m_FrameCount = 2;
    clip->m_DenseClip.m_CurveCount = 1;
    clip->m_DenseClip.m_SampleRate = 30.0f;
    ossira::BlobArrayView<float> samples(clip->m_DenseClip.m_SampleArray, clip->m_DenseClip.m_SampleArraySize, &arena);
    // Two frames of one curve need 2 * 1 samples.
    samples.resize(2);
    samples.data()[1] = 2.5f;
    ossira::BlobArrayView<float> constants(clip->m_ConstantClip.data, clip->m_ConstantClip.dataSize, &arena);
    constants.resize(1);
    constants.data()[0] = -4.0f;
    ossira::BlobArrayView<ossira::ValueDelta> deltas(constant->m_ValueArrayDelta, constant->m_ValueArrayDeltaCount,
                                                     &arena);
    // One delta per curve: one streamed, one dense and one constant curve make three.
    deltas.resize(3);
    deltas.data()[2] = {1.0f, 2.0f};
    // Each entry holds its own slot number, so after a conversion the value tells which slot it
    // was stored in.
    for (SInt32 i = 0; i < ossira::kClipMuscleSlotCount; ++i)
        constant->m_IndexArray[i] = i;
    constant->m_DeltaPose.m_GoalArray[3].m_X.t = float3(1, 2, 3);
    constant->m_DeltaPose.m_TDoFArray[7] = float4(4, 5, 6, 0);
    constant->m_DeltaPose.m_RightHandPose.m_DoFArray[19] = 0.5f;
    constant->m_StopX.t = float3(7, 8, 9);
    constant->m_StopTime = 3.0f;
    // Loop blend is set while loop time stays false; the version tests depend on the two being
    // different.
    constant->m_LoopBlend = true;
    constant->m_HeightFromFeet = true;
    return constant;
}

TEST(ClipMuscleTransfer, RoundTripsThroughEveryReader)
{
    Owner<ClipMuscleConstant> original;
    original.root = MakeConstant(original.arena);
    TypeTree tree;
    // Writing also fills the tree, which the reads below take along with the bytes.
    const std::vector<UInt8> bytes = Write(original, &tree);
    for (ReaderKind kind : kAllReaders)
    {
        Owner<ClipMuscleConstant> copy;
        ASSERT_TRUE(Read(kind, tree, bytes, copy)) << kind;
        const ClipMuscleConstant& c = *copy.root;
        ASSERT_FALSE(c.m_Clip.IsNull());
        // An assertion that ends the test, because the next line reads element 2 and would run
        // past a shorter array.
        ASSERT_EQ(3u, c.m_Clip->m_StreamedClip.dataSize);
        EXPECT_EQ(0xDEADBEEFu, c.m_Clip->m_StreamedClip.data[2]);
        EXPECT_EQ(2.5f, c.m_Clip->m_DenseClip.m_SampleArray[1]);
        EXPECT_EQ(30.0f, c.m_Clip->m_DenseClip.m_SampleRate);
        EXPECT_EQ(-4.0f, c.m_Clip->m_ConstantClip.data[0]);
        // The writer completed the missing binding with an empty one.
        ASSERT_FALSE(c.m_Clip->m_Binding.IsNull());
        EXPECT_EQ(0u, c.m_Clip->m_Binding->m_Count);
        EXPECT_EQ(2.0f, c.m_ValueArrayDelta[2].m_Stop);
        EXPECT_EQ(160, c.m_IndexArray[160]);
        // The translation was assigned from three components; the fourth lane is expected to come
        // back as 0.
        EXPECT_EQ(float4(1, 2, 3, 0), c.m_DeltaPose.m_GoalArray[3].m_X.t);
        EXPECT_EQ(float4(4, 5, 6, 0), c.m_DeltaPose.m_TDoFArray[7]);
        EXPECT_EQ(0.5f, c.m_DeltaPose.m_RightHandPose.m_DoFArray[19]);
        EXPECT_EQ(float4(7, 8, 9, 0), c.m_StopX.t);
        EXPECT_EQ(3.0f, c.m_StopTime);
        EXPECT_TRUE(c.m_LoopBlend);
        EXPECT_FALSE(c.m_LoopTime) << "version 3 is read without conversions";
        EXPECT_TRUE(c.m_HeightFromFeet);
        EXPECT_EQ(0x5151u, copy.m_Tail) << kind;
    }
}

TEST(ClipMuscleTransfer, OlderVersionsAreUpgradedOnRead)
{
    Owner<ClipMuscleConstant> original;
    original.root = MakeConstant(original.arena);
    TypeTree tree;
    const std::vector<UInt8> bytes = Write(original, &tree);

    // The bytes stay as written. Lowering the version in the tree is enough to make the reader
    // treat them as old data.
    tree.NodeAt(FindClipType(tree.Root(), "ClipMuscleConstant")).m_Version = 2;
    Owner<ClipMuscleConstant> v2;
    ASSERT_TRUE(Read(kTypeTreeReader, tree, bytes, v2));
    EXPECT_EQ(50, v2.root->m_IndexArray[50]);
    // Slot 51 gets the entry stored at 48 and slot 160 the one stored at 157, a shift of three,
    // while slot 50 keeps its own.
    EXPECT_EQ(48, v2.root->m_IndexArray[51]);
    EXPECT_EQ(157, v2.root->m_IndexArray[160]);
    EXPECT_FALSE(v2.root->m_LoopTime);

    tree.NodeAt(FindClipType(tree.Root(), "ClipMuscleConstant")).m_Version = 1;
    Owner<ClipMuscleConstant> v1;
    ASSERT_TRUE(Read(kTypeTreeReader, tree, bytes, v1));
    // The stored loop time is false, so the true here is set by the version 1 conversion; version
    // 2 above leaves it false.
    EXPECT_TRUE(v1.root->m_LoopTime);
    // Version 1 data goes through the slot shift of version 2 as well.
    EXPECT_EQ(157, v1.root->m_IndexArray[160]);
}

TEST(ClipMuscleTransfer, NewConstantDefaults)
{
    const ClipMuscleConstant constant;
    EXPECT_EQ(0.0f, constant.m_StartTime);
    EXPECT_EQ(1.0f, constant.m_StopTime);
    EXPECT_TRUE(constant.m_StartAtOrigin);
    EXPECT_TRUE(constant.m_KeepOriginalPositionY);
    // The default has to be -1, since a table of zeros would bind each slot to curve 0.
    for (SInt32 index : constant.m_IndexArray)
        EXPECT_EQ(-1, index);
    EXPECT_TRUE(constant.m_Clip.IsNull());
}

TEST(ClipMuscleTransfer, ReadClipIsCheckedBeforeSampling)
{
    Owner<ClipMuscleConstant> original;
    original.root = MakeConstant(original.arena);
    TypeTree tree;
    const std::vector<UInt8> bytes = Write(original, &tree);
    Owner<ClipMuscleConstant> copy;
    // The read succeeds on a clip that cannot be sampled: it restores the data without judging it,
    // so validation has to follow before use.
    ASSERT_TRUE(Read(kPlain, tree, bytes, copy));
    // The stream of three arbitrary words is not a terminated key stream.
    core::string error;
    EXPECT_FALSE(ossira::ClipMuscleConstantValidate(copy.root, &error));
    EXPECT_FALSE(error.empty());
}
} // namespace ClipMuscleTransferTests
