/*
 * Checks how a StreamingInfo inside a larger record is written, described by a type tree and read
 * back. The Pixels record puts an int on either side of it, so a wrong size or missed padding
 * shows up in the field that follows. Sample fills the record and ExpectSample checks it after the
 * plain, byte-swapped and type-tree reads. StoredPixels and Bare play the part of stored data with
 * another layout: their own tree and bytes are generated and then read into a Pixels.
 */
#include "Runtime/serialize/PPtrRemapTransfer.h"
#include "Runtime/serialize/StreamingInfo.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"

using namespace serialize_test;

namespace
{
// A texture-like record: fields around a resource image reference.
struct Pixels
{
    DECLARE_SERIALIZE(Pixels)
    SInt32 m_Width = 0;
    StreamingInfo m_StreamData;
    SInt32 m_After = 0;
};
template <class TransferFunction> void Pixels::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Width);
    // Takes the place of TRANSFER for this field. With these null and zero arguments the stream
    // still gets just offset, size and path, as the byte layout test shows.
    TransferResourceImage(transfer, 1, "m_StreamData", &m_StreamData, nullptr, 0, 0, nullptr);
    TRANSFER(m_After);
}

// The same field stored under another type name, its members reordered and
// one more member in between.
struct StoredStream
{
    // The macro's argument is the type name that goes into the tree, so this node is stored as
    // StreamData while the reading side asks for StreamingInfo.
    DECLARE_SERIALIZE(StreamData)
    core::string path;
    UInt32 size = 0;
    SInt32 extra = 0;
    UInt32 offset = 0;
};
template <class TransferFunction> void StoredStream::Transfer(TransferFunction& transfer)
{
    TRANSFER(path);
    TRANSFER(size);
    TRANSFER(extra);
    TRANSFER(offset);
}
struct StoredPixels
{
    DECLARE_SERIALIZE(Pixels)
    SInt32 m_Width = 0;
    StoredStream m_StreamData;
    SInt32 m_After = 0;
};
template <class TransferFunction> void StoredPixels::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Width);
    TRANSFER(m_StreamData);
    TRANSFER(m_After);
}

// The record without its resource image field.
struct Bare
{
    // Shares the type name Pixels with the full record, so the absent field is the only difference
    // between the two layouts.
    DECLARE_SERIALIZE(Pixels)
    SInt32 m_Width = 64;
    SInt32 m_After = -5;
};
template <class TransferFunction> void Bare::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Width);
    TRANSFER(m_After);
}

// Counts the references a remapping pass visits and returns each id unchanged, so the pass itself
// alters nothing.
class CountReferences : public GenerateIDFunctor
{
public:
    InstanceID GenerateInstanceID(InstanceID id, SInt32) override
    {
        ++count;
        return id;
    }
    int count = 0;
};

Pixels Sample()
{
    Pixels pixels;
    pixels.m_Width = 64;
    // Four different bytes, so a read in the wrong byte order can't give the same value.
    pixels.m_StreamData.offset = 0x01020304;
    pixels.m_StreamData.size = 4096;
    pixels.m_StreamData.path = "level0.resS";
    pixels.m_After = -5;
    return pixels;
}

void ExpectSample(const Pixels& pixels)
{
    EXPECT_EQ(64, pixels.m_Width);
    EXPECT_EQ(0x01020304u, pixels.m_StreamData.offset);
    EXPECT_EQ(4096u, pixels.m_StreamData.size);
    EXPECT_STREQ("level0.resS", pixels.m_StreamData.path.c_str());
    EXPECT_EQ(-5, pixels.m_After);
}

template <class T> void ReadThroughTree(const TypeTree& tree, const std::vector<UInt8>& data, T& out, SInt32 flags)
{
    dynamic_array<UInt8> bytes = Bytes(data);
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer transfer;
    transfer.SetupReadTransfer(tree.Root(), 0, flags, kMemTempAlloc);
    transfer.GetReader().Init(cache, 0, bytes.size());
    transfer.TransferRoot(out);
    // The end position must equal the data size: the last field asked has to end on the last
    // stored byte, even when fields before it were skipped or moved.
    EXPECT_EQ(bytes.size(), transfer.GetReader().End());
    EXPECT_FALSE(transfer.GetReader().HasError());
}

struct NodeExpectation
{
    int level;
    const char* type;
    const char* name;
    // -1 where the size depends on the data, as for a string and for whatever contains one.
    SInt32 byteSize;
    UInt32 metaFlags;
    UInt8 isArray;
};
} // namespace

TEST(StreamingInfo, BinaryLayoutAndRoundTrips)
{
    Pixels pixels = Sample();
    dynamic_array<UInt8> written = WriteBinary(pixels);
    LittleEndianBytes expected;
    // The path is stored as its count, 11, then its characters and one zero that brings 4 + 11 up
    // to 16. With the four ints around it the record takes 32 bytes.
    expected.Put(SInt32(64)).Put(UInt32(0x01020304)).Put(UInt32(4096)).Put(SInt32(11));
    for (char c : std::string("level0.resS"))
        expected.bytes.push_back(static_cast<UInt8>(c));
    expected.bytes.push_back(0);
    expected.Put(SInt32(-5));
    EXPECT_EQ(expected.bytes, std::vector<UInt8>(written.begin(), written.end()));

    Pixels back;
    EXPECT_EQ(written.size(), ReadBinary<BinaryReadTransfer>(written, back));
    ExpectSample(back);

    // The remapping pass finds no reference in the record.
    CountReferences references;
    PPtrRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&references);
    remap.TransferRoot(back);
    EXPECT_EQ(0, references.count);
    ExpectSample(back);

    BigEndianBytes big;
    big.Put(SInt32(64)).Put(UInt32(0x01020304)).Put(UInt32(4096)).Text("level0.resS").Put(SInt32(-5));
    dynamic_array<UInt8> bigBytes = Bytes(big.bytes);
    Pixels swapped;
    EXPECT_EQ(bigBytes.size(), ReadBinary<SwappedBinaryReadTransfer>(bigBytes, swapped));
    ExpectSample(swapped);
}

