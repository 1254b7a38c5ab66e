// Realtime GI end to end on the real device: a scene with one GI system in
// flat ambient; one update solves it into the atlas the renderer's dynamic
// lightmap samples, and the camera's render reads back brighter than with
// realtime GI off.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIDebugTextures.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Image/SharedTextureData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/RendererTransformUpdater.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/GIDataWriter.h"
#include "tests/support/MesaLitScene.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SampleShaderSource.h"
#include "tests/support/TempFolder.h"

namespace gi_end_to_end_on_mesa_tests
{
const int kSize = 32;

// The surface shows its dynamic lightmap, decoded as RGBM of _RGBMRange
// (0: shared-exponent floats, taken as they are).
const char* const kLightmappedSource =
    "Shader GI/DynamicLightmapped\n"
    "Property _RGBMRange Float 5\n"
    "Pass FORWARD\nLightMode ForwardBase\nZTest LEqual\nZWrite On\nCull Off\n"
    "GLSLPROGRAM\n#version 300 es\n#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\nin highp vec4 _glesMultiTexCoord2;\n"
    "uniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
    "uniform highp vec4 dazaz_DynamicLightmapST;\nout highp vec2 uv;\n"
    "void main() {\n"
    "  uv = _glesMultiTexCoord2.xy * dazaz_DynamicLightmapST.xy + dazaz_DynamicLightmapST.zw;\n"
    "  gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);\n"
    "}\n#endif\n#ifdef FRAGMENT\n"
    "in highp vec2 uv;\nuniform highp sampler2D dazaz_DynamicLightmap;\n"
    "uniform highp float _RGBMRange;\nout lowp vec4 o;\n"
    "void main() {\n"
    "  highp vec4 t = texture(dazaz_DynamicLightmap, uv);\n"
    "  o = vec4(_RGBMRange > 0.0 ? t.rgb * t.a * _RGBMRange : t.rgb, 1.0);\n"
    "}\n#endif\nENDGLSL\n"
    // White albedo in realtime lightmap space.
    "Pass META\nLightMode Meta\nZTest Always\nCull Off\n"
    "GLSLPROGRAM\n#version 300 es\n#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\nin highp vec4 _glesMultiTexCoord2;\n"
    "void main() { gl_Position = vec4(_glesMultiTexCoord2.xy * 2.0 - 1.0, 0.0, 1.0); }\n"
    "#endif\n#ifdef FRAGMENT\nout lowp vec4 o;\nvoid main() { o = vec4(1.0); }\n#endif\nENDGLSL\n";

Hash128 HashOf(UInt8 seed)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.GetBytes()[i] = UInt8(seed * 11 + i);
    return hash;
}

class GIEndToEndOnMesa : public MesaLitSceneTest<kSize>
{
protected:
    void SetUp() override
    {
        StartSquareScreen();
        ASSERT_FALSE(HasFatalFailure());
        StartSceneModules("GI Test Jobs");
        lightmaps = CreateObject<LightmapSettings>();
        lightmaps->Reset();
        SetManagerPtrInContext(kLightmapSettings, lightmaps);
        render = CreateObject<RenderSettings>();
        render->Reset();
        SetManagerPtrInContext(kRenderSettings, render);
    }
    void TearDown() override
    {
        manager.reset();
        if (GetCameraManager() != nullptr)
            GetCameraManager()->SetCurrentCameraOnly(nullptr);
        for (Object* object : made)
            Object::Delete(object);
        SetManagerPtrInContext(kRenderSettings, nullptr);
        Object::Delete(render);
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        Object::Delete(lightmaps);
        Shader::CleanupDefaults();
        StopSceneModules();
        StopSquareScreen();
        // The device's caps chose the irradiance format; with the caps reset
        // it goes back to what a device-less process uses.
        ChooseIrradianceOutputFormat();
    }

