// Lighting end to end on the real device through a camera's cull and render:
// the shadowed main light's casters found by the cull, its shadow map drawn
// by the forward loop and sampled by the receiving plane; a projector's node
// redrawing the plane where its frustum meets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Lighting/CameraLightCulling.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightingQuality.h"
#include "Runtime/Lighting/Projector.h"
#include "Runtime/Lighting/QualitySettings.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/RendererTransformUpdater.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaLitScene.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/PluginEventBuffer.h"
#include "tests/support/RecordingOcclusionModule.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VRModuleDouble.h"

namespace forward_lighting_on_mesa_tests
{
const int kSize = 64;

// The receiving pass: the colour attenuated where the light's map holds
// something nearer than the surface, by the light's shadow strength.
const char* const kReceiverProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\n"
    "uniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
    "uniform highp mat4 dazaz_WorldToShadow0;\n"
    "out highp vec4 s;\n"
    "void main() {\n"
    "  highp vec4 w = dazaz_ObjectToWorld * _glesVertex;\n"
    "  s = dazaz_WorldToShadow0 * w;\n"
    "  gl_Position = dazaz_MatrixVP * w;\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "in highp vec4 s;\nout lowp vec4 o;\nuniform lowp vec4 _Color;\nuniform highp vec4 _LightShadowData;\n"
    "uniform highp sampler2DShadow _ShadowMapTexture;\n"
    "void main() {\n"
    "  highp float lit = texture(_ShadowMapTexture, s.xyz / s.w);\n"
    "  o = vec4(_Color.rgb * mix(_LightShadowData.x, 1.0, lit), 1.0);\n"
    "}\n"
    "#endif\n";

// A projector's solid colour, kept inside its frustum.
const char* const kProjectedProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\n"
    "uniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\nuniform highp mat4 dazaz_Projector;\n"
    "out highp vec4 p;\n"
    "void main() { p = dazaz_Projector * _glesVertex; gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * "
    "_glesVertex); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "in highp vec4 p;\nout lowp vec4 o;\nuniform lowp vec4 _Color;\n"
    "void main() {\n"
    "  highp vec2 uv = p.xy / p.w;\n"
    "  if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) discard;\n"
    "  o = _Color;\n"
    "}\n"
    "#endif\n";

// A base pass that leaves the surface black (a spot light's additive pass
// lights it).
const char* const kBlackProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\n"
    "uniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
    "void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "out lowp vec4 o;\n"
    "void main() { o = vec4(0.0, 0.0, 0.0, 1.0); }\n"
    "#endif\n";

// The base pass of a surface that takes no shadow: its colour.
const char* const kUnshadowedProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\n"
    "uniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
    "void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "out lowp vec4 o;\nuniform lowp vec4 _Color;\n"
    "void main() { o = vec4(_Color.rgb, 1.0); }\n"
    "#endif\n";

// A point light's receiving pass: the distance to the light, as a fraction
// of its range, against the one its cube map holds in that direction.
const char* const kPointReceiverProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\n"
    "uniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
    "out highp vec3 w;\n"
    "void main() {\n"
    "  highp vec4 p = dazaz_ObjectToWorld * _glesVertex;\n"
    "  w = p.xyz;\n"
    "  gl_Position = dazaz_MatrixVP * p;\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "in highp vec3 w;\nout lowp vec4 o;\nuniform lowp vec4 _Color;\nuniform highp vec4 _LightShadowData;\n"
    "uniform highp vec4 _LightPositionRange;\nuniform highp samplerCube _ShadowMapTexture;\n"
    "void main() {\n"
    "  highp vec3 d = w - _LightPositionRange.xyz;\n"
    "  highp float stored = texture(_ShadowMapTexture, d).r;\n"
    "  highp float lit = stored < length(d) * _LightPositionRange.w - 0.01 ? 0.0 : 1.0;\n"
    "  o = vec4(_Color.rgb * mix(_LightShadowData.x, 1.0, lit), 1.0);\n"
    "}\n"
    "#endif\n";

// A point light's caster pass: its distance to the light as a fraction of
// the range.
const char* const kPointCasterProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\n"
    "uniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
    "out highp vec3 w;\n"
    "void main() {\n"
    "  highp vec4 p = dazaz_ObjectToWorld * _glesVertex;\n"
    "  w = p.xyz;\n"
    "  gl_Position = dazaz_MatrixVP * p;\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "in highp vec3 w;\nout highp vec4 o;\nuniform highp vec4 _LightPositionRange;\n"
    "void main() { o = vec4(length(w - _LightPositionRange.xyz) * _LightPositionRange.w); }\n"
    "#endif\n";

// A receiver of screen-space shadows: the mask at the pixel, which already
// holds the shadow strength.
const char* const kScreenMaskReceiverProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\n"
    "uniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
    "void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "out lowp vec4 o;\nuniform lowp vec4 _Color;\nuniform highp vec4 _ScreenParams;\n"
    "uniform highp sampler2D _ShadowMapTexture;\n"
    "void main() {\n"
    "  o = vec4(_Color.rgb * texture(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).r, 1.0);\n"
    "}\n"
    "#endif\n";

// The caster pass writes depth only (its colour goes nowhere).
const char* const kCasterProgram = stored_shader_test::kPlacedFlatColourProgram;

std::vector<int> g_LightEvents;
void RecordLightEvent(int eventID)
{
    g_LightEvents.push_back(eventID);
}

class ForwardLightingOnMesa : public MesaLitSceneTest<kSize>
{
protected:
    void SetUp() override
    {
        StartSquareScreen();
        ASSERT_FALSE(HasFatalFailure());
        StartSceneModules("Shadow Test Jobs");
        StartLightCulling();
    }
    void TearDown() override
    {
        if (GetCameraManager() != nullptr)
            GetCameraManager()->SetCurrentCameraOnly(nullptr);
        for (Object* object : made)
            Object::Delete(object);
        for (Material* m : materials)
            Object::Delete(m);
        Shader::CleanupDefaults();
        for (Shader* s : shaders)
            Object::Delete(s);
        StopLightCulling();
        StopSceneModules();
        StopSquareScreen();
    }

