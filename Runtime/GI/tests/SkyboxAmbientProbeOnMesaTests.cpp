// The skybox ambient probe on the real device: a sky of one colour gives
// that colour (linearised) as the probe's constant term and no direction.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIColorSpace.h"
#include "Runtime/GI/GIEnvironment.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "Runtime/Shaders/tests/ShaderSheetTestSupport.h"
#include "Runtime/math/SphericalHarmonicsL2.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/SampleShaderSource.h"

namespace skybox_ambient_probe_on_mesa_tests
{
const char* const kSkyProgram = "#version 300 es\n"
                                "#ifdef VERTEX\n"
                                "in highp vec4 _glesVertex;\n"
                                "uniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
                                "void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }\n"
                                "#endif\n"
                                "#ifdef FRAGMENT\n"
                                "out lowp vec4 o;\nvoid main() { o = vec4(0.5, 0.25, 1.0, 1.0); }\n"
                                "#endif\n";

class SkyboxAmbientProbeOnMesa : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        camera_test::StartShaderRegistries();
        GLESDeviceTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        // The pooled targets belong to this test's device.
        GetRenderBufferManager().Cleanup();
        if (material != nullptr)
            Object::Delete(material);
        Shader::CleanupDefaults();
        if (shader != nullptr)
            Object::Delete(shader);
        ShaderPassContext::DestroyGlobal();
        GLESDeviceTest::TearDown();
        // The device's caps chose the irradiance format; with the caps reset
        // it goes back to what a device-less process uses.
        ChooseIrradianceOutputFormat();
        camera_test::StopShaderRegistries();
    }

    mesa_rendering::TempFilePath file{"dazaz-sky-probe"};
    Shader* shader = nullptr;
    Material* material = nullptr;
};

TEST_F(SkyboxAmbientProbeOnMesa, AConstantSkyGivesItsColourAsTheConstantTerm)
{
    LogCapture log;
    stored_shader_test::StoredShader stored = stored_shader_test::GlslShader("Skybox/Flat", kSkyProgram, {});
    shader = mesa_rendering::LoadStoredShader(stored, file.path());
    ASSERT_NE(nullptr, shader->GetRuntimeShader());
    material = Material::CreateMaterial(shader, 0);

    SphericalHarmonicsL2 probe;
    ASSERT_TRUE(RenderSkyboxAmbientProbe(material->GetInstanceID(), probe));
    const float expected[3] = {GIGammaToLinear(128.0f / 255.0f), GIGammaToLinear(64.0f / 255.0f), 1.0f};
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(expected[c], probe.GetCoefficient(c, 0), 0.01f) << c;
        for (int k = 1; k < 4; ++k)
            EXPECT_NEAR(0.0f, probe.GetCoefficient(c, k), 0.01f) << c << " " << k;
    }
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

    // The same sky as the realtime environment: 8 x 8 faces of the linear
    // colour, and a hash that follows the material's values.
    RenderSettings* settings = CreateObject<RenderSettings>();
    settings->Reset();
    SetManagerPtrInContext(kRenderSettings, settings);
    settings->m_AmbientMode = RenderSettings::kAmbientSkybox;
    settings->m_SkyboxMaterial.instanceID = material->GetInstanceID();
    std::vector<float> texels(8 * 8 * 6 * 4);
    ASSERT_TRUE(RenderEnvironmentTexels(8, texels.data()));
    for (int face = 0; face < 6; ++face)
    {
        const float* texel = &texels[size_t(face) * 64 * 4 + 27 * 4];
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(expected[c], texel[c], 0.01f) << face << " " << c;
        EXPECT_EQ(1.0f, texel[3]);
    }
    const Hash128 first = ComputeEnvironmentHash();
    material->m_SavedProperties.m_Floats[FastPropertyName("_Exposure")] = 1.0f;
    const Hash128 exposed = ComputeEnvironmentHash();
    EXPECT_NE(first, exposed);
    material->m_SavedProperties.m_Floats[FastPropertyName("_Exposure")] = 2.0f;
    EXPECT_NE(exposed, ComputeEnvironmentHash());
    settings->m_AmbientIntensity = 2.0f;
    EXPECT_NE(exposed, ComputeEnvironmentHash());

    // The render settings take the same probe through their hook; flat
    // ambient of 0.5 keeps its own linear term with the hook in place.
    GetRenderSettingsHooks().renderSkyboxAmbientProbe = &RenderSkyboxAmbientProbe;
    settings->UpdateEnvironment();
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(expected[c], settings->GetAmbientProbe().GetCoefficient(c, 0), 0.01f) << c;
    settings->m_AmbientSkyColor = ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
    settings->SetAmbientMode(RenderSettings::kAmbientFlat);
    settings->UpdateEnvironment();
    const SphericalHarmonicsL2& flat = settings->GetFinalAmbientProbe();
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        EXPECT_NEAR(i % 9 == 0 ? 0.2140412f : 0.0f, flat.sh[i], 1e-6f) << i;
    GetRenderSettingsHooks().renderSkyboxAmbientProbe = nullptr;
    SetManagerPtrInContext(kRenderSettings, nullptr);
    Object::Delete(settings);

    SphericalHarmonicsL2 none;
    EXPECT_FALSE(RenderSkyboxAmbientProbe(kInstanceIDNone, none));
    EXPECT_EQ(0.0f, none.sh[0]);
}

