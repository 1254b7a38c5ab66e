// A moving object lit by the scene's light probes on the real device: the
// renderer finds its cell, the forward loop blends the cell's probes and the
// object's shader evaluates the SH.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/RendererTransformUpdater.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "tests/support/MesaLitScene.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/TempFolder.h"

namespace light_probes_on_mesa_tests
{
const int kSize = 32;

// The SH's constant and linear terms at the world normal.
const char* const kProbeLitProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\nin highp vec3 _glesNormal;\n"
    "uniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
    "out highp vec3 normal;\n"
    "void main() { normal = mat3(dazaz_ObjectToWorld) * _glesNormal;\n"
    " gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "in highp vec3 normal;\nout lowp vec4 o;\n"
    "uniform highp vec4 dazaz_SHAr;\nuniform highp vec4 dazaz_SHAg;\nuniform highp vec4 dazaz_SHAb;\n"
    "void main() { highp vec4 n = vec4(normalize(normal), 1.0);\n"
    " o = vec4(dot(dazaz_SHAr, n), dot(dazaz_SHAg, n), dot(dazaz_SHAb, n), 1.0); }\n"
    "#endif\n";

// kProbeLitProgram placed by the instance's own matrix from the instancing
// buffer.
const char* const kInstancedProbeLitProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\nin highp vec3 _glesNormal;\n"
    "uniform highp mat4 dazaz_MatrixVP;\nuniform highp float dazaz_BaseInstanceID;\n"
    "layout(std140) uniform DazazInstancing_Matrices { highp mat4 dazaz_ObjectToWorldArray[125]; };\n"
    "out highp vec3 normal;\n"
    "void main() { highp mat4 m = dazaz_ObjectToWorldArray[int(dazaz_BaseInstanceID) + gl_InstanceID];\n"
    " normal = mat3(m) * _glesNormal;\n"
    " gl_Position = dazaz_MatrixVP * (m * _glesVertex); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "in highp vec3 normal;\nout lowp vec4 o;\n"
    "uniform highp vec4 dazaz_SHAr;\nuniform highp vec4 dazaz_SHAg;\nuniform highp vec4 dazaz_SHAb;\n"
    "void main() { highp vec4 n = vec4(normalize(normal), 1.0);\n"
    " o = vec4(dot(dazaz_SHAr, n), dot(dazaz_SHAg, n), dot(dazaz_SHAb, n), 1.0); }\n"
    "#endif\n";

// The scene's ambient sky colour as the render settings hand it to shaders.
const char* const kAmbientSkyProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\n"
    "uniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
    "void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "out lowp vec4 o;\nuniform highp vec4 dazaz_AmbientSky;\n"
    "void main() { o = vec4(dazaz_AmbientSky.rgb, 1.0); }\n"
    "#endif\n";

class LightProbesOnMesa : public MesaLitSceneTest<kSize>
{
protected:
    void SetUp() override
    {
        StartSquareScreen();
        ASSERT_FALSE(HasFatalFailure());
        StartSceneModules();
        StartLightCulling();
        render = CreateObject<RenderSettings>();
        render->Reset();
        SetManagerPtrInContext(kRenderSettings, render);
        lightmaps = CreateObject<LightmapSettings>();
        SetManagerPtrInContext(kLightmapSettings, lightmaps);
    }
    void TearDown() override
    {
        if (GetCameraManager() != nullptr)
            GetCameraManager()->SetCurrentCameraOnly(nullptr);
        for (Object* object : made)
            Object::Delete(object);
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        Object::Delete(lightmaps);
        SetManagerPtrInContext(kRenderSettings, nullptr);
        Object::Delete(render);
        Shader::CleanupDefaults();
        for (Shader* s : shaders)
            Object::Delete(s);
        StopLightCulling();
        StopSceneModules();
        StopSquareScreen();
    }

