/*
 * Encodes sample entries, stores them as compressed platform ranges and checks the way back, from
 * the outer layer to the inner one. SampleEntry gives the content, Encode its bytes,
 * BuildProgramData puts an entry table in front and StoredBlob holds the packed ranges. The tests
 * then go through platform choice, unpacking, table lookup and entry parsing. Refused input has to
 * leave an empty destination, a false result or a null pointer, never a partly filled record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderProgramBlob.h"
#include "Runtime/Shaders/tests/ShaderBlobTestWriter.h"
#include "Runtime/core/compression/Lz4Compressor.h"
#include "tests/support/LogCapture.h"

namespace shader_program_blob_tests
{
using namespace ShaderForm;
using namespace shader_blob_test;

// Renderer numbers are not the platform numbers that ranges are stored under. In the tests below
// renderer 11 finds platform 9, 16 finds 14, and 8 asks for 5.
constexpr int kRendererNull = 4;
constexpr int kRendererGLES2 = 8;
constexpr int kRendererGLES3 = 11;
constexpr int kRendererMetal = 16;

class ShaderProgramBlobTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterBuiltinShaderKeywords(); }
    void TearDown() override { DestroyShaderKeywordRegistry(); }

    // Copies into a standard vector so that EXPECT_EQ can compare the contents with the data that
    // was packed.
    static std::vector<UInt8> Bytes(const dynamic_array<UInt8>& data) { return {data.begin(), data.end()}; }
    // Returns null for an entry that is refused. Callers pass temporaries that are gone after the
    // call, so the returned record must not point into the entry's bytes.
    static std::unique_ptr<SerializedSubProgram> Parse(const std::vector<UInt8>& entry)
    {
        return ReadSubProgramFromBlobEntry(entry.data(), entry.data() + entry.size());
    }

    // One entry here and two in the next member, so the two ranges differ in length and a mix-up
    // shows. Member initialisers run before SetUp, so encoding must work without the keyword
    // registry.
    const std::vector<UInt8> m_Gles = BuildProgramData({SampleEntry().Encode()});
    const std::vector<UInt8> m_Metal = BuildProgramData({SampleEntry().Encode(), SampleEntry().Encode()});
};

TEST_F(ShaderProgramBlobTest, RunningRendererPicksItsPlatformRangeAndNeverAnother)
{
    StoredBlob stored;
    // The order of these calls fixes the expected indices: platform 9 becomes range 0 and platform
    // 14 range 1.
    stored.AddRange(9, m_Gles);
    stored.AddRange(14, m_Metal);
    struct Case
    {
        int renderer;
        int index;
        const std::vector<UInt8>* unpacked;
        const char* error;
    };
    const Case cases[] = {
        {kRendererGLES3, 0, &m_Gles, nullptr},
        {kRendererMetal, 1, &m_Metal, nullptr},
        {kRendererNull, 0, &m_Gles, nullptr},
        {kRendererGLES2, -1, nullptr, "Desired shader compiler platform 5 is not available in shader blob"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.renderer);
        // Created anew for each case, so the message counts below belong to one renderer. The
        // direct search and the one inside the unpack call each log the absent platform.
        LogCapture log;
        EXPECT_EQ(c.index, FindShaderBlobPlatform(stored.platforms, c.renderer));
        dynamic_array<UInt8> dest(kMemTempAlloc);
        UnpackShaderBlobForRenderer(stored.platforms, stored.offsets, stored.compressedLengths,
                                    stored.decompressedLengths, stored.compressedBlob, dest, c.renderer);
        if (c.unpacked != nullptr)
            EXPECT_EQ(*c.unpacked, Bytes(dest));
        else
            EXPECT_TRUE(dest.empty());
        if (c.error != nullptr)
            EXPECT_EQ(2, log.CountMessages(c.error, kLogTypeError)); // once per search
        else
            EXPECT_TRUE(log.messages.empty());
    }
}

// Each case changes one number of a good range, or uses a table damaged before packing. All must
// return false, clear the destination and log one error.
TEST_F(ShaderProgramBlobTest, DamagedRangesLeaveNoProgramData)
{
    StoredBlob stored;
    stored.AddRange(9, m_Gles);
    const UInt32 packed = stored.compressedLengths[0];
    const UInt32 size = stored.decompressedLengths[0];
    std::vector<UInt8> badTable = m_Gles;
    // The entry count takes bytes 0 to 3 and the offset of entry 0 bytes 4 to 7, so byte 8 is the
    // low byte of its length. The damage is done before compression: unpacking succeeds and the
    // table check has to catch it.
    badTable[8] = 0xFF; // length of entry 0 past the data
    StoredBlob badTableBlob;
    badTableBlob.AddRange(9, badTable);
    struct Case
    {
        const char* what;
        const StoredBlob* blob;
        UInt32 decompressed;
        UInt32 compressed;
        UInt32 offset;
        const char* error;
    };
    // The blob holds one range, so packed is also its length: starting at offset 1, the same
    // length ends one byte past it. LZ4 expands data by at most about 255 times, so packed * 256
    // cannot be reached and is reported differently from a stream that unpacks to the wrong size.
    const Case cases[] = {
        {"range past the blob", &stored, size, packed, 1, "lies outside the compressed blob"},
        {"offset past the blob", &stored, size, packed, packed, "lies outside the compressed blob"},
        {"declared size larger", &stored, size + 16, packed, 0, "is damaged"},
        {"declared size smaller", &stored, size - 1, packed, 0, "is damaged"},
        {"declared size beyond LZ4", &stored, packed * 256, packed, 0, "unpacked bytes from"},
        {"declared size above the cap", &stored, kMaxShaderProgramBlobSize + 1, packed, 0, "unpacked bytes from"},
        {"entry table outside the data", &badTableBlob, badTableBlob.decompressedLengths[0],
         badTableBlob.compressedLengths[0], 0, "entry table that does not fit"},
    };
    Lz4Decompressor decompressor;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        dynamic_array<UInt8> dest(kMemTempAlloc);
        // A stale byte, so that an empty result proves the destination was cleared and not just
        // left alone.
        dest.push_back(7);
        EXPECT_FALSE(
            UnpackShaderBlob(decompressor, c.blob->compressedBlob, dest, c.decompressed, c.compressed, c.offset));
        EXPECT_TRUE(dest.empty());
        EXPECT_EQ(1, log.CountMessages(c.error, kLogTypeError));
    }

    // Zero lengths and an index without lengths unpack nothing, quietly.
    LogCapture log;
    dynamic_array<UInt8> dest(kMemTempAlloc);
    EXPECT_TRUE(UnpackShaderBlob(decompressor, stored.compressedBlob, dest, 0, packed, 0));
    EXPECT_TRUE(UnpackShaderBlob(decompressor, stored.compressedBlob, dest, size, 0, 0));
    // The platform is found at index 0, but this list has no element 0. The index must be checked
    // against the lengths before it is used.
    dynamic_array<UInt32> noLengths(kMemTempAlloc);
    UnpackShaderBlobForRenderer(stored.platforms, stored.offsets, stored.compressedLengths, noLengths,
                                stored.compressedBlob, dest, kRendererGLES3);
    EXPECT_TRUE(dest.empty());
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(ShaderProgramBlobTest, EntryTableAddressesEntriesInPlace)
{
    const std::vector<UInt8> first = SampleEntry().Encode();
    BlobEntry other = SampleEntry();
    // A different type shows that entry 1 was really the one returned, as the rest of both entries
    // is equal.
    other.programType = 23;
    const std::vector<UInt8> data = BuildProgramData({first, other.Encode()});
    ASSERT_TRUE(IsValidShaderBlobEntryTable(data.data(), data.size()));
    EXPECT_EQ(2u, GetShaderBlobEntryCount(data.data(), data.size()));
    const UInt8* start = nullptr;
    const UInt8* end = nullptr;
    ASSERT_TRUE(GetShaderBlobEntry(data.data(), data.size(), 1, start, end));
    // The table is a 4-byte count and 8 bytes per entry, 4 + 2 * 8 = 20 bytes, and entry 1 follows
    // entry 0 directly. The pointer leads into data itself, so it is valid only as long as that
    // buffer.
    EXPECT_EQ(data.data() + 4 + 16 + first.size(), start);
    EXPECT_EQ(23, GetBlobEntryProgramType(start, end));
    // Seven bytes are too few to hold the type, and the answer is then 0.
    EXPECT_EQ(0, GetBlobEntryProgramType(start, start + 7));
    EXPECT_FALSE(GetShaderBlobEntry(data.data(), data.size(), 2, start, end));
    EXPECT_FALSE(GetShaderBlobEntry(data.data(), data.size(), kNoBlobEntry, start, end));
    // A count whose table would pass the end.
    std::vector<UInt8> tooMany = data;
    // Byte 0 is the low byte of the count. 200 entries would need a table of 4 + 200 * 8 = 1604
    // bytes.
    tooMany[0] = 200;
    EXPECT_FALSE(IsValidShaderBlobEntryTable(tooMany.data(), tooMany.size()));
    // Index 150 is below the claimed count, so comparing it with the count alone would let it
    // through.
    EXPECT_FALSE(GetShaderBlobEntry(tooMany.data(), tooMany.size(), 150, start, end));
}

TEST_F(ShaderProgramBlobTest, EntryBuildsTheWholeSubProgram)
{
    const std::unique_ptr<SerializedSubProgram> sub = Parse(SampleEntry().Encode());
    ASSERT_NE(nullptr, sub);
    EXPECT_EQ(9, sub->m_GpuProgramType);
    EXPECT_TRUE(sub->m_KeywordSet.IsEnabled(GetShaderKeywordIndex("DIRECTIONAL")));
    EXPECT_TRUE(sub->m_KeywordSet.IsEnabled(GetShaderKeywordIndex("SHADOWS_SCREEN")));
    EXPECT_EQ(std::string("void main(){}"), std::string(sub->m_ProgramCode.begin(), sub->m_ProgramCode.end()));

    // Target 2 is bound twice: the later source stays; every source and the
    // stored mask are in the source map.
    ASSERT_EQ(2u, sub->m_Channels.m_Channels.size());
    EXPECT_EQ(5, sub->m_Channels.m_Channels[1].source);
    EXPECT_EQ(2, sub->m_Channels.m_Channels[1].target);
    // The sum is 0x100 + 1 + 8 + 32 = 0x129. Source 3 keeps its bit although source 5 took over
    // its target.
    EXPECT_EQ(0x100 | 1 << 0 | 1 << 3 | 1 << 5, sub->m_Channels.m_SourceMap);

    // Group 0 goes to the sub-program's own lists, later groups to buffers.
    ASSERT_EQ(1u, sub->m_VectorParams.size());
    EXPECT_EQ("_Color", sub->m_VectorParams[0].m_Name);
    EXPECT_EQ(16, sub->m_VectorParams[0].m_Index);
    EXPECT_EQ(4, sub->m_VectorParams[0].m_Dim);
    // The entry carries the name itself, so no number from a pass's name table is set.
    EXPECT_EQ(-1, sub->m_VectorParams[0].m_NameIndex);
    ASSERT_EQ(1u, sub->m_MatrixParams.size());
    EXPECT_EQ(4, sub->m_MatrixParams[0].m_RowCount);
    ASSERT_EQ(2u, sub->m_ConstantBuffers.size());
    EXPECT_EQ("DazazPerDraw", sub->m_ConstantBuffers[0].m_Name);
    EXPECT_EQ(128, sub->m_ConstantBuffers[0].m_Size);
    EXPECT_EQ(1u, sub->m_ConstantBuffers[0].m_MatrixParams.size());
    const ConstantBuffer& second = sub->m_ConstantBuffers[1];
    EXPECT_EQ(-1, second.m_NameIndex);
    ASSERT_EQ(2u, second.m_VectorParams.size());
    EXPECT_EQ("_Offsets", second.m_VectorParams[1].m_Name);
    EXPECT_EQ(2, second.m_VectorParams[1].m_ArraySize);

    ASSERT_EQ(2u, sub->m_TextureParams.size());
    // The last number of a texture binding holds the dimension in its low byte and the signed
    // sampler index above it. 0xFFFFFF02 gives dimension 2 and sampler -1, and 3 * 256 + 2 gives
    // dimension 2 and sampler 3.
    EXPECT_EQ(-1, sub->m_TextureParams[0].m_SamplerIndex);
    EXPECT_EQ(2, sub->m_TextureParams[0].m_Dim);
    EXPECT_EQ(3, sub->m_TextureParams[1].m_SamplerIndex);
    EXPECT_EQ(2, sub->m_TextureParams[1].m_Dim);
    // The binding of unknown kind 9 appears in none of these lists and does not make the parse
    // fail.
    ASSERT_EQ(1u, sub->m_ConstantBufferBindings.size());
    EXPECT_EQ(2, sub->m_ConstantBufferBindings[0].m_Index);
    ASSERT_EQ(1u, sub->m_BufferParams.size());
    EXPECT_EQ("_Points", sub->m_BufferParams[0].m_Name);
    ASSERT_EQ(1u, sub->m_UAVParams.size());
    EXPECT_EQ(7, sub->m_UAVParams[0].m_OriginalIndex);
}

TEST_F(ShaderProgramBlobTest, MalformedEntriesAreRejected)
{
    BlobEntry wrongMark = SampleEntry();
    wrongMark.mark = kShaderBlobEntryMark + 1;
    BlobEntry noBindingCount = SampleEntry();
    // Here the entry ends where the binding count belongs, which is refused. An empty binding list
    // still writes a count of zero and is accepted.
    noBindingCount.writeBindingCount = false;
    BlobEntry noBindings = SampleEntry();
    noBindings.bindings.clear();
    EXPECT_EQ(nullptr, Parse(wrongMark.Encode()));
    EXPECT_EQ(nullptr, Parse(noBindingCount.Encode()));
    EXPECT_NE(nullptr, Parse(noBindings.Encode()));

    // Every cut short of the full entry is refused without reading past it
    // (27 bytes and less fail the size check, longer ones a field).
    const std::vector<UInt8> full = SampleEntry().Encode();
    for (size_t length = 0; length < full.size(); ++length)
    {
        // A separate copy of exactly this length, so that a read past the cut would leave the
        // allocation, where a memory checker can see it.
        const std::vector<UInt8> cut(full.begin(), full.begin() + length);
        EXPECT_EQ(nullptr, Parse(cut)) << length;
    }
    // A code length larger than what follows.
    BlobEntry longCode = SampleEntry();
    // With no keyword names in between, the code length starts at byte 28. Its low byte goes from
    // 13 to 240.
    longCode.keywords.clear();
    std::vector<UInt8> bytes = longCode.Encode();
    bytes[28] = 0xF0;
    EXPECT_EQ(nullptr, Parse(bytes));
}
} // namespace shader_program_blob_tests