// In linear colour space the sky renders into a half-float target, which
// keeps the shader's values as they are: the realtime environment's texels
// are those values, neither linearised again nor left in gamma.
TEST_F(SkyboxAmbientProbeOnMesa, InLinearColourSpaceTheEnvironmentKeepsTheSkysValues)
{
    if (GetGraphicsCaps().supportsRenderTextureFormat[2] == 0)
        GTEST_SKIP() << "no half-float targets on this context";
    LogCapture log;
    stored_shader_test::StoredShader stored = stored_shader_test::GlslShader("Skybox/Flat", kSkyProgram, {});
    shader = mesa_rendering::LoadStoredShader(stored, file.path());
    ASSERT_NE(nullptr, shader->GetRuntimeShader());
    material = Material::CreateMaterial(shader, 0);
    PlayerSettings* player = nullptr;
    shader_sheet_test::LoadColorSpaceSettings(player, 1);
    RenderSettings* settings = CreateObject<RenderSettings>();
    settings->Reset();
    SetManagerPtrInContext(kRenderSettings, settings);
    settings->m_AmbientMode = RenderSettings::kAmbientSkybox;
    settings->m_SkyboxMaterial.instanceID = material->GetInstanceID();

    std::vector<float> texels(8 * 8 * 6 * 4);
    ASSERT_TRUE(RenderEnvironmentTexels(8, texels.data()));
    const float expected[3] = {0.5f, 0.25f, 1.0f};
    for (int face = 0; face < 6; ++face)
    {
        const float* texel = &texels[size_t(face) * 64 * 4 + 27 * 4];
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(expected[c], texel[c], 0.01f) << face << " " << c;
    }
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    SetManagerPtrInContext(kRenderSettings, nullptr);
    Object::Delete(settings);
    shader_sheet_test::LoadColorSpaceSettings(player, -1);
}

// A sky of one pass per face in the sample's source form; pass `bright` is
// white, the others dark grey.
std::string SixPassSky(int bright)
{
    std::string source = "Shader Skybox/SixSided\n";
    for (int pass = 0; pass < 6; ++pass)
    {
        const char* value = pass == bright ? "1.0" : "0.2";
        source += "Pass FACE\nZTest Always\nZWrite Off\nCull Off\nGLSLPROGRAM\n#version 300 es\n#ifdef VERTEX\n"
                  "in highp vec4 _glesVertex;\n"
                  "uniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
                  "void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }\n"
                  "#endif\n#ifdef FRAGMENT\nout lowp vec4 o;\nvoid main() { o = vec4(vec3(";
        source += value;
        source += "), 1.0); }\n#endif\nENDGLSL\n";
    }
    return source;
}

