#pragma once

// The real OpenGL ES device with a square back buffer, the camera module
// reporting that size as the screen and the render loops installed: what a
// frame rendered by the camera manager needs; and a flat-colour material to draw with.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/tests/CommandStreamWriter.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/MesaRendering.h"

namespace mesa_frame_test
{
// The vertex colour, placed by the view-projection matrix.
inline const char* const kVertexColourProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\n"
    "in lowp vec4 _glesColor;\n"
    "uniform highp mat4 dazaz_ObjectToWorld;\n"
    "uniform highp mat4 dazaz_MatrixVP;\n"
    "out lowp vec4 colour;\n"
    "void main() { colour = _glesColor; gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "in lowp vec4 colour;\n"
    "out lowp vec4 o;\n"
    "void main() { o = colour; }\n"
    "#endif\n";

// Call under ASSERT_NO_FATAL_FAILURE: a device that fails to come up stops the test.
template <int Size> void StartFrameDevice(GfxDeviceGLES** gles)
{
    FastPropertyName::InitializeNameTable();
    RegisterBuiltinShaderKeywords();
    RegisterBuiltinShaderTags();
    SetGfxDevice(nullptr);
    ResetGraphicsCaps();
    ResetGfxShellServices();
    *gles = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(0));
    ASSERT_NE(nullptr, *gles);
    eagl::Context* context = static_cast<eagl::Context*>(GetDefaultMasterContext());
    ASSERT_NE(nullptr, context);
    ASSERT_TRUE(context->RenderbufferStorage(Size, Size));
    (*gles)->SetBackBufferSize(Size, Size);
    CameraHostServices& host = GetCameraHostServices();
    host.screenWidth = [] { return Size; };
    host.screenHeight = [] { return Size; };
    InstallCameraModule();
    InstallRenderLoopModule();
}

// Undoes StartFrameDevice; vertex formats made on the device go before it when asked.
inline void StopFrameDevice(bool dropVertexFormats)
{
    UninstallRenderLoopModule();
    UninstallCameraModule();
    Shader::CleanupDefaults();
    ShaderPassContext::DestroyGlobal();
    GetCameraHostServices() = CameraHostServices();
    if (dropVertexFormats)
        DestroyMeshVertexFormatManager();
    DestroyGfxDevice();
    ResetGfxShellServices();
    ResetGraphicsCaps();
    DestroyShaderKeywordRegistry();
    DestroyShaderTagRegistry();
}
// One frame as the player's render step draws it: the camera manager culls
// and renders its cameras into the back buffer, read back as RGBA rows.
inline std::vector<UInt8> RenderManagerFrame(GfxDeviceGLES& gles, int size)
{
    gles.BeginFrame();
    PrepareCamerasForRendering();
    RenderCamerasOfManager(0);
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(gles, size, size);
    gles.EndFrame();
    return read;
}

// A camera event buffer, after everything the camera draws, that draws the
// renderers (by id) again in material through DrawRenderer commands.
inline void AddDrawRendererBuffer(Camera& camera, std::initializer_list<InstanceID> renderers, const Material& material)
{
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    command_stream_writer::StreamWriter w;
    for (InstanceID renderer : renderers)
        w.DrawRenderer(renderer, material.GetInstanceID());
    w.WriteTo(*buffer, int(renderers.size()));
    camera.GetRenderEventCommandBuffers().Add(kCameraEventAfterEverything, buffer, -1);
    buffer->Release();
}

// A material of one colour over the stored placed flat-colour program, its
// shader written to path and loaded as loading does. The caller deletes both.
inline void LoadFlatColourMaterial(const std::string& path, const ColorRGBA& colour, Shader** shader,
                                   Material** material)
{
    stored_shader_test::StoredShader stored =
        stored_shader_test::FlatColourShader(stored_shader_test::kPlacedFlatColourProgram);
    *shader = mesa_rendering::LoadStoredShader(stored, path);
    ASSERT_NE(nullptr, (*shader)->GetRuntimeShader());
    *material = Material::CreateMaterial(*shader, 0);
    (*material)->SetColor(FastPropertyName("_Color"), colour);
}
} // namespace mesa_frame_test