    // Four probes at corner + 20 along each axis, in one cell whose matrix
    // is the inverse of 20 x identity; every probe holds the same SH.
    std::vector<UInt8> WriteProbes(const ColorRGBA& ambient)
    {
        ScopedObject<LightProbes> probes;
        LightProbeData& data = probes->GetData();
        const Vector3f corner(-5, -5, 5);
        const Vector3f p[4] = {corner, corner + Vector3f(20, 0, 0), corner + Vector3f(0, 20, 0),
                               corner + Vector3f(0, 0, 20)};
        for (const Vector3f& v : p)
        {
            SerializedVector3f s;
            s.Set(v.x, v.y, v.z);
            data.m_Positions.push_back(s);
        }
        Tetrahedron cell{};
        const SInt32 corners[4] = {1, 2, 3, 0};
        for (int k = 0; k < 4; ++k)
        {
            cell.indices[k] = corners[k];
            cell.neighbors[k] = 0;
        }
        for (int r = 0; r < 3; ++r)
            cell.Element(r, r) = 1.0f / 20.0f;
        data.m_Tetrahedralization.m_Tetrahedra.push_back(cell);
        SphericalHarmonicsL2 sh[4];
        for (SphericalHarmonicsL2& record : sh)
        {
            record.SetZero();
            record.AddAmbient(ambient);
        }
        probes->SetBakedCoefficients(sh, 4);
        return settings_test::WriteObject(*probes);
    }

    // A forward-base material over the program; instanced: the pass has an
    // instancing variant and the material asks for it.
    Material* MakeProbeLitMaterial(const char* program, bool instanced = false)
    {
        std::vector<stored_shader_writer::GlslPassSource> passes(1);
        passes[0].state.m_Name = "FORWARD";
        passes[0].state.zTest = ShaderForm::SerializedShaderFloatValue(4.0f);
        passes[0].state.zWrite = ShaderForm::SerializedShaderFloatValue(1.0f);
        passes[0].state.m_Tags.tags[kShaderTagLightMode] = GetShaderTagID("ForwardBase");
        passes[0].program = program;
        stored_shader_test::StoredShader stored = stored_shader_writer::BuildGlslShader("ProbeLit", {}, passes);
        stored.parsedForm.m_SubShaders[0].m_Passes[0].m_HasInstancingVariant = instanced;
        Shader* shader =
            mesa_rendering::LoadStoredShader(stored, folder.path() + "/ProbeLit" + std::to_string(shaders.size()));
        shaders.push_back(shader);
        Material* material = Material::CreateMaterial(shader, 0);
        material->SetEnableInstancing(instanced);
        made.push_back(material);
        return material;
    }

    Mesh* MakeSphereMesh(float radius)
    {
        const int rings = 12, segments = 16;
        std::vector<Vector3f> vertices, normals;
        for (int r = 0; r <= rings; ++r)
        {
            const float theta = 3.14159265f * float(r) / float(rings);
            for (int s = 0; s <= segments; ++s)
            {
                const float phi = 2.0f * 3.14159265f * float(s) / float(segments);
                const Vector3f n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
                normals.push_back(n);
                vertices.push_back(n * radius);
            }
        }
        std::vector<UInt32> indices;
        for (int r = 0; r < rings; ++r)
        {
            for (int s = 0; s < segments; ++s)
            {
                const UInt32 a = UInt32(r * (segments + 1) + s), b = a + UInt32(segments + 1);
                indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
            }
        }
        Mesh* mesh = CreateObject<Mesh>();
        mesh->SetVertices(vertices.data(), UInt32(vertices.size()));
        mesh->SetNormals(normals.data(), UInt32(normals.size()));
        EXPECT_TRUE(mesh->SetIndices(indices.data(), UInt32(indices.size()), 0, kPrimitiveTriangles));
        made.push_back(mesh);
        return mesh;
    }

    // A renderer of the mesh at the position, lit by blended light probes.
    MeshRenderer* AddSphere(const Vector3f& position, Mesh* mesh, Material* material)
    {
        GameObject* go = MakeObject("Sphere", position);
        MeshFilter* filter = CreateObject<MeshFilter>();
        go->AddComponentInternal(filter);
        MeshRenderer* renderer = CreateObject<MeshRenderer>();
        go->AddComponentInternal(renderer);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material->GetInstanceID(), 0);
        renderer->SetLightProbeUsage(1);
        filter->SetSharedMesh(mesh);
        made.insert(made.begin(), {renderer, filter});
        GetRendererTransformUpdater().UpdateAll(GetRendererScene());
        return renderer;
    }

