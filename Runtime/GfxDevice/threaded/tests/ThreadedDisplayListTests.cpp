#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/math/Matrix4x4f.h"

namespace threaded_display_list_tests
{
DisplayListPatch Patch(SInt32 name, SInt32 cachedOffset, UInt16 cachedCount, UInt16 elementCount)
{
    DisplayListPatch patch = {};
    patch.propertyReference = DisplayListPatch::MakeReference(name, cachedOffset);
    patch.cachedCount = cachedCount;
    patch.elementCount = elementCount;
    return patch;
}

TEST(FetchPatchValues, ReportsElementsFoundAndFillsTheRest)
{
    ShaderPropertySheet* sheet = new ShaderPropertySheet();
    const FastPropertyName pair("_Pair");
    const float values[2] = {1.5f, 2.5f};
    ASSERT_GE(sheet->SetArray(pair, kShaderPropFloat, values, 2), 0);
    BuiltinShaderParamValues* builtins = new BuiltinShaderParamValues();

    // Not found at recording time: looked up by name on every fetch.
    std::vector<float> out(4, -7.0f);
    PatchFetchResult result = FetchPatchValues(kPatchFloats, Patch(pair.index, -1, 1, 4),
                                               reinterpret_cast<UInt8*>(out.data()), *builtins, sheet);
    EXPECT_EQ(2u, result.written);
    EXPECT_EQ(4u, result.count);
    EXPECT_EQ((std::vector<float>{1.5f, 2.5f, 0.0f, 0.0f}), out);

    // One element asked of a longer array copies only that one.
    result = FetchPatchValues(kPatchFloats, Patch(pair.index, -1, 1, 1), reinterpret_cast<UInt8*>(out.data()),
                              *builtins, sheet);
    EXPECT_EQ(1u, result.written);
    EXPECT_EQ(1u, result.count);

    // Missing everywhere: nothing found; matrices become identity.
    const FastPropertyName missing("_NowhereToBeFound");
    std::vector<float> matrices(32, 5.0f);
    result = FetchPatchValues(kPatchMatrices, Patch(missing.index, -1, 1, 2), reinterpret_cast<UInt8*>(matrices.data()),
                              *builtins, sheet);
    EXPECT_EQ(0u, result.written);
    EXPECT_EQ(2u, result.count);
    Matrix4x4f identity;
    identity.SetIdentity();
    for (int m = 0; m < 2; ++m)
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(identity.GetPtr()[i], matrices[size_t(m) * 16 + i]);

    // A built-in vector array ending before the patch's count: only its own
    // elements.
    const UInt32 last = BuiltinShaderParamValues::kVectorCount - 1;
    builtins->vectors[last][0] = 9.0f;
    std::vector<float> vectors(12, -1.0f);
    result = FetchPatchValues(kPatchVectors, Patch(SInt32(0x40000000u | last), -1, 1, 3),
                              reinterpret_cast<UInt8*>(vectors.data()), *builtins, sheet);
    EXPECT_EQ(1u, result.written);
    EXPECT_EQ(3u, result.count);
    EXPECT_EQ(9.0f, vectors[0]);
    EXPECT_EQ(0.0f, vectors[4]);

    // A single built-in vector gives its one element, not the built-ins that
    // follow it in the device's table; an array built-in gives its elements.
    ASSERT_EQ(1, BuiltinVectorArraySize(1));
    ASSERT_EQ(8, BuiltinVectorArraySize(0));
    for (int k = 0; k < 3; ++k)
        builtins->vectors[1 + k][0] = float(20 + k);
    vectors.assign(12, -1.0f);
    result = FetchPatchValues(kPatchVectors, Patch(SInt32(0x40000000u | 1u), -1, 1, 3),
                              reinterpret_cast<UInt8*>(vectors.data()), *builtins, sheet);
    EXPECT_EQ(1u, result.written);
    EXPECT_EQ(20.0f, vectors[0]);
    EXPECT_EQ(0.0f, vectors[4]);
    EXPECT_EQ(0.0f, vectors[8]);
    result = FetchPatchValues(kPatchVectors, Patch(SInt32(0x40000000u), -1, 1, 3),
                              reinterpret_cast<UInt8*>(vectors.data()), *builtins, sheet);
    EXPECT_EQ(3u, result.written);
    EXPECT_EQ(20.0f, vectors[4]);

    delete builtins;
    ThreadSharedObject::Release(sheet);
}
// Properties found at recording time are copied from their cached place
// without a look-up; a cached place the replay sheet does not have is looked
// up by name instead of read past the sheet's values. Built-in matrices come
// from the device whatever the sheet holds.
TEST(FetchPatchValues, CachedPlacesAndBuiltinMatrices)
{
    ShaderPropertySheet* sheet = new ShaderPropertySheet();
    const FastPropertyName pair("_CachedPair");
    const float values[2] = {3.0f, 4.0f};
    ASSERT_GE(sheet->SetArray(pair, kShaderPropFloat, values, 2), 0);
    const int position = sheet->FindPropertyIndex(pair, kShaderPropFloat);
    ASSERT_GE(position, 0);
    const SInt32 offset = SInt32(ShaderPropertySheet::DescriptorOffset(sheet->GetDescriptor(position)));
    BuiltinShaderParamValues* builtins = new BuiltinShaderParamValues();

    std::vector<float> out(4, -7.0f);
    PatchFetchResult result = FetchPatchValues(kPatchFloats, Patch(pair.index, offset, 2, 4),
                                               reinterpret_cast<UInt8*>(out.data()), *builtins, sheet);
    EXPECT_EQ(2u, result.written);
    EXPECT_EQ(4u, result.count);
    EXPECT_EQ((std::vector<float>{3.0f, 4.0f, 0.0f, 0.0f}), out);

    out.assign(4, -7.0f);
    result = FetchPatchValues(kPatchFloats, Patch(pair.index, 1 << 18, 2, 2), reinterpret_cast<UInt8*>(out.data()),
                              *builtins, sheet);
    EXPECT_EQ(2u, result.written);
    EXPECT_EQ(3.0f, out[0]);

    builtins->matrices[1].SetIdentity();
    builtins->matrices[1].GetPtr()[12] = 5.0f;
    std::vector<float> matrix(16, 0.0f);
    result = FetchPatchValues(kPatchMatrices, Patch(SInt32(0x80000000u | 1u), -1, 1, 1),
                              reinterpret_cast<UInt8*>(matrix.data()), *builtins, sheet);
    EXPECT_EQ(1u, result.written);
    EXPECT_EQ(5.0f, matrix[12]);
    EXPECT_EQ(1.0f, matrix[0]);

    delete builtins;
    ThreadSharedObject::Release(sheet);
}
} // namespace threaded_display_list_tests
