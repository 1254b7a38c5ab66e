/*
 * Checks how a StreamedResource is serialized, compared, described by a type tree and turned into
 * a read command. The helpers supply a sample value, its bytes built by hand, and a round trip
 * through the real writer and readers. Because the expected bytes come from Encode and not from
 * the writer, a mistake shared by writer and reader would still show. The tree-driven test instead
 * reads back the writer's own output, guided by a tree generated from the same type.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/core/files/AsyncReadManager.h"
#include "Runtime/files/StreamedResource.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "tests/support/LogCapture.h"

namespace
{
StreamedResource Sample()
{
    StreamedResource resource;
    resource.m_Source = "a.res";
    // Eight different bytes, so a swapped or misplaced byte changes the value.
    resource.m_Offset = 0x0102030405060708ull;
    // Larger than 32 bits can hold: cut to 32 bits it would come back as 705032704.
    resource.m_Size = 5000000000ull;
    return resource;
}

// The expected plain form, encoded by hand in the given byte order.
std::vector<UInt8> Encode(const std::string& source, UInt64 offset, UInt64 size, bool bigEndian)
{
    std::vector<UInt8> out;
    // Appends the lowest bytes of value in the chosen order. The number 5 in four bytes gives 05
    // 00 00 00 in little-endian, and with shifts 24, 16, 8, 0 it gives 00 00 00 05 in big-endian.
    auto put = [&](UInt64 value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
        {
            const int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
            out.push_back(static_cast<UInt8>(value >> shift));
        }
    };
    put(source.size(), 4);
    out.insert(out.end(), source.begin(), source.end());
    // Pads to a multiple of four, counted from the start of the output. For "a.res" the length and
    // characters take 4 + 5 = 9 bytes, so three zeros follow, and the two numbers bring the total
    // to 28.
    while (out.size() % 4 != 0)
        out.push_back(0);
    put(offset, 8);
    put(size, 8);
    return out;
}

dynamic_array<UInt8> Write(StreamedResource& resource)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetWriter().Init(cache);
    transfer.TransferRoot(resource);
    // Has to come before the bytes are used, as it ends the writing and reports whether it
    // succeeded.
    EXPECT_TRUE(transfer.GetWriter().CompleteWriting());
    return bytes;
}

// TReader decides the byte order in which data is interpreted, so the caller must pass bytes
// encoded to match.
template <class TReader> StreamedResource Read(const std::vector<UInt8>& data)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(data.begin(), data.end());
    MemoryCacheReader cache(bytes);
    TReader transfer(0);
    transfer.GetReader().Init(cache, 0, bytes.size());
    StreamedResource resource;
    transfer.TransferRoot(resource);
    // The reader must stop exactly at the end of the data; leftover bytes would mean that a field
    // or the padding was skipped.
    EXPECT_EQ(bytes.size(), transfer.GetReader().End());
    return resource;
}
} // namespace

TEST(StreamedResource, PlainFormIsLengthCharactersPaddingAndTwo64BitNumbers)
{
    StreamedResource resource = Sample();
    dynamic_array<UInt8> bytes = Write(resource);
    const std::vector<UInt8> expected = Encode("a.res", resource.m_Offset, resource.m_Size, false);
    ASSERT_EQ(28u, expected.size());
    EXPECT_EQ(expected, std::vector<UInt8>(bytes.begin(), bytes.end()));

    EXPECT_EQ(resource, Read<BinaryReadTransfer>(expected));
    const StreamedResource swapped =
        Read<SwappedBinaryReadTransfer>(Encode("a.res", resource.m_Offset, resource.m_Size, true));
    EXPECT_EQ(resource, swapped);
}

TEST(StreamedResource, EqualityNeedsAllThreeFields)
{
    const StreamedResource a = Sample();
    StreamedResource b = Sample();
    EXPECT_EQ(a, b);
    b.m_Size += 1;
    EXPECT_NE(a, b);
    // Starting again from the sample keeps each case to one differing field, so no comparison can
    // pass because of an earlier change.
    b = Sample();
    b.m_Offset = 0;
    EXPECT_NE(a, b);
    b = Sample();
    b.m_Source = "b.res";
    EXPECT_NE(a, b);
}

TEST(StreamedResource, TypeTreeNamesTheThreeFields)
{
    StreamedResource resource;
    TypeTree tree;
    GenerateTypeTree(resource, tree, 0);
    TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("StreamedResource", root.Type());
    struct Expected
    {
        const char* type;
        const char* name;
        SInt32 byteSize;
    };
    // In declaration order, which the loop relies on as it steps through the siblings. The string
    // has no fixed length, hence -1, while each number takes eight bytes.
    const Expected fields[] = {{"string", "m_Source", -1}, {"UInt64", "m_Offset", 8}, {"UInt64", "m_Size", 8}};
    TypeTreeIterator field = root.FirstChild();
    for (const Expected& expected : fields)
    {
        // Stops the test here if a field is missing, before the iterator is dereferenced.
        ASSERT_FALSE(field.IsNull());
        EXPECT_STREQ(expected.type, field.Type());
        EXPECT_STREQ(expected.name, field.Name());
        EXPECT_EQ(expected.byteSize, field.Node().m_ByteSize);
        EXPECT_NE(0u, field.Node().m_MetaFlag & kHideInEditorMask) << expected.name;
        field = field.NextSibling();
    }
    // No sibling may remain, so a fourth serialized field would fail here.
    EXPECT_TRUE(field.IsNull());
    // The string is an array of one-byte chars, aligned after it.
    TypeTreeIterator array = root.FirstChild().FirstChild();
    EXPECT_STREQ("Array", array.Type());
    EXPECT_NE(0u, array.Node().m_MetaFlag & kAlignBytesFlag);
    EXPECT_NE(0u, array.Node().m_MetaFlag & kHideInEditorMask);
    // The array's first child is stepped over; the element description is the second.
    TypeTreeIterator data = array.FirstChild().NextSibling();
    EXPECT_STREQ("char", data.Type());
    EXPECT_STREQ("data", data.Name());
    EXPECT_EQ(1, data.Node().m_ByteSize);
}

TEST(StreamedResource, TypeTreeCheckedReadFollowsTheStoredLayout)
{
    StreamedResource stored = Sample();
    TypeTree tree;
    GenerateTypeTree(stored, tree, 0);
    dynamic_array<UInt8> bytes = Write(stored);
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer transfer;
    // The transfer gets the tree's root before the root object is read, so the fields are located
    // through the stored description.
    transfer.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    transfer.GetReader().Init(cache, 0, bytes.size());
    StreamedResource read;
    transfer.TransferRoot(read);
    transfer.GetReader().End();
    EXPECT_EQ(stored, read);
}

TEST(StreamedResource, ReadCommandsAreOnlyMadeForRangesThatFitIn64Bits)
{
    const StreamedResource resource = Sample();
    // One byte is enough although the size is 5000000000: the command only has to carry the
    // address, and no read is started here.
    char buffer[1];
    AsyncReadCommand command;
    ASSERT_TRUE(resource.PrepareRead(command, buffer));
    EXPECT_STREQ("a.res", command.path.c_str());
    EXPECT_EQ(resource.m_Offset, command.offset);
    EXPECT_EQ(resource.m_Size, command.size);
    EXPECT_EQ(buffer, command.buffer);

    LogCapture log;
    StreamedResource wrapping = Sample();
    // This offset is 2^64 - 11, so adding the size of 11 gives exactly 2^64, which wraps to 0. It
    // is the smallest size that overflows from here.
    wrapping.m_Offset = ~UInt64(0) - 10;
    wrapping.m_Size = 11;
    // Shared by both refused calls; its path staying empty shows that the first refusal did not
    // fill in the command.
    AsyncReadCommand untouched;
    EXPECT_FALSE(wrapping.PrepareRead(untouched, buffer));
    EXPECT_TRUE(untouched.path.empty());
    StreamedResource nameless;
    EXPECT_FALSE(nameless.PrepareRead(untouched, buffer));
    // One error for each refusal: the wrapping range and the default-constructed resource.
    EXPECT_EQ(2, log.CountMessages("Invalid streamed resource range", kLogTypeError));
}
