#pragma once

// Script components drawn by cameras on the Mesa context: the real GLES
// device over a square back buffer, the iPhone screen manager of that size,
// the camera and render-loop modules, a script mapper that lists the shaders
// made here by name, and the script world. Tests that use it link the shell,
// camera, render loops, shader form, the sample data builder and the managed
// engine.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/ScriptGameObjects.h"
#include "tests/support/ScriptWorld.h"
#include "tools/SampleDataBuilder/builder/SampleShaderCompiler.h"

template <int Size> class MesaCameraSceneTest : public GLESDeviceTest
{
protected:
    static constexpr int kSize = Size;

    void SetUp() override
    {
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
        GLESDeviceTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        eagl::Context* context = static_cast<eagl::Context*>(GetDefaultMasterContext());
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(context->RenderbufferStorage(kSize, kSize));
        device->SetBackBufferSize(kSize, kSize);
        m_World.Start();
        m_Screen = CreateScreenManagerIPhone(kMemDefault);
        SetCurrentScreenSize(kSize, kSize);
        m_Mapper = CreateObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
        InstallCameraModule();
        InstallRenderLoopModule();
        CameraHostServices& host = GetCameraHostServices();
        host.screenWidth = [] { return kSize; };
        host.screenHeight = [] { return kSize; };
    }
    // Game objects first, then the engine objects the test listed, then the
    // shaders and the modules.
    void TearDown() override
    {
        DestroyAllScriptGameObjects();
        for (::Object* object : m_Engine)
            ::Object::Delete(object);
        m_Engine.clear();
        SetManagerPtrInContext(kScriptMapper, nullptr);
        ::Object::Delete(m_Mapper);
        for (::Shader* shader : m_Shaders)
            ::Object::Delete(shader);
        // The blit materials the engine made over those shaders go with them.
        CleanupBlitMaterials();
        ::Shader::CleanupDefaults();
        // Pooled render targets hold surfaces of this test's context.
        CleanupRenderBufferManager();
        UninstallRenderLoopModule();
        UninstallCameraModule();
        GetCameraHostServices() = CameraHostServices();
        ShaderPassContext::DestroyGlobal();
        DestroyMeshVertexFormatManager();
        ReleaseScreenManagerIPhone(m_Screen, kMemDefault);
        m_World.Stop();
        GLESDeviceTest::TearDown();
        DestroyShaderKeywordRegistry();
        DestroyShaderTagRegistry();
    }

    // A shader source in the sample project's format, compiled as the data
    // builder does, loaded as a stored one and listed under its name.
    ::Shader* CompiledShader(const std::string& text, const char* file)
    {
        stored_shader_writer::StoredShader stored;
        std::string error;
        EXPECT_TRUE(CompileSampleShader(text, file, stored, error)) << error;
        mesa_rendering::TempFilePath path("dazaz-camera-scene");
        ::Shader* shader = mesa_rendering::LoadStoredShader(stored, path.path());
        m_Mapper->m_Shaders.Add(PPtr<::Shader>(shader), stored.name.c_str());
        m_Shaders.push_back(shader);
        return shader;
    }
    // The text of a file of the sample project ("Shaders/Lit.shader").
    static std::string SampleFileText(const std::string& relative, const char* sampleFolder)
    {
        std::ifstream in(std::string(sampleFolder) + "/" + relative);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Every camera renders one frame, those drawing into render textures
    // first as the player does; the screen's RGBA bytes, bottom row first.
    std::vector<UInt8> RenderCameras()
    {
        device->BeginFrame();
        PrepareCamerasForRendering();
        RenderOffscreenCamerasOfManager();
        RenderCamerasOfManager(0);
        std::vector<UInt8> shot(size_t(kSize) * kSize * 4);
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, kSize, kSize, shot.data()));
        device->EndFrame();
        return shot;
    }

    ScriptWorld m_World;
    ScreenManagerIPhone* m_Screen = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    std::vector<::Shader*> m_Shaders;
    // Engine objects deleted after the game objects (materials, text assets).
    std::vector<::Object*> m_Engine;
};
