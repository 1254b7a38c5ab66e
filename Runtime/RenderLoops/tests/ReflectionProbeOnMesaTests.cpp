// A realtime reflection probe captured on the real device: the hidden probe
// camera renders the six faces of the probe's cube from its position, and
// renderers inside the probe's box are given it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CubemapConvolution.h"
#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/RendererTransformUpdater.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/MesaLitScene.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TempFolder.h"

namespace reflection_probe_on_mesa_tests
{
// Used for the screen, the probe's resolution and the pixel readback alike, so the centre pixel is
// worked out from one size.
const int kSize = 32;

// Both stages share one source and are picked by the VERTEX and FRAGMENT macros. The output is the
// material's flat colour with no lighting, so a captured pixel can be compared with the colour
// directly.
const char* const kColourProgram = "#version 300 es\n"
                                   "#ifdef VERTEX\n"
                                   "in highp vec4 _glesVertex;\n"
                                   "uniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
                                   "void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * "
                                   "_glesVertex); }\n"
                                   "#endif\n"
                                   "#ifdef FRAGMENT\n"
                                   "out lowp vec4 o;\nuniform lowp vec4 _Color;\n"
                                   "void main() { o = vec4(_Color.rgb, 1.0); }\n"
                                   "#endif\n";

// Faces are drawn into the camera's target and copied into the cube.
const char* const kCopyProgram =
    "#version 300 es\n#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\nin highp vec4 _glesMultiTexCoord0;\nout highp vec2 coord;\n"
    "void main() { coord = _glesMultiTexCoord0.xy; gl_Position = vec4(_glesVertex.xy * "
    "2.0 - 1.0, 0.0, 1.0); }\n#endif\n"
    "#ifdef FRAGMENT\nin highp vec2 coord;\nout lowp vec4 o;\n"
    "uniform lowp sampler2D _MainTex;\nvoid main() { o = texture(_MainTex, coord); }\n"
    "#endif\n";

// Adds to the lit scene what a cube capture needs: a light list, and a script mapper that knows
// the copy shader by name. Shaders and materials made here are kept in lists, because the fixture
// has to delete them itself.
class ReflectionProbeOnMesa : public MesaLitSceneTest<kSize>
{
protected:
    void SetUp() override
    {
        StartSquareScreen();
        // A fatal assertion inside StartSquareScreen only leaves that function. This check stops
        // SetUp as well, before anything is created on a device that did not start.
        ASSERT_FALSE(HasFatalFailure());
        StartSceneModules();
        LightList::Create();
        mapper = CreateObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        ShaderForm::SerializedProperty mainTex;
        mainTex.m_Name = "_MainTex";
        mainTex.m_Type = 4;
        mainTex.m_DefTexture.m_DefaultName = "white";
        mainTex.m_DefTexture.m_TexDim = 2;
        stored_shader_test::StoredShader copy =
            stored_shader_test::GlslShader("Hidden/BlitCopy", kCopyProgram, {mainTex});
        Shader* copyShader = mesa_rendering::LoadStoredShader(copy, folder.path() + "/BlitCopy");
        // The shader is registered under its name in the mapper that was just placed in the
        // manager table. The shader list keeps it for deletion, and TearDown clears the table
        // entry before deleting the mapper.
        mapper->m_Shaders.Add(PPtr<Shader>(copyShader), "Hidden/BlitCopy");
        shaders.push_back(copyShader);
    }
    void TearDown() override
    {
        // Objects go before the materials and materials before the shaders, so nothing is left
        // referring to something already deleted. The cached blit and cubemap materials are
        // dropped before the shaders too. The scene modules and then the screen stop last, because
        // the deletions above still need them.
        for (Object* object : made)
            Object::Delete(object);
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        for (Material* m : materials)
            Object::Delete(m);
        CleanupBlitMaterials();
        CleanupCubemapMaterials();
        Shader::CleanupDefaults();
        for (Shader* s : shaders)
            Object::Delete(s);
        LightList::Destroy();
        SetManagerPtrInContext(kScriptMapper, nullptr);
        Object::Delete(mapper);
        StopSceneModules();
        StopSquareScreen();
    }

    // A horizontal square of side 2 x half, drawn from both sides in colour.
    MeshRenderer* MakeSquare(const char* name, const Vector3f& position, float half, const ColorRGBA& colour)
    {
        // The shader is built on the first call and shared by later squares, which differ only in
        // their material's colour. Drawing both sides matters because the probe looks at the
        // square from below.
        if (shader == nullptr)
        {
            ShaderForm::SerializedProperty color;
            color.m_Name = "_Color";
            color.m_Type = 0;
            std::vector<stored_shader_writer::GlslPassSource> passes(1);
            passes[0].state.m_Name = "FORWARD";
            passes[0].state.zTest = ShaderForm::SerializedShaderFloatValue(4.0f);
            passes[0].state.zWrite = ShaderForm::SerializedShaderFloatValue(1.0f);
            passes[0].state.culling = ShaderForm::SerializedShaderFloatValue(0.0f);
            passes[0].state.m_Tags.tags[kShaderTagLightMode] = GetShaderTagID("ForwardBase");
            passes[0].program = kColourProgram;
            stored_shader_test::StoredShader stored = stored_shader_writer::BuildGlslShader("Colour", {color}, passes);
            shader = mesa_rendering::LoadStoredShader(stored, folder.path() + "/Colour");
            shaders.push_back(shader);
        }
        Material* material = Material::CreateMaterial(shader, 0);
        materials.push_back(material);
        material->SetColor(FastPropertyName("_Color"), colour);
        GameObject* go = MakeObject(name, position);
        MeshFilter* filter = CreateObject<MeshFilter>();
        go->AddComponentInternal(filter);
        Mesh* square = CreateObject<Mesh>();
        // The four corners lie in the plane y = 0 around the object's position, and the two
        // triangles share the diagonal from corner 0 to corner 2. A half of 20 gives a 40 x 40
        // square.
        const Vector3f corners[4] = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
        square->SetVertices(corners, 4);
        const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(square->SetIndices(indices, 6, 0, kPrimitiveTriangles));
        made.push_back(square);
        MeshRenderer* renderer = CreateObject<MeshRenderer>();
        go->AddComponentInternal(renderer);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material->GetInstanceID(), 0);
        filter->SetSharedMesh(square);
        return renderer;
    }

