/*
 * Builds parameter lists by hand, finalises them, packs property-sheet values into a byte block
 * and reads the block back. A block holds the global values, then the values of the constant
 * buffers, then a texture count with its entries, and ends in 0xFFFFFFFF; kPreparedValuesEnd
 * closes the globals and the constant buffers. FinalizeParameters must run before packing, since
 * the sorted order it sets gives the positions written into the block. PrepareValues writes zeros
 * for what the sheet lacks, while PrepareValuesFromSheet leaves it out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
SInt32 Id(const char* name)
{
    return FastPropertyName(name).index;
}

// Reads a prepared-values block word by word.
struct BlockReader
{
    // Held by reference, so the block must outlive the reader and must be filled before reading
    // starts.
    const dynamic_array<UInt8>& block;
    // Byte offset of the next word. Tests also move it by hand to skip floats they do not compare.
    size_t at = 0;
    UInt32 Word()
    {
        UInt32 v = 0;
        std::memcpy(&v, block.data() + at, 4);
        at += 4;
        return v;
    }
    // Moves the offset forward first and then steps back four bytes, so the float read is the one
    // at the old offset.
    float Float() { return *reinterpret_cast<const float*>(block.data() + (at += 4) - 4); }
};

class GpuProgramParametersTest : public ::testing::Test
{
protected:
    // Runs before each test body, because Id() and the sheets work with names from this table.
    void SetUp() override { FastPropertyName::InitializeNameTable(); }
};

TEST_F(GpuProgramParametersTest, FinaliseSortsCountsAndSizesTheBlock)
{
    GpuProgramParameters params;
    // Added in the order matrix, vector, scalar, so the checks below show that finalising sorts
    // them as scalar, vector, matrix.
    params.AddMatrixParameter(Id("_M"), 3, 0, GpuProgramParameters::kDataFloat, 4, 4, -1);
    params.AddValueParameter(Id("_V"), 2, 3, GpuProgramParameters::kDataFloat, 4, -1);
    params.AddValueParameter(Id("_F"), 1, 0, GpuProgramParameters::kDataFloat, 1, -1);
    params.FinalizeParameters();
    EXPECT_EQ(params.GetScalarCount(), 1);
    EXPECT_EQ(params.GetVectorCount(), 1);
    EXPECT_EQ(params.GetMatrixCount(), 1);
    // A value has a 4-byte header: scalar 4 + 4, three vectors 4 + 48, matrix 4 + 64, together
    // 128. The end marker, the texture count and the final word add 12.
    EXPECT_EQ(params.GetValuesSize(), 140);
    ASSERT_EQ(params.GetValueParams().size(), 3u);
    EXPECT_EQ(params.GetValueParams()[0].name, Id("_F"));
    EXPECT_EQ(params.GetValueParams()[1].name, Id("_V"));
    EXPECT_EQ(params.GetValueParams()[2].name, Id("_M"));

    // Constant buffers, textures and buffers add to the size; an instancing
    // buffer only its end marker.
    const int cb = params.AddConstantBuffer(Id("_CB"), 64, 0, GpuProgramParameters::kBufferOrdinary);
    params.AddValueParameter(Id("_InCB"), 0, 0, GpuProgramParameters::kDataFloat, 4, cb);
    const int inst = params.AddConstantBuffer(Id("DazazInstancingX"), 64, 1, GpuProgramParameters::kBufferInstancing);
    params.AddValueParameter(Id("_InInst"), 0, 0, GpuProgramParameters::kDataFloat, 4, inst);
    params.AddTextureParameter(Id("_MainTex"), 0, 2, 0);
    params.AddBufferParameter(Id("_Buf"), 0, -1, -1);
    // Finalising again after more parameters must give the size of the whole list, 200 bytes here.
    params.FinalizeParameters();
    // The ordinary buffer costs 4 + 16 for its vector and 4 for its end marker. The texture costs
    // three words: unit, sampler and id.
    EXPECT_EQ(params.GetValuesSize(), 140 + (20 + 4) + 4 + 12 + 20);
    EXPECT_EQ(params.GetConstantBuffers()[0].vectorCount, 1);
}

TEST_F(GpuProgramParametersTest, BuiltinMatricesFillTheirSlots)
{
    GpuProgramParameters params;
    GpuProgramParameters::NameSet names;
    // A built-in name outside a constant buffer goes into its slot and stays out of the value
    // list.
    params.AddMatrixParameter(Id("dazaz_ObjectToWorld"), 7, 0, 0, 4, 4, -1, GpuProgramParameters::kValueFlagMatrix,
                              &names);
    EXPECT_EQ(params.GetBuiltinMatrix(GpuProgramParameters::kBuiltinObjectToWorld).location, 7);
    EXPECT_TRUE(params.GetValueParams().empty());
    for (int slot = 1; slot < GpuProgramParameters::kBuiltinMatrixCount; ++slot)
        EXPECT_EQ(params.GetBuiltinMatrix(slot).location, -1) << slot;

    const int cb = params.AddConstantBuffer(Id("_PerFrame"), 256, 0, 0);
    params.AddMatrixParameter(Id("dazaz_MatrixVP"), 64, 0, 0, 4, 4, cb, 3, &names);
    const GpuProgramParameters::BuiltinMatrixParameter& vp =
        params.GetBuiltinMatrix(GpuProgramParameters::kBuiltinMatrixVP);
    EXPECT_EQ(vp.location, 64);
    // The word joins the buffer's name id in the low bits with its size of 256 bytes in the upper
    // half.
    EXPECT_EQ(vp.constantBufferWord, SInt32(UInt32(Id("_PerFrame")) | (256u << 16)));
    EXPECT_EQ(vp.flags, 1);
    ASSERT_EQ(params.GetConstantBuffers()[0].values.size(), 1u);
    // Inside a constant buffer, a built-in matrix fills its slot and is also listed among the
    // buffer's values.
    EXPECT_EQ(params.GetConstantBuffers()[0].values[0].name, Id("dazaz_MatrixVP"));
    // Built-in ids (0x40000000 and up) never join the name set.
    for (SInt32 n : names)
        EXPECT_LT(UInt32(n), 0x40000000u);
}

TEST_F(GpuProgramParametersTest, PrepareValuesZeroFillsMissingElements)
{
    GpuProgramParameters params;
    // Four elements are declared and the sheet gives two, so the block must hold 8 floats of data
    // and then 8 zeros.
    params.AddValueParameter(Id("_Arr"), 0, 4, 0, 4, -1);
    params.AddValueParameter(Id("_Missing"), 1, 0, 0, 1, -1);
    params.FinalizeParameters();

    ShaderPropertySheet sheet;
    const float two[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    sheet.SetArray(FastPropertyName("_Arr"), kShaderPropVector, two, 2);

    dynamic_array<UInt8> block;
    PrepareValues(params, &sheet, nullptr, block, nullptr);
    // The block has the full size computed by FinalizeParameters, because missing values take up
    // their room too.
    EXPECT_EQ(block.size(), size_t(params.GetValuesSize()));
    BlockReader r{block};
    // A header has the element count in the high half and the position in the sorted list in the
    // low half. _Missing was added with index 1 but sorts to position 0, so the low half is not
    // the parameter's index.
    EXPECT_EQ(r.Word(), (1u << 16) | 0u); // the scalar sorts first: missing, zero
    EXPECT_EQ(r.Float(), 0.0f);
    EXPECT_EQ(r.Word(), (4u << 16) | 1u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r.Float(), two[i]);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r.Float(), 0.0f);
    EXPECT_EQ(r.Word(), kPreparedValuesEnd);
    EXPECT_EQ(r.Word(), 0u);          // no textures
    EXPECT_EQ(r.Word(), 0xFFFFFFFFu); // end
}

TEST_F(GpuProgramParametersTest, PrepareValuesFromSheetSkipsWhatTheSheetLacks)
{
    GpuProgramParameters params;
    params.AddValueParameter(Id("_Here"), 0, 0, 0, 4, -1);
    params.AddValueParameter(Id("_Absent"), 1, 0, 0, 4, -1);
    params.AddValueParameter(Id("_Capped"), 2, 2, 0, 4, -1);
    params.AddTextureParameter(Id("_Tex"), 3, 2, 0);
    params.AddTextureParameter(Id("_Cube"), 4, 4, 0);
    params.FinalizeParameters();

    ShaderPropertySheet sheet;
    sheet.SetVector(FastPropertyName("_Here"), Vector4f(1, 2, 3, 4));
    const float three[12] = {9, 9, 9, 9, 8, 8, 8, 8, 7, 7, 7, 7};
    sheet.SetArray(FastPropertyName("_Capped"), kShaderPropVector, three, 3);
    sheet.SetTextureWithDimension(FastPropertyName("_Tex"), 77, 2, 0);
    sheet.SetTextureWithDimension(FastPropertyName("_Cube"), 78, 2, 0); // wrong dimension: skipped

    dynamic_array<UInt8> block;
    PrepareValuesFromSheet(params, sheet, block);
    BlockReader r{block};
    EXPECT_EQ(r.Word(), (1u << 16) | 0u);
    EXPECT_EQ(r.Float(), 1.0f);
    // Skips the other three floats of _Here.
    r.at += 12;
    // The position is 2 and not 1: _Absent writes nothing but keeps its place in the numbering.
    EXPECT_EQ(r.Word(), (2u << 16) | 2u); // capped at the parameter's two elements
    r.at += 32;
    EXPECT_EQ(r.Word(), kPreparedValuesEnd);
    EXPECT_EQ(r.Word(), 1u);
    EXPECT_EQ(r.Word(), 3u);  // unit
    EXPECT_EQ(r.Word(), 0u);  // sampler
    EXPECT_EQ(r.Word(), 77u); // texture id
    EXPECT_EQ(r.Word(), 0xFFFFFFFFu);
    // Nothing may follow the final word. The skipped value and texture make this block shorter
    // than GetValuesSize().
    EXPECT_EQ(r.at, block.size());
}

// An instance sheet's arrays go into the program's instancing buffer; a
// buffer the per-sheet form skips gets its end marker only.
TEST_F(GpuProgramParametersTest, PrepareValuesFromSheetFillsInstancingBuffers)
{
    GpuProgramParameters params;
    const int inst = params.AddConstantBuffer(Id("DazazInstancingX"), 64, 0, GpuProgramParameters::kBufferInstancing);
    params.AddValueParameter(Id("_PerInstance"), 0, 2, 0, 4, inst);
    const int skipped = params.AddConstantBuffer(Id("_Skipped"), 16, 1, GpuProgramParameters::kBufferSkippedPerSheet);
    params.AddValueParameter(Id("_InSkipped"), 0, 0, 0, 4, skipped);
    params.FinalizeParameters();

    ShaderPropertySheet sheet;
    const float two[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    sheet.SetArray(FastPropertyName("_PerInstance"), kShaderPropVector, two, 2);
    // The sheet does have this value, so its absence from the block comes from the kind of buffer
    // and not from a missing property.
    sheet.SetVector(FastPropertyName("_InSkipped"), Vector4f(9, 9, 9, 9));
    dynamic_array<UInt8> block;
    PrepareValuesFromSheet(params, sheet, block);
    BlockReader r{block};
    EXPECT_EQ(r.Word(), kPreparedValuesEnd); // no global values
    EXPECT_EQ(r.Word(), (2u << 16) | 0u);
    for (float v : two)
        EXPECT_EQ(r.Float(), v);
    EXPECT_EQ(r.Word(), kPreparedValuesEnd);
    EXPECT_EQ(r.Word(), kPreparedValuesEnd); // the skipped buffer
    EXPECT_EQ(r.Word(), 0u);                 // no textures
    EXPECT_EQ(r.Word(), 0xFFFFFFFFu);
    EXPECT_EQ(r.at, block.size());
}

TEST_F(GpuProgramParametersTest, ValueCacheStartsAsNaNWithComponentOffsets)
{
    GpuProgramParameters params;
    params.AddValueParameter(Id("_F"), 0, 0, 0, 1, -1);
    params.AddValueParameter(Id("_V3"), 1, 2, 0, 3, -1);
    params.AddMatrixParameter(Id("_M"), 2, 0, 0, 4, 4, -1);
    params.FinalizeParameters();
    GpuProgramValueCache cache;
    BuildValueCacheLayout(params, cache);
    // Offsets count floats: _F takes 1 and _V3 takes 2 * 3 = 6, so _M starts at 7 and its 16
    // floats end the cache at 23.
    ASSERT_EQ(cache.offsets.size(), 3u);
    EXPECT_EQ(cache.offsets[0], 0u);
    EXPECT_EQ(cache.offsets[1], 1u);
    EXPECT_EQ(cache.offsets[2], 7u);
    ASSERT_EQ(cache.values.size(), 23u);
    // NaN compares unequal to any float, so no first value can look as if it were already in the
    // cache.
    for (float v : cache.values)
        EXPECT_TRUE(std::isnan(v));
}

TEST_F(GpuProgramParametersTest, ArrayNames)
{
    // A trailing [0] marks an array even with size 0; without it the size must be above 1. A bare
    // [0] has no name in front of it and does not count.
    struct Case
    {
        const char* name;
        int arraySize;
        bool array, endsInZero;
    } cases[] = {{"_A[0]", 0, true, true},
                 {"_A[0]", 5, true, true},
                 {"_A", 1, false, false},
                 {"_A", 2, true, false},
                 {"[0]", 0, false, false}};
    for (const Case& c : cases)
    {
        // Starts false, and must still be false after a call that reports no such ending.
        bool endsInZero = false;
        EXPECT_EQ(IsArrayParameterName(c.name, std::strlen(c.name), c.arraySize, endsInZero), c.array) << c.name;
        EXPECT_EQ(endsInZero, c.endsInZero) << c.name;
    }
}
} // namespace
