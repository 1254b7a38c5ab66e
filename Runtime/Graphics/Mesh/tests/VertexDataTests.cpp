/*
 * Checks how VertexData lays out, resizes, converts, byte-swaps and stores vertices, and how
 * vertex formats turn a channel table into device declarations. A layout follows from a channel
 * mask, a preset of stream masks and a table of formats; the tests pass these to Resize and
 * compare strides, offsets and bytes with values worked out by hand. In the masks, bit 0 is
 * position, 1 normal, 2 colour, 3 the first uv set, 5 the third and 7 the tangent. Stored records
 * are written field by field, so older layouts can be read as well. The format tests look at the
 * declarations that a recording device was asked to make.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Graphics/Mesh/tests/MeshTestSupport.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"

namespace vertex_data_tests
{
using namespace mesh_test;

// The format numbers, as the conversion table below uses them, are 0 for float, 1 for half, 2 for
// unsigned byte and 3 for signed byte.
VertexChannelFormat Fmt(int format, int dimension)
{
    return VertexChannelFormat{UInt8(format), UInt8(dimension)};
}

class VertexDataTest : public ::testing::Test
{
protected:
    // gtest builds a new fixture for each test, so this runs many times in one process and the
    // initializers have to bear being run again.
    void SetUp() override { GetInitCleanupRegistry().RunInitializers(); }
};

TEST_F(VertexDataTest, PlainPresetInterleavesPositionNormalAndUvInOneStream)
{
    VertexData data;
    VertexChannelFormat formats[kShaderChannelCount];
    GetDefaultChannelFormats(formats);
    // Mask 0x0b is position, normal and uv: 12 + 12 + 8 = 32 bytes a vertex, 160 for five. Colour
    // is absent, so the uv directly follows the normal at 24.
    data.Resize(5, 0x0b, 0, kVertexStreamsPlain.channelMasks, formats);
    EXPECT_EQ(32, data.GetStream(0).stride);
    EXPECT_EQ(0, data.GetChannel(kShaderChannelVertex).offset);
    EXPECT_EQ(12, data.GetChannel(kShaderChannelNormal).offset);
    EXPECT_EQ(24, data.GetChannel(kShaderChannelTexCoord0).offset);
    EXPECT_EQ(0u, data.GetStream(1).channelMask);
    EXPECT_EQ(160u, data.GetDataSize());
    EXPECT_TRUE(data.IsSimpleLayout());
}

TEST_F(VertexDataTest, DeformablePresetStartsStreamOneAtTheNextMultipleOf16)
{
    VertexData data;
    VertexChannelFormat formats[kShaderChannelCount];
    GetDefaultChannelFormats(formats);
    data.Resize(3, 0x0f, 0, kVertexStreamsDeformable.channelMasks, formats);
    EXPECT_EQ(24, data.GetStream(0).stride);
    EXPECT_EQ(12, data.GetStream(1).stride);  // colour 4 + uv 8
    EXPECT_EQ(80u, data.GetStream(1).offset); // 72 rounded up
    // The gap before stream 1 counts towards the size, but nothing is added after the last stream:
    // 80 + 3 * 12 = 116.
    EXPECT_EQ(80u + 36u, data.GetDataSize());
    EXPECT_EQ(1, data.GetChannel(kShaderChannelColor).stream);
}

TEST_F(VertexDataTest, ResizeWithSameLayoutKeepsVerticesAndZeroesNewOnes)
{
    VertexData data;
    VertexChannelFormat formats[kShaderChannelCount];
    GetDefaultChannelFormats(formats);
    data.Resize(10, 0x1, 0, kVertexStreamsPlain.channelMasks, formats);
    // Values start at 1, so a zero found later must come from a resize. Shrinking to 4 vertices
    // keeps the first 12 floats; growing back has to clear the other 18, which held 13 to 30
    // before.
    for (UInt32 i = 0; i < 30; ++i)
        reinterpret_cast<float*>(data.GetDataPtr())[i] = float(i + 1);
    data.Resize(4, 0x1, 0, kVertexStreamsPlain.channelMasks, formats);
    data.Resize(10, 0x1, 0, kVertexStreamsPlain.channelMasks, formats);
    const float* p = reinterpret_cast<const float*>(data.GetDataPtr());
    for (UInt32 i = 0; i < 12; ++i)
        EXPECT_EQ(float(i + 1), p[i]);
    for (UInt32 i = 12; i < 30; ++i)
        EXPECT_EQ(0.0f, p[i]);
}

// Callers write the resized vertices at once: a resize whose block cannot be
// had (grown in place or laid out anew) ends the process with the line.
TEST_F(VertexDataTest, AResizeWhoseBlockCannotBeHadEndsTheProcessWithTheLine)
{
    // This style runs the statement in a freshly started copy of the test program instead of a
    // bare fork, so the child does not depend on threads of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (ShaderChannelMask channels : {ShaderChannelMask(0x1), ShaderChannelMask(0x3)})
    {
        SCOPED_TRACE(channels);
        // The dup2 call sends stdout to stderr, because a death test matches its pattern against
        // stderr. The first Resize has to succeed before the label starts to fail, so that the
        // second one has a block to grow (mask 0x1) or to lay out anew with a normal added (mask
        // 0x3).
        EXPECT_EXIT(
            {
                dup2(2, 1);
                EnsureMemorySystemStarted();
                VertexData data;
                VertexChannelFormat formats[kShaderChannelCount];
                GetDefaultChannelFormats(formats);
                data.Resize(4, 0x1, 0, kVertexStreamsPlain.channelMasks, formats);
                ScopedFailingLabel failing(kMemVertexData);
                data.Resize(1000, channels, 0, kVertexStreamsPlain.channelMasks, formats);
            },
            ::testing::ExitedWithCode(1), "Could not allocate memory for vertex data: out of memory");
    }
}

// One vertex of one channel, before and after a conversion. The expected bytes also set the size
// of the destination buffer, so they must be as many as the target format needs. An unsupported
// case lists zeros, the buffer's starting content, to show that nothing was written.
struct ConversionCase
{
    const char* name;
    int channel;
    VertexChannelFormat from;
    std::vector<UInt8> source;
    VertexChannelFormat to;
    std::vector<UInt8> expected;
    bool unsupported;
};

// Copies the floats as they lie in memory, so the bytes have the host's order, which is what the
// conversions read and write.
std::vector<UInt8> FloatBytes(std::initializer_list<float> values)
{
    std::vector<UInt8> out(values.size() * 4);
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}

std::vector<UInt8> HalfBytes(std::initializer_list<UInt16> values)
{
    std::vector<UInt8> out(values.size() * 2);
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}

TEST_F(VertexDataTest, ChannelConversionsFollowOneTable)
{
    // Floats are clamped and then rounded: 0.5 * 255 = 127.5 gives 128, 1.2 gives 255 and -1 gives
    // 0, while for signed bytes 0.5 * 127 = 63.5 gives 64 and -1 gives 0x81, or -127. A component
    // the source lacks becomes 0, even the fourth of a colour, but w of a position becomes 1. Half
    // 0x3C00 is 1 and 0xC000 is -2. Results are compared as bytes, so 51 / 255 has to give the
    // very float 0.2f.
    const std::vector<ConversionCase> cases = {
        {"float colour to bytes",
         kShaderChannelColor,
         Fmt(0, 3),
         FloatBytes({0.5f, 1.2f, -1.0f}),
         Fmt(2, 4),
         {128, 255, 0, 0},
         false},
        {"position gains w = 1", kShaderChannelVertex, Fmt(0, 3), FloatBytes({1, 2, 3}), Fmt(0, 4),
         FloatBytes({1, 2, 3, 1}), false},
        {"normal gains w = 0", kShaderChannelNormal, Fmt(0, 3), FloatBytes({1, 2, 3}), Fmt(0, 4),
         FloatBytes({1, 2, 3, 0}), false},
        {"half to float", kShaderChannelTexCoord0, Fmt(1, 2), HalfBytes({0x3C00, 0xC000}), Fmt(0, 2),
         FloatBytes({1.0f, -2.0f}), false},
        {"float to half", kShaderChannelTexCoord0, Fmt(0, 2), FloatBytes({1.0f, -2.0f}), Fmt(1, 2),
         HalfBytes({0x3C00, 0xC000}), false},
        {"bytes to float", kShaderChannelColor, Fmt(2, 2), {255, 51}, Fmt(0, 2), FloatBytes({1.0f, 0.2f}), false},
        {"signed bytes to float", kShaderChannelNormal, Fmt(3, 1), {0x81}, Fmt(0, 1), FloatBytes({-1.0f}), false},
        {"float to signed bytes",
         kShaderChannelNormal,
         Fmt(0, 3),
         FloatBytes({-1.0f, 0.5f, 2.0f}),
         Fmt(3, 3),
         {0x81, 64, 127},
         false},
        {"bytes to half is refused", kShaderChannelColor, Fmt(2, 2), {1, 2}, Fmt(1, 2), {0, 0, 0, 0}, true},
    };
    for (const ConversionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        VertexData source, destination;
        std::vector<UInt8> sourceBytes = c.source;
        source.InitSingleChannel(sourceBytes.data(), 1, c.channel, c.from);
        std::vector<UInt8> out(c.expected.size(), 0);
        // The destination works directly on this buffer: the result is read from it after the
        // copy, so it must stay alive and keep its size until then.
        destination.InitSingleChannel(out.data(), 1, c.channel, c.to);
        LogCapture log;
        VertexData::CopyChannels(1, 1u << c.channel, source, destination);
        EXPECT_EQ(c.expected, out);
        EXPECT_EQ(c.unsupported ? 1 : 0, log.CountMessages("Unsupported conversion of vertex formats", kLogTypeError));
    }
}

// A channel copied into an interleaved stream lands at its offset in every
// vertex, whatever its size, and leaves the other channels' bytes alone.
TEST_F(VertexDataTest, ChannelsCopiedIntoAnInterleavedStreamKeepTheirNeighbours)
{
    struct StridedCase
    {
        const char* name;
        int channel;
        VertexChannelFormat format;
    };
    // The sizes cover 4, 8, 12 and 16 bytes and one that is no multiple of 4. With 6 bytes, a loop
    // that moves whole 32-bit words would spill into the bytes that follow.
    const std::vector<StridedCase> cases = {
        {"one-float uv (4 bytes)", kShaderChannelTexCoord0, Fmt(0, 1)},
        {"two-float uv (8 bytes)", kShaderChannelTexCoord0, Fmt(0, 2)},
        {"position (12 bytes)", kShaderChannelVertex, Fmt(0, 3)},
        {"float colour (16 bytes)", kShaderChannelColor, Fmt(0, 4)},
        {"three-half uv (6 bytes)", kShaderChannelTexCoord0, Fmt(1, 3)},
    };
    constexpr UInt32 kCount = 5;
    for (const StridedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        VertexChannelFormat formats[kShaderChannelCount];
        GetDefaultChannelFormats(formats);
        // Has to be in the table before Resize, which works out offsets and strides from it.
        formats[c.channel] = c.format;
        VertexData data;
        const ShaderChannelMask channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                                           (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
        data.Resize(kCount, channels, 0, kVertexStreamsPlain.channelMasks, formats);
        std::memset(data.GetDataPtr(), 0xAB, data.GetDataSize());
        const ChannelInfo& info = data.GetChannel(c.channel);
        const UInt32 bytes = UInt32(GetVertexFormatSize(info.format)) * info.dimension;
        const UInt32 stride = data.GetStream(info.stream).stride;
        // A channel as wide as the stride would have no neighbours, and the test would prove
        // nothing.
        ASSERT_LT(bytes, stride);
        // The source is tightly packed, without the stride of the destination. At most 16 * 5 = 80
        // bytes are used, so its values run from 1 to 80 and none can be mistaken for the 0xAB
        // filler.
        std::vector<UInt8> source(size_t(bytes) * kCount);
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = UInt8(i + 1);
        WriteChannelFrom(data, c.channel, c.format, source.data());
        // Starts as pure filler and gets just the channel's bytes laid over it, so one stray write
        // anywhere in the block makes the comparison fail. For the two-float uv the offset is 12 +
        // 12 + 4 = 28 and the stride 36, which puts vertex 2 at byte 100.
        std::vector<UInt8> expected(data.GetDataSize(), 0xAB);
        for (UInt32 v = 0; v < kCount; ++v)
            std::memcpy(&expected[data.GetStream(info.stream).offset + size_t(v) * stride + info.offset],
                        &source[size_t(v) * bytes], bytes);
        EXPECT_EQ(expected, std::vector<UInt8>(data.GetDataPtr(), data.GetDataPtr() + data.GetDataSize()));
    }
}

TEST_F(VertexDataTest, HalfExpansionKeepsSignedZeroInfinityAndDenormals)
{
    // Negative zero compares equal to zero, so the sign bit has to be asked for directly. 0x0001
    // is the smallest denormal, 2^-24; it has no implied leading one, so shifting the exponent
    // alone would give a wrong value.
    EXPECT_TRUE(std::signbit(HalfToFloatExact(0x8000)));
    EXPECT_TRUE(std::isinf(HalfToFloatExact(0x7C00)));
    EXPECT_TRUE(std::isnan(HalfToFloatExact(0x7E00)));
    EXPECT_FLOAT_EQ(std::ldexp(1.0f, -24), HalfToFloatExact(0x0001));
}

// A stored vertex data record written by hand: mask, count, channels, bytes.
std::vector<UInt8> StoredVertexData(UInt32 mask, UInt32 count, const std::vector<ChannelInfo>& channels,
                                    const std::vector<UInt8>& bytes)
{
    // The order must match the order in which the reader takes the fields, with each count ahead
    // of its array. An empty channel list still writes its count of 0. The zeros at the end pad
    // the record to a multiple of 4, counted from its start.
    serialize_test::LittleEndianBytes out;
    out.Put(SInt32(mask)).Put(count).Put(SInt32(channels.size()));
    for (const ChannelInfo& c : channels)
        out.Put(c.stream).Put(c.offset).Put(c.format).Put(c.dimension);
    out.Put(SInt32(bytes.size()));
    out.bytes.insert(out.bytes.end(), bytes.begin(), bytes.end());
    while (out.bytes.size() % 4 != 0)
        out.bytes.push_back(0);
    return out.bytes;
}

TEST_F(VertexDataTest, SixStoredChannelsMoveTheTangentAndWidenTheColour)
{
    // In a table of six, slot 5 is the tangent, while the present table has the third uv set
    // there. The reader has to move it to slot 7 and leave slot 5 empty. The colour is stored with
    // dimension 1 but takes four bytes, and is read as dimension 4. That makes 12 + 4 + 16 = 32
    // bytes a vertex, 64 for two. The stored mask is 0, so 0x85 must be derived from the channels.
    std::vector<ChannelInfo> channels(6);
    channels[0] = ChannelInfo{0, 0, 0, 3};
    channels[2] = ChannelInfo{0, 12, 2, 1};
    channels[5] = ChannelInfo{0, 16, 0, 4};
    VertexData data;
    serialize_test::ReadBinary<BinaryReadTransfer>(
        serialize_test::Bytes(StoredVertexData(0, 2, channels, std::vector<UInt8>(64, 7))), data);
    EXPECT_EQ(4, data.GetChannel(kShaderChannelColor).dimension);
    EXPECT_EQ(4, data.GetChannel(kShaderChannelTangent).dimension);
    EXPECT_FALSE(data.HasChannel(kShaderChannelTexCoord2));
    EXPECT_FALSE(data.HasChannel(kShaderChannelTexCoord3));
    EXPECT_EQ(0x85u, data.GetChannelMask());
    EXPECT_EQ(32, data.GetStream(0).stride);
}

TEST_F(VertexDataTest, StoredLayoutsThatCannotBeUsedGiveEmptyVertexData)
{
    struct Case
    {
        const char* name;
        std::vector<ChannelInfo> channels;
        size_t bytes;
        const char* message;
    };
    // Two positions of 12 bytes need 24, so 20 bytes are too few, while the other two cases have
    // enough data and fail on their channel table alone. In each case count, pointer and mask must
    // be cleared together, so no caller sees a vertex count without data.
    const std::vector<Case> cases = {
        {"five channels", std::vector<ChannelInfo>(5, ChannelInfo{0, 0, 0, 3}), 24, "Unknown shader channel count"},
        {"data smaller than the layout",
         {ChannelInfo{0, 0, 0, 3}, {}, {}, {}, {}, {}, {}, {}},
         20,
         "Vertex data is smaller"},
        {"format outside the table", {ChannelInfo{0, 0, 9, 3}, {}, {}, {}, {}, {}, {}, {}}, 24, "invalid channel"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VertexData data;
        LogCapture log;
        const UInt64 end = serialize_test::ReadBinary<BinaryReadTransfer>(
            serialize_test::Bytes(StoredVertexData(1, 2, c.channels, std::vector<UInt8>(c.bytes, 1))), data);
        EXPECT_EQ(1, log.CountMessages(c.message, kLogTypeError));
        EXPECT_EQ(0u, data.GetVertexCount());
        EXPECT_EQ(nullptr, data.GetDataPtr());
        EXPECT_EQ(0u, data.GetChannelMask());
        // The bytes were still consumed: the next field starts after them.
        EXPECT_EQ(StoredVertexData(1, 2, c.channels, std::vector<UInt8>(c.bytes, 1)).size(), end);
    }
}

// A resize to the layout in place leaves the block alone; a stored block
// larger than its layout is still laid out anew by the next resize.
TEST_F(VertexDataTest, ResizeToTheLayoutInPlaceKeepsTheBlockUnlessItCameFromAFile)
{
    VertexChannelFormat formats[kShaderChannelCount];
    GetDefaultChannelFormats(formats);
    VertexData data;
    // Position and uv make 20 bytes a vertex, so four vertices are 80 bytes or 20 floats.
    data.Resize(4, 0x9, 0, kVertexStreamsPlain.channelMasks, formats);
    ASSERT_EQ(80u, data.GetDataSize());
    for (UInt32 i = 0; i < 20; ++i)
        reinterpret_cast<float*>(data.GetDataPtr())[i] = float(i + 1);
    const UInt8* block = data.GetDataPtr();
    // The requested channels are added to those already there. Asking for the uv alone, or for
    // nothing, therefore keeps the position, the layout stays the same, and pointers into the
    // block must remain valid.
    data.Resize(4, 0x8, 0, kVertexStreamsPlain.channelMasks, formats);
    data.Resize(4, 0, 0, kVertexStreamsPlain.channelMasks, formats);
    EXPECT_EQ(block, data.GetDataPtr());
    EXPECT_EQ(80u, data.GetDataSize());
    for (UInt32 i = 0; i < 20; ++i)
        EXPECT_EQ(float(i + 1), reinterpret_cast<const float*>(data.GetDataPtr())[i]);
    // Another format for the uv is another layout: stride 24, values kept.
    formats[kShaderChannelTexCoord0].dimension = 3;
    data.Resize(4, 0x8, 0, kVertexStreamsPlain.channelMasks, formats);
    EXPECT_EQ(24, data.GetStream(0).stride);
    // With a uv of three floats vertex 1 starts at float 6 and its uv y is float 6 + 4. In the old
    // layout the same value was at 5 + 4 = 9, where the loop had stored 10.
    EXPECT_EQ(10.0f, reinterpret_cast<const float*>(data.GetDataPtr())[6 + 4]); // vertex 1, uv y

    GetDefaultChannelFormats(formats);
    VertexData stored;
    // Two positions need 24 bytes but the record brings 40, and loading keeps them all. Resize
    // must therefore compare the block's size as well as the channels before it decides that
    // nothing has to change.
    serialize_test::ReadBinary<BinaryReadTransfer>(
        serialize_test::Bytes(
            StoredVertexData(1, 2, {ChannelInfo{0, 0, 0, 3}, {}, {}, {}, {}, {}, {}, {}}, std::vector<UInt8>(40, 1))),
        stored);
    ASSERT_EQ(40u, stored.GetDataSize());
    stored.Resize(2, 0x1, 0, kVertexStreamsPlain.channelMasks, formats);
    EXPECT_EQ(24u, stored.GetDataSize());
}

TEST_F(VertexDataTest, OldestFilesTakeTheMaskWithBitFiveAsTangent)
{
    VertexData data;
    // Without a channel table the layout is built from the mask. 0x21 has bits 0 and 5; bit 5
    // stands for the tangent here and becomes bit 7, giving 0x81. Position and tangent take 12 +
    // 16 = 28 bytes, the size of the one stored vertex.
    serialize_test::ReadBinary<BinaryReadTransfer>(
        serialize_test::Bytes(StoredVertexData(0x21, 1, {}, std::vector<UInt8>(28, 0))), data);
    EXPECT_EQ(0x81u, data.GetChannelMask());
    EXPECT_EQ(28, data.GetStream(0).stride);
}

TEST_F(VertexDataTest, SwapEndiannessSwapsFloatsAndHalvesOnly)
{
    VertexData data;
    VertexChannelFormat formats[kShaderChannelCount];
    GetDefaultChannelFormats(formats);
    formats[kShaderChannelTexCoord0] = Fmt(1, 2);
    data.Resize(1, 0x0d, 0, kVertexStreamsPlain.channelMasks, formats);
    UInt8* p = data.GetDataPtr();
    const std::vector<UInt8> before = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    std::memcpy(p, before.data(), before.size());
    data.SwapEndianness();
    // The three position floats turn round in groups of four and the two halves in pairs. The
    // colour, 13 to 16, stays as it is, since single bytes have no byte order. The swap works in
    // place, so the pointer taken before it is still good.
    const std::vector<UInt8> expected = {4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9, 13, 14, 15, 16, 18, 17, 20, 19};
    EXPECT_EQ(expected, std::vector<UInt8>(p, p + 20));
}

TEST_F(VertexDataTest, AllBackendsRoundTripByteIdentically)
{
    VertexData data;
    VertexChannelFormat formats[kShaderChannelCount];
    GetDefaultChannelFormats(formats);
    // Mask 0x8f is position, normal, colour, uv and tangent, spread over more than one stream. The
    // fill runs over the whole block, so any gap between streams must survive the round trip too.
    data.Resize(3, 0x8f, 0, kVertexStreamsDeformable.channelMasks, formats);
    for (UInt64 i = 0; i < data.GetDataSize(); ++i)
        data.GetDataPtr()[i] = UInt8(i * 7);
    const dynamic_array<UInt8> first = serialize_test::WriteBinary(data);
    VertexData read;
    serialize_test::ReadBinary<BinaryReadTransfer>(first, read);
    const dynamic_array<UInt8> second = serialize_test::WriteBinary(read);
    EXPECT_EQ(std::vector<UInt8>(first.begin(), first.end()), std::vector<UInt8>(second.begin(), second.end()));

    // Reads the same bytes a second way, led by the type tree instead of the fixed field order.
    // The transfer needs both the tree and the reader set up before TransferRoot. Writing the
    // result again lets the two routes be compared byte for byte.
    TypeTree tree;
    GenerateTypeTree(data, tree, 0);
    VertexData safe;
    MemoryCacheReader cache(first);
    TypeTreeReadTransfer transfer;
    transfer.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    transfer.GetReader().Init(cache, 0, first.size());
    transfer.TransferRoot(safe);
    transfer.GetReader().End();
    const dynamic_array<UInt8> again = serialize_test::WriteBinary(safe);
    EXPECT_EQ(std::vector<UInt8>(first.begin(), first.end()), std::vector<UInt8>(again.begin(), again.end()));
}

// Takes the recording device from the base fixture; the length of its declaration list shows
// whether a request built something new or was answered from a cache.
class VertexFormatTest : public MeshWorldTest
{
};

TEST_F(VertexFormatTest, IdenticalTablesShareOneFormatAndMissingUvsReuseTheFirstSet)
{
    ChannelInfo table[kShaderChannelCount] = {};
    VertexChannelFormat formats[kShaderChannelCount];
    GetDefaultChannelFormats(formats);
    BuildPackedChannels(0x09, formats, table);
    // The copy has another address, so getting the same format for both shows that tables are
    // looked up by content and not by pointer.
    ChannelInfo copy[kShaderChannelCount];
    std::memcpy(copy, table, sizeof(copy));
    MeshVertexFormat* a = GetMeshVertexFormatManager().GetMeshVertexFormat(table);
    MeshVertexFormat* b = GetMeshVertexFormatManager().GetMeshVertexFormat(copy);
    EXPECT_EQ(a, b);
    EXPECT_EQ(1, a->GetId());

    // Mask 0x29 asks for position and the first and third uv sets, but the table, built from 0x09,
    // has no third set. The declaration points that channel at the data of the first set, so a
    // shader reading it still gets coordinates.
    VertexDeclaration* declaration = a->GetVertexDeclaration(0x29, nullptr, false);
    ASSERT_EQ(1u, device.declarations.size());
    const VertexChannelsLayout& layout = device.declarations[0]->layout;
    EXPECT_EQ(std::memcmp(&layout.channels[kShaderChannelTexCoord0], &layout.channels[kShaderChannelTexCoord2],
                          sizeof(VertexChannelInfo)),
              0);
    EXPECT_EQ(2, layout.channels[kShaderChannelTexCoord2].dimension);
    // Cached by key.
    EXPECT_EQ(declaration, a->GetVertexDeclaration(0x29, nullptr, false));
    EXPECT_EQ(1u, device.declarations.size());
}

// Declarations are device objects: a format keeps no declaration made by a
// device other than the one now drawing (another device swapped in, or a
// device made after the one that built them was destroyed).
TEST_F(VertexFormatTest, DeclarationsComeFromTheDeviceThatDraws)
{
    ChannelInfo table[kShaderChannelCount] = {};
    VertexChannelFormat formats[kShaderChannelCount];
    GetDefaultChannelFormats(formats);
    BuildPackedChannels(0x09, formats, table);
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetMeshVertexFormat(table);
    VertexDeclaration* first = format->GetVertexDeclaration(0x09, nullptr, false);
    ASSERT_EQ(1u, device.declarations.size());

    VertexDeclaration* fromOther = nullptr;
    {
        // The format already holds a declaration for this key from the first device, and must not
        // hand it to this one. The second request inside the block shows that caching still works
        // once the new device is current.
        MeshRecordingDevice other;
        SetGfxDevice(&other);
        fromOther = format->GetVertexDeclaration(0x09, nullptr, false);
        ASSERT_EQ(1u, other.declarations.size());
        EXPECT_EQ(other.declarations[0], fromOther);
        EXPECT_EQ(fromOther, format->GetVertexDeclaration(0x09, nullptr, false));
        // Must come before the end of the block, or the current device would be one that has been
        // destroyed.
        SetGfxDevice(&device);
    }
    // Back on the first device: a declaration of its own, not the destroyed
    // device's.
    VertexDeclaration* again = format->GetVertexDeclaration(0x09, nullptr, false);
    ASSERT_EQ(2u, device.declarations.size());
    EXPECT_EQ(device.declarations[1], again);
    EXPECT_NE(first, nullptr);
}

TEST_F(VertexFormatTest, MissingDefaultDataChannelsComeFromDefaultStreams)
{
    // Mask 0x86 is normal, colour and tangent. It is set before the declaration is requested,
    // because the caps take part in choosing which missing channels get default data. The table
    // holds position alone, so all three are missing from the 0x87 asked for.
    GetGraphicsCaps().supportedVertexChannels = 0x86;
    ChannelInfo table[kShaderChannelCount] = {};
    VertexChannelFormat formats[kShaderChannelCount];
    GetDefaultChannelFormats(formats);
    BuildPackedChannels(0x01, formats, table);
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetMeshVertexFormat(table);
    format->GetVertexDeclaration(0x87, nullptr, false);
    const VertexChannelsLayout& layout = device.declarations.back()->layout;
    // Normal first needs slot 1 (stream 1), colour slot 0 (stream 2).
    EXPECT_EQ(1, layout.channels[kShaderChannelNormal].stream);
    // Normal and tangent share one default stream, at offsets 0 and 4, while colour has a stream
    // of its own. Numbering starts at 1 because stream 0 is the mesh's position data.
    EXPECT_EQ(0, layout.channels[kShaderChannelNormal].offset);
    EXPECT_EQ(2, layout.channels[kShaderChannelColor].stream);
    EXPECT_EQ(1, layout.channels[kShaderChannelTangent].stream);
    EXPECT_EQ(4, layout.channels[kShaderChannelTangent].offset);

    MeshBuffers buffers;
    // Takes the same wanted and present masks as the declaration, so the bound streams agree with
    // the layout. These buffers start without streams, so index 0 here is stream 1 of the layout,
    // and its normal and tangent of 4 bytes each give the stride of 8.
    AddDefaultVertexStreams(device, buffers, 10, 0x87, 0x01);
    EXPECT_EQ(2, buffers.vertexStreamCount);
    EXPECT_EQ(8u, buffers.vertexStreams[0].stride);
}
} // namespace vertex_data_tests
