/*
 * Checks how GraphicsSettings::EnsureBuiltinMaterial fills and re-targets a material slot held by
 * the caller. Each test keeps one slot across several calls, changes the setting's shader in
 * between, and compares the returned pointer, the material's shader and the logged errors. New
 * materials go into the fixture's materials list, so its size also counts creations.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "tests/support/LogCapture.h"

namespace builtin_shader_setting_materials_tests
{
class BuiltinShaderSettingMaterialsTest : public camera_test::MaterialWorldTest
{
protected:
    Material* Ensure(const BuiltinShaderSettings& setting, Material*& slot, int minimumPasses)
    {
        // Comparing with the slot's earlier value lists a reused material once; a second entry
        // would break the size checks.
        Material* before = slot;
        GraphicsSettings::EnsureBuiltinMaterial(setting, slot, minimumPasses);
        if (slot != nullptr && slot != before)
            materials.push_back(slot);
        return slot;
    }
};

TEST_F(BuiltinShaderSettingMaterialsTest, SlotIsMadeOnceAndRetargetedToTheSettingsShader)
{
    BuiltinShaderSettings setting;
    Material* slot = nullptr;
    // No shader: the slot stays null.
    EXPECT_EQ(nullptr, Ensure(setting, slot, 2));
    // An ID that resolves to no shader is treated like an unset one.
    setting.m_Shader = PPtr<Shader>::FromInstanceID(987654);
    EXPECT_EQ(nullptr, Ensure(setting, slot, 2));

    Shader* first = MakeShader(2);
    setting.m_Shader = first;
    Material* made = Ensure(setting, slot, 2);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(first, made->GetShader());
    EXPECT_EQ(61, made->GetHideFlags());
    EXPECT_EQ(made, Ensure(setting, slot, 2));
    EXPECT_EQ(1u, materials.size());

    // Another valid shader re-targets the same material object.
    Shader* second = MakeShader(3);
    setting.m_Shader = second;
    EXPECT_EQ(made, Ensure(setting, slot, 2));
    EXPECT_EQ(second, made->GetShader());
    EXPECT_EQ(1u, materials.size());
}

TEST_F(BuiltinShaderSettingMaterialsTest, TooFewPassesAreReportedAtEveryCallAndLeaveTheSlot)
{
    BuiltinShaderSettings setting;
    setting.m_Shader = MakeShader(1);
    Material* slot = nullptr;
    {
        LogCapture log;
        // A refusal leaves the slot null and is not remembered, so three calls log three errors.
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_EQ(nullptr, Ensure(setting, slot, 2));
        EXPECT_EQ(3,
                  log.CountMessages("This custom render path shader needs to have at least 2 passes.", kLogTypeError));
    }
    // A material made for an acceptable shader stays with it.
    Shader* good = MakeShader(2);
    setting.m_Shader = good;
    Material* made = Ensure(setting, slot, 2);
    ASSERT_NE(nullptr, made);
    // One pass is below the minimum of 2, so the call logs an error but still returns the material
    // with its two-pass shader.
    setting.m_Shader = MakeShader(1);
    LogCapture log;
    EXPECT_EQ(made, Ensure(setting, slot, 2));
    EXPECT_EQ(good, made->GetShader());
    EXPECT_EQ(1, log.CountMessages("This custom render path shader needs to have at least 2 passes.", kLogTypeError));
}
} // namespace builtin_shader_setting_materials_tests
