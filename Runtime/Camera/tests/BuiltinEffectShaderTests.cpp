// Built-in effect materials whose shader is not in the shader map come from
// the built-in resources under the shader's file name.

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "tests/support/LogCapture.h"

namespace builtin_effect_shader_tests
{
// Maps the built-in file's local id 9 (the GUI texture shader) to the
// test's shader; every other entry to nothing.
class GUIShaderLoader : public ManagerFileLoader
{
public:
    InstanceID GetInstanceIDFromPathAndLocalID(const char*, SInt64 localID) override
    {
        return localID == 9 ? shader : kInstanceIDNone;
    }
    void GetPreloadAssets(Object&, dynamic_array<InstanceID>&) override {}
    void LoadObjects(const InstanceID*, size_t) override {}
    int LoadFileCompletely(const char*) override { return 1; }

    InstanceID shader = kInstanceIDNone;
};

class BuiltinEffectShaderTest : public camera_test::MaterialWorldTest
{
protected:
    void SetUp() override
    {
        MaterialWorldTest::SetUp();
        previous = GetManagerFileLoader();
        SetManagerFileLoader(&loader);
    }
    void TearDown() override
    {
        SetManagerFileLoader(previous);
        MaterialWorldTest::TearDown();
    }

    GUIShaderLoader loader;
    ManagerFileLoader* previous = nullptr;
};

TEST_F(BuiltinEffectShaderTest, GUITextureShaderComesFromTheBuiltinResources)
{
    // Before the built-in list is filled nothing is found, and nothing logged.
    InstanceID kept = kInstanceIDNone;
    LogCapture log;
    EXPECT_EQ(nullptr, GetOrCreateBuiltinEffectMaterial(kept, "Hidden/Internal-GUITexture"));

    Shader* shader = MakeShader(1, "Hidden/Internal-GUITexture");
    // The built-in list owns it from here on.
    shaders.pop_back();
    loader.shader = shader->GetInstanceID();
    InitializeBuiltinResources();
    Material* material = GetOrCreateBuiltinEffectMaterial(kept, "Hidden/Internal-GUITexture");
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(shader, material->GetShader());
    EXPECT_EQ(material, GetOrCreateBuiltinEffectMaterial(kept, "Hidden/Internal-GUITexture"));
    // A name without such a built-in file, or whose file holds another
    // shader, finds nothing.
    InstanceID other = kInstanceIDNone;
    EXPECT_EQ(nullptr, GetOrCreateBuiltinEffectMaterial(other, "Hidden/BlitCopy"));
    EXPECT_EQ(nullptr, GetOrCreateBuiltinEffectMaterial(other, "Other/Internal-GUITexture"));
    // Only listed files are asked for: no missing-resource message of them.
    EXPECT_EQ(0, log.CountMessages("BlitCopy", kLogTypeError) + log.CountMessages("GUITexture", kLogTypeError))
        << log.ConsoleText();
    materials.push_back(material);
    Object::Delete(material);
    materials.pop_back();
    DestroyBuiltinResources();
}
} // namespace builtin_effect_shader_tests