    // A sphere of the radius at the position, lit by blended light probes.
    void MakeSphere(const Vector3f& position, float radius, const char* program = kProbeLitProgram)
    {
        AddSphere(position, MakeSphereMesh(radius), MakeProbeLitMaterial(program));
    }

    // Probes that light everything red, loaded as a scene loads them.
    void UseRedProbes()
    {
        const std::vector<UInt8> stored = WriteProbes(ColorRGBA(0.8f, 0.0f, 0.0f, 1.0f));
        LightProbes* loaded = CreateObject<LightProbes>();
        made.push_back(loaded);
        ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*loaded, stored));
        ASSERT_EQ(1, loaded->GetCellCount());
        lightmaps->SetLightProbes(loaded);
    }

    static const UInt8* Pixel(const std::vector<UInt8>& shot, int x, int y) { return &shot[size_t(y * kSize + x) * 4]; }
    // One frame of a forward camera at the origin looking at a probe-lit
    // sphere 10 units ahead, over the given background.
    void RenderSphereFrame(const ColorRGBA& background)
    {
        MakeSphere(Vector3f(0, 0, 10), 2.0f);
        Camera* camera = MakeCamera(Vector3f(0, 0, 0), Vector3f(0, 0, 0), Camera::kRenderPathForward, background);
        device->BeginFrame();
        CullAndRender(*camera);
        device->EndFrame();
    }

    RenderSettings* render = nullptr;
    LightmapSettings* lightmaps = nullptr;
    std::vector<Shader*> shaders;
    TempFolder folder{"light-probes-on-mesa"};
};

// A camera's render loop publishes the scene's ambient colours as built-in
// values before it draws.
TEST_F(LightProbesOnMesa, TheRenderLoopPublishesTheAmbientColoursBeforeDrawing)
{
    render->SetAmbientSkyColor(ColorRGBA(0.6f, 0.4f, 0.2f, 1.0f));
    render->SetAmbientEquatorColor(ColorRGBA(0.1f, 0.2f, 0.3f, 1.0f));
    RenderSphereFrame(ColorRGBA(0, 0, 0, 1));
    auto builtin = [&](const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVector(name, index)) << name;
        const float* v = device->GetBuiltinParamValues().vectors[index < 0 ? 0 : index];
        return Vector4f(v[0], v[1], v[2], v[3]);
    };
    const Vector4f sky = builtin("dazaz_AmbientSky");
    EXPECT_FLOAT_EQ(0.6f, sky.x);
    EXPECT_FLOAT_EQ(0.2f, sky.z);
    EXPECT_FLOAT_EQ(0.3f, builtin("dazaz_AmbientEquator").z);
    EXPECT_FLOAT_EQ(0.3f, builtin("glstate_lightmodel_ambient").x); // half the sky colour
}

