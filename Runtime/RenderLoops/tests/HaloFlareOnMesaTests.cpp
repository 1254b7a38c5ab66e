// Halos and lens flares on the real device: a camera's cull and render draws
// them over its scene with the graphics settings' halo and flare shaders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/FlareLayer.h"
#include "Runtime/Lighting/HaloFlareManagers.h"
#include "Runtime/Lighting/LensFlare.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "tests/support/MesaLitScene.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/TempFolder.h"

namespace halo_flare_on_mesa_tests
{
const int kSize = 32;

// Halo and flare vertices are in camera space with an identity view: the
// vertex colour, faded towards the disc's rim for halos and multiplied by
// the flare texture for flares, added to the image.
const char* const kHaloProgram = "#version 300 es\n"
                                 "#ifdef VERTEX\n"
                                 "in highp vec4 _glesVertex;\nin lowp vec4 _glesColor;\n"
                                 "in highp vec4 _glesMultiTexCoord0;\n"
                                 "uniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
                                 "out lowp vec4 colour;\nout highp vec2 coord;\n"
                                 "void main() { colour = _glesColor; coord = _glesMultiTexCoord0.xy;\n"
                                 " gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }\n"
                                 "#endif\n"
                                 "#ifdef FRAGMENT\n"
                                 "in lowp vec4 colour;\nin highp vec2 coord;\nout lowp vec4 o;\n"
                                 "void main() { highp float d = clamp(1.0 - 2.0 * length(coord - 0.5), 0.0, 1.0);\n"
                                 " o = vec4(colour.rgb * d, 1.0); }\n"
                                 "#endif\n";
const char* const kFlareProgram = "#version 300 es\n"
                                  "#ifdef VERTEX\n"
                                  "in highp vec4 _glesVertex;\nin lowp vec4 _glesColor;\n"
                                  "in highp vec4 _glesMultiTexCoord0;\n"
                                  "uniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
                                  "out lowp vec4 colour;\nout highp vec2 coord;\n"
                                  "void main() { colour = _glesColor; coord = _glesMultiTexCoord0.xy;\n"
                                  " gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }\n"
                                  "#endif\n"
                                  "#ifdef FRAGMENT\n"
                                  "in lowp vec4 colour;\nin highp vec2 coord;\nout lowp vec4 o;\n"
                                  "uniform lowp sampler2D _FlareTexture;\n"
                                  "void main() { o = vec4(colour.rgb * texture(_FlareTexture, coord).rgb, 1.0); }\n"
                                  "#endif\n";

// A camera at the origin looking along +z over a dark background, and the
// halo and flare shaders in the graphics settings.
class HaloFlareOnMesa : public MesaLitSceneTest<kSize>
{
protected:
    void SetUp() override
    {
        StartSquareScreen();
        ASSERT_FALSE(HasFatalFailure());
        StartSceneModules();
        StartLightCulling();
        InitializeBuiltinTextures();
        render = CreateObject<RenderSettings>();
        render->Reset();
        SetManagerPtrInContext(kRenderSettings, render);
        graphics = CreateObject<GraphicsSettings>();
        graphics->Reset();
        SetManagerPtrInContext(kGraphicsSettings, graphics);
        graphics->GetBuiltinShaderSetting(GraphicsSettings::kLightHalo).m_Shader =
            LoadShader("Hidden/Halo", kHaloProgram);
        graphics->GetBuiltinShaderSetting(GraphicsSettings::kLensFlare).m_Shader =
            LoadShader("Hidden/Flare", kFlareProgram);
        camera = MakeCamera(Vector3f(0, 0, 0), Vector3f(0, 0, 0), Camera::kRenderPathForward, kBackground);
    }
    void TearDown() override
    {
        if (GetCameraManager() != nullptr)
            GetCameraManager()->SetCurrentCameraOnly(nullptr);
        for (Object* object : made)
            Object::Delete(object);
        EXPECT_TRUE(GetHaloManager().GetHalos().empty());
        EXPECT_EQ(0, GetFlareManager().GetUsedCount());
        SetManagerPtrInContext(kGraphicsSettings, nullptr);
        Object::Delete(graphics);
        SetManagerPtrInContext(kRenderSettings, nullptr);
        Object::Delete(render);
        Shader::CleanupDefaults();
        for (Shader* s : shaders)
            Object::Delete(s);
        CleanupBuiltinTextures();
        StopLightCulling();
        StopSceneModules();
        StopSquareScreen();
    }