    // A horizontal square of side 2 x half, facing up, at position.
    MeshRenderer* MakeSquare(const char* name, const Vector3f& position, float half, bool casts, bool receives)
    {
        GameObject* go = MakeObject(name, position);
        MeshFilter* filter = CreateObject<MeshFilter>();
        go->AddComponentInternal(filter);
        Mesh* square = CreateObject<Mesh>();
        const Vector3f corners[4] = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
        square->SetVertices(corners, 4);
        const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(square->SetIndices(indices, 6, 0, kPrimitiveTriangles));
        made.push_back(square);
        MeshRenderer* renderer = CreateObject<MeshRenderer>();
        go->AddComponentInternal(renderer);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material->GetInstanceID(), 0);
        renderer->SetShadowCastingMode(casts ? 1 : 0);
        renderer->SetReceiveShadows(receives);
        // The renderer takes the mesh when the filter is given it.
        filter->SetSharedMesh(square);
        return renderer;
    }

    Shader* LoadShader(const std::vector<stored_shader_writer::GlslPassSource>& passes, const char* name)
    {
        ShaderForm::SerializedProperty color;
        color.m_Name = "_Color";
        color.m_Type = 0;
        stored_shader_test::StoredShader stored = stored_shader_writer::BuildGlslShader(name, {color}, passes);
        std::string fileName = name;
        std::replace(fileName.begin(), fileName.end(), '/', '_');
        Shader* loaded = mesa_rendering::LoadStoredShader(stored, folder.path() + "/" + fileName);
        shaders.push_back(loaded);
        return loaded;
    }

    // A lit, depth-tested, unculled base pass of the main light.
    static stored_shader_writer::GlslPassSource ForwardBasePass(const char* program)
    {
        stored_shader_writer::GlslPassSource pass{};
        pass.state.m_Name = "FORWARD";
        pass.state.zTest = ShaderForm::SerializedShaderFloatValue(4.0f);
        pass.state.zWrite = ShaderForm::SerializedShaderFloatValue(1.0f);
        pass.state.culling = ShaderForm::SerializedShaderFloatValue(0.0f);
        pass.state.m_Tags.tags[kShaderTagLightMode] = GetShaderTagID("ForwardBase");
        pass.program = program;
        return pass;
    }
    // The base pass's state as the shadow-caster pass.
    static stored_shader_writer::GlslPassSource CasterPass(const stored_shader_writer::GlslPassSource& base,
                                                           const char* program)
    {
        stored_shader_writer::GlslPassSource pass{};
        pass.state = base.state;
        pass.state.m_Name = "SHADOWCASTER";
        pass.state.m_Tags.tags[kShaderTagLightMode] = GetShaderTagID("ShadowCaster");
        pass.program = program;
        return pass;
    }
    // The base pass's state, blended additively, as a further light's pass.
    static stored_shader_writer::GlslPassSource AdditivePass(const stored_shader_writer::GlslPassSource& base,
                                                             const char* program)
    {
        stored_shader_writer::GlslPassSource pass{};
        pass.state = base.state;
        pass.state.m_Name = "FORWARD_DELTA";
        pass.state.m_Tags.tags[kShaderTagLightMode] = GetShaderTagID("ForwardAdd");
        pass.state.rtBlend[0].destBlend = ShaderForm::SerializedShaderFloatValue(1.0f);
        pass.program = program;
        return pass;
    }

    // The receiving shader: a lit base pass that samples the main light's
    // shadow map and a shadow-caster pass.
    Shader* LoadReceiverShader()
    {
        std::vector<stored_shader_writer::GlslPassSource> passes(2);
        passes[0] = ForwardBasePass(kReceiverProgram);
        passes[1] = CasterPass(passes[0], kCasterProgram);
        return LoadShader(passes, "ShadowReceiver");
    }