TEST(StreamingInfo, EmptyPathTakesTwelveAlignedBytes)
{
    StreamingInfo info;
    info.offset = 7;
    info.size = 9;
    dynamic_array<UInt8> written = WriteBinary(info);
    EXPECT_EQ(LittleEndianBytes().Put(UInt32(7)).Put(UInt32(9)).Put(SInt32(0)).bytes,
              std::vector<UInt8>(written.begin(), written.end()));

    // A following field starts right after: nothing was padded.
    Pixels pixels;
    pixels.m_After = 3;
    // The two ints take 4 bytes each and the StreamingInfo 12: offset, size and a zero count. An
    // empty string ends on a multiple of 4 already.
    EXPECT_EQ(4u + 12u + 4u, WriteBinary(pixels).size());
}

TEST(StreamingInfo, TypeTreeLayout)
{
    Pixels pixels;
    TypeTree tree;
    GenerateTypeTree(pixels, tree, 0);
    // Nodes are listed depth first, and level is the depth. The align flag sits on the string's
    // Array node, and each node above it carries kAnyChildUsesAlignBytesFlag instead; the plain
    // ints carry neither.
    const NodeExpectation expected[] = {
        {0, "Pixels", "Base", -1, kAnyChildUsesAlignBytesFlag, 0},
        {1, "int", "m_Width", 4, 0, 0},
        {1, "StreamingInfo", "m_StreamData", -1, kAnyChildUsesAlignBytesFlag, 0},
        {2, "unsigned int", "offset", 4, 0, 0},
        {2, "unsigned int", "size", 4, 0, 0},
        {2, "string", "path", -1, kAnyChildUsesAlignBytesFlag, 0},
        {3, "Array", "Array", -1, kHideInEditorMask | kAlignBytesFlag, 1},
        {4, "int", "size", 4, kHideInEditorMask, 0},
        {4, "char", "data", 1, kHideInEditorMask, 0},
        {1, "int", "m_After", 4, 0, 0},
    };
    const dynamic_array<TypeTreeEntry>& nodes = tree.GetNodes();
    ASSERT_EQ(std::size(expected), nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const TypeTreeIterator it(&tree, i);
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(expected[i].level, nodes[i].m_Level);
        EXPECT_STREQ(expected[i].type, it.Type());
        EXPECT_STREQ(expected[i].name, it.Name());
        EXPECT_EQ(expected[i].byteSize, nodes[i].m_ByteSize);
        EXPECT_EQ(expected[i].metaFlags, nodes[i].m_MetaFlag);
        EXPECT_EQ(expected[i].isArray, nodes[i].m_IsArray);
    }
}

TEST(StreamingInfo, TypeTreeReadPlainSwappedAndOtherLayouts)
{
    // Converters are held outside the transfer, so they are registered before the reads and
    // cleared at the end of the test, leaving none behind for the next one.
    RegisterDefaultConverters();
    Pixels pixels = Sample();
    TypeTree tree;
    GenerateTypeTree(pixels, tree, 0);
    dynamic_array<UInt8> written = WriteBinary(pixels);

    Pixels plain;
    ReadThroughTree(tree, std::vector<UInt8>(written.begin(), written.end()), plain, 0);
    ExpectSample(plain);

    BigEndianBytes big;
    big.Put(SInt32(64)).Put(UInt32(0x01020304)).Put(UInt32(4096)).Text("level0.resS").Put(SInt32(-5));
    Pixels swapped;
    // The tree describes fields and sizes, not byte order, so the one built for the plain read
    // serves here too; only the flag differs.
    ReadThroughTree(tree, big.bytes, swapped, kSwapEndianess);
    ExpectSample(swapped);

    // Any stored type name is accepted; members are found by name.
    StoredPixels stored;
    stored.m_Width = 64;
    stored.m_StreamData.path = "level0.resS";
    stored.m_StreamData.size = 4096;
    stored.m_StreamData.extra = 1234;
    stored.m_StreamData.offset = 0x01020304;
    stored.m_After = -5;
    TypeTree storedTree;
    GenerateTypeTree(stored, storedTree, 0);
    dynamic_array<UInt8> storedBytes = WriteBinary(stored);
    Pixels converted;
    // In these 36 bytes path comes first and offset last. The read has to jump to offset, come
    // back for size and path, and pass over extra on the way to m_After.
    ReadThroughTree(storedTree, std::vector<UInt8>(storedBytes.begin(), storedBytes.end()), converted, 0);
    ExpectSample(converted);
    ClearConverters();
}

TEST(StreamingInfo, AbsentFromTheStoredLayoutStaysUntouched)
{
    Bare bare;
    TypeTree tree;
    GenerateTypeTree(bare, tree, 0);
    dynamic_array<UInt8> bytes = WriteBinary(bare);
    Pixels pixels;
    pixels.m_StreamData.offset = 77;
    pixels.m_StreamData.path = "kept";
    // The stored record is just two ints, 8 bytes. m_After must be found right after m_Width, and
    // the fields of m_StreamData keep what the caller put there.
    ReadThroughTree(tree, std::vector<UInt8>(bytes.begin(), bytes.end()), pixels, 0);
    EXPECT_EQ(64, pixels.m_Width);
    EXPECT_EQ(-5, pixels.m_After);
    EXPECT_EQ(77u, pixels.m_StreamData.offset);
    EXPECT_STREQ("kept", pixels.m_StreamData.path.c_str());
}
