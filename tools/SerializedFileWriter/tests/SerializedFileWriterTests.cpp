/*
 * Builds one-object files from a hand-made int layout and checks the raw bytes at fixed offsets,
 * so the expectations pin the file format itself. Both metadata placements, both byte orders,
 * refused format numbers and data of the wrong length are covered.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// "Base" of type "Thing" holding one int "m_A".
TypeTree IntTree()
{
    TypeTree tree(kMemTypeTree);
    tree.SetTypeName(tree.Root(), "Thing");
    tree.SetFieldName(tree.Root(), "Base");
    tree.NodeAt(tree.Root()).m_ByteSize = 4;
    TypeTreeIterator field = tree.AddChild(tree.Root());
    tree.SetTypeName(field, "int");
    tree.SetFieldName(field, "m_A");
    // The swap takes its widths from leaves, so this size counts; the root has a child and its own
    // size is not consulted.
    tree.NodeAt(field).m_ByteSize = 4;
    return tree;
}

UInt32 BigEndianAt(const dynamic_array<UInt8>& bytes, size_t at)
{
    return (UInt32(bytes[at]) << 24) | (UInt32(bytes[at + 1]) << 16) | (UInt32(bytes[at + 2]) << 8) |
           UInt32(bytes[at + 3]);
}

dynamic_array<UInt8> WriteOne(UInt32 version, bool bigEndian, SInt32 value)
{
    SerializedFileWriterSettings settings;
    settings.formatVersion = version;
    settings.bigEndian = bigEndian;
    SerializedFileWriter writer(settings);
    const TypeTree tree = IntTree();
    writer.AddObjectData(1, 9000, &value, sizeof(value), tree);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    EXPECT_TRUE(writer.Write(bytes));
    return bytes;
}
} // namespace

TEST(SerializedFileWriter, HeaderIsBigEndianAndDescribesTheLayout)
{
    for (bool bigEndian : {false, true})
    {
        const dynamic_array<UInt8> bytes = WriteOne(17, bigEndian, 0x01020304);
        const UInt32 metadataSize = BigEndianAt(bytes, 0);
        const UInt32 dataOffset = BigEndianAt(bytes, 12);
        EXPECT_EQ(bytes.size(), BigEndianAt(bytes, 4));
        EXPECT_EQ(17u, BigEndianAt(bytes, 8));
        EXPECT_EQ(bigEndian ? 1 : 0, bytes[16]);
        EXPECT_EQ(0u, dataOffset % 16);
        EXPECT_LE(20u + metadataSize, dataOffset);
        // The metadata opens with the version string and the platform.
        EXPECT_EQ(0, memcmp(bytes.data() + 20, "5.6.6f2", 8));
        // Platform 9 is the settings' default; it starts at 28, after the 20-byte header and the 8
        // bytes of version text with its terminator.
        const UInt8 platform[4] = {9, 0, 0, 0};
        const UInt8 swapped[4] = {0, 0, 0, 9};
        EXPECT_EQ(0, memcmp(bytes.data() + 28, bigEndian ? swapped : platform, 4));
        // The one object is the file's last 4 bytes, in the file's order.
        const UInt8* object = bytes.data() + bytes.size() - 4;
        // 0x01020304 is stored as 4, 3, 2, 1 in little-endian and as 1, 2, 3, 4 after the swap, so
        // the outer bytes tell the orders apart.
        EXPECT_EQ(bigEndian ? 0x01 : 0x04, object[0]);
        EXPECT_EQ(bigEndian ? 0x04 : 0x01, object[3]);
    }
}

TEST(SerializedFileWriter, OldFormatsPutTheMetadataLast)
{
    const dynamic_array<UInt8> bytes = WriteOne(8, false, 77);
    const UInt32 metadataSize = BigEndianAt(bytes, 0);
    EXPECT_EQ(bytes.size(), BigEndianAt(bytes, 4));
    EXPECT_EQ(8u, BigEndianAt(bytes, 8));
    EXPECT_EQ(0u, BigEndianAt(bytes, 12));
    const size_t metadataAt = bytes.size() - metadataSize;
    // Endianness byte, then the version string.
    EXPECT_EQ(0, bytes[metadataAt]);
    EXPECT_EQ(0, memcmp(bytes.data() + metadataAt + 1, "5.6.6f2", 8));
    // The object follows the header at the next 8-byte boundary.
    SInt32 value;
    memcpy(&value, bytes.data() + 24, 4);
    EXPECT_EQ(77, value);
    // The start 20 rounds up to 24, the int takes 4 bytes, and the metadata follows directly at
    // 28.
    EXPECT_EQ(28u, metadataAt);
}

TEST(SerializedFileWriter, RefusesFormatsItCannotLayOut)
{
    // 6 and 18 sit just outside the accepted 7 to 17; no object is needed, as the number is tested
    // first.
    for (UInt32 version : {0u, 6u, 18u})
    {
        SerializedFileWriterSettings settings;
        settings.formatVersion = version;
        SerializedFileWriter writer(settings);
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        EXPECT_FALSE(writer.Write(bytes)) << version;
    }
}

TEST(SerializedFileWriter, SwapRefusesDataThatDoesNotFitTheLayout)
{
    const TypeTree tree = IntTree();
    UInt8 data[6] = {1, 2, 3, 4, 5, 6};
    // The layout covers 4 bytes: with 6, two are left over, and with 3 the field doesn't fit. The
    // first call still reverses four bytes of data, which doesn't affect the second result.
    EXPECT_FALSE(SwapObjectDataByTypeTree(tree.Root(), data, 6));
    EXPECT_FALSE(SwapObjectDataByTypeTree(tree.Root(), data, 3));
    UInt8 fits[4] = {1, 2, 3, 4};
    ASSERT_TRUE(SwapObjectDataByTypeTree(tree.Root(), fits, 4));
    EXPECT_EQ(4, fits[0]);
    EXPECT_EQ(1, fits[3]);
}
