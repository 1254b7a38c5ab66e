/*
 * Builds one blob record tree with known values, stores it through an owner and reads it back for
 * comparison. MakeFilledRoot fills a root in an arena, Write turns its owner into bytes and, on
 * request, a matching type tree, Read loads those bytes with a chosen reader, and ExpectFilled
 * checks the result. The tree given to Read has to describe the same bytes, because both the byte
 * swapping and the type tree reader walk the data by it. Writing also changes its source: null
 * blob pointers get default targets, and the expected values here count on that.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Animation/ossira/ValueArrayTransfer.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"

// A blob root with every building block, shared by the blob tests.
namespace BlobTestRecords
{
using ossira::OffsetPtr;
using ossira::math::float3;
using ossira::math::float4;
using ossira::math::xform;

struct TestLeaf
{
    // The defaults 1.5f and 7 also serve as the mark of a leaf that nobody filled in: ExpectFilled
    // looks for id 7 where a null pointer was completed.
    OSSIRA_BLOB_RECORD("TestLeaf")
    float m_Value = 1.5f;
    UInt32 m_Id = 7;
};
template <class TransferFunction> void TestLeaf::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Value);
    TRANSFER(m_Id);
}

struct TestTarget
{
    OSSIRA_BLOB_RECORD("TestTarget")
    float4 m_Vector = float4(1, 2, 3, 4);
    OffsetPtr<TestLeaf> m_Leaf;
};
template <class TransferFunction> void TestTarget::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Vector);
    TRANSFER(m_Leaf);
}

// Every building block; N is the capacity of "m_IndexArray" so that data
// stored with another capacity can be made by the same code.
template <int N> struct TestRootT
{
    // The type name is the same for each N, so data written from TestRootT<200> describes itself
    // as the same type as data from TestRoot.
    OSSIRA_BLOB_RECORD("TestRoot")
    SInt32 m_Int = -3;
    UInt32 m_UInt = 9;
    float m_Float = 0.25f;
    bool m_FlagA = false;
    bool m_FlagB = true;
    float3 m_Position = float3(0, 0, 0);
    float4 m_Rotation = float4(0, 0, 0, 1);
    xform m_X;
    OffsetPtr<TestTarget> m_First;
    OffsetPtr<TestTarget> m_Second;
    // This count and the two below each belong to the pointer that follows them. TransferBlobArray
    // and BlobArrayView take such a pair together, so code that changes one half by hand has to
    // change the other.
    UInt32 m_ValueCount = 0;
    OffsetPtr<float> m_Values;
    UInt32 m_LeafCount = 0;
    OffsetPtr<TestLeaf> m_Leaves;
    UInt32 m_LeafPointerCount = 0;
    OffsetPtr<OffsetPtr<TestLeaf>> m_LeafPointers;
    SInt32 m_IndexArray[N] = {};
    // Stands directly behind the fixed array, so a reader that consumes too few or too many
    // elements shows up as a wrong value here.
    UInt32 m_After = 0xABCD;
};
template <int N> template <class TransferFunction> void TestRootT<N>::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored order, and the size sums and the byte pattern search
    // in the tests depend on it.
    TRANSFER(m_Int);
    TRANSFER(m_UInt);
    TRANSFER(m_Float);
    TRANSFER(m_FlagA);
    TRANSFER(m_FlagB);
    // Pads the two one-byte flags to a multiple of 4. In an Owner the flags end at byte 22 (8 for
    // the owner's fields, 12 for three scalars, 2 flags), so m_Position starts at 24.
    transfer.Align();
    TRANSFER(m_Position);
    TRANSFER(m_Rotation);
    TRANSFER(m_X);
    TRANSFER(m_First);
    TRANSFER(m_Second);
    // The count is stored as part of the array, which is why the count fields have no TRANSFER
    // line of their own.
    ossira::TransferBlobArray(transfer, m_Values, m_ValueCount, "m_Values");
    ossira::TransferBlobArray(transfer, m_Leaves, m_LeafCount, "m_Leaves");
    ossira::TransferBlobArray(transfer, m_LeafPointers, m_LeafPointerCount, "m_LeafPointers");
    ossira::TransferFixedArray(transfer, m_IndexArray, "m_IndexArray");
    TRANSFER(m_After);
}
// The loop in MakeFilledRoot and the checks of element 160 repeat this capacity as plain numbers
// and have to change with it.
typedef TestRootT<161> TestRoot;

// A root with every kind of content, built in arena. m_Second's own target
// is left null.
inline TestRoot* MakeFilledRoot(ossira::memory::Allocator& arena)
{
    TestRoot* root = ossira::BlobNew<TestRoot>(arena);
    root->m_Int = -77;
    root->m_FlagA = true;
    root->m_Position = float3(1, 2, 3);
    root->m_X.t = float3(4, 5, 6);
    root->m_X.q = float4(0, 0.6f, 0, 0.8f);
    root->m_First = ossira::BlobNew<TestTarget>(arena);
    root->m_First->m_Vector = float4(9, 8, 7, 6);
    root->m_First->m_Leaf = ossira::BlobNew<TestLeaf>(arena);
    root->m_First->m_Leaf->m_Id = 1234;
    root->m_Second = ossira::BlobNew<TestTarget>(arena);
    // The view works on the root's own pointer and count, so resize sets both. Element 1 is not
    // assigned, and ExpectFilled wants it to be 0.
    ossira::BlobArrayView<float> values(root->m_Values, root->m_ValueCount, &arena);
    values.resize(3);
    values.data()[0] = 0.5f;
    values.data()[2] = -2.0f;
    ossira::BlobArrayView<TestLeaf> leaves(root->m_Leaves, root->m_LeafCount, &arena);
    leaves.resize(2);
    leaves.data()[1].m_Value = 42.0f;
    ossira::BlobArrayView<OffsetPtr<TestLeaf>> pointers(root->m_LeafPointers, root->m_LeafPointerCount, &arena);
    pointers.resize(3);
    for (UInt32 i = 0; i < 3; ++i)
    {
        pointers.data()[i] = ossira::BlobNew<TestLeaf>(arena);
        pointers.data()[i]->m_Id = 100 + i;
    }
    for (int i = 0; i < 161; ++i)
        root->m_IndexArray[i] = i * 3;
    root->m_After = 0xFEED;
    return root;
}

// What a reader gives back for MakeFilledRoot after a write.
inline void ExpectFilled(const TestRoot& root)
{
    // The ASSERT lines guard the dereferences after them, but a failing one leaves only this
    // helper; the calling test carries on.
    EXPECT_EQ(-77, root.m_Int);
    EXPECT_TRUE(root.m_FlagA);
    EXPECT_TRUE(root.m_FlagB);
    // A float3 is stored as 12 bytes and compared here as four floats, so the fourth must come
    // back as 0.
    EXPECT_EQ(float4(1, 2, 3, 0), root.m_Position);
    EXPECT_EQ(float4(4, 5, 6, 0), root.m_X.t);
    EXPECT_EQ(float4(0, 0.6f, 0, 0.8f), root.m_X.q);
    EXPECT_EQ(float4(1, 1, 1, 0), root.m_X.s);
    ASSERT_FALSE(root.m_First.IsNull());
    EXPECT_EQ(float4(9, 8, 7, 6), root.m_First->m_Vector);
    ASSERT_FALSE(root.m_First->m_Leaf.IsNull());
    EXPECT_EQ(1234u, root.m_First->m_Leaf->m_Id);
    ASSERT_FALSE(root.m_Second.IsNull());
    // A null pointer in the source was written as a default target.
    ASSERT_FALSE(root.m_Second->m_Leaf.IsNull());
    EXPECT_EQ(7u, root.m_Second->m_Leaf->m_Id);
    ASSERT_EQ(3u, root.m_ValueCount);
    EXPECT_EQ(0.5f, root.m_Values[0]);
    EXPECT_EQ(0.0f, root.m_Values[1]);
    EXPECT_EQ(-2.0f, root.m_Values[2]);
    ASSERT_EQ(2u, root.m_LeafCount);
    EXPECT_EQ(42.0f, root.m_Leaves[1].m_Value);
    ASSERT_EQ(3u, root.m_LeafPointerCount);
    for (UInt32 i = 0; i < 3; ++i)
        EXPECT_EQ(100 + i, root.m_LeafPointers[i]->m_Id);
    // The last element: 160 * 3 = 480.
    EXPECT_EQ(480, root.m_IndexArray[160]);
    EXPECT_EQ(0xFEEDu, root.m_After);
}

// Writing and reading a blob owner through every backend.
// An asset-like owner: fields around a blob kept in its own arena.
template <class Root> struct Owner
{
    static const char* GetTypeString() { return "TestBlobOwner"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Before);
        // The size goes into the stream ahead of the root although it is passed after it. That
        // lets a reader reserve the memory before it makes the root.
        ossira::TransferBlobRoot(transfer, arena, root, "m_Root", rootSize, "m_RootSize");
        TRANSFER(m_Tail);
    }
    // Holds the root and everything reached from it that a reader or the completing writer
    // creates, so copies of those pointers must not outlive the owner.
    ossira::memory::ChainedAllocator arena{4096, kMemAnimation};
    // Not deleted by the owner. It may be null before a write or a read, and both then create a
    // root in the arena.
    Root* root = nullptr;
    UInt32 rootSize = 0;
    UInt32 m_Before = 0x11;
    UInt32 m_Tail = 0x5151;
};

// An owner whose stored data has no blob at all.
struct OwnerWithoutBlob
{
    // The same type name as Owner, so that stored data of this type stands for an Owner that had
    // no blob fields.
    static const char* GetTypeString() { return "TestBlobOwner"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Before);
        TRANSFER(m_Tail);
    }
    UInt32 m_Before = 0x22;
    UInt32 m_Tail = 0x6262;
};

// Takes data by non-const reference because the transfer may complete null pointers in it. The
// tree is generated from the same object after the write; without a tree argument only the bytes
// are made.
template <class T> std::vector<UInt8> Write(T& data, TypeTree* tree = nullptr)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetWriter().Init(cache);
    transfer.TransferRoot(data);
    EXPECT_TRUE(transfer.GetWriter().CompleteWriting());
    if (tree != nullptr)
        GenerateTypeTree(data, *tree, 0);
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// Reverses every 4-byte value of data laid out as tree says.
inline void SwapWalk(const TypeTreeIterator& node, std::vector<UInt8>& bytes, size_t& position)
{
    const TypeTreeEntry& entry = node.Node();
    if (entry.m_IsArray)
    {
        // The count is read before its bytes are reversed, since the loop below needs it in native
        // order. The walk relies on the counts in the data, so the bytes have to be intact.
        UInt32 count;
        std::memcpy(&count, &bytes[position], 4);
        std::reverse(bytes.begin() + position, bytes.begin() + position + 4);
        position += 4;
        // An array node has two children, the size and one element description; the latter is
        // walked once per stored element.
        const TypeTreeIterator element = node.FirstChild().NextSibling();
        for (UInt32 i = 0; i < count; ++i)
            SwapWalk(element, bytes, position);
    }
    else if (node.FirstChild().IsNull())
    {
        // Only 4-byte leaves are reversed. One-byte values such as flags have no byte order and
        // are just stepped over.
        if (entry.m_ByteSize == 4)
            std::reverse(bytes.begin() + position, bytes.begin() + position + 4);
        position += static_cast<size_t>(entry.m_ByteSize);
    }
    else
    {
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
            SwapWalk(child, bytes, position);
    }
    // Padding comes after the whole node, children included: position 22 moves to 24, and 24
    // stays.
    if (entry.m_MetaFlag & kAlignBytesFlag)
        position = (position + 3) & ~size_t(3);
}

inline std::vector<UInt8> Swapped(const TypeTree& tree, std::vector<UInt8> bytes)
{
    // Ending exactly at the last byte shows that tree and data agree; a wrong tree would have
    // reversed the wrong bytes. The vector is a copy, so the caller's data keeps its order.
    size_t position = 0;
    SwapWalk(tree.Root(), bytes, position);
    EXPECT_EQ(bytes.size(), position);
    return bytes;
}

enum ReaderKind
{
    kPlain,
    kSwappedReader,
    kTypeTreeReader
};
inline const ReaderKind kAllReaders[] = {kPlain, kSwappedReader, kTypeTreeReader};

// Reads bytes stored by a writer of the given tree with one of the three
// readers (the swapped reader gets the data in the other byte order); true
// when the reader raised no error.
template <class T> bool Read(ReaderKind kind, const TypeTree& tree, const std::vector<UInt8>& stored, T& data)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    // The plain reader makes no use of the tree, so its callers may pass an empty one.
    const std::vector<UInt8> source = kind == kSwappedReader ? Swapped(tree, stored) : stored;
    bytes.assign(source.begin(), source.end());
    MemoryCacheReader cache(bytes);
    if (kind == kTypeTreeReader)
    {
        TypeTreeReadTransfer transfer;
        transfer.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
        transfer.GetReader().Init(cache, 0, bytes.size());
        transfer.TransferRoot(data);
        transfer.GetReader().End();
        // The end position is not compared here, unlike for the other two readers, which have to
        // consume the data to its last byte.
        return !transfer.GetReader().HasError();
    }
    if (kind == kSwappedReader)
    {
        SwappedBinaryReadTransfer transfer;
        transfer.GetReader().Init(cache, 0, bytes.size());
        transfer.TransferRoot(data);
        const UInt64 end = transfer.GetReader().End();
        if (transfer.GetReader().HasError())
            return false;
        EXPECT_EQ(bytes.size(), end);
        return true;
    }
    BinaryReadTransfer transfer;
    transfer.GetReader().Init(cache, 0, bytes.size());
    transfer.TransferRoot(data);
    const UInt64 end = transfer.GetReader().End();
    if (transfer.GetReader().HasError())
        return false;
    EXPECT_EQ(bytes.size(), end);
    return true;
}
} // namespace BlobTestRecords