TEST_F(LightProbesOnMesa, ASphereLitOnlyByRedProbesIsRedOverAnUntouchedBackground)
{
    // The probes as a scene loads them: written, then read into the asset
    // the lightmap settings hand the render loops.
    const std::vector<UInt8> stored = WriteProbes(ColorRGBA(0.8f, 0.0f, 0.0f, 1.0f));
    LightProbes* loaded = CreateObject<LightProbes>();
    made.push_back(loaded);
    ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*loaded, stored));
    ASSERT_EQ(1, loaded->GetCellCount());
    lightmaps->SetLightProbes(loaded);
    // The scene's ambient light is blue: the probes alone light the sphere.
    render->SetAmbientProbe(
        []
        {
            SphericalHarmonicsL2 blue;
            blue.SetZero();
            blue.AddAmbient(ColorRGBA(0, 0, 0.8f, 1));
            return blue;
        }());

    RenderSphereFrame(ColorRGBA(0, 0.2f, 0, 1));
    const std::vector<UInt8> shot = ReadBackScreen();

    const UInt8* centre = Pixel(shot, kSize / 2, kSize / 2);
    EXPECT_GT(centre[0], 150) << "red from the probes";
    EXPECT_LT(centre[1], 10);
    EXPECT_LT(centre[2], 10) << "none of the scene's blue ambient";
    for (const UInt8* corner : {Pixel(shot, 1, 1), Pixel(shot, kSize - 2, kSize - 2)})
    {
        EXPECT_EQ(0, corner[0]);
        EXPECT_NEAR(51, corner[1], 1);
        EXPECT_EQ(0, corner[2]);
    }
}
// The forward loop writes the ambient built-ins before it draws: a shader
// reading the sky colour sees the render settings' value.
TEST_F(LightProbesOnMesa, TheForwardLoopHandsTheAmbientSkyColourToShaders)
{
    render->SetAmbientSkyColor(ColorRGBA(0.0f, 0.6f, 0.0f, 1.0f));
    MakeSphere(Vector3f(0, 0, 10), 2.0f, kAmbientSkyProgram);
    Camera* camera =
        MakeCamera(Vector3f(0, 0, 0), Vector3f(0, 0, 0), Camera::kRenderPathForward, ColorRGBA(0, 0, 0, 1));
    device->BeginFrame();
    CullAndRender(*camera);
    device->EndFrame();
    const std::vector<UInt8> shot = ReadBackScreen();
    const UInt8* centre = Pixel(shot, kSize / 2, kSize / 2);
    EXPECT_EQ(0, centre[0]);
    EXPECT_NEAR(153, centre[1], 2) << "the sky colour in gamma space";
    EXPECT_EQ(0, centre[2]);
}

// Renderers lit by probes, drawn instanced through one material: their draws
// also split where their lightmap scale-offsets differ (the probe-lit form of
// the instanced draw); renderers that use no probes stay in one draw. Every
// instance lands, red from the probes or blue from the scene's ambient light.
TEST_F(LightProbesOnMesa, ProbeLitInstancesSplitTheirDrawsWhereTheLightmapValuesDiffer)
{
    ASSERT_NE(0, GetGraphicsCaps().supportsInstancing);
    ASSERT_NO_FATAL_FAILURE(UseRedProbes());
    SphericalHarmonicsL2 blue;
    blue.SetZero();
    blue.AddAmbient(ColorRGBA(0, 0, 0.8f, 1));
    render->SetAmbientProbe(blue);
    Camera* camera =
        MakeCamera(Vector3f(0, 0, 0), Vector3f(0, 0, 0), Camera::kRenderPathForward, ColorRGBA(0, 0, 0, 1));
    Material* material = MakeProbeLitMaterial(kInstancedProbeLitProgram, true);
    Mesh* mesh = MakeSphereMesh(1.5f);
    const struct
    {
        int probeUsage;
        Vector4f rightScaleOffset;
        UInt32 draws;
    } cases[] = {
        {1, Vector4f(1, 1, 0, 0), 1},
        {1, Vector4f(0.5f, 0.5f, 0.25f, 0), 2},
        {0, Vector4f(0.5f, 0.5f, 0.25f, 0), 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "probe usage " << c.probeUsage << ", draws " << c.draws);
        MeshRenderer* left = AddSphere(Vector3f(-3, 0, 10), mesh, material);
        MeshRenderer* right = AddSphere(Vector3f(3, 0, 10), mesh, material);
        for (MeshRenderer* r : {left, right})
            r->SetLightProbeUsage(c.probeUsage);
        right->SetLightmapST(c.rightScaleOffset, 0);
        device->BeginFrame();
        const UInt32 before = device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls);
        CullAndRender(*camera);
        EXPECT_EQ(c.draws, device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls) - before);
        device->EndFrame();
        const std::vector<UInt8> shot = ReadBackScreen();
        for (const int x : {kSize / 2 - 8, kSize / 2 + 8})
        {
            const UInt8* p = Pixel(shot, x, kSize / 2);
            EXPECT_GT(p[c.probeUsage != 0 ? 0 : 2], 150) << x;
            EXPECT_LT(p[c.probeUsage != 0 ? 2 : 0], 10) << x;
        }
        EXPECT_EQ(0, Pixel(shot, kSize / 2, kSize / 2)[0]) << "between the spheres";
        for (MeshRenderer* r : {left, right})
            r->GetGameObject().Deactivate(kNormalDeactivate);
    }
}
} // namespace light_probes_on_mesa_tests
