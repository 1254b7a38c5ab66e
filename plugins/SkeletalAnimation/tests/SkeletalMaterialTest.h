#pragma once

#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/ShaderForm/tests/ShaderFormTestSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Material.h"
#include "managed/engine/Texture.h"
#include "plugins/SkeletalAnimation/tests/SkeletonTestSupport.h"
#include "tests/support/ScriptWorld.h"

namespace skeletal_test_support
{
// Tests that need engine objects (materials with a main texture, meshes):
// the script world with a recording device and one parsed page shader.
// Objects listed in m_Made are destroyed after each test.
class SkeletalMaterialTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("skeletalanimation_tests")); }
    void SetUp() override
    {
        m_World.Start();
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
        shader_form_test::SetTestCaps();
        m_Device = NewWithLabel<shader_form_test::RecordingShaderDevice>(kMemGfxDevice);
        SetRealGfxDevice(m_Device);
        SetGfxDevice(m_Device);
        ShaderForm::InitializeGlobals();
        ShaderForm::SerializedShader form;
        form.m_Name = "Tests/Atlas Page";
        ShaderForm::SerializedProperty mainTexture;
        mainTexture.m_Name = "_MainTex";
        mainTexture.m_Type = 4;
        form.m_PropInfo.m_Props = {mainTexture};
        form.m_SubShaders = {shader_form_test::SubShaderOf({shader_form_test::NormalPass("A")})};
        m_Shader = shader_form_test::NewParsedShader(form);
    }
    void TearDown() override
    {
        for (DazazEngine::Object* object : m_Made)
            DazazEngine::Object::DestroyImmediate(object, false);
        m_Made.clear();
        m_World.Stop();
        Shader::CleanupDefaults();
        ::Object::Delete(m_Shader);
        ShaderPassContext::DestroyGlobal();
        DestroyGfxDevice();
        ResetGraphicsCaps();
        DestroyShaderKeywordRegistry();
        DestroyShaderTagRegistry();
    }

    DazazEngine::Shader* PageShader() { return static_cast<DazazEngine::Shader*>(GetScriptingWrapper(m_Shader)); }

    DazazEngine::Material* MaterialWithTexture(const char* textureName, int32_t size)
    {
        auto* texture = ro2ded::New<DazazEngine::Texture2D>(size, size);
        texture->set_name(S(textureName));
        auto* material = ro2ded::New<DazazEngine::Material>(PageShader());
        material->MaterialSetMainTexture(texture);
        m_Made.push_back(texture);
        m_Made.push_back(material);
        return material;
    }

    ScriptWorld m_World;
    shader_form_test::RecordingShaderDevice* m_Device = nullptr;
    Shader* m_Shader = nullptr;
    std::vector<DazazEngine::Object*> m_Made;
};
} // namespace skeletal_test_support