    // One 8 x 8 system in an 8 x 8 atlas lighting a floor seen from above,
    // and a probe set of two probes among four, in flat ambient of grey.
    void MakeScene(float grey)
    {
        render->m_AmbientMode = RenderSettings::kAmbientFlat;
        render->m_AmbientSkyColor = ColorRGBA(grey, grey, grey, 1);

        mesa_rendering::TempFilePath path("dazaz-gi-lightmapped");
        Shader* shader = sample_shader_source::LoadShaderSource(kLightmappedSource, "Lightmapped.shader", path.path());
        ASSERT_NE(nullptr, shader);
        made.push_back(shader);
        material = Material::CreateMaterial(shader, 0);
        made.insert(made.begin(), material);

        GameObject* floor = MakeObject("Floor", Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        MeshFilter* filter = CreateObject<MeshFilter>();
        floor->AddComponentInternal(filter);
        Mesh* square = CreateObject<Mesh>();
        const Vector3f corners[4] = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
        const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        square->SetVertices(corners, 4);
        square->SetUv(2, uvs, 2, 4);
        const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
        ASSERT_TRUE(square->SetIndices(indices, 6, 0, kPrimitiveTriangles));
        made.push_back(square);
        MeshRenderer* renderer = CreateObject<MeshRenderer>();
        floor->AddComponentInternal(renderer);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material->GetInstanceID(), 0);
        filter->SetSharedMesh(square);
        // Realtime lightmap 0, the whole of it.
        renderer->SetLightmapIndex(0, 1);
        renderer->SetLightmapST(Vector4f(1, 1, 0, 0), 1);
        GetRendererTransformUpdater().UpdateAll(GetRendererScene());

        EnlightenSceneMapping& mapping = lightmaps->GetEnlightenSceneMapping();
        EnlightenSystemInformation system;
        system.inputSystemHash = HashOf(2);
        system.radiositySystemHash = HashOf(1);
        system.rendererIndex = 0;
        system.rendererSize = 1;
        mapping.m_Systems.push_back(system);
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 8;
        atlas.atlasHash = HashOf(3);
        mapping.m_SystemAtlases.push_back(atlas);
        EnlightenRendererInformation info;
        info.renderer.instanceID = renderer->GetInstanceID();
        info.dynamicLightmapSTInSystem = Vector4f(1, 1, 0, 0);
        info.systemId = 0;
        mapping.m_Renderers.push_back(info);
        mapping.m_Probesets.push_back(HashOf(4));
        mapping.BuildRendererLookup();
        gi_data_writer::WriteSystem(folder.path(), HashOf(1), HashOf(2), 8, 8);
        gi_data_writer::WriteProbeSet(folder.path(), HashOf(4), HashOf(5), 2);
        manager->LoadFromFolder(folder.path().c_str());
        ASSERT_NE(nullptr, manager->GetUpdateManager());
        // The scene's light probes: probes 2 and 3 of four are the set's.
        manager->GetRealtimeProbeOutput().resize_initialized(4, RealtimeProbeCoefficients{});
        manager->GetProbeSetMap().entries.push_back({HashOf(4), {HashOf(4), 2, 2}});
        SortedHashArray<Hash128> wanted;
        wanted.Append(HashOf(4));
        manager->ApplyProbeSets(wanted, false, manager->GetProbeSetMap());

        camera = MakeCamera(Vector3f(0, 5, 0), Vector3f(90, 0, 0), Camera::kRenderPathForward, ColorRGBA(0, 0, 0, 1));
    }

    // The red channel of the middle of one cull and render of the camera.
    int RenderMiddle()
    {
        device->BeginFrame();
        CullAndRender(*camera);
        const std::vector<UInt8> shot = ReadBackScreen();
        device->EndFrame();
        return shot[(size_t(kSize / 2) * kSize + kSize / 2) * 4];
    }

    TempFolder folder{"dazaz-gi-end-to-end"};
    LightmapSettings* lightmaps = nullptr;
    RenderSettings* render = nullptr;
    Camera* camera = nullptr;
    Material* material = nullptr;
    std::unique_ptr<EnlightenRuntimeManager> manager = std::make_unique<EnlightenRuntimeManager>();
};