    // Unshadowed, with the shadow sampling only in the keyword's variant of
    // the base pass, as built-in shaders have it; and a caster pass.
    Shader* LoadVariantReceiverShader(const char* keyword, const char* variantProgram, const char* name)
    {
        std::vector<stored_shader_writer::GlslPassSource> passes(3);
        passes[0] = ForwardBasePass(kUnshadowedProgram);
        passes[1].variantOf = 0;
        passes[1].keywords = {keyword};
        passes[1].program = variantProgram;
        passes[2] = CasterPass(passes[0], kCasterProgram);
        return LoadShader(passes, name);
    }
    // Samples the shadow map in its "SHADOWS_DEPTH" variant.
    Shader* LoadKeywordReceiverShader()
    {
        return LoadVariantReceiverShader("SHADOWS_DEPTH", kReceiverProgram, "KeywordShadowReceiver");
    }
    // Samples the screen-space mask in its "SHADOWS_SCREEN" variant.
    Shader* LoadScreenMaskReceiverShader()
    {
        return LoadVariantReceiverShader("SHADOWS_SCREEN", kScreenMaskReceiverProgram, "ScreenMaskReceiver");
    }

    // The sample's built-in screen-space shadow collector, its program as
    // the shader source holds it.
    Shader* LoadScreenSpaceShadowsShader()
    {
        std::ifstream in(std::string(DAZAZ_SAMPLE_FOLDER) + "/Shaders/Internal-ScreenSpaceShadows.shader");
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        const size_t begin = source.find("GLSLPROGRAM\n");
        const size_t end = source.find("ENDGLSL");
        EXPECT_TRUE(begin != std::string::npos && end != std::string::npos);
        if (begin == std::string::npos || end == std::string::npos)
            return nullptr;
        std::vector<stored_shader_writer::GlslPassSource> passes(1);
        passes[0].state.m_Name = "COLLECT";
        passes[0].state.zTest = ShaderForm::SerializedShaderFloatValue(8.0f);
        passes[0].state.zWrite = ShaderForm::SerializedShaderFloatValue(0.0f);
        passes[0].state.culling = ShaderForm::SerializedShaderFloatValue(0.0f);
        passes[0].program = source.substr(begin + 12, end - begin - 12);
        return LoadShader(passes, "Hidden/Internal-ScreenSpaceShadows");
    }

    // For a spot light: a black base pass, the shadow-sampling pass added on
    // top for the light, and the caster pass.
    Shader* LoadAdditiveReceiverShader()
    {
        std::vector<stored_shader_writer::GlslPassSource> passes(3);
        passes[0] = ForwardBasePass(kBlackProgram);
        passes[1] = AdditivePass(passes[0], kReceiverProgram);
        passes[2] = CasterPass(passes[0], kCasterProgram);
        return LoadShader(passes, "AdditiveShadowReceiver");
    }

    // For a point light: a black base pass, the cube-map sampling pass added
    // for the light, and the distance-writing caster pass.
    Shader* LoadPointReceiverShader()
    {
        std::vector<stored_shader_writer::GlslPassSource> passes(3);
        passes[0] = ForwardBasePass(kBlackProgram);
        passes[1] = AdditivePass(passes[0], kPointReceiverProgram);
        passes[2] = CasterPass(passes[0], kPointCasterProgram);
        return LoadShader(passes, "PointShadowReceiver");
    }

    // The scene: a plane receiving shadows, a square hovering above its
    // middle that casts them, a directional light straight down and a
    // camera looking down at the plane from behind and above.
    void MakeScene(float strength, int lightType = kLightDirectional, Shader* shader = nullptr)
    {
        if (shader == nullptr)
            shader = lightType == kLightSpot ? LoadAdditiveReceiverShader() : LoadReceiverShader();
        ASSERT_NE(nullptr, shader->GetRuntimeShader());
        material = Material::CreateMaterial(shader, 0);
        materials.push_back(material);
        material->SetColor(FastPropertyName("_Color"), ColorRGBA(0.8f, 0.8f, 0.8f, 1.0f));
        MakeSquare("Plane", Vector3f(0, 0, 0), 5.0f, false, true);
        MakeSquare("Caster", Vector3f(0, 2, 0), 1.0f, true, false);
        GetRendererTransformUpdater().UpdateAll(GetRendererScene());
        GameObject* sun = MakeObject("Sun", Vector3f(0, 10, 0), Vector3f(90, 0, 0));
        light = CreateObject<Light>();
        light->Reset();
        light->SetType(lightType);
        light->SetRange(30.0f);
        light->SetSpotAngle(90.0f);
        light->SetShadows(1);
        light->SetShadowStrength(strength);
        sun->AddComponentInternal(light);
        camera =
            MakeCamera(Vector3f(0, 6, -8), Vector3f(36.87f, 0, 0), Camera::kRenderPathForward, ColorRGBA(0, 0, 0, 1));
    }

