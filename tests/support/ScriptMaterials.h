#pragma once

#include <string>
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
#include "managed/engine/Object.h"
#include "managed/engine/Shader.h"
#include "platform/ro2ded/Objects.h"

// Engine materials for script components, in a script world that is already
// running: the shader runtime over a recording device, and materials of
// parsed one-pass shaders that declare a main texture ("_MainTex", white by
// default), one shader per name. Start after the world starts; Stop before
// it stops (the materials first, then the shaders and the device).
class ScriptMaterials
{
public:
    void Start()
    {
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
        shader_form_test::SetTestCaps();
        m_Device = NewWithLabel<shader_form_test::RecordingShaderDevice>(kMemGfxDevice);
        SetRealGfxDevice(m_Device);
        SetGfxDevice(m_Device);
        ShaderForm::InitializeGlobals();
    }
    void DestroyMaterials()
    {
        for (DazazEngine::Material* m : m_Materials)
            DazazEngine::Object::DestroyImmediate(m, false);
        m_Materials.clear();
    }
    void Stop()
    {
        DestroyMaterials();
        Shader::CleanupDefaults();
        for (Shader* s : m_Shaders)
            ::Object::Delete(s);
        m_Shaders.clear();
        m_ShaderNames.clear();
        ShaderPassContext::DestroyGlobal();
        DestroyGfxDevice();
        ResetGraphicsCaps();
        DestroyShaderKeywordRegistry();
        DestroyShaderTagRegistry();
    }

    DazazEngine::Shader* ShaderNamed(const char* name)
    {
        for (size_t i = 0; i < m_Shaders.size(); ++i)
            if (m_ShaderNames[i] == name)
                return static_cast<DazazEngine::Shader*>(GetScriptingWrapper(m_Shaders[i]));
        ShaderForm::SerializedShader form;
        form.m_Name = name;
        form.m_SubShaders = {shader_form_test::SubShaderOf({shader_form_test::NormalPass("A")})};
        // Materials keep a main texture only for a shader that declares one.
        ShaderForm::SerializedProperty mainTex;
        mainTex.m_Name = "_MainTex";
        mainTex.m_Type = 4;
        mainTex.m_DefTexture.m_DefaultName = "white";
        mainTex.m_DefTexture.m_TexDim = 2;
        form.m_PropInfo.m_Props.push_back(mainTex);
        m_Shaders.push_back(shader_form_test::NewParsedShader(form));
        m_ShaderNames.push_back(name);
        return static_cast<DazazEngine::Shader*>(GetScriptingWrapper(m_Shaders.back()));
    }
    DazazEngine::Material* MakeMaterial(const char* shaderName)
    {
        auto* m = ro2ded::New<DazazEngine::Material>(ShaderNamed(shaderName));
        m_Materials.push_back(m);
        return m;
    }

    shader_form_test::RecordingShaderDevice* m_Device = nullptr;
    std::vector<Shader*> m_Shaders;
    std::vector<std::string> m_ShaderNames;
    std::vector<DazazEngine::Material*> m_Materials;
};
