/*
 * Checks how a sheet binds textures and keeps the companion vectors derived from them: scale and
 * offset, texel size and HDR decode values. Setting a texture fills a record in the value block
 * and finds or creates vectors named after the property with the suffixes _ST, _TexelSize and
 * _HDR. Later calls must reach those same vectors even when other properties have shifted them.
 * FakeTexture supplies fixed answers, so the tests need no graphics device.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/tests/ShaderSheetTestSupport.h"
#include "tests/support/LogCapture.h"

namespace shader_sheet_texture_tests
{
using shader_sheet_test::SheetTest;

// Gives each query its own answer, so a test can tell which one the sheet used: the stored id is 7
// but the object's id is 107, and the GPU size is 64 by 32 but the data size 60 by 30.
struct FakeTexture : ShaderSheetTexture
{
    SInt32 id = 7;
    int dimension = kTexDim2D;
    SInt32 GetTextureID() const override { return id + 100; }
    SInt32 GetStoredTextureID() const override { return id; }
    int GetDimension() const override { return dimension; }
    int GetRenderTargetValue() const override { return 0; }
    float GetTexelSizeX() const override { return 1.0f / 64; }
    float GetTexelSizeY() const override { return 1.0f / 32; }
    int GetGpuWidth() const override { return 64; }
    int GetGpuHeight() const override { return 32; }
    int GetDataWidth() const override { return 60; }
    int GetDataHeight() const override { return 30; }
    int GetUsageMode() const override { return 2; }
    int GetColorSpace() const override { return 1; }
};

class ShaderSheetTextureTest : public SheetTest
{
protected:
    // Returns a std::string so that comparing it with a literal compares text and not pointers.
    static std::string NameAt(const ShaderPropertySheet& sheet, int position)
    {
        return FastPropertyName::GetName(sheet.GetName(position));
    }
    // Looks a companion up by its full name. ASSERT_GE cannot be used in a function that returns a
    // value, so a missing vector is reported and a value of -9s is returned, which no expectation
    // here uses.
    static Vector4f Companion(const ShaderPropertySheet& sheet, const char* name)
    {
        const int p = sheet.FindPropertyIndex(FastPropertyName(name), kShaderPropVector);
        EXPECT_GE(p, 0) << name;
        return p >= 0 ? sheet.GetVector(p) : Vector4f(-9, -9, -9, -9);
    }
    // Compares the components exactly and one by one, so a failure names the component. The
    // snapping test relies on this, because a tolerance would hide a difference of 0.0000005.
    static void ExpectVector(const Vector4f& expected, const Vector4f& actual)
    {
        EXPECT_EQ(expected.x, actual.x);
        EXPECT_EQ(expected.y, actual.y);
        EXPECT_EQ(expected.z, actual.z);
        EXPECT_EQ(expected.w, actual.w);
    }
};

TEST_F(ShaderSheetTextureTest, SetTextureAddsTheTextureAndThreeCompanionsInOrder)
{
    ShaderPropertySheet sheet;
    // A null texture still creates the property and its companions, filled with neutral values.
    sheet.SetTexture(Name("_MainTex"), nullptr);
    ASSERT_EQ(1, sheet.GetRangeEnd(kShaderPropTexture) - sheet.GetRangeBegin(kShaderPropTexture));
    ASSERT_EQ(3, sheet.GetRangeEnd(kShaderPropVector) - sheet.GetRangeBegin(kShaderPropVector));
    // The order in which the companions are added is also their order in the vector range, as
    // nothing else has been added.
    const char* const names[3] = {"_MainTex_ST", "_MainTex_TexelSize", "_MainTex_HDR"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(names[i], NameAt(sheet, sheet.GetRangeBegin(kShaderPropVector) + i));
        EXPECT_NE(0u,
                  sheet.GetDescriptor(sheet.GetRangeBegin(kShaderPropVector) + i) & ShaderPropertySheet::kCompanionBit);
    }
    ExpectVector(Vector4f(1, 1, 0, 0), Companion(sheet, "_MainTex_ST"));
    ExpectVector(Vector4f(1, 1, 1, 1), Companion(sheet, "_MainTex_TexelSize"));
    ExpectVector(Vector4f(1, 1, 0, 0), Companion(sheet, "_MainTex_HDR"));

    // A float added in front keeps the companion positions valid.
    sheet.SetFloat(Name("_Cutoff"), 0.5f);
    FakeTexture texture;
    sheet.SetTexture(Name("_MainTex"), &texture);
    const ShaderTextureRecord& record = *sheet.GetTextureRecordAt(sheet.FindTextureOffset(Name("_MainTex")));
    EXPECT_EQ(7, record.textureID); // the stored id of the GPU view
    EXPECT_EQ(kTexDim2D, record.dimension);
    // The vector holds one texel's size in x and y and the full GPU size in z and w.
    ExpectVector(Vector4f(1.0f / 64, 1.0f / 32, 64, 32), Companion(sheet, "_MainTex_TexelSize"));
    ExpectVector(Vector4f(5, 1, 0, 1), Companion(sheet, "_MainTex_HDR")); // gamma project
    // One float and three vectors end at 4: binding again reused the companions and added none.
    EXPECT_EQ(4, sheet.GetRangeEnd(kShaderPropVector));

    // The data view reads the object's id and data size.
    const float scale[2] = {2, 2};
    const float offset[2] = {0.5f, 0};
    // Scale goes to the first two components of the _ST vector and offset to the last two.
    sheet.SetTextureDataWithScaleOffset(Name("_MainTex"), &texture, scale, offset);
    EXPECT_EQ(107, sheet.GetTextureRecordAt(sheet.FindTextureOffset(Name("_MainTex")))->textureID);
    // Only the size changes to 60 by 30. The texel size still comes from the texture's own
    // getters, 1/64 and 1/32.
    ExpectVector(Vector4f(1.0f / 64, 1.0f / 32, 60, 30), Companion(sheet, "_MainTex_TexelSize"));
    ExpectVector(Vector4f(2, 2, 0.5f, 0), Companion(sheet, "_MainTex_ST"));
}

TEST_F(ShaderSheetTextureTest, ScaleOffsetSnapsToTheIdentity)
{
    struct Case
    {
        float scale[2];
        float offset[2];
        Vector4f stored;
    };
    // The scale snaps as a pair: 1.0000005 becomes 1 if the other half is near 1 too, but stays as
    // given beside a 2. The offset is judged apart from the scale and snaps to 0 even beside a
    // scale of 3.
    const Case cases[] = {
        {{1.0000005f, 1}, {0, 0}, Vector4f(1, 1, 0, 0)},
        {{1.0000005f, 0.9999996f}, {0, 0}, Vector4f(1, 1, 0, 0)},
        {{1.0000005f, 2}, {0, 0}, Vector4f(1.0000005f, 2, 0, 0)},
        {{3, 3}, {0.0000005f, -0.0000005f}, Vector4f(3, 3, 0, 0)},
    };
    for (const Case& c : cases)
    {
        ShaderPropertySheet sheet;
        sheet.SetTextureScaleOffset(Name("_MainTex"), c.scale, c.offset);
        ExpectVector(c.stored, Companion(sheet, "_MainTex_ST"));
    }
    ShaderPropertySheet sheet;
    // Component 2 is the x offset. Without an earlier vector the rest starts from the identity,
    // scale 1 and offset 0.
    sheet.SetTextureScaleOffsetComponent(Name("_MainTex"), 2, 0.25f);
    ExpectVector(Vector4f(1, 1, 0.25f, 0), Companion(sheet, "_MainTex_ST"));
}

TEST_F(ShaderSheetTextureTest, DeclaredDimensionMismatchIsReportedAndStillBound)
{
    ShaderPropertySheet sheet;
    // A declaration gives the property a default texture name and the dimension that later sets
    // are checked against.
    const ShaderDefaultTexture info = {"white", kTexDim2D};
    // The call returns the byte offset of the record, which GetTextureRecordAt takes, and not a
    // position.
    const int offset = sheet.AddTexture(Name("_Volume"), &info);
    EXPECT_EQ(FastPropertyName("white").index, sheet.GetTextureRecordAt(offset)->defaultName);
    FakeTexture texture;
    texture.dimension = kTexDim3D;
    LogCapture log;
    // The mismatch is only reported: the id is stored all the same, as the last check shows.
    sheet.SetTexture(Name("_Volume"), &texture);
    EXPECT_EQ(1, log.CountMessages("Error assigning 3D texture to 2D texture property '_Volume': Dimensions must match",
                                   kLogTypeError));
    EXPECT_EQ(7, sheet.GetTextureRecordAt(sheet.FindTextureOffset(Name("_Volume")))->textureID);
}

TEST_F(ShaderSheetTextureTest, CompanionsFindDeclaredVectorsAndCopyAcrossSheets)
{
    // UpdateTexture makes texel size and HDR companions, no scale-offset.
    ShaderPropertySheet updated;
    updated.UpdateTexture(Name("_Detail"), nullptr);
    EXPECT_EQ(-1, updated.FindPropertyIndex(Name("_Detail_ST"), kShaderPropVector));
    EXPECT_GE(updated.FindPropertyIndex(Name("_Detail_TexelSize"), kShaderPropVector), 0);

    // A vector the shader declares becomes the companion.
    ShaderPropertySheet declared;
    declared.SetVector(Name("_MainTex_ST"), Vector4f(4, 4, 4, 4));
    declared.SetTexture(Name("_MainTex"), nullptr);
    // The declared vector plus two new ones: a fourth would mean that _MainTex_ST had been added
    // twice.
    EXPECT_EQ(3, declared.GetRangeEnd(kShaderPropVector));
    EXPECT_NE(0u, declared.GetDescriptor(declared.FindPropertyIndex(Name("_MainTex_ST"), kShaderPropVector)) &
                      ShaderPropertySheet::kCompanionBit);
    const float scale[2] = {2, 3};
    const float offset[2] = {0, 1};
    // The new values land in the vector the shader declared, replacing its 4s.
    declared.SetTextureScaleOffset(Name("_MainTex"), scale, offset);
    ExpectVector(Vector4f(2, 3, 0, 1), Companion(declared, "_MainTex_ST"));

    ShaderPropertySheet copy;
    // The extra float gives the copy other positions than the source, so positions taken over
    // unchanged would be wrong.
    copy.SetFloat(Name("_Front"), 1.0f);
    copy.CopyTextureProperty(Name("_MainTex"), declared);
    ExpectVector(Vector4f(2, 3, 0, 1), Companion(copy, "_MainTex_ST"));
    const ShaderTextureRecord& record = *copy.GetTextureRecordAt(copy.FindTextureOffset(Name("_MainTex")));
    // The _ST vector is copied and can be found by name, but the copied record holds no index to
    // it.
    EXPECT_EQ(-1, record.scaleOffsetIndex);
    EXPECT_NE(0u, copy.GetDescriptor(copy.FindPropertyIndex(Name("_MainTex_HDR"), kShaderPropVector)) &
                      ShaderPropertySheet::kCompanionBit);

    ShaderPropertySheet ids;
    // With a raw id there is no texture to ask, so the caller passes the size and the texel size:
    // 16 by 8 with 1/16 and 1/8.
    ids.SetTextureFromID(Name("_A"), 7, 16, 8, 0.0625f, 0.125f);
    ids.SetTextureFromID(Name("_B"), 7, 16, 8, 0.0625f, 0.125f);
    ids.SetTextureFromID(Name("_C"), 9, 16, 8, 0.0625f, 0.125f);
    ExpectVector(Vector4f(0.0625f, 0.125f, 16, 8), Companion(ids, "_A_TexelSize"));
    // A raw id leaves the decode values of the texture bound before; id 0
    // resets them with the texel size.
    FakeTexture hdr;
    // Binding the fake first gives _D decode values that differ from the neutral ones, so a reset
    // would show.
    ids.SetTexture(Name("_D"), &hdr);
    const Vector4f decode = Companion(ids, "_D_HDR");
    ids.SetTextureFromID(Name("_D"), 11, 16, 8, 0.0625f, 0.125f);
    ExpectVector(decode, Companion(ids, "_D_HDR"));
    EXPECT_EQ(kTexDim2D, ids.GetTextureRecordAt(ids.FindTextureOffset(Name("_D")))->dimension);
    // Id 0 means no texture, so the sizes passed with it are ignored and the texel size becomes
    // all ones.
    ids.SetTextureFromID(Name("_D"), 0, 16, 8, 0.0625f, 0.125f);
    ExpectVector(ComputeTextureDecodeVector(0, 0), Companion(ids, "_D_HDR"));
    ExpectVector(Vector4f(1, 1, 1, 1), Companion(ids, "_D_TexelSize"));
    // Clears each record that holds the id, not just the first: _A and _B both drop to 0 while _C
    // keeps 9.
    ids.ClearTextureReferences(7);
    EXPECT_EQ(0, ids.GetTextureRecordAt(ids.FindTextureOffset(Name("_A")))->textureID);
    EXPECT_EQ(0, ids.GetTextureRecordAt(ids.FindTextureOffset(Name("_B")))->textureID);
    EXPECT_EQ(9, ids.GetTextureRecordAt(ids.FindTextureOffset(Name("_C")))->textureID);
}
} // namespace shader_sheet_texture_tests