    // One cull and render of the camera, read back; the draws it made.
    UInt32 RenderFrame(std::vector<UInt8>& shot)
    {
        device->BeginFrame();
        const UInt32 before = device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls);
        CullAndRender(*camera);
        const UInt32 draws = device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls) - before;
        shot = ReadBackScreen();
        device->EndFrame();
        return draws;
    }

    // The red channel of the pixel the world point lands on.
    int RedAt(const std::vector<UInt8>& shot, const Vector3f& world)
    {
        const Vector3f screen = camera->WorldToScreenPoint(world);
        const int x = int(screen.x), y = int(screen.y);
        EXPECT_TRUE(x >= 0 && x < kSize && y >= 0 && y < kSize) << x << "," << y;
        if (x < 0 || x >= kSize || y < 0 || y >= kSize)
            return -1;
        return shot[(size_t(y) * kSize + size_t(x)) * 4];
    }

    TempFolder folder{"forward-lighting-on-mesa"};
    std::vector<Shader*> shaders;
    std::vector<Material*> materials;
    Material* material = nullptr;
    Light* light = nullptr;
    Camera* camera = nullptr;
};

// The plane under the caster is darker than the plane beside it by the
// light's shadow strength; the caster's own face, which takes no shadow,
// keeps the lit colour. Without native shadow-map sampling no map is drawn.
TEST_F(ForwardLightingOnMesa, ThePlaneUnderTheCasterIsDarkerByTheShadowStrength)
{
    ASSERT_TRUE(GetGraphicsCaps().supportsNativeShadowMap);
    LogCapture log;
    MakeScene(0.75f);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<UInt8> shot;
    // The caster into the map, then the plane and the caster.
    const UInt32 castersBefore = device->GetFrameStats().GetShadowCasterCount();
    EXPECT_EQ(3u, RenderFrame(shot));
    EXPECT_EQ(1u, device->GetFrameStats().GetShadowCasterCount() - castersBefore);
    const int lit = RedAt(shot, Vector3f(3.5f, 0, 0));
    const int shadowed = RedAt(shot, Vector3f(0, 0, 0));
    const int caster = RedAt(shot, Vector3f(0, 2, 0));
    const int expectedLit = int(std::lround(0.8 * 255));
    EXPECT_NEAR(expectedLit, lit, 3);
    EXPECT_NEAR(expectedLit, caster, 3);
    EXPECT_NEAR(int(std::lround(0.8 * 0.25 * 255)), shadowed, 3);

    GetGraphicsCaps().supportsNativeShadowMap = 0;
    EXPECT_EQ(2u, RenderFrame(shot));
    GetGraphicsCaps().supportsNativeShadowMap = 1;
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}
// A receiver and non-receivers with one material and pass: each draws with
// its own shadow keywords, the square between the caster and the plane
// (which takes no shadows) unshadowed, the plane under it shadowed.
TEST_F(ForwardLightingOnMesa, NonReceiversDoNotShareAReceiversShadowKeywords)
{
    LogCapture log;
    MakeScene(0.75f, kLightDirectional, LoadKeywordReceiverShader());
    ASSERT_FALSE(HasFatalFailure());
    MakeSquare("Between", Vector3f(0, 1, 0), 0.5f, false, false);
    GetRendererTransformUpdater().UpdateAll(GetRendererScene());
    std::vector<UInt8> shot;
    RenderFrame(shot);
    const int expectedLit = int(std::lround(0.8 * 255));
    EXPECT_NEAR(expectedLit, RedAt(shot, Vector3f(3.5f, 0, 0)), 3);
    EXPECT_NEAR(int(std::lround(0.8 * 0.25 * 255)), RedAt(shot, Vector3f(0, 0, -0.8f)), 3);
    EXPECT_NEAR(expectedLit, RedAt(shot, Vector3f(0, 1, 0)), 3);
    EXPECT_NEAR(expectedLit, RedAt(shot, Vector3f(0, 2, 0)), 3);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// A quality level without shadows: no map is drawn and the plane stays lit
// under the caster.
TEST_F(ForwardLightingOnMesa, QualityShadowsOffDrawNoShadowMap)
{
    LogCapture log;
    QualitySettings* qualitySettings = CreateObject<QualitySettings>();
    qualitySettings->Reset();
    std::vector<QualitySetting> levels = qualitySettings->GetLevels();
    levels[size_t(qualitySettings->GetCurrentIndex())].shadows = 0;
    qualitySettings->SetLevels(levels);
    SetManagerPtrInContext(kQualitySettings, qualitySettings);
    MakeScene(0.75f, kLightDirectional, LoadKeywordReceiverShader());
    std::vector<UInt8> shot;
    const UInt32 draws = RenderFrame(shot);
    SetManagerPtrInContext(kQualitySettings, nullptr);
    Object::Delete(qualitySettings);
    ASSERT_FALSE(HasFatalFailure());
    // The plane and the caster, nothing into a map.
    EXPECT_EQ(2u, draws);
    const int expectedLit = int(std::lround(0.8 * 255));
    EXPECT_NEAR(expectedLit, RedAt(shot, Vector3f(0, 0, 0)), 3);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// A light whose own resolution is -1 takes the quality level's: the
// directional map of a 64-pixel view is P2(64 x 3.8) = 256 shifted by 3 minus
// that resolution (at least 32); a light's own resolution wins over it.
Camera* g_SizeCamera = nullptr;
int g_SizeLight = 0;
int g_MapWidth = 0;
void RecordMapWidth(int)
{
    const CachedShadowMap* held = g_SizeCamera->GetShadowMapCache().Find(g_SizeLight);
    g_MapWidth = held != nullptr && held->shadowMap != nullptr ? held->shadowMap->GetWidth() : -1;
}

TEST_F(ForwardLightingOnMesa, TheShadowMapTakesTheQualityLevelsResolutionUnlessTheLightHasItsOwn)
{
    LogCapture log;
    QualitySettings* qualitySettings = CreateObject<QualitySettings>();
    qualitySettings->Reset();
    SetManagerPtrInContext(kQualitySettings, qualitySettings);
    MakeScene(0.75f);
    ASSERT_FALSE(HasFatalFailure());
    g_SizeCamera = camera;
    g_SizeLight = int(light->GetInstanceID());
    RenderingCommandBuffer* buffer = plugin_event_buffer::MakePluginEventBuffer(&RecordMapWidth, 0);
    camera->GetRenderEventCommandBuffers().Add(kCameraEventAfterEverything, buffer, -1);
    buffer->Release();
    struct Case
    {
        int quality, light, width;
    };
    const Case cases[] = {{0, -1, 32}, {1, -1, 64}, {3, -1, 256}, {3, 1, 64}};
    for (const Case& c : cases)
    {
        std::vector<QualitySetting> levels = qualitySettings->GetLevels();
        QualitySetting& current = levels[size_t(qualitySettings->GetCurrentIndex())];
        current.shadowResolution = c.quality;
        current.shadowCascades = 1;
        qualitySettings->SetLevels(levels);
        light->SetShadowResolution(c.light);
        g_MapWidth = 0;
        std::vector<UInt8> shot;
        RenderFrame(shot);
        EXPECT_EQ(c.width, g_MapWidth) << "quality " << c.quality << ", light " << c.light;
    }
    SetManagerPtrInContext(kQualitySettings, nullptr);
    Object::Delete(qualitySettings);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// Over occlusion data (every renderer static and seen) the sun's caster
// cull hands the occlusion module a shadow record made from the cull's
// buffer with the visible caster's box; the frame draws as it does without
// occlusion, and the record and buffers go with the cull's results. A failed
// query turns occlusion off for that cull: no record, the same frame.
TEST_F(ForwardLightingOnMesa, WithOcclusionTheSunsCastersReachTheOcclusionModule)
{
    ASSERT_TRUE(GetGraphicsCaps().supportsNativeShadowMap);
    LogCapture log;
    MakeScene(0.75f);
    ASSERT_FALSE(HasFatalFailure());
    test_support::RecordingOcclusionModule occlusion;
    GraphicsSettings* settings = CreateObject<GraphicsSettings>();
    made.push_back(settings);
    occlusion.settings = settings;
    GetManagerTable().managers[kOcclusionCullingSettings] = settings;
    test_support::OcclusionSettingsScene settingsScene(*settings);
    RendererScene& scene = *GetRendererScene();
    const int nodeCount = scene.GetNodeCount();
    for (int i = 0; i < nodeCount; ++i)
    {
        occlusion.staticRendererIDs.push_back(scene.GetNodes()[i].renderer->GetRendererInstanceID());
        occlusion.visibleStatic.insert(i);
    }
    scene.SetNeedsStaticRebuild(true);
    scene.BeginCameraRender();
    ASSERT_EQ(nodeCount, scene.GetStaticCount());

    const int expectedLit = int(std::lround(0.8 * 255));
    const int expectedShadowed = int(std::lround(0.8 * 0.25 * 255));
    for (int failing : {-1, 0})
    {
        SCOPED_TRACE(failing);
        occlusion.failingJob = failing;
        occlusion.queries.clear();
        std::vector<UInt8> shot;
        EXPECT_EQ(3u, RenderFrame(shot));
        EXPECT_FALSE(occlusion.queries.empty());
        EXPECT_NEAR(expectedLit, RedAt(shot, Vector3f(3.5f, 0, 0)), 3);
        EXPECT_NEAR(expectedShadowed, RedAt(shot, Vector3f(0, 0, 0)), 3);
        EXPECT_NEAR(expectedLit, RedAt(shot, Vector3f(0, 2, 0)), 3);
        EXPECT_EQ(0, occlusion.liveBuffers);
        EXPECT_EQ(0, occlusion.liveShadowData);
    }
    // Only the cull whose queries held made a record.
    ASSERT_EQ(1u, occlusion.shadowData.size());
    const test_support::RecordingOcclusionModule::ShadowData& sun = *occlusion.shadowData[0];
    EXPECT_EQ(kLightDirectional, sun.lightType);
    EXPECT_TRUE(sun.destroyed);
    ASSERT_TRUE(sun.boundsSet);
    // Min and max corners, six floats a caster; the hovering square's box
    // among them (renderers of earlier tests may share the process's scene).
    ASSERT_EQ(0u, sun.casterBounds.size() % 6);
    bool foundCaster = false;
    for (size_t b = 0; b < sun.casterBounds.size(); b += 6)
    {
        const float* box = &sun.casterBounds[b];
        foundCaster = foundCaster || (std::fabs(box[0] + 1.0f) < 1e-4f && std::fabs(box[1] - 2.0f) < 1e-4f &&
                                      std::fabs(box[2] + 1.0f) < 1e-4f && std::fabs(box[3] - 1.0f) < 1e-4f &&
                                      std::fabs(box[4] - 2.0f) < 1e-4f && std::fabs(box[5] - 1.0f) < 1e-4f);
    }
    EXPECT_TRUE(foundCaster);

    scene.ClearStaticSection();
    GetManagerTable().managers[kOcclusionCullingSettings] = nullptr;
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// A camera rendering both eyes through a VR module culls once for both: each
// light is sized on each eye's view-projection, and a spot light's shadow map
// (made for the first eye, kept for the second) takes the larger eye's size.
// Here the right eye's narrower view sees the light larger than the left.
TEST_F(ForwardLightingOnMesa, AStereoCullSizesTheShadowMapByTheLargerEye)
{
    LogCapture log;
    QualitySettings* qualitySettings = CreateObject<QualitySettings>();
    qualitySettings->Reset();
    SetManagerPtrInContext(kQualitySettings, qualitySettings);
    std::vector<QualitySetting> levels = qualitySettings->GetLevels();
    levels[size_t(qualitySettings->GetCurrentIndex())].shadowResolution = 3;
    levels[size_t(qualitySettings->GetCurrentIndex())].shadowCascades = 1;
    qualitySettings->SetLevels(levels);
    MakeScene(0.75f, kLightSpot);
    ASSERT_FALSE(HasFatalFailure());
    // A narrow cone: small on the left eye's screen.
    light->SetSpotAngle(12.0f);
    light->SetRange(10.5f);
    g_SizeCamera = camera;
    g_SizeLight = int(light->GetInstanceID());
    RenderingCommandBuffer* buffer = plugin_event_buffer::MakePluginEventBuffer(&RecordMapWidth, 0);
    camera->GetRenderEventCommandBuffers().Add(kCameraEventAfterEverything, buffer, -1);
    buffer->Release();
    std::vector<UInt8> shot;

    // The eyes' 48-pixel textures size the map: the left eye has the
    // camera's view, the right one a narrower one.
    VRModuleDouble vr;
    vr.eyeTextureWidth = vr.eyeTextureHeight = 48;
    vr.combinedView = vr.viewMatrices[0] = vr.viewMatrices[1] = camera->GetWorldToCameraMatrix();
    vr.combinedProjection = vr.projectionMatrices[0] = camera->GetProjectionMatrix();
    Matrix4x4f narrow;
    narrow.SetPerspective(camera->GetFieldOfView() / 4.0f, camera->GetAspect(), camera->GetNear(), camera->GetFar());
    vr.eyeAspect = camera->GetAspect();
    const auto renderBothEyes = [&](const Matrix4x4f& rightProjection)
    {
        vr.projectionMatrices[1] = rightProjection;
        vr.calls.clear();
        g_MapWidth = 0;
        device->BeginFrame();
        GetCameraManager()->SetCurrentCameraOnly(camera);
        DefaultPerformEyeRenderFunction eyes;
        camera->RenderStereo(4, 0, &eyes);
        device->EndFrame();
        EXPECT_EQ((std::vector<std::string>{"combined", "begin 0", "viewport 0 0 1 1", "end 0", "begin 1",
                                            "viewport 0 0 1 1", "end 1"}),
                  vr.calls);
        return g_MapWidth;
    };
    const int sameEyes = renderBothEyes(vr.projectionMatrices[0]);
    const int narrowRightEye = renderBothEyes(narrow);
    EXPECT_EQ(64, sameEyes);
    EXPECT_EQ(128, narrowRightEye);

    SetManagerPtrInContext(kQualitySettings, nullptr);
    Object::Delete(qualitySettings);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// With cascaded shadow maps on the tier, the main directional light's map is
// gathered into the screen-space mask (over the camera's depth texture, by
// the built-in collector) and the plane's pass samples the mask; the light's
// command buffers run before and after the mask.
TEST_F(ForwardLightingOnMesa, CascadedShadowsReachTheReceiversThroughTheScreenSpaceMask)
{
    LogCapture log;
    GraphicsSettings* settings = CreateObject<GraphicsSettings>();
    settings->Reset();
    for (int tier = 0; tier < GraphicsSettings::kTierCount; ++tier)
        settings->GetTierSettings(tier).useCascadedShadowMaps = true;
    Shader* collector = LoadScreenSpaceShadowsShader();
    ASSERT_NE(nullptr, collector);
    ASSERT_NE(nullptr, collector->GetRuntimeShader());
    settings->GetBuiltinShaderSetting(GraphicsSettings::kScreenSpaceShadows).m_Shader = collector;
    SetManagerPtrInContext(kGraphicsSettings, settings);
    MakeScene(0.75f, kLightDirectional, LoadScreenMaskReceiverShader());
    std::vector<RenderingCommandBuffer*> buffers;
    for (int event : {2, 3})
    {
        buffers.push_back(plugin_event_buffer::MakePluginEventBuffer(&RecordLightEvent, event));
        light->AddCommandBuffer(event, buffers.back(), -1);
    }
    g_LightEvents.clear();
    std::vector<UInt8> shot;
    RenderFrame(shot);
    const int expectedLit = int(std::lround(0.8 * 255));
    EXPECT_NEAR(expectedLit, RedAt(shot, Vector3f(3.5f, 0, 0)), 3);
    EXPECT_NEAR(int(std::lround(0.8 * 0.25 * 255)), RedAt(shot, Vector3f(0, 0, 0)), 3);
    EXPECT_NEAR(expectedLit, RedAt(shot, Vector3f(0, 2, 0)), 3);
    EXPECT_EQ(std::vector<int>({2, 3}), g_LightEvents);
    light->RemoveAllCommandBuffers();
    for (RenderingCommandBuffer* buffer : buffers)
        buffer->Release();
    SetManagerPtrInContext(kGraphicsSettings, nullptr);
    Object::Delete(settings);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeWarning)) << log.ConsoleText();
}

// A spot light straight down casts the same way through its additive pass.
TEST_F(ForwardLightingOnMesa, ASpotLightsAdditivePassSamplesItsShadowMap)
{
    LogCapture log;
    MakeScene(0.75f, kLightSpot);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<UInt8> shot;
    RenderFrame(shot);
    const int expectedLit = int(std::lround(0.8 * 255));
    EXPECT_NEAR(expectedLit, RedAt(shot, Vector3f(3.5f, 0, 0)), 3);
    EXPECT_NEAR(int(std::lround(0.8 * 0.25 * 255)), RedAt(shot, Vector3f(0, 0, 0)), 3);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// A point light above the caster: its cube map, drawn with the casters'
// distances, darkens the plane under the caster in its additive pass.
TEST_F(ForwardLightingOnMesa, APointLightsAdditivePassSamplesItsCubeShadowMap)
{
    LogCapture log;
    MakeScene(0.75f, kLightPoint, LoadPointReceiverShader());
    ASSERT_FALSE(HasFatalFailure());
    std::vector<UInt8> shot;
    // Of the six faces only the one looking down meets the caster; then the
    // base and additive passes of the plane and the caster.
    EXPECT_EQ(5u, RenderFrame(shot));
    const int expectedLit = int(std::lround(0.8 * 255));
    EXPECT_NEAR(expectedLit, RedAt(shot, Vector3f(3.5f, 0, 0)), 3);
    EXPECT_NEAR(int(std::lround(0.8 * 0.25 * 255)), RedAt(shot, Vector3f(0, 0, 0)), 3);
    EXPECT_NEAR(expectedLit, RedAt(shot, Vector3f(0, 2, 0)), 3);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// The light's command buffers run around its map and each of its passes,
// each where its pass mask matches: (event x 10 + buffer) in run order.
// The light's map stays in the camera's cache for the rest of the camera's
// render and goes back to the pool when the render ends; a map the render
// already holds for the light is used again instead of being drawn anew.
Camera* g_CacheCamera = nullptr;
std::vector<size_t> g_CachedMaps;
void RecordCachedMaps(int)
{
    g_CachedMaps.push_back(g_CacheCamera->GetShadowMapCache().GetCount());
}

TEST_F(ForwardLightingOnMesa, TheMapStaysInTheCamerasCacheUntilItsRenderEnds)
{
    LogCapture log;
    MakeScene(0.75f);
    ASSERT_FALSE(HasFatalFailure());
    g_CacheCamera = camera;
    g_CachedMaps.clear();
    RenderingCommandBuffer* buffer = plugin_event_buffer::MakePluginEventBuffer(&RecordCachedMaps, 0);
    camera->GetRenderEventCommandBuffers().Add(kCameraEventAfterEverything, buffer, -1);
    buffer->Release();
    std::vector<UInt8> shot;
    UInt32 castersBefore = device->GetFrameStats().GetShadowCasterCount();
    RenderFrame(shot);
    EXPECT_EQ(1u, device->GetFrameStats().GetShadowCasterCount() - castersBefore);
    EXPECT_EQ(std::vector<size_t>{1}, g_CachedMaps);
    EXPECT_EQ(0u, camera->GetShadowMapCache().GetCount());

    RenderBufferManager& pool = GetRenderBufferManager();
    CachedShadowMap held;
    held.shadowMap = pool.GetTempBufferForSize(64, 64, 1, 3, 0, 1, 1, 0);
    ASSERT_NE(nullptr, held.shadowMap);
    held.cascadeCount = 1;
    held.mapWidth = held.mapHeight = 64;
    camera->GetShadowMapCache().Add(int(light->GetInstanceID()), held);
    castersBefore = device->GetFrameStats().GetShadowCasterCount();
    RenderFrame(shot);
    EXPECT_EQ(0u, device->GetFrameStats().GetShadowCasterCount() - castersBefore);
    EXPECT_EQ(0u, camera->GetShadowMapCache().GetCount());
    RenderTexture* again = pool.GetTempBufferForSize(64, 64, 1, 3, 0, 1, 1, 0);
    EXPECT_EQ(held.shadowMap, again);
    pool.ReleaseTempBuffer(again);
    camera->GetRenderEventCommandBuffers().RemoveAll();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

TEST_F(ForwardLightingOnMesa, ALightsCommandBuffersRunAroundItsShadowMapAndPasses)
{
    struct Case
    {
        int lightType;
        std::vector<int> expected;
    };
    // Every buffer on events 0, 1, 4 and 5 with all passes, and one on event
    // 4 for the fourth cube face or the spot view only.
    const Case cases[] = {
        {kLightSpot, {0, 40, 41, 50, 10}},
        {kLightPoint, {0, 40, 50, 40, 50, 40, 50, 40, 41, 50, 40, 50, 40, 50, 10}},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        MakeScene(0.75f, c.lightType, c.lightType == kLightPoint ? LoadPointReceiverShader() : nullptr);
        ASSERT_FALSE(HasFatalFailure());
        std::vector<RenderingCommandBuffer*> buffers;
        for (int event : {0, 1, 4, 5})
            buffers.push_back(plugin_event_buffer::MakePluginEventBuffer(&RecordLightEvent, event * 10));
        buffers.push_back(plugin_event_buffer::MakePluginEventBuffer(&RecordLightEvent, 41));
        light->AddCommandBuffer(0, buffers[0], -1);
        light->AddCommandBuffer(1, buffers[1], -1);
        light->AddCommandBuffer(4, buffers[2], -1);
        light->AddCommandBuffer(4, buffers[4], c.lightType == kLightPoint ? 1 << 3 : 1024);
        light->AddCommandBuffer(5, buffers[3], -1);
        g_LightEvents.clear();
        std::vector<UInt8> shot;
        RenderFrame(shot);
        EXPECT_EQ(c.expected, g_LightEvents) << c.lightType;
        light->RemoveAllCommandBuffers();
        for (RenderingCommandBuffer* buffer : buffers)
            buffer->Release();
        EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
        for (Object* object : made)
            Object::Delete(object);
        made.clear();
    }
}

// A projector above the plane with a solid red material: the plane turns red
// inside its frustum and keeps its colour elsewhere.
TEST_F(ForwardLightingOnMesa, AProjectorTintsThePlaneWhereItsFrustumMeetsIt)
{
    LogCapture log;
    MakeScene(0.75f);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<stored_shader_writer::GlslPassSource> passes(1);
    passes[0].state.m_Name = "PROJECTED";
    passes[0].state.zTest = ShaderForm::SerializedShaderFloatValue(4.0f);
    passes[0].state.culling = ShaderForm::SerializedShaderFloatValue(0.0f);
    passes[0].program = kProjectedProgram;
    Material* red = Material::CreateMaterial(LoadShader(passes, "Projected"), 0);
    materials.push_back(red);
    red->SetColor(FastPropertyName("_Color"), ColorRGBA(1, 0, 0, 1));
    GameObject* go = MakeObject("Projector", Vector3f(2.5f, 5, 0), Vector3f(90, 0, 0));
    Projector* projector = CreateObject<Projector>();
    projector->Reset();
    go->AddComponentInternal(projector);
    projector->SetOrthographic(true);
    projector->SetOrthographicSize(1.0f);
    projector->SetFarClipPlane(20.0f);
    projector->SetMaterial(red->GetInstanceID());

    std::vector<UInt8> shot;
    RenderFrame(shot);
    const Vector3f inside = camera->WorldToScreenPoint(Vector3f(2.5f, 0, 0));
    const Vector3f outside = camera->WorldToScreenPoint(Vector3f(-3.0f, 0, 0));
    const UInt8* in = &shot[(size_t(int(inside.y)) * kSize + size_t(int(inside.x))) * 4];
    const UInt8* out = &shot[(size_t(int(outside.y)) * kSize + size_t(int(outside.x))) * 4];
    EXPECT_EQ(255, in[0]);
    EXPECT_EQ(0, in[1]);
    EXPECT_NEAR(204, out[0], 3);
    EXPECT_NEAR(204, out[1], 3);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}
} // namespace forward_lighting_on_mesa_tests