// The faces are drawn with inverted culling; the caller's mode (a script's
// GL.invertCulling among them) comes back afterwards.
TEST_F(SkyboxAmbientProbeOnMesa, TheSkyFacesGiveBackTheCallersCullingMode)
{
    stored_shader_test::StoredShader stored = stored_shader_test::GlslShader("Skybox/Flat", kSkyProgram, {});
    shader = mesa_rendering::LoadStoredShader(stored, file.path());
    ASSERT_NE(nullptr, shader->GetRuntimeShader());
    material = Material::CreateMaterial(shader, 0);
    for (bool callers : {false, true})
    {
        SCOPED_TRACE(callers);
        GetGfxDevice().SetUserBackfaceMode(callers);
        SphericalHarmonicsL2 probe;
        ASSERT_TRUE(RenderSkyboxAmbientProbe(material->GetInstanceID(), probe));
        EXPECT_NEAR(1.0f, probe.GetCoefficient(2, 0), 0.01f);
        EXPECT_EQ(callers, GetGfxDevice().GetUserBackfaceMode());
    }
    GetGfxDevice().SetUserBackfaceMode(false);
}

TEST_F(SkyboxAmbientProbeOnMesa, ASixPassSkyShowsEachFaceItsOwnPass)
{
    // Pass 4 is the sky's upper face: the probe is brighter from above.
    shader = sample_shader_source::LoadShaderSource(SixPassSky(4), "SixSided.shader", file.path());
    ASSERT_NE(nullptr, shader);
    material = Material::CreateMaterial(shader, 0);
    ASSERT_EQ(6, material->GetPassCount());
    SphericalHarmonicsL2 probe;
    ASSERT_TRUE(RenderSkyboxAmbientProbe(material->GetInstanceID(), probe));
    // Every face is covered by its own pass: the mean of five dark faces and
    // one white one.
    const float dark = GIGammaToLinear(0.2f), white = 1.0f;
    EXPECT_NEAR((5.0f * dark + white) / 6.0f, probe.GetCoefficient(0, 0), 0.02f);
    EXPECT_GT(probe.GetCoefficient(0, 1), 0.05f) << "light from +y";
    EXPECT_NEAR(0.0f, probe.GetCoefficient(0, 3), 0.01f);
    EXPECT_NEAR(0.0f, probe.GetCoefficient(0, 2), 0.01f);
}

TEST_F(SkyboxAmbientProbeOnMesa, ASkyBrighterThanOneKeepsItsValueInHalfFloats)
{
    if (!GetGraphicsCaps().supportsRenderTextureFormat[2])
        GTEST_SKIP() << "no half-float render targets";
    const char* const source = "Shader Skybox/Bright\nPass SKY\nZTest Always\nZWrite Off\nCull Off\n"
                               "GLSLPROGRAM\n#version 300 es\n#ifdef VERTEX\n"
                               "in highp vec4 _glesVertex;\n"
                               "uniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
                               "void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }\n"
                               "#endif\n#ifdef FRAGMENT\nout highp vec4 o;\n"
                               "void main() { o = vec4(2.0, 0.5, 0.0, 1.0); }\n#endif\nENDGLSL\n";
    shader = sample_shader_source::LoadShaderSource(source, "Bright.shader", file.path());
    ASSERT_NE(nullptr, shader);
    material = Material::CreateMaterial(shader, 0);
    SphericalHarmonicsL2 probe;
    ASSERT_TRUE(RenderSkyboxAmbientProbe(material->GetInstanceID(), probe));
    // 2 in gamma is 2^2.2 linear, not the 1 an 8-bit target would keep.
    EXPECT_NEAR(GIGammaToLinear(2.0f), probe.GetCoefficient(0, 0), 0.05f);
    EXPECT_NEAR(GIGammaToLinear(0.5f), probe.GetCoefficient(1, 0), 0.01f);
}
} // namespace skybox_ambient_probe_on_mesa_tests
