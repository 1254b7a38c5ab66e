#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/tests/ShaderFormTestSupport.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "tests/support/ObjectWorld.h"

namespace camera_test
{
// Shaders and materials over a recording device; everything made through
// the fixture is destroyed with it.
class MaterialWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RebuildGlobalTypeRegistry(true);
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
        shader_form_test::SetTestCaps();
        device = NewWithLabel<shader_form_test::RecordingShaderDevice>(kMemGfxDevice);
        SetRealGfxDevice(device);
        SetGfxDevice(device);
        ShaderForm::InitializeGlobals();
    }
    void TearDown() override
    {
        for (Material* material : materials)
            Object::Delete(material);
        Shader::CleanupDefaults();
        for (Shader* shader : shaders)
            Object::Delete(shader);
        ShaderPassContext::DestroyGlobal();
        DestroyGfxDevice();
        ResetGraphicsCaps();
        DestroyShaderKeywordRegistry();
        DestroyShaderTagRegistry();
    }

    // A shader of one sub-shader with passCount passes.
    Shader* MakeShader(int passCount)
    {
        ShaderForm::SerializedShader form;
        form.m_Name = "Custom/Test";
        std::vector<ShaderForm::SerializedPass> passes;
        for (int i = 0; i < passCount; ++i)
            passes.push_back(shader_form_test::NormalPass("P" + std::to_string(i)));
        form.m_SubShaders = {shader_form_test::SubShaderOf(passes)};
        Shader* shader = CreateObject<Shader>();
        shader->GetParsedForm() = form;
        shader->AwakeAfterLoadThreaded();
        shader->AwakeAfterLoad(kDefaultAwakeFromLoad);
        shaders.push_back(shader);
        return shader;
    }
    Material* MakeMaterial(Shader* shader)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        materials.push_back(material);
        return material;
    }

    shader_form_test::RecordingShaderDevice* device = nullptr;
    std::vector<Shader*> shaders;
    std::vector<Material*> materials;
};
} // namespace camera_test
