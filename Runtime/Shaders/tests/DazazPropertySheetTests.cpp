/*
 * Checks how saved material values move to and from a live property sheet. ApplyToSheet writes
 * saved floats, colours and texture scale/offset into properties that the sheet already has, while
 * AddMissingFromSheet and AddMissingFromSaved go the other way and fill gaps without replacing
 * saved values. The maps are keyed by name id, so a separate listing step puts the entries in text
 * order.
 */
#include <gtest/gtest.h>

#include "Runtime/Shaders/DazazPropertySheet.h"
#include "Runtime/Shaders/tests/ShaderSheetTestSupport.h"

namespace dazaz_property_sheet_tests
{
using shader_sheet_test::SheetTest;

class DazazPropertySheetTest : public SheetTest
{
};

TEST_F(DazazPropertySheetTest, SavedValuesApplyOnlyToNamesTheSheetHas)
{
    // Runs in both colour spaces because the expected colour depends on it; in this test 1 is the
    // linear one.
    for (const int colorSpace : {0, 1})
    {
        SCOPED_TRACE(colorSpace);
        SetColorSpace(colorSpace);
        ShaderPropertySheet sheet;
        sheet.SetFloat(Name("_Cutoff"), 0.0f);
        // Declared as a colour: the gamma flag makes saved colours linear.
        sheet.SetVector(Name("_Color"), Vector4f(1, 1, 1, 1), ShaderPropertySheet::kSetGamma);
        sheet.SetTexture(Name("_MainTex"), nullptr);
        DazazPropertySheet saved;
        saved.m_Floats[Name("_Cutoff")] = 0.3f;
        // The sheet has no "_Shininess", so this value must be dropped; the unchanged property
        // count below shows that it was not added.
        saved.m_Floats[Name("_Shininess")] = 1.0f;
        saved.m_Colors[Name("_Color")] = ColorRGBA(0.5f, 0.5f, 0.5f, 1);
        DazazTexEnv texEnv;
        // Scale lands in x and y of "_MainTex_ST" and offset in z and w, so these two values are
        // read back as st.x and st.w.
        texEnv.m_Scale[0] = 2;
        texEnv.m_Offset[1] = 0.5f;
        saved.m_TexEnvs[Name("_MainTex")] = texEnv;
        const int before = sheet.GetPropertyCount();
        saved.ApplyToSheet(sheet);
        EXPECT_EQ(before, sheet.GetPropertyCount());
        EXPECT_FLOAT_EQ(0.3f, sheet.GetFloat(sheet.FindPropertyIndex(Name("_Cutoff"), kShaderPropFloat)));
        const Vector4f color = sheet.GetVector(sheet.FindPropertyIndex(Name("_Color"), kShaderPropVector));
        // In linear space 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4, about 0.214; otherwise it stays
        // 0.5. Alpha is not converted.
        EXPECT_NEAR(colorSpace == 1 ? 0.214f : 0.5f, color.x, 1e-3f);
        EXPECT_EQ(1.0f, color.w);
        const Vector4f st = sheet.GetVector(sheet.FindPropertyIndex(Name("_MainTex_ST"), kShaderPropVector));
        EXPECT_EQ(2.0f, st.x);
        EXPECT_EQ(0.5f, st.w);
    }
}

TEST_F(DazazPropertySheetTest, ExtractingAddsOnlyMissingNamesAndSkipsCompanions)
{
    ShaderPropertySheet sheet;
    sheet.SetFloat(Name("_Cutoff"), 0.5f);
    sheet.SetVector(Name("_Color"), Vector4f(1, 0, 0, 1));
    const float scale[2] = {2, 2};
    const float offset[2] = {0.5f, 0};
    sheet.SetTextureScaleOffset(Name("_MainTex"), scale, offset);
    DazazPropertySheet saved;
    // Differs from the sheet's 0.5, so the check after the call shows which of the two values won.
    saved.m_Floats[Name("_Cutoff")] = 0.9f;
    EXPECT_TRUE(saved.AddMissingFromSheet(sheet));
    EXPECT_EQ(0.9f, saved.m_Floats[Name("_Cutoff")]);
    // Only "_Color" counts as a colour. The "_MainTex_ST" vector belongs to the texture and comes
    // back as its scale and offset, not as a second colour.
    EXPECT_EQ(1u, saved.m_Colors.size());
    ASSERT_EQ(1u, saved.m_TexEnvs.count(Name("_MainTex")));
    const DazazTexEnv& texEnv = saved.m_TexEnvs[Name("_MainTex")];
    EXPECT_EQ(2.0f, texEnv.m_Scale[1]);
    EXPECT_EQ(0.5f, texEnv.m_Offset[0]);
    EXPECT_TRUE(texEnv.m_Texture.IsNull());
    // The result tells whether anything was added, so a repeated call on the same sheet returns
    // false.
    EXPECT_FALSE(saved.AddMissingFromSheet(sheet));

    DazazPropertySheet other;
    other.m_Floats[Name("_Cutoff")] = 0.1f;
    other.m_Floats[Name("_Extra")] = 4.0f;
    saved.AddMissingFromSaved(other);
    EXPECT_EQ(0.9f, saved.m_Floats[Name("_Cutoff")]);
    EXPECT_EQ(4.0f, saved.m_Floats[Name("_Extra")]);
}

TEST_F(DazazPropertySheetTest, ListsAreInTextOrderWhateverTheIds)
{
    DazazPropertySheet saved;
    // Registered in the opposite order of their texts.
    const FastPropertyName cutoff("dazaz_property_sheet_tests_Cutoff");
    const FastPropertyName color("dazaz_property_sheet_tests_Color");
    // Guards the premise: the ids must run against the text order, or a list sorted by id would
    // pass too. By text "Color" precedes "Cutoff", since 'o' sorts before 'u'.
    ASSERT_LT(cutoff.index, color.index);
    saved.m_Floats[cutoff] = 1;
    saved.m_Floats[color] = 2;
    const auto list = saved.ListFloatsByName();
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(color, list[0].first);
    EXPECT_EQ(cutoff, list[1].first);
}
} // namespace dazaz_property_sheet_tests