TEST_F(GIEndToEndOnMesa, OneUpdateLightsTheAtlasTheProbesAndTheRenderedSurface)
{
    MakeScene(0.5f);
    ASSERT_FALSE(HasFatalFailure());
    lightmaps->GetGISettings().m_EnableRealtimeLightmaps = false;
    manager->Update();
    const int dark = RenderMiddle();

    lightmaps->GetGISettings().m_EnableRealtimeLightmaps = true;
    manager->Update();
    // The stand-in's colour for grey 0.5: the environment's mean, 0.5
    // linearised, in the irradiance atlas (RGBM range 5 or shared-exponent
    // floats).
    Texture2D* irradiance = manager->GetSystemTexture(HashOf(1), 0);
    ASSERT_NE(nullptr, irradiance);
    ColorRGBA texel;
    ASSERT_TRUE(irradiance->GetPixels(0, 0, 1, 1, 0, 0, &texel));
    const float linear = 0.2140411f;
    const bool floats = irradiance->GetTextureFormat() == kTexFormatRGB9e5Float;
    EXPECT_NEAR(linear, floats ? texel.r : texel.r * texel.a * 5.0f, 0.01f);
    material->SetFloat(FastPropertyName("_RGBMRange"), floats ? 0.0f : 5.0f);
    // The probe set's first probe took it as its constant term.
    EXPECT_NE(0.0f, manager->GetRealtimeProbeOutput()[2].sh[0]);
    EXPECT_EQ(0.0f, manager->GetRealtimeProbeOutput()[0].sh[0]) << "probes of no set stay as they were";

    // The white surface shows that colour (about 55 of 255); with realtime
    // GI off its lightmap held nothing.
    const int lit = RenderMiddle();
    EXPECT_GT(lit, dark + 20) << "dark " << dark << ", lit " << lit;
    EXPECT_NEAR(linear * 255.0f, float(lit), 8.0f);
}

// With the GI debug view selected, a camera render of the realtime-lit scene
// ends with the view's panel: the renderer's system texture in a white frame
// in the screen's lower left corner, over what the camera drew.
TEST_F(GIEndToEndOnMesa, TheDebugViewDrawsItsPanelAfterTheCameraRenders)
{
    MakeScene(0.5f);
    ASSERT_FALSE(HasFatalFailure());
    lightmaps->GetGISettings().m_EnableRealtimeLightmaps = true;
    manager->Update();
    Texture2D* irradiance = manager->GetSystemTexture(HashOf(1), 0);
    ASSERT_NE(nullptr, irradiance);
    material->SetFloat(FastPropertyName("_RGBMRange"),
                       irradiance->GetTextureFormat() == kTexFormatRGB9e5Float ? 0.0f : 5.0f);
    ScriptMapper* mapper = CreateObject<ScriptMapper>();
    made.push_back(mapper);
    SetManagerPtrInContext(kScriptMapper, mapper);
    const std::pair<const char*, const char*> shaders[] = {
        {"GIDebug-TextureUV.shader", "Hidden/GIDebug/TextureUV"},
        {"GIDebug-UV1sAsPositions.shader", "Hidden/GIDebug/UV1sAsPositions"},
        {"Unlit-Color.shader", "Unlit/Color"}};
    for (const auto& [file, name] : shaders)
    {
        mesa_rendering::TempFilePath path("dazaz-gi-debug-shader");
        Shader* shader = sample_shader_source::LoadSampleShaderFile(DAZAZ_SAMPLE_FOLDER, file, path.path());
        ASSERT_NE(nullptr, shader) << file;
        made.insert(made.begin(), shader);
        mapper->m_Shaders.Add(PPtr<Shader>(shader), name);
    }
    IEnlighten* previous = GetEnlightenModule();
    SetEnlightenModule(manager.get());
    const auto corner = [](const std::vector<UInt8>& shot) { return shot.data() + (size_t(4) * kSize + 4) * 4; };

    device->BeginFrame();
    CullAndRender(*camera);
    const std::vector<UInt8> before = ReadBackScreen();
    device->EndFrame();
    EXPECT_GT(200, corner(before)[1]) << "no panel without the view";

    GIDebugVisualisation& view = GIDebugVisualisation::GetOrCreate();
    view.SetType(kGITextureAlbedo);
    view.Select(lightmaps->GetEnlightenSceneMapping().m_Renderers[0].renderer.instanceID, HashOf(2));
    device->BeginFrame();
    CullAndRender(*camera);
    const std::vector<UInt8> after = ReadBackScreen();
    device->EndFrame();
    EXPECT_NE(nullptr, view.GetTexture()) << "the system's albedo was built";
    for (int c = 0; c < 3; ++c)
        EXPECT_LT(240, corner(after)[c]) << "the frame's corner, channel " << c;
    // The middle of the screen, inside the panel, shows the albedo texture
    // (white, from the meta pass), not the dim lightmapped floor.
    const UInt8* middle = after.data() + (size_t(kSize / 2) * kSize + kSize / 2) * 4;
    EXPECT_LT(200, middle[0]);

    GIDebugVisualisation::Destroy();
    CleanupGIDebugMaterials();
    SetEnlightenModule(previous);
    SetManagerPtrInContext(kScriptMapper, nullptr);
}
} // namespace gi_end_to_end_on_mesa_tests
