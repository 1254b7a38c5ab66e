/*
 * Fills property sheets and a test-owned block of built-in values, then checks which of them
 * answers a lookup and what comes back when none does. Lookups reach the block through a query
 * function that the fixture installs and removes, while the sheets are passed in directly. The
 * time test writes through the same block, and the last test covers process-wide globals and a
 * lazily created string. Defaults per texture dimension and the block are shared between tests, so
 * each test has to put back what it changes outside the block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/tests/ShaderSheetTestSupport.h"

namespace shader_property_lookup_tests
{
using namespace ShaderForm;
using shader_sheet_test::SheetTest;

// Read and written as floats and texture slots through casts, so it needs more than byte
// alignment. SetUp fills it afresh for each test of the fixture.
alignas(16) UInt8 gBlock[kBuiltinValueBlockSize];
UInt8* TestBlock()
{
    return gBlock;
}

class ShaderPropertyLookupTest : public SheetTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first and is taken down last. The block is initialised before the
        // query is installed, so a lookup never sees old contents.
        SheetTest::SetUp();
        InitBuiltinValueBlock(gBlock);
        SetBuiltinValueBlockQuery(&TestBlock);
    }
    void TearDown() override
    {
        // Without this, later tests in the process would still be answered from gBlock.
        SetBuiltinValueBlockQuery(nullptr);
        SheetTest::TearDown();
    }
    // Texture slots lie in their own area of the block, at a fixed byte distance from each other.
    // The index is not checked.
    static BuiltinTextureSlot& Slot(int index)
    {
        return *reinterpret_cast<BuiltinTextureSlot*>(gBlock + kBuiltinValueBlockTextureOffset +
                                                      index * kBuiltinValueBlockTextureEntrySize);
    }
    // Vectors start at the beginning of the block with four floats each, so vector 3 begins at
    // float 12. The index is not checked.
    static float* Vector(int index) { return reinterpret_cast<float*>(gBlock) + 4 * index; }
};

TEST_F(ShaderPropertyLookupTest, MaterialThenGlobalThenBuiltinThenDefault)
{
    ShaderPropertySheet material, global;
    material.SetFloat(Name("_Both"), 1.0f);
    global.SetFloat(Name("_Both"), 2.0f);
    global.SetFloat(Name("_GlobalOnly"), 3.0f);
    Vector(kBuiltinVecTime)[0] = 7.0f;
    const SInt32 time = Name("_Time").index;
    // A built-in name's index combines bits for its kind with its position in the block, so a
    // lookup can go to the block without searching a sheet.
    ASSERT_EQ(UInt32(FastPropertyName::kBuiltinVector) | UInt32(kBuiltinVecTime), UInt32(time));
    // The meaning of the offset depends on the source: a byte position in a sheet, the vector's
    // index for a built-in, -1 when nothing was found. "_GlobalOnly" is the second float of the
    // global sheet, hence 4.
    struct Case
    {
        SInt32 name;
        float value;
        SInt32 source;
        SInt32 offset;
    };
    const Case cases[] = {
        {Name("_Both").index, 1.0f, kLookupFirstSheet, 0},
        {Name("_GlobalOnly").index, 3.0f, kLookupSecondSheet, 4},
        {time, 7.0f, kLookupBuiltin, kBuiltinVecTime},
        {Name("_Nowhere").index, 0.0f, kLookupNotFound, -1},
        {-1, 0.0f, kLookupNoName, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(FastPropertyName::GetName(c.name));
        const PropertyLookupResult r = FindFloatValue(&material, &global, c.name);
        // The value is read in the failing cases too: a lookup that finds nothing still points to
        // a zero, never to null.
        EXPECT_EQ(c.value, *static_cast<const float*>(r.value));
        EXPECT_EQ(c.source, r.source);
        EXPECT_EQ(c.offset, r.offset);
        EXPECT_EQ(1, r.count);
    }
    // A built-in name never reads the sheets, even when they hold it.
    material.SetFloat(Name("_Time"), 99.0f);
    EXPECT_EQ(kLookupBuiltin, FindFloatValue(&material, nullptr, time).source);
    const PropertyLookupResult matrix = FindMatrixValue(nullptr, nullptr, Name("_Nowhere").index);
    // The default matrix is the identity: element 15 is on the diagonal, element 1 is not.
    EXPECT_EQ(1.0f, static_cast<const float*>(matrix.value)[15]);
    EXPECT_EQ(0.0f, static_cast<const float*>(matrix.value)[1]);
    EXPECT_EQ(kLookupNoName, FindVectorValue(nullptr, nullptr, -1).source);
    EXPECT_EQ(kLookupNoName, FindBufferValue(nullptr, nullptr, -1).source);
    EXPECT_EQ(kLookupNoName, FindTextureValue(nullptr, nullptr, -1, kTexDim2D).source);
}

TEST_F(ShaderPropertyLookupTest, TexturesNeedAnIdAndAMatchingDimension)
{
    // White is built-in texture 0, so its index equals the bare kind bits and its data is in
    // Slot(0).
    const SInt32 white = Name("white").index;
    ASSERT_EQ(FastPropertyName::kBuiltinTexture, UInt32(white));
    Slot(0).textureID = 41;
    Slot(0).dimension = kTexDim2D;

    // Id 0 with default "white": the built-in slot.
    ShaderPropertySheet material, global;
    const ShaderDefaultTexture info = {"white", kTexDim2D};
    material.AddTexture(Name("_MainTex"), &info);
    PropertyLookupResult r = FindTextureValue(&material, &global, Name("_MainTex").index, kTexDim2D);
    EXPECT_EQ(kLookupBuiltin, r.source);
    EXPECT_EQ(41, static_cast<const BuiltinTextureSlot*>(r.value)->textureID);
    EXPECT_EQ(0, r.offset);

    // A bound 2D texture: usable for 2 and any, not for a cube.
    material.SetTextureWithDimension(Name("_MainTex"), 5, kTexDim2D, 0);
    r = FindTextureValue(&material, &global, Name("_MainTex").index, kTexDimAny);
    EXPECT_EQ(kLookupFirstSheet, r.source);
    EXPECT_EQ(5, static_cast<const ShaderTextureRecord*>(r.value)->textureID);
    global.SetTextureWithDimension(Name("_MainTex"), 6, kTexDimCUBE, 0);
    // The material's 2D texture does not fit a cube request, so the search goes on to the global
    // sheet instead of stopping at the first name match.
    r = FindTextureValue(&material, &global, Name("_MainTex").index, kTexDimCUBE);
    EXPECT_EQ(kLookupSecondSheet, r.source);
    SetDefaultTextureIDForDimension(kTexDim3D, 88);
    r = FindTextureValue(&material, &global, Name("_MainTex").index, kTexDim3D);
    EXPECT_EQ(kLookupNotFound, r.source);
    // Neither sheet has a 3D texture. The source says not found, yet the value is a usable record
    // with the default id for that dimension.
    EXPECT_EQ(88, static_cast<const ShaderTextureRecord*>(r.value)->textureID);
    EXPECT_EQ(-1, r.offset);
    // The defaults outlive the test, so they go back to 0.
    SetDefaultTextureIDForDimension(kTexDim3D, 0);

    // Built-in ids are answered from the slot when it is usable.
    EXPECT_EQ(kLookupBuiltin, FindTextureValue(nullptr, nullptr, white, kTexDim2D).source);
    EXPECT_EQ(nullptr, GetBuiltinTextureSlot(white, kTexDimCUBE));
    const ShaderTextureRecord unbound = {0, kTexDim2D, 1, 0, -1, -1, -1, -1};
    SetDefaultTextureIDForDimension(kTexDim2D, 12);
    // A record with id 0 takes the default id for its own dimension, here 12.
    EXPECT_EQ(12, MakeTextureBinding(unbound, 3, 4).textureID);
    SetDefaultTextureIDForDimension(kTexDim2D, 0);
    EXPECT_EQ(white, MakeTextureDefault(info).defaultName);
}

// A handle of 0 counts as not set, even though the material holds the name. With no global sheet
// the result is not found and points to a 0.
TEST_F(ShaderPropertyLookupTest, BufferHandleZeroFallsThroughToTheGlobalSheet)
{
    ShaderPropertySheet material, global;
    material.SetBuffer(Name("_Points"), 0);
    global.SetBuffer(Name("_Points"), 9);
    PropertyLookupResult r = FindBufferValue(&material, &global, Name("_Points").index);
    EXPECT_EQ(kLookupSecondSheet, r.source);
    EXPECT_EQ(9, *static_cast<const SInt32*>(r.value));
    r = FindBufferValue(&material, nullptr, Name("_Points").index);
    EXPECT_EQ(kLookupNotFound, r.source);
    EXPECT_EQ(0, *static_cast<const SInt32*>(r.value));
}

TEST_F(ShaderPropertyLookupTest, TimeValuesAreWrittenIntoTheBuiltinVectors)
{
    SetShaderTime(0.0f); // no time manager: delta times clamp up
    // At time 0 the sine row is 0 and the cosine row 1. The last row holds the delta time, its
    // inverse, the smoothed delta and its inverse: 1 / 0.005 = 200.
    const float expected[5][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0.005f, 200, 0.005f, 200}};
    for (int v = 0; v < 5; ++v)
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(expected[v][i], Vector(kBuiltinVecTime + v)[i]) << v << " " << i;
    EXPECT_EQ(kBuiltinVecDeltaTime, int(UInt32(Name("dazaz_DeltaTime").index) & FastPropertyName::kIndexMask));

    float values[5][4];
    // With time 4, the first row runs from 4 / 20 = 0.2 to 4 * 3 = 12. The delta of 1.0 is cut to
    // 0.2, with inverse 5, while the smoothed 0.1 is within range and stays.
    ComputeShaderTimeValues(4.0f, 1.0f, 0.1f, values);
    EXPECT_FLOAT_EQ(0.2f, values[0][0]);
    EXPECT_FLOAT_EQ(12.0f, values[0][3]);
    EXPECT_FLOAT_EQ(std::sin(0.5f), values[1][0]);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_GE(values[3][i], 0.0f);
        EXPECT_LT(values[3][i], 3.1415927f);
    }
    // Row 3 is wrapped into the range from 0 up to pi: 16 - 5 * pi is about 0.292.
    EXPECT_FLOAT_EQ(std::fmod(16.0f, 3.1415927f), values[3][3]);
    EXPECT_FLOAT_EQ(0.2f, values[4][0]);
    EXPECT_FLOAT_EQ(5.0f, values[4][1]);
    EXPECT_FLOAT_EQ(0.1f, values[4][2]);
}

// Registered for the process's start-up and shut-down like the runtime's own.
LazyGlobalString gLongNames(kMemShader, 16, "an-area-name-that-is-longer-than-31-characters", nullptr,
                            LazyGlobalString::kCreateDeferred, 0);

TEST(ShaderRuntimeTest, GlobalsInitialiseOncePerPeriod)
{
    // Starts from a known state, whatever ran earlier in the process.
    CleanupGlobals();
    InitializeGlobals();
    EXPECT_EQ(2147483647, GetGlobalMaximumLOD());
    SetGlobalMaximumLOD(300);
    // A second call without a cleanup between must not reset the limit, so 300 stays. After a
    // cleanup the next call restores 2147483647, the largest signed 32-bit value.
    InitializeGlobals();
    EXPECT_EQ(300, GetGlobalMaximumLOD());
    CleanupGlobals();
    InitializeGlobals();
    EXPECT_EQ(2147483647, GetGlobalMaximumLOD());

    // The area name is cut to 31 characters, and a null object name reads as an empty string.
    EXPECT_EQ(31u, std::strlen(gLongNames.GetAreaName()));
    EXPECT_STREQ("", gLongNames.GetObjectName());
    LazyGlobalString::Create(&gLongNames);
    ASSERT_NE(nullptr, gLongNames.Get());
    EXPECT_TRUE(gLongNames.Get()->empty());
    // Destroying sets the pointer back to null, so the string can be created again later.
    LazyGlobalString::Destroy(&gLongNames);
    EXPECT_EQ(nullptr, gLongNames.Get());
}
} // namespace shader_property_lookup_tests