    TempFolder folder{"reflection-probe-on-mesa"};
    std::vector<Shader*> shaders;
    std::vector<Material*> materials;
    Shader* shader = nullptr;
    ScriptMapper* mapper = nullptr;
};

// A green square above the probe: the face looking up (+y) sees it, the
// face looking down sees the probe's background colour.
TEST_F(ReflectionProbeOnMesa, RealtimeProbeCapturesItsSixFaces)
{
    ReflectionProbeManager* manager = GetReflectionProbeManager();
    ASSERT_NE(nullptr, manager);
    ASSERT_TRUE(GetGraphicsCaps().supportsRenderToCubemap);
    MeshRenderer* square = MakeSquare("Roof", Vector3f(0, 3, 0), 20.0f, ColorRGBA(0, 1, 0, 1));
    // Brings the new square's transform data in the renderer scene up to date before the capture,
    // which draws from that scene.
    GetRendererTransformUpdater().UpdateAll(GetRendererScene());

    GameObject* holder = MakeObject("Probe", Vector3f(0, 0, 0));
    ReflectionProbe* probe = CreateObject<ReflectionProbe>();
    probe->Reset();
    probe->SetMode(ReflectionProbe::kModeRealtime);
    // With refresh through scripting, the capture is the one asked for by ScheduleRender below.
    // The holder is inactive while the configured probe is added, so the manager first meets the
    // probe when Activate() runs, with its settings complete.
    probe->SetRefreshMode(ReflectionProbe::kRefreshViaScripting);
    probe->SetResolution(kSize);
    probe->SetHDR(false);
    probe->SetClearFlags(Camera::kSolidColor);
    probe->SetBackgroundColor(ColorRGBA(0, 0, 1, 1));
    holder->Deactivate(kNormalDeactivate);
    holder->AddComponentInternal(probe);
    holder->Activate();
    ASSERT_TRUE(manager->IsActive(probe));

    probe->ScheduleRender(ReflectionProbe::kSliceNone, 0, true);
    // The capture draws on the real device, so both manager calls sit inside one device frame.
    // Sample data is updated before the scheduled work is processed.
    device->BeginFrame();
    manager->UpdateSampleData();
    manager->ProcessUpdates();
    device->EndFrame();
    ASSERT_EQ(1u, manager->GetTargetPool().size());
    RenderTexture* capture = manager->GetTargetPool()[0]->capture;
    ASSERT_NE(nullptr, capture);
    EXPECT_EQ(kSize, capture->GetWidth());

    // Makes one cube face the active target and reads it back. The pixel at row 16, column 16
    // starts at byte (16 x 32 + 16) x 4 = 2112, and its first three bytes are returned. The face
    // stays active afterwards.
    auto centre = [&](int face)
    {
        RenderTexture::SetActive(capture, 0, face, 0, 0);
        const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*device, kSize, kSize);
        const size_t p = (size_t(kSize / 2) * kSize + kSize / 2) * 4;
        return std::vector<int>{read[p], read[p + 1], read[p + 2]};
    };
    // A cube face spans 90 degrees, so at height 3 the upward face sees 3 units to each side of
    // the probe, well within the square's 20. The whole face is therefore green, and the margin of
    // 3 allows for small rounding in 8-bit colour.
    const std::vector<int> up = centre(2), down = centre(3);
    EXPECT_NEAR(0, up[0], 3);
    EXPECT_NEAR(255, up[1], 3);
    EXPECT_NEAR(0, up[2], 3);
    EXPECT_NEAR(0, down[1], 3);
    EXPECT_NEAR(255, down[2], 3);

    // The square's bounds lie inside the probe's box: it is given the probe.
    dynamic_array<ReflectionProbeManager::ClosestProbe> closest(kMemTempAlloc);
    manager->GetClosestProbes(AABB(Vector3f(0, 3, 0), Vector3f(1, 0, 1)), nullptr, 1, closest);
    ASSERT_EQ(1u, closest.size());
    EXPECT_EQ(probe, closest[0].probe);
    EXPECT_FLOAT_EQ(1.0f, closest[0].weight);
    (void)square;

    // The hidden capture camera goes with the test's objects.
    if (Camera* camera = manager->GetProbeCamera())
        made.insert(made.begin(), &camera->GetGameObject());
    // The last readback left a face of the capture texture active. It is unbound before the pooled
    // targets are released, and the probe is deactivated first so that it is no longer in use by
    // then.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    holder->Deactivate(kNormalDeactivate);
    manager->ReleasePooledTargets(true);
}
} // namespace reflection_probe_on_mesa_tests
