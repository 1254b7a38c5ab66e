/*
 * Builds a shader record tree, sends it through the transfer helpers and compares what comes back,
 * then checks narrower rules on hand-built records. MakeShader nests the results of
 * MakeSubProgram, and ExpectSameShader walks the tree again and hands the sub-programs to
 * ExpectSameSubProgram. Both checkers compare partly with literals from those builders, so a value
 * changed in a builder must be changed in its checker too. The builders look up keyword and tag
 * ids, so they may run only after the fixture has registered both. The other tests cover name
 * numbering, byte layout, defaults for absent fields, name resolution and channel binding.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/tests/ShaderTransferTestSupport.h"

namespace serialized_shader_tests
{
using namespace ShaderForm;
using namespace shader_transfer_test;

class SerializedShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs again before each test of this fixture, while TearDown drops just the two
        // registries. Keyword and tag ids therefore start from the built-in registration each time
        // and do not depend on what an earlier test added.
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
    }
    void TearDown() override
    {
        DestroyShaderKeywordRegistry();
        DestroyShaderTagRegistry();
    }
};

// Fields other than the name keep the record's own defaults, so a builder sets just the values
// that a test looks at.
template <class T> T Named(const char* name)
{
    T record;
    record.m_Name = name;
    return record;
}

// The variant goes into the blob index, which tells otherwise equal sub-programs apart after a
// read. Variants 0 and 2 differ in nothing else; variant 1 also has a second keyword.
SerializedSubProgram MakeSubProgram(int variant)
{
    SerializedSubProgram sub;
    sub.m_BlobIndex = UInt32(variant);
    // Two different targets give two channel entries, which ExpectSameSubProgram relies on when it
    // reads entry 1. The source map becomes (1 << 0) | (1 << 3) = 9.
    sub.m_Channels.Bind(0, 0);
    sub.m_Channels.Bind(3, 2);
    sub.m_ShaderHardwareTier = 1;
    // The type is stored in one byte, so -3 is written as 0xFD and has to be sign-extended on the
    // way back, not read as 253.
    sub.m_GpuProgramType = -3;
    VectorParameter color = Named<VectorParameter>("_Color");
    color.m_Index = 4;
    color.m_Dim = 4;
    sub.m_VectorParams.push_back(color);
    MatrixParameter mvp = Named<MatrixParameter>("dazaz_MatrixVP");
    mvp.m_RowCount = 4;
    sub.m_MatrixParams.push_back(mvp);
    TextureParameter tex = Named<TextureParameter>("_MainTex");
    tex.m_SamplerIndex = -1;
    tex.m_Dim = 2;
    sub.m_TextureParams.push_back(tex);
    ConstantBuffer cb = Named<ConstantBuffer>("DazazPerDraw");
    cb.m_Size = 128;
    cb.m_MatrixParams.push_back(Named<MatrixParameter>("dazaz_ObjectToWorld"));
    // Repeats the name of the loose vector on purpose: both must share one number in the pass's
    // name table.
    cb.m_VectorParams.push_back(Named<VectorParameter>("_Color"));
    sub.m_ConstantBuffers.push_back(cb);
    sub.m_ConstantBufferBindings.push_back(Named<BufferBinding>("DazazPerDraw"));
    sub.m_BufferParams.push_back(Named<BufferBinding>("_Points"));
    UAVParameter uav = Named<UAVParameter>("_Output");
    uav.m_OriginalIndex = 7;
    sub.m_UAVParams.push_back(uav);
    sub.m_KeywordSet.Enable(GetShaderKeywordIndex("DIRECTIONAL"));
    if (variant == 1)
        sub.m_KeywordSet.Enable(GetShaderKeywordIndex("_USER_KEYWORD"));
    return sub;
}

SerializedShader MakeShader()
{
    SerializedShader shader;
    shader.m_Name = "Custom/Lit";
    shader.m_FallbackName = "Diffuse";
    shader.m_DisableNoSubshadersMessage = true;
    SerializedProperty prop;
    prop.m_Name = "_MainTex";
    prop.m_Description = "Base";
    prop.m_Attributes.push_back("NoScaleOffset");
    prop.m_Type = 4;
    prop.m_Flags = 0x20;
    // Just component 2 is set, so a shift in the element order would show. 0.5 is exact in binary,
    // which allows a plain equality check.
    prop.m_DefValue[2] = 0.5f;
    prop.m_DefTexture.m_DefaultName = "white";
    prop.m_DefTexture.m_TexDim = 2;
    shader.m_PropInfo.m_Props.push_back(prop);
    shader.m_Dependencies.push_back(SerializedShaderDependency{"BaseShader", "Legacy/Base"});

    SerializedSubShader subShader;
    subShader.m_LOD = 200;
    // Both the tag's name and its value are stored as ids from the same tag registry, so the map
    // holds no strings.
    subShader.m_Tags.tags[GetShaderTagID("Queue")] = GetShaderTagID("Geometry");
    SerializedPass pass;
    pass.m_Name = "FORWARD";
    pass.m_State.zTest.val = 4;
    pass.m_State.m_Tags.tags[kShaderTagLightMode] = GetShaderTagID("ForwardBase");
    // Bit n stands for m_Programs[n], giving 2 | 4 = 6 here. The mask has to agree with the lists
    // filled below, because a program whose bit is clear is skipped when names are numbered.
    pass.m_ProgramMask = (1u << 1) | (1u << 2);
    pass.m_Programs[1].m_SubPrograms.push_back(MakeSubProgram(0));
    pass.m_Programs[1].m_SubPrograms.push_back(MakeSubProgram(1));
    pass.m_Programs[2].m_SubPrograms.push_back(MakeSubProgram(2));
    pass.m_HasInstancingVariant = true;
    subShader.m_Passes.push_back(pass);
    SerializedPass grab;
    grab.m_Type = kSerializedPassGrab;
    grab.m_TextureName = "_Behind";
    subShader.m_Passes.push_back(grab);
    shader.m_SubShaders.push_back(subShader);
    return shader;
}

// A failed ASSERT leaves this function but not its caller, so the caller goes on to the next
// sub-program. The first argument must come from MakeSubProgram, since the sizes and names are
// literals of that builder.
void ExpectSameSubProgram(const SerializedSubProgram& a, const SerializedSubProgram& b)
{
    EXPECT_EQ(a.m_BlobIndex, b.m_BlobIndex);
    ASSERT_EQ(a.m_Channels.m_Channels.size(), b.m_Channels.m_Channels.size());
    EXPECT_EQ(a.m_Channels.m_Channels[1].source, b.m_Channels.m_Channels[1].source);
    EXPECT_EQ(a.m_Channels.m_SourceMap, b.m_Channels.m_SourceMap);
    EXPECT_EQ(a.m_ShaderHardwareTier, b.m_ShaderHardwareTier);
    EXPECT_EQ(a.m_GpuProgramType, b.m_GpuProgramType);
    EXPECT_EQ(a.m_KeywordSet, b.m_KeywordSet);
    ASSERT_EQ(1u, b.m_VectorParams.size());
    EXPECT_EQ("_Color", b.m_VectorParams[0].m_Name);
    EXPECT_EQ(4, b.m_VectorParams[0].m_Dim);
    EXPECT_EQ("dazaz_MatrixVP", b.m_MatrixParams.at(0).m_Name);
    EXPECT_EQ(-1, b.m_TextureParams.at(0).m_SamplerIndex);
    EXPECT_EQ("_MainTex", b.m_TextureParams.at(0).m_Name);
    ASSERT_EQ(1u, b.m_ConstantBuffers.size());
    EXPECT_EQ("DazazPerDraw", b.m_ConstantBuffers[0].m_Name);
    EXPECT_EQ(128, b.m_ConstantBuffers[0].m_Size);
    EXPECT_EQ("dazaz_ObjectToWorld", b.m_ConstantBuffers[0].m_MatrixParams.at(0).m_Name);
    EXPECT_EQ("_Color", b.m_ConstantBuffers[0].m_VectorParams.at(0).m_Name);
    EXPECT_EQ("DazazPerDraw", b.m_ConstantBufferBindings.at(0).m_Name);
    EXPECT_EQ("_Points", b.m_BufferParams.at(0).m_Name);
    EXPECT_EQ("_Output", b.m_UAVParams.at(0).m_Name);
    EXPECT_EQ(7, b.m_UAVParams.at(0).m_OriginalIndex);
}

void ExpectSameShader(const SerializedShader& a, const SerializedShader& b)
{
    EXPECT_EQ(a.m_Name, b.m_Name);
    EXPECT_EQ(a.m_FallbackName, b.m_FallbackName);
    EXPECT_EQ(a.m_DisableNoSubshadersMessage, b.m_DisableNoSubshadersMessage);
    ASSERT_EQ(1u, b.m_PropInfo.m_Props.size());
    const SerializedProperty& prop = b.m_PropInfo.m_Props[0];
    EXPECT_EQ("_MainTex", prop.m_Name);
    EXPECT_EQ("NoScaleOffset", prop.m_Attributes.at(0));
    EXPECT_EQ(0x20u, prop.m_Flags);
    EXPECT_EQ(0.5f, prop.m_DefValue[2]);
    EXPECT_EQ("white", prop.m_DefTexture.m_DefaultName);
    EXPECT_EQ(2, prop.m_DefTexture.m_TexDim);
    EXPECT_EQ("Legacy/Base", b.m_Dependencies.at(0).to);
    ASSERT_EQ(1u, b.m_SubShaders.size());
    EXPECT_EQ(200, b.m_SubShaders[0].m_LOD);
    EXPECT_EQ(a.m_SubShaders[0].m_Tags.tags, b.m_SubShaders[0].m_Tags.tags);
    ASSERT_EQ(2u, b.m_SubShaders[0].m_Passes.size());
    const SerializedPass& pa = a.m_SubShaders[0].m_Passes[0];
    const SerializedPass& pb = b.m_SubShaders[0].m_Passes[0];
    EXPECT_EQ("FORWARD", pb.m_Name);
    EXPECT_EQ(pa.m_ProgramMask, pb.m_ProgramMask);
    EXPECT_EQ(4.0f, pb.m_State.zTest.val);
    EXPECT_EQ(pa.m_State.m_Tags.tags, pb.m_State.m_Tags.tags);
    EXPECT_TRUE(pb.m_HasInstancingVariant);
    ASSERT_EQ(2u, pb.m_Programs[1].m_SubPrograms.size());
    ExpectSameSubProgram(pa.m_Programs[1].m_SubPrograms[0], pb.m_Programs[1].m_SubPrograms[0]);
    ExpectSameSubProgram(pa.m_Programs[1].m_SubPrograms[1], pb.m_Programs[1].m_SubPrograms[1]);
    ExpectSameSubProgram(pa.m_Programs[2].m_SubPrograms.at(0), pb.m_Programs[2].m_SubPrograms.at(0));
    // Program 0 has a clear bit in the mask and was never filled, so a reader that put a program
    // in the wrong slot would be noticed here.
    EXPECT_TRUE(pb.m_Programs[0].m_SubPrograms.empty());
    EXPECT_EQ(kSerializedPassGrab, b.m_SubShaders[0].m_Passes[1].m_Type);
    EXPECT_EQ("_Behind", b.m_SubShaders[0].m_Passes[1].m_TextureName);
}

// Each reader fills a fresh record, so no value can be left over from the pass before it.
TEST_F(SerializedShaderTest, ShaderRecordTreeRoundTripsThroughEveryBackend)
{
    SerializedShader shader = MakeShader();

    SerializedShader plain;
    ReadPlain(WriteLittleEndian(shader), plain);
    ExpectSameShader(shader, plain);

    SerializedShader swapped;
    ReadSwapped(shader, swapped);
    ExpectSameShader(shader, swapped);

    SerializedShader checked;
    ReadChecked(shader, checked);
    ExpectSameShader(shader, checked);

    // Visiting works on the source tree itself. It is compared with a newly built shader, because
    // comparing it with itself would hide a change made during the visit.
    VisitReferences(shader);
    ExpectSameShader(MakeShader(), shader);
}

// A name gets its number where it first appears: vectors, matrices, textures, UAVs, then a
// constant buffer followed by its members, then buffers, and keywords last. Later uses take the
// number already given.
TEST_F(SerializedShaderTest, WriterNumbersNamesInParameterOrderThenKeywords)
{
    SerializedPass pass;
    pass.m_ProgramMask = 1u << 1;
    pass.m_Programs[1].m_SubPrograms.push_back(MakeSubProgram(1));
    // A program whose bit is clear contributes nothing.
    pass.m_Programs[3].m_SubPrograms.push_back(MakeSubProgram(0));
    // The other names of this program also occur in program 1, so entering them by mistake would
    // leave the table as it is. This unique name would raise the count from 9 to 10.
    pass.m_Programs[3].m_SubPrograms[0].m_VectorParams[0].m_Name = "_NotEntered";
    pass.RebuildNameIndices();
    const char* const order[] = {"_Color",  "dazaz_MatrixVP", "_MainTex",
                                 "_Output", "DazazPerDraw",   "dazaz_ObjectToWorld",
                                 "_Points", "DIRECTIONAL",    "_USER_KEYWORD"};
    // The size check catches extra names, while the loop catches names that are absent or have the
    // wrong number.
    ASSERT_EQ(std::size(order), pass.m_NameIndices.size());
    for (size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(SInt32(i), pass.m_NameIndices.at(order[i])) << order[i];
    const SerializedSubProgram& sub = pass.m_Programs[1].m_SubPrograms[0];
    // The matrix inside the buffer has its own number, 5. The vector beside it is "_Color" again
    // and reuses 0 from the loose vector.
    EXPECT_EQ(5, sub.m_ConstantBuffers[0].m_MatrixParams[0].m_NameIndex);
    EXPECT_EQ(0, sub.m_ConstantBuffers[0].m_VectorParams[0].m_NameIndex);
    ASSERT_EQ(2u, sub.m_KeywordIndices.size());
    // Keywords are numbered in the same table as the parameters, so they continue after the seven
    // names 0 to 6.
    EXPECT_EQ(7, sub.m_KeywordIndices[0]);
    EXPECT_EQ(8, sub.m_KeywordIndices[1]);
}

// Four 4-byte fields come before the indices, so the tier sits at 16 + 2 * keywordCount. The
// vector count starts at tierOffset + 2, rounded up to a multiple of 4. With two keywords that is
// 20, then 22 rounded up to 24.
struct LayoutCase
{
    int keywordCount;
    size_t tierOffset;
    size_t vectorCountOffset;
};

// The 2-byte indices are not padded on their own: tier and type follow directly and padding comes
// after them. With one keyword, padding after the indices would move the tier from 18 to 20.
TEST_F(SerializedShaderTest, KeywordIndicesTierAndTypeShareOnePaddingPoint)
{
    // blob index, channel count, source map, keyword count, then the indices.
    const LayoutCase cases[] = {{1, 18, 20}, {2, 20, 24}, {3, 22, 24}};
    for (const LayoutCase& c : cases)
    {
        SerializedSubProgram sub;
        sub.m_ShaderHardwareTier = 2;
        sub.m_GpuProgramType = 9;
        for (int i = 0; i < c.keywordCount; ++i)
            sub.m_KeywordIndices.push_back(UInt16(0x100 + i));
        // One parameter makes the stored count 1, which cannot be mistaken for zero padding.
        sub.m_VectorParams.push_back(VectorParameter());
        const dynamic_array<UInt8> bytes = WriteLittleEndian(sub);
        EXPECT_EQ(2, bytes[c.tierOffset]) << c.keywordCount;
        EXPECT_EQ(9, bytes[c.tierOffset + 1]) << c.keywordCount;
        // Has work to do just for two keywords, where bytes 22 and 23 are padding. With one or
        // three the type ends on a 4-byte boundary.
        for (size_t pad = c.tierOffset + 2; pad < c.vectorCountOffset; ++pad)
            EXPECT_EQ(0, bytes[pad]);
        SInt32 vectorCount = 0;
        // Copies the bytes in host order, so the comparison with 1 expects a little-endian host.
        std::memcpy(&vectorCount, bytes.data() + c.vectorCountOffset, 4);
        EXPECT_EQ(1, vectorCount) << c.keywordCount;
    }
}

// An older sub-program record: no blob index, no tier.
struct StoredOldSubProgram
{
    // Gives the same type name as the current record, so that the data is written as an older form
    // of it.
    static const char* GetTypeString() { return "SerializedSubProgram"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        // The stored field is known by this string, not by the C++ member's name. The value is
        // kept wide in memory and written as one signed byte.
        TransferSInt8(transfer, programType, "m_GpuProgramType");
        transfer.Align();
        transfer.Transfer(m_VectorParams, "m_VectorParams");
    }
    SInt32 programType = -2;
    std::vector<VectorParameter> m_VectorParams;
};

// Fields found in the stored record are taken over, the others keep what the constructor set:
// kNoBlobEntry and tier 3. Reading by position would take the type byte for part of the blob
// index.
TEST_F(SerializedShaderTest, AbsentSubProgramFieldsKeepTheirDefaults)
{
    StoredOldSubProgram stored;
    VectorParameter param;
    param.m_NameIndex = 3;
    param.m_ArraySize = 2;
    stored.m_VectorParams.push_back(param);
    SerializedSubProgram sub;
    ReadChecked(stored, sub);
    EXPECT_EQ(kNoBlobEntry, sub.m_BlobIndex);
    EXPECT_EQ(3, sub.m_ShaderHardwareTier);
    EXPECT_EQ(-2, sub.m_GpuProgramType);
    ASSERT_EQ(1u, sub.m_VectorParams.size());
    EXPECT_EQ(2, sub.m_VectorParams[0].m_ArraySize);
}

// Number 1 is in the table and becomes "_Tint". Number 9 is not, so that parameter keeps its name
// and the keyword index 9 enables nothing.
TEST_F(SerializedShaderTest, ReaderResolvesNamesAndKeywordsFromThePassTable)
{
    SerializedPass pass;
    pass.m_ProgramMask = 1u << 2;
    SerializedSubProgram sub;
    VectorParameter known;
    known.m_NameIndex = 1;
    VectorParameter missing = Named<VectorParameter>("kept");
    missing.m_NameIndex = 9;
    sub.m_VectorParams = {known, missing};
    sub.m_KeywordIndices.push_back(0);
    sub.m_KeywordIndices.push_back(9);
    // Enabled beforehand to show that resolving replaces the keyword set and does not add to it;
    // the expected set lacks 200.
    sub.m_KeywordSet.Enable(200);
    pass.m_Programs[2].m_SubPrograms.push_back(sub);
    pass.m_NameIndices = {{"SHADOWS_CUBE", 0}, {"_Tint", 1}};
    pass.ResolveNamesAfterRead();
    const SerializedSubProgram& read = pass.m_Programs[2].m_SubPrograms[0];
    EXPECT_EQ("_Tint", read.m_VectorParams[0].m_Name);
    EXPECT_EQ("kept", read.m_VectorParams[1].m_Name);
    ShaderKeywordSet expected;
    // 7 is the index SHADOWS_CUBE gets from the built-in registration, so this number depends on
    // the registration order.
    expected.Enable(7);
    EXPECT_EQ(expected, read.m_KeywordSet);
}

// The first argument is the source, the second the target. Binding target 3 again replaces source
// 1 with 4 in entry 0, but target -1 is never merged, so its two binds add two entries and the
// total is 3. The source map only gathers bits, and source 1 stays in it: 2 | 16 | 4 = 22.
TEST(ParserBindChannels, ALaterBindingOfOneTargetTakesTheNewSource)
{
    ParserBindChannels channels;
    channels.Bind(1, 3);
    channels.Bind(4, 3);
    channels.Bind(2, -1);
    channels.Bind(2, -1);
    ASSERT_EQ(3u, channels.m_Channels.size());
    EXPECT_EQ(4, channels.m_Channels[0].source);
    EXPECT_EQ((1 << 1) | (1 << 4) | (1 << 2), channels.m_SourceMap);
    // Source 33 lies beyond the 32 bits of the map. Bit 1, set by the first bind, must still be
    // there afterwards.
    channels.Bind(33, 5);
    EXPECT_NE(0, channels.m_SourceMap & (1 << 1));
}
} // namespace serialized_shader_tests