    // A one-pass shader that adds its colour to the image, over no depth.
    Shader* LoadShader(const char* name, const char* program)
    {
        std::vector<stored_shader_writer::GlslPassSource> passes(1);
        passes[0].state.m_Name = "P";
        passes[0].state.zTest = ShaderForm::SerializedShaderFloatValue(8.0f);
        passes[0].state.zWrite = ShaderForm::SerializedShaderFloatValue(0.0f);
        passes[0].state.culling = ShaderForm::SerializedShaderFloatValue(0.0f);
        passes[0].state.rtBlend[0].srcBlend = ShaderForm::SerializedShaderFloatValue(1.0f);
        passes[0].state.rtBlend[0].destBlend = ShaderForm::SerializedShaderFloatValue(1.0f);
        passes[0].program = program;
        stored_shader_test::StoredShader stored = stored_shader_writer::BuildGlslShader(name, {}, passes);
        std::string fileName = name;
        for (char& c : fileName)
            c = c == '/' ? '_' : c;
        Shader* shader = mesa_rendering::LoadStoredShader(stored, folder.path() + "/" + fileName);
        shaders.push_back(shader);
        return shader;
    }

    // The red channel of the pixel at (x, y), bottom row first.
    static int Red(const std::vector<UInt8>& shot, int x, int y) { return shot[size_t(y * kSize + x) * 4]; }

    static inline const ColorRGBA kBackground = ColorRGBA(0.1f, 0.1f, 0.1f, 1.0f);
    static constexpr int kBackgroundByte = 26;

    RenderSettings* render = nullptr;
    GraphicsSettings* graphics = nullptr;
    Camera* camera = nullptr;
    std::vector<Shader*> shaders;
    TempFolder folder{"halo-flare-on-mesa"};
};

TEST_F(HaloFlareOnMesa, APointLightsHaloBrightensAroundItsProjectionAndFallsOffOutward)
{
    GameObject* go = MakeObject("Light", Vector3f(0, 0, 5));
    Light* light = CreateObject<Light>();
    light->Reset();
    light->SetType(kLightPoint);
    light->SetRange(2.0f);
    light->SetDrawHalo(true);
    go->AddComponentInternal(light);
    // Components go before their objects: the light takes its halo out of
    // the process-wide list.
    made.insert(made.begin(), light);
    ASSERT_NE(0, light->GetHaloHandle());

    device->BeginFrame();
    CullAndRender(*camera);
    device->EndFrame();
    const std::vector<UInt8> shot = ReadBackScreen();

    // The light projects to the screen's centre; the halo's radius (range x
    // halo strength, 1 at 5 in front) covers about 2.8 pixels each way.
    const int c = kSize / 2;
    EXPECT_GT(Red(shot, c, c), kBackgroundByte + 60);
    int previous = Red(shot, c, c);
    for (int dx = 1; dx <= 3; ++dx)
    {
        const int value = Red(shot, c + dx, c);
        EXPECT_LE(value, previous) << dx;
        previous = value;
    }
    EXPECT_LT(Red(shot, c + 3, c), Red(shot, c, c));
    EXPECT_NEAR(kBackgroundByte, Red(shot, 2, 2), 2) << "the background away from the halo";
    EXPECT_NEAR(kBackgroundByte, Red(shot, c, c + 8), 2);
}

TEST_F(HaloFlareOnMesa, ALensFlaresElementsLieOnTheLineThroughTheScreenCentre)
{
    FlareLayer* layer = CreateObject<FlareLayer>();
    camera->GetGameObject().AddComponentInternal(layer);
    made.insert(made.begin(), layer);
    // Three sprites: at the source, at the screen centre and as far beyond.
    Flare* asset = CreateObject<Flare>();
    asset->Reset();
    asset->SetTexture(PPtr<Texture>(GetWhiteTexture()));
    asset->GetElements().assign(3, FlareElement());
    for (int i = 0; i < 3; ++i)
    {
        FlareElement& element = asset->GetElements()[size_t(i)];
        element.m_Position = float(i);
        element.m_Size = 6.0f;
        element.m_Color.Set(1, 1, 1, 1);
        element.m_Zoom = false;
    }
    made.push_back(asset);
    GameObject* source = MakeObject("Source", Vector3f(3, 0, 10));
    LensFlare* flare = CreateObject<LensFlare>();
    flare->Reset();
    flare->SetFlare(asset->GetInstanceID());
    source->AddComponentInternal(flare);
    made.insert(made.begin(), flare);

    device->BeginFrame();
    CullAndRender(*camera);
    device->EndFrame();
    const std::vector<UInt8> shot = ReadBackScreen();

    // At depth 10 the half screen spans 5.77 units: the source at x = 3 is
    // about 8.3 pixels right of the centre, the third sprite as far left.
    const int c = kSize / 2;
    for (int x : {c + 8, c, c - 8})
        EXPECT_GT(Red(shot, x, c), kBackgroundByte + 60) << x;
    for (int x : {c + 4, c - 4})
        EXPECT_NEAR(kBackgroundByte, Red(shot, x, c), 2) << "between the sprites at " << x;
    EXPECT_NEAR(kBackgroundByte, Red(shot, c, c + 8), 2) << "off the line";
}
} // namespace halo_flare_on_mesa_tests
