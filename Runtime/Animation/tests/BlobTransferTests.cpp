/*
 * Checks how blobs are written, read back by three readers, described by type trees and copied
 * into one relocatable block. Most transfer tests fill an Owner, call Write for the bytes and
 * tree, and Read them into a fresh Owner, whose tail field shows whether the reader stayed in
 * step. The copy tests skip the stream and inspect the memory image itself. The two paths treat
 * null differently: a stream writer fills in default targets, while a copy keeps the null.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/tests/BlobTestRecords.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "tests/support/LogCapture.h"

namespace BlobTransferTests
{
using namespace BlobTestRecords;

TEST(BlobTransfer, RoundTripThroughAllThreeReaders)
{
    Owner<TestRoot> original;
    original.root = MakeFilledRoot(original.arena);
    // Differs from the 4096 given to the arena, so the capacity check below can tell that the
    // block was sized by the stored value.
    original.rootSize = 1000;
    TypeTree tree;
    const std::vector<UInt8> bytes = Write(original, &tree);
    // Writing completed the null target and kept it.
    EXPECT_FALSE(original.root->m_Second->m_Leaf.IsNull());
    for (ReaderKind kind : kAllReaders)
    {
        Owner<TestRoot> copy;
        // Cleared because the default equals the written value; otherwise a reader that never
        // reached the tail would pass.
        copy.m_Tail = 0;
        ASSERT_TRUE(Read(kind, tree, bytes, copy)) << kind;
        ASSERT_NE(nullptr, copy.root) << kind;
        ExpectFilled(*copy.root);
        EXPECT_EQ(1000u, copy.rootSize);
        EXPECT_EQ(0x5151u, copy.m_Tail) << kind;
        // The stored size was reserved as one block before the root.
        EXPECT_EQ(1000u, copy.arena.GetFirstBlock()->capacity) << kind;
        EXPECT_EQ(copy.arena.GetFirstBlock()->dataStart, reinterpret_cast<UInt8*>(copy.root)) << kind;

        // A second read keeps the root and makes new arrays.
        TestRoot* root = copy.root;
        // The root's address survives a second read but its array addresses do not, so element
        // pointers have to be fetched again after each read.
        float* values = copy.root->m_Values.Get();
        ASSERT_TRUE(Read(kind, tree, bytes, copy));
        EXPECT_EQ(root, copy.root);
        EXPECT_NE(values, copy.root->m_Values.Get());
        ExpectFilled(*copy.root);
    }
}

TEST(BlobTransfer, TypeTreeMatchesTheStoredForm)
{
    Owner<TestRoot> owner;
    TypeTree tree;
    GenerateTypeTree(owner, tree, 0);
    // Looks at direct children only and gives a null iterator when no name matches, which lets the
    // last check of this test ask for an absent node. The child lambda below treats that same
    // result as a failure.
    auto find = [](const TypeTreeIterator& node, const char* name)
    {
        for (TypeTreeIterator c = node.FirstChild(); !c.IsNull(); c = c.NextSibling())
            if (std::strcmp(c.Name(), name) == 0)
                return c;
        return TypeTreeIterator();
    };
    auto child = [&find](const TypeTreeIterator& node, const char* name)
    {
        const TypeTreeIterator found = find(node, name);
        EXPECT_FALSE(found.IsNull()) << name;
        return found;
    };
    EXPECT_EQ(nullptr, owner.root) << "building a tree allocates nothing";
    const TypeTreeIterator size = child(tree.Root(), "m_RootSize");
    EXPECT_STREQ("unsigned int", size.Type());
    EXPECT_EQ(4, size.Node().m_ByteSize);
    const TypeTreeIterator root = child(tree.Root(), "m_Root");
    EXPECT_STREQ("TestRoot", root.Type());
    // The size is -1 because the root contains counted arrays, whose stored length depends on the
    // data.
    EXPECT_EQ(-1, root.Node().m_ByteSize);
    EXPECT_EQ(1, child(root, "m_FlagB").Node().m_ByteSize);
    // The Align call after the flags leaves its mark on the last field before it, and SwapWalk
    // reads the padding from there.
    EXPECT_NE(0u, child(root, "m_FlagB").Node().m_MetaFlag & kAlignBytesFlag);
    for (const char* name : {"m_Position", "m_Rotation"})
    {
        const TypeTreeIterator vector = child(root, name);
        EXPECT_NE(0u, vector.Node().m_MetaFlag & 0x200000) << name;
        // The character after "m_" picks the size: 'P' for m_Position gives 3 * 4 = 12, otherwise
        // 4 * 4 = 16.
        EXPECT_EQ(name[2] == 'P' ? 12 : 16, vector.Node().m_ByteSize) << name;
    }
    EXPECT_STREQ("float3", child(root, "m_Position").Type());
    EXPECT_STREQ("float4", child(child(root, "m_X"), "q").Type());
    const TypeTreeIterator first = child(root, "m_First");
    // A pointer is a node with a single "data" child of the target's type, so the target is stored
    // in place, without a null marker.
    EXPECT_STREQ("OffsetPtr", first.Type());
    EXPECT_STREQ("TestTarget", child(first, "data").Type());
    const TypeTreeIterator pointers = child(root, "m_LeafPointers");
    EXPECT_STREQ("vector", pointers.Type());
    const TypeTreeIterator array = child(pointers, "Array");
    EXPECT_EQ(-1, array.Node().m_ByteSize);
    EXPECT_STREQ("int", child(array, "size").Type());
    EXPECT_STREQ("OffsetPtr", child(array, "data").Type());
    EXPECT_STREQ("TestLeaf", child(child(array, "data"), "data").Type());
    // A fixed array has its own type name but stores a count too, which is what lets the
    // capacities differ in the next test.
    EXPECT_STREQ("staticvector", child(root, "m_IndexArray").Type());
    EXPECT_TRUE(find(root, "m_ValueCount").IsNull()) << "the count has no node of its own";
}

TEST(BlobTransfer, FixedArrayStoredWithAnotherCount)
{
    // 200 stored values: 161 kept, the next field read from its own place;
    // 100 stored: the rest keeps its defaults.
    Owner<TestRootT<200>> longer;
    longer.root = ossira::BlobNew<TestRootT<200>>(longer.arena);
    // Values start at 1, so element 160 holds 161 and cannot be mistaken for its index or for a
    // default 0.
    for (int i = 0; i < 200; ++i)
        longer.root->m_IndexArray[i] = i + 1;
    longer.root->m_After = 0xBEEF;
    TypeTree longTree;
    const std::vector<UInt8> longBytes = Write(longer, &longTree);
    Owner<TestRootT<100>> shorter;
    shorter.root = ossira::BlobNew<TestRootT<100>>(shorter.arena);
    // Negative values tell stored elements from the zeros and the 555 that the target holds
    // already.
    for (int i = 0; i < 100; ++i)
        shorter.root->m_IndexArray[i] = -(i + 1);
    TypeTree shortTree;
    const std::vector<UInt8> shortBytes = Write(shorter, &shortTree);

    for (ReaderKind kind : kAllReaders)
    {
        Owner<TestRoot> fromLonger;
        // 39 surplus elements have to be consumed, not just dropped: Read also compares the end
        // position for the plain and swapped readers.
        ASSERT_TRUE(Read(kind, longTree, longBytes, fromLonger)) << kind;
        EXPECT_EQ(161, fromLonger.root->m_IndexArray[160]) << kind;
        EXPECT_EQ(0xBEEFu, fromLonger.root->m_After) << kind;
        EXPECT_EQ(0x5151u, fromLonger.m_Tail) << kind;

        Owner<TestRoot> fromShorter;
        // The root is made beforehand so that element 100, the first one past the stored 100, can
        // hold a value to preserve. The reader fills this root and does not replace it.
        fromShorter.root = ossira::BlobNew<TestRoot>(fromShorter.arena);
        fromShorter.root->m_IndexArray[100] = 555;
        ASSERT_TRUE(Read(kind, shortTree, shortBytes, fromShorter)) << kind;
        EXPECT_EQ(-100, fromShorter.root->m_IndexArray[99]) << kind;
        EXPECT_EQ(555, fromShorter.root->m_IndexArray[100]) << kind;
        EXPECT_EQ(0xABCDu, fromShorter.root->m_After) << kind;
    }
}

TEST(BlobTransfer, EmptyArraysMissingRootAndDamagedCounts)
{
    // A default root: empty arrays read back null with nothing allocated.
    Owner<TestRoot> empty;
    TypeTree tree;
    const std::vector<UInt8> bytes = Write(empty, &tree);
    // Owner starts with a null root, so the bytes describe a default root that the write itself
    // put into the arena.
    ASSERT_NE(nullptr, empty.root) << "the writer completes a missing root";
    for (ReaderKind kind : kAllReaders)
    {
        Owner<TestRoot> copy;
        ASSERT_TRUE(Read(kind, tree, bytes, copy));
        EXPECT_EQ(0u, copy.root->m_ValueCount);
        // A stored count of 0 gives a null pointer, so a reader of the blob has to go by the count
        // before it touches elements.
        EXPECT_TRUE(copy.root->m_Values.IsNull());
        EXPECT_TRUE(copy.root->m_LeafPointers.IsNull());
    }

    // Reference remapping visits no part of a blob: nothing is completed.
    Owner<TestRoot> untouched;
    // Unlike Write, this transfer leaves the null root alone, and the arena does not even get a
    // first block.
    PPtrRemapTransfer remap(0, true);
    remap.TransferRoot(untouched);
    EXPECT_EQ(nullptr, untouched.root);
    EXPECT_EQ(nullptr, untouched.arena.GetFirstBlock());

    // Stored data without the blob: the safe reader gives a default root and
    // keeps the size.
    OwnerWithoutBlob old;
    TypeTree oldTree;
    const std::vector<UInt8> oldBytes = Write(old, &oldTree);
    Owner<TestRoot> fromOld;
    // A value that is neither the default nor stored, to show that an absent field keeps what the
    // owner had.
    fromOld.rootSize = 33;
    // Only the type tree reader can do this, since it matches fields by the stored description.
    // The other two read by position and would take the old tail for the blob's size.
    ASSERT_TRUE(Read(kTypeTreeReader, oldTree, oldBytes, fromOld));
    ASSERT_NE(nullptr, fromOld.root);
    EXPECT_EQ(-3, fromOld.root->m_Int);
    EXPECT_TRUE(fromOld.root->m_First.IsNull()) << "absent pointer fields stay null";
    EXPECT_EQ(33u, fromOld.rootSize);
    EXPECT_EQ(0x6262u, fromOld.m_Tail);

    // A count far beyond the stream is refused before anything is allocated.
    Owner<TestRoot> filled;
    filled.root = MakeFilledRoot(filled.arena);
    std::vector<UInt8> damaged = Write(filled, &tree);
    // The float array's count follows the size, the owner field, the scalars,
    // flags, vectors and the two targets; find it by its value 3 followed by
    // the 0.5f element.
    const UInt8 pattern[8] = {3, 0, 0, 0, 0, 0, 0, 0x3F};
    auto at = std::search(damaged.begin(), damaged.end(), std::begin(pattern), std::end(pattern));
    ASSERT_NE(damaged.end(), at);
    // Times 4 bytes per float this is 0xFFFFFFFC, which still fits in 32 bits, so the refusal does
    // not hinge on an overflow.
    const UInt32 huge = 0x3FFFFFFF;
    std::memcpy(&*at, &huge, 4);
    // The swapped reader is left out because SwapWalk would follow the huge count past the end of
    // the bytes while preparing its input.
    for (ReaderKind kind : {kPlain, kTypeTreeReader})
    {
        LogCapture log;
        Owner<TestRoot> copy;
        EXPECT_FALSE(Read(kind, tree, damaged, copy)) << kind;
        // The root exists even after the failed read, and the refused count was not left in it, so
        // count and null pointer still agree.
        EXPECT_EQ(0u, copy.root->m_ValueCount) << kind;
    }
}

TEST(BlobCopy, LaysOutOneRelocatableBlock)
{
    ossira::memory::ChainedAllocator arena(4096, kMemAnimation);
    // Only null pointers: exactly the record's own size.
    TestTarget lone;
    UInt32 size = 0;
    TestTarget* copy = ossira::CopyBlob(lone, arena, size);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(sizeof(TestTarget), size);
    EXPECT_TRUE(copy->m_Leaf.IsNull());

    Owner<TestRoot> owner;
    owner.root = MakeFilledRoot(owner.arena);
    // Counts the record alone: the filled root has targets and arrays, yet the result is just
    // sizeof(TestRoot).
    EXPECT_EQ(sizeof(TestRoot), ossira::BlobSizeCounter::Count(*owner.root));
    EXPECT_EQ(sizeof(TestTarget), ossira::BlobSizeCounter::Count(lone));
    dynamic_array<UInt8> buffer(kMemTempAlloc);
    ossira::BlobCopyTransfer transfer(buffer);
    transfer.TransferRoot(*owner.root);
    // The image starts with the root record itself, so the buffer can be viewed as a TestRoot and
    // its pointers followed inside it.
    const TestRoot* image = reinterpret_cast<const TestRoot*>(buffer.data());
    const UInt8* base = buffer.data();
    const UInt8* first = reinterpret_cast<const UInt8*>(image->m_First.Get());
    const UInt8* firstLeaf = reinterpret_cast<const UInt8*>(image->m_First->m_Leaf.Get());
    const UInt8* second = reinterpret_cast<const UInt8*>(image->m_Second.Get());
    // Both 16-aligned targets at multiples of 16, in field order, the first
    // target's own target between them.
    EXPECT_EQ(0u, (first - base) % 16);
    EXPECT_EQ(0u, (second - base) % 16);
    EXPECT_LT(first, firstLeaf);
    EXPECT_LT(firstLeaf, second);
    EXPECT_TRUE(image->m_Second->m_Leaf.IsNull()) << "the copy completes nothing";

    // A byte copy at another address resolves every pointer.
    ossira::memory::OssiraAllocator heap(kMemAnimation);
    // The root and everything it points to come back as one allocation, which is why the single
    // Deallocate below releases all of it.
    TestRoot* moved = ossira::CopyBlob(*owner.root, heap, size);
    ASSERT_NE(nullptr, moved);
    EXPECT_EQ(buffer.size(), size);
    // Equal bytes at two addresses mean that the pointers hold no absolute address.
    EXPECT_EQ(0, std::memcmp(moved, buffer.data(), size));
    EXPECT_EQ(1234u, moved->m_First->m_Leaf->m_Id);
    EXPECT_EQ(-2.0f, moved->m_Values[2]);
    EXPECT_EQ(42.0f, moved->m_Leaves[1].m_Value);
    EXPECT_EQ(102u, moved->m_LeafPointers[2]->m_Id);
    EXPECT_EQ(480, moved->m_IndexArray[160]);
    const UInt8* movedBase = reinterpret_cast<const UInt8*>(moved);
    // The target of the last inner pointer must lie within [movedBase, movedBase + size); outside
    // it the copy would still lean on the source arena.
    EXPECT_GE(reinterpret_cast<const UInt8*>(moved->m_LeafPointers[2].Get()), movedBase);
    EXPECT_LT(reinterpret_cast<const UInt8*>(moved->m_LeafPointers[2].Get()), movedBase + size);
    heap.Deallocate(moved);

    // A destination that cannot hold the block refuses the copy.
    alignas(16) UInt8 small[32];
    ossira::memory::InPlaceAllocator tooSmall(small, sizeof(small));
    EXPECT_EQ(nullptr, ossira::CopyBlob(*owner.root, tooSmall, size));
}

// Counted arrays of wide elements, for counts checked against the stream.
struct WideArrays
{
    OSSIRA_BLOB_RECORD("WideArrays")
    UInt32 m_PointCount = 0;
    OffsetPtr<float3> m_Points;
    UInt32 m_LeafCount = 0;
    OffsetPtr<OffsetPtr<TestLeaf>> m_Leaves;
    UInt32 m_TargetCount = 0;
    OffsetPtr<TestTarget> m_Targets;
};
template <class TransferFunction> void WideArrays::Transfer(TransferFunction& transfer)
{
    // With all three arrays empty only three counts are stored, 12 bytes; the minimum size test
    // expects exactly that.
    ossira::TransferBlobArray(transfer, m_Points, m_PointCount, "m_Points");
    ossira::TransferBlobArray(transfer, m_Leaves, m_LeafCount, "m_Leaves");
    ossira::TransferBlobArray(transfer, m_Targets, m_TargetCount, "m_Targets");
}

// The minimum is what an element takes in the stream at the least, and a reader can divide the
// remaining bytes by it to bound a count. A pointer counts as its whole target, so TestTarget
// needs 16 + 8 = 24, while a counted array adds just its 4-byte count. The root's sum is 150 and
// leaves out the padding after the flags.
TEST(BlobTransfer, MinimumStoredSizeFollowsTheTransfer)
{
    struct Case
    {
        const char* name;
        UInt64 expected;
        UInt64 derived;
    };
    const Case cases[] = {
        {"leaf: float and uint", 8, ossira::BlobMinimumStoredBytes<TestLeaf>()},
        {"target: float4 and its leaf", 24, ossira::BlobMinimumStoredBytes<TestTarget>()},
        {"pointer: its target", 24, ossira::BlobMinimumStoredBytes<OffsetPtr<TestTarget>>()},
        {"arrays: their counts", 12, ossira::BlobMinimumStoredBytes<WideArrays>()},
        {"value constant", 12, ossira::BlobMinimumStoredBytes<ossira::ValueConstant>()},
        {"value set: six counts", 24, ossira::BlobMinimumStoredBytes<ossira::ValueArray>()},
        {"mask element", 8, ossira::BlobMinimumStoredBytes<ossira::skeleton::SkeletonMaskElement>()},
        // Scalars, flags, float3, float4, xform, two targets, three counts,
        // the fixed array's count and the field after it.
        {"root", 4 + 4 + 4 + 1 + 1 + 12 + 16 + 40 + 2 * 24 + 3 * 4 + 4 + 4, ossira::BlobMinimumStoredBytes<TestRoot>()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.derived) << c.name;
}

TEST(BlobTransfer, WideElementCountsAreCheckedByTheirStoredSize)
{
    // The stream is 112 bytes: owner field at 0, size at 4, point count at 8, leaf count at 36,
    // target count at 56, tail at 108. The damaged cases below are built on these offsets, so a
    // new field or another element count moves them.
    Owner<WideArrays> owner;
    owner.root = ossira::BlobNew<WideArrays>(owner.arena);
    ossira::BlobArrayView<float3> points(owner.root->m_Points, owner.root->m_PointCount, &owner.arena);
    points.resize(2);
    points.data()[1] = float3(1, 2, 3);
    ossira::BlobArrayView<OffsetPtr<TestLeaf>> leaves(owner.root->m_Leaves, owner.root->m_LeafCount, &owner.arena);
    leaves.resize(2);
    for (OffsetPtr<TestLeaf>& leaf : leaves)
        leaf = ossira::BlobNew<TestLeaf>(owner.arena);
    ossira::BlobArrayView<TestTarget> targets(owner.root->m_Targets, owner.root->m_TargetCount, &owner.arena);
    targets.resize(2);
    targets.data()[1].m_Vector = float4(5, 6, 7, 8);
    const std::vector<UInt8> bytes = Write(owner);

    Owner<WideArrays> intact;
    // Proves that the undamaged bytes load, so that the failures further down come from the
    // changed count alone.
    ASSERT_TRUE(Read(kPlain, TypeTree(), bytes, intact));
    ASSERT_EQ(2u, intact.root->m_PointCount);
    EXPECT_EQ(float4(1, 2, 3, 0), intact.root->m_Points[1]);
    ASSERT_EQ(2u, intact.root->m_LeafCount);
    EXPECT_EQ(7u, intact.root->m_Leaves[1]->m_Id);
    ASSERT_EQ(2u, intact.root->m_TargetCount);
    EXPECT_EQ(float4(5, 6, 7, 8), intact.root->m_Targets[1].m_Vector);

    // Each count is small enough for one byte per element to fit in what
    // follows it, but not the elements' real stored size.
    struct Case
    {
        size_t position;
        UInt32 count;
    };
    // Before, size, then the point count; the leaf count after two points;
    // the record count after two leaves (each record a float4 and a leaf).
    const Case cases[] = {{8, 20}, {8 + 4 + 2 * 12, 12}, {8 + 4 + 2 * 12 + 4 + 2 * 8, 5}};
    for (const Case& c : cases)
    {
        std::vector<UInt8> damaged = bytes;
        UInt32 stored = 0;
        std::memcpy(&stored, damaged.data() + c.position, 4);
        // Confirms that the offset really hits a count, since each array was written with two
        // elements.
        ASSERT_EQ(2u, stored) << c.position;
        ASSERT_LE(c.count, damaged.size() - c.position - 4) << c.position;
        std::memcpy(damaged.data() + c.position, &c.count, 4);
        LogCapture log;
        Owner<WideArrays> copy;
        EXPECT_FALSE(Read(kPlain, TypeTree(), damaged, copy)) << c.position;
        ASSERT_NE(nullptr, copy.root);
        // The damaged number may not appear in any of the three counts, whichever array was hit;
        // arrays ahead of it may have been read normally with their 2 elements.
        EXPECT_NE(c.count, copy.root->m_PointCount) << c.position;
        EXPECT_NE(c.count, copy.root->m_LeafCount) << c.position;
        EXPECT_NE(c.count, copy.root->m_TargetCount) << c.position;
    }
}

TEST(BlobCopy, ReportsTheSizeAlsoWhenTheDestinationRefuses)
{
    ossira::memory::ChainedAllocator arena(4096, kMemAnimation);
    TestRoot* root = MakeFilledRoot(arena);
    ossira::memory::OssiraAllocator heap(kMemAnimation);
    // The successful copy gives the reference size for the refused one.
    UInt32 needed = 0;
    TestRoot* fitted = ossira::CopyBlob(*root, heap, needed);
    ASSERT_NE(nullptr, fitted);
    heap.Deallocate(fitted);

    alignas(16) UInt8 small[32];
    ossira::memory::InPlaceAllocator tooSmall(small, sizeof(small));
    UInt32 size = 0;
    EXPECT_EQ(nullptr, ossira::CopyBlob(*root, tooSmall, size));
    // The size is reported although the result is null, so a caller can learn from a refused copy
    // how much room is needed.
    EXPECT_EQ(needed, size);
}

// A record with members its Transfer leaves out, ahead of one it writes.
struct PartlyTransferred
{
    // m_Value lies behind 24 bytes that Transfer never mentions. A block sized by the transferred
    // fields would be 4 bytes long and end before it.
    OSSIRA_BLOB_RECORD("PartlyTransferred")
    UInt32 m_Cache[6] = {};
    float m_Value = 2.5f;
};
template <class TransferFunction> void PartlyTransferred::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Value);
}

TEST(BlobCopy, BlocksHoldTheWholeRecord)
{
    PartlyTransferred record;
    record.m_Value = -6.0f;
    ossira::memory::OssiraAllocator heap(kMemAnimation);
    UInt32 size = 0;
    PartlyTransferred* copy = ossira::CopyBlob(record, heap, size);
    ASSERT_NE(nullptr, copy);
    // The size comes from the record type, not from the sum of the transferred fields.
    EXPECT_EQ(sizeof(PartlyTransferred), size);
    EXPECT_EQ(-6.0f, copy->m_Value);
    heap.Deallocate(copy);
}

TEST(BlobCopy, CountWithoutElementsIsStoredEmpty)
{
    TestRoot root;
    // Counts without elements: the pointers stay null. The image has to store 0, or code looping
    // over the count would dereference a null pointer.
    root.m_ValueCount = 5;
    root.m_LeafCount = 2;
    dynamic_array<UInt8> buffer(kMemTempAlloc);
    ossira::BlobImageWriter writer(buffer);
    writer.TransferRoot(root);
    const TestRoot* image = reinterpret_cast<const TestRoot*>(buffer.data());
    EXPECT_EQ(0u, image->m_ValueCount);
    EXPECT_TRUE(image->m_Values.IsNull());
    EXPECT_EQ(0u, image->m_LeafCount);
    EXPECT_TRUE(image->m_Leaves.IsNull());
}

TEST(ValueArrayRecords, RoundTripAndStoredForm)
{
    ossira::memory::ChainedAllocator arena(4096, kMemAnimation);
    // Each entry is an id, a type and an index among the values of its kind. The trigger has index
    // 1 between the two bools, so it shares their array, which is why three bools are expected
    // below.
    std::vector<ossira::ValueConstant> entries = {{1, ossira::kPositionType, 0}, {2, ossira::kQuaternionType, 0},
                                                  {3, ossira::kBoolType, 0},     {4, ossira::kTriggerType, 1},
                                                  {5, ossira::kBoolType, 2},     {6, 2, 0}};
    ossira::ValueArrayConstant constant;
    constant.m_Count = static_cast<UInt32>(entries.size());
    // The constant only points into the vector, so entries must stay alive and must not grow while
    // constant is in use.
    constant.m_ValueArray = entries.data();
    ossira::ValueArray* values = ossira::ValueArrayCreate(&constant, arena);
    values->m_PositionValues[0] = float3(1, 2, 3);
    // Index 1 is the slot of the trigger entry, id 4.
    values->m_BoolValues[1] = true;

    Owner<ossira::ValueArray> owner;
    owner.root = values;
    TypeTree tree;
    const std::vector<UInt8> bytes = Write(owner, &tree);
    // before, size, 5 counts, 3 + 4 floats, 3 bool bytes + 1 padding, tail.
    EXPECT_EQ(4u + 4 + 6 * 4 + 7 * 4 + 4 + 4, bytes.size());
    for (ReaderKind kind : kAllReaders)
    {
        Owner<ossira::ValueArray> copy;
        ASSERT_TRUE(Read(kind, tree, bytes, copy)) << kind;
        EXPECT_EQ(float4(1, 2, 3, 0), copy.root->m_PositionValues[0]);
        // Never assigned in this test, so the identity rotation was put there when the value array
        // was created.
        EXPECT_EQ(float4(0, 0, 0, 1), copy.root->m_QuaternionValues[0]);
        ASSERT_EQ(3u, copy.root->m_BoolCount);
        EXPECT_TRUE(copy.root->m_BoolValues[1]);
        EXPECT_FALSE(copy.root->m_BoolValues[2]);
        EXPECT_EQ(0x5151u, copy.m_Tail);
    }

    Owner<ossira::ValueArrayConstant> table;
    // Here the root is lent from the stack and does not live in the owner's arena; the pointer is
    // dropped again once the bytes exist.
    table.root = &constant;
    TypeTree tableTree;
    const std::vector<UInt8> tableBytes = Write(table, &tableTree);
    table.root = nullptr;
    for (ReaderKind kind : kAllReaders)
    {
        Owner<ossira::ValueArrayConstant> copy;
        ASSERT_TRUE(Read(kind, tableTree, tableBytes, copy)) << kind;
        ASSERT_EQ(6u, copy.root->m_Count);
        EXPECT_EQ(ossira::kTriggerType, copy.root->m_ValueArray[3].m_Type);
        EXPECT_EQ(1u, copy.root->m_ValueArray[3].m_Index);
        // The search goes by id and returns the position in the table: id 5 is the fifth entry, so
        // 4.
        EXPECT_EQ(4, ossira::ValueConstantFind(copy.root, 5));
    }
    EXPECT_EQ(10u, ossira::ValueConstant().m_Type);

    // The bits run on through the three words: 32 + 32 + 6 from the value 63 makes 70, so bit 69
    // is the last one set and bit 70 is clear.
    ossira::human::HumanPoseMask full{0xFFFFFFFF, 0xFFFFFFFF, 63};
    EXPECT_TRUE(full.Test(69));
    EXPECT_FALSE(full.Test(70));
    // Bit 0 is the lowest bit of the first word.
    ossira::human::HumanPoseMask rootOnly{1, 0, 0};
    EXPECT_TRUE(rootOnly.Test(0));
    EXPECT_FALSE(rootOnly.Test(1));
}
} // namespace BlobTransferTests
