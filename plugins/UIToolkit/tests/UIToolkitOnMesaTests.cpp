// End to end on the real device: a root, an orthographic camera and a
// clipping panel holding two overlapping quads of two colours render
// through the toolkit's draw call with the sample project's UI shaders; the
// read-back pixels show each quad's colour, the upper depth over the overlap
// and nothing outside the clip.

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/Shell/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/SceneManager/tests/SceneTestSupport.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Material.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Texture.h"
#include "platform/gles/EAGLContext.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UITexture.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/ScriptWorld.h"
#include "tools/SampleDataBuilder/builder/SampleShaderCompiler.h"

namespace ui_toolkit_on_mesa_tests
{
const int kSize = 32;

// A solid quad drawn with its material.
struct SolidQuad : UIWidget
{
    DazazEngine::Material* mat = nullptr;
    DazazEngine::Material* GetMat() { return mat; }
    DazazEngine::Shader* GetShader() { return mat != nullptr ? mat->get_shader() : nullptr; }
    void Fill(GrowableList<DazazEngine::Vector3>* v, GrowableList<DazazEngine::Vector2>* u,
              GrowableList<DazazEngine::Color>* c)
    {
        System::ArrayOf<DazazEngine::Vector3>* corners = get_localCorners();
        for (int32_t i = 0; i < 4; ++i)
        {
            v->Add(corners->Data()[i]);
            u->Add(DazazEngine::Vector2{0.0f, 0.0f});
            c->Add(color);
        }
    }
    static void DefineClass(ro2ded::ClassBuilder<SolidQuad>& c)
    {
        c.Name("UIToolkitMesaTests.dll", "UIToolkitTests", "SolidQuad")
            .Parent<UIWidget>()
            .Override(getMaterialSlot, &SolidQuad::GetMat)
            .Override(getShaderSlot, &SolidQuad::GetShader)
            .Override(OnFillSlot, &SolidQuad::Fill);
    }
};

void DefineMesaClasses()
{
    ro2ded::DefineClasses<SolidQuad>();
}

class ToolkitOnMesa : public GLESDeviceTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ScriptWorld::StartRuntime("uitoolkit_tests"));
        ro2ded::RegisterAssembly("UIToolkitMesaTests.dll", &DefineMesaClasses);
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("UIToolkitMesaTests.dll"));
    }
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
    void TearDown() override
    {
        for (::Material* m : m_Materials)
            ::Object::Delete(m);
        if (System::ArrayOf<DazazEngine::Object*>* all =
                DazazEngine::Resources::FindObjectsOfTypeAll(System::Type::Of<DazazEngine::GameObject>()))
        {
            for (DazazEngine::Object* go : *all)
            {
                if (DazazEngine::Object::ObjectToBool(go))
                    DazazEngine::Object::DestroyImmediate(go, false);
            }
        }
        UIPanel::AllPanels()->Clear();
        SetManagerPtrInContext(kScriptMapper, nullptr);
        ::Object::Delete(m_Mapper);
        for (::Shader* shader : m_Shaders)
            ::Object::Delete(shader);
        ::Shader::CleanupDefaults();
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
    // A shader of the sample project, compiled as the data builder does and
    // listed under its name for Shader.Find.
    ::Shader* SampleShader(const char* file)
    {
        std::ifstream in(std::string(DAZAZ_SAMPLE_FOLDER) + "/Shaders/" + file);
        std::stringstream text;
        text << in.rdbuf();
        stored_shader_writer::StoredShader stored;
        std::string error;
        EXPECT_TRUE(CompileSampleShader(text.str(), file, stored, error)) << error;
        mesa_rendering::TempFilePath path("dazaz-ui-mesa");
        ::Shader* shader = mesa_rendering::LoadStoredShader(stored, path.path());
        m_Mapper->m_Shaders.Add(PPtr<::Shader>(shader), stored.name.c_str());
        m_Shaders.push_back(shader);
        return shader;
    }
    // The default UI shader over a white texture: the vertex colours show.
    DazazEngine::Material* DefaultMaterial()
    {
        return MaterialWith(SolidTexture(2, DazazEngine::Color{1.0f, 1.0f, 1.0f, 1.0f}));
    }
    DazazEngine::Material* MaterialWith(DazazEngine::Texture2D* texture)
    {
        ::Material* m = ::Material::CreateMaterial(SampleShader("ToolkitUnlitTinted.shader"), 0);
        m_Materials.push_back(m);
        auto* managed = static_cast<DazazEngine::Material*>(GetScriptingWrapper(m));
        managed->MaterialSetMainTexture(texture);
        return managed;
    }
    static DazazEngine::Texture2D* SolidTexture(int size, DazazEngine::Color color)
    {
        auto* texture = ro2ded::New<DazazEngine::Texture2D>(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                texture->SetPixel(x, y, color);
        texture->Apply();
        return texture;
    }
    static DazazEngine::GameObject* MakeObject(const char* name, DazazEngine::GameObject* parent = nullptr)
    {
        auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New(name));
        if (parent != nullptr)
            go->get_transform()->TransformSetParent(parent->get_transform());
        return go;
    }

    ScriptWorld m_World;
    ScreenManagerIPhone* m_Screen = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    std::vector<::Shader*> m_Shaders;
    std::vector<::Material*> m_Materials;
};

TEST_F(ToolkitOnMesa, TwoQuadsInAClippingPanelRenderThroughDrawCalls)
{
    // The root scales a 32-pixel screen to 2 units, the height an
    // orthographic camera of size 1 shows: one unit is one pixel below it.
    DazazEngine::GameObject* root = MakeObject("root");
    root->get_transform()->TransformSetPosition(DazazEngine::Vector3{0.0f, 0.0f, 5.0f});
    UIRoot* scaling = root->AddComponent<UIRoot>();
    scaling->minHeight = 16;
    DazazEngine::GameObject* panelObject = MakeObject("panel", root);
    UIPanel* panel = panelObject->AddComponent<UIPanel>();
    panel->set_clipping(UIPanelClipping::SoftClip);
    panel->set_baseClipRegion(DazazEngine::Vector4{0.0f, 0.0f, 20.0f, 20.0f});
    // Hard edges: every pixel inside keeps its full colour.
    panel->set_clipSoftness(DazazEngine::Vector2{0.0f, 0.0f});
    // The one-level clip variant, found by the name the draw calls compose.
    SampleShader("ToolkitUnlitTinted1.shader");
    DazazEngine::Material* material = DefaultMaterial();
    struct QuadSpec
    {
        float x;
        int32_t depth;
        float r, g, b;
    };
    const QuadSpec quads[] = {{-4.0f, 0, 1.0f, 0.0f, 0.0f}, {4.0f, 1, 0.0f, 1.0f, 0.0f}};
    for (const QuadSpec& q : quads)
    {
        DazazEngine::GameObject* go = MakeObject("quad", panelObject);
        go->get_transform()->TransformSetLocalPosition(DazazEngine::Vector3{q.x, 0.0f, 0.0f});
        SolidQuad* w = go->AddComponent<SolidQuad>();
        w->mat = material;
        w->set_color(DazazEngine::Color{q.r, q.g, q.b, 1.0f});
        w->SetDimensions(16, 16);
        w->set_depth(q.depth);
    }

    GameObject* eye = scene_test::MakeGameObject("Camera");
    ::Camera* camera = CreateObject<::Camera>();
    camera->Reset();
    camera->SetClearFlags(::Camera::kSolidColor);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    eye->AddComponentInternal(camera);

    // Start, update and the panels' late update build the draw calls.
    m_World.Frame();
    m_World.Frame();
    // One material: one draw call holds both quads, the upper depth last.
    ASSERT_EQ(panel->drawCalls->size, 1);
    ASSERT_NE(panel->drawCalls->Get(0)->get_shader(), nullptr);
    EXPECT_FLOAT_EQ(root->get_transform()->TransformGetLocalScale().y, 2.0f / kSize);

    device->BeginFrame();
    PrepareCamerasForRendering();
    RenderCamerasOfManager(0);
    std::vector<UInt8> shot(size_t(kSize) * kSize * 4);
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, kSize, kSize, shot.data()));
    device->EndFrame();

    // Screen x = 16 + panel x; red covers -12..4, green -4..12, the clip
    // -10..10 (rows likewise).
    const auto pixel = [&](int x, int y) { return mesa_rendering::PixelAt(shot, kSize, x, y); };
    const UInt8* red = pixel(16 - 8, 16);
    EXPECT_EQ(red[0], 255);
    EXPECT_EQ(red[1], 0);
    const UInt8* green = pixel(16 + 8, 16);
    EXPECT_EQ(green[0], 0);
    EXPECT_EQ(green[1], 255);
    const UInt8* overlap = pixel(16, 16);
    EXPECT_EQ(overlap[0], 0);
    EXPECT_EQ(overlap[1], 255);
    const UInt8* background = pixel(16, 16 + 12);
    for (const int x : {16 - 11, 16 + 11})
    {
        const UInt8* outside = pixel(x, 16);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(outside[c], background[c]) << x;
    }
    EXPECT_NE(background[1], 255);
}
TEST_F(ToolkitOnMesa, TheSampleUIShadersCarryTheNamesDrawCallsCompose)
{
    const std::string base = uitoolkit::kDefaultShaderName;
    const std::string hidden = uitoolkit::kHiddenShaderPrefix;
    const std::string sep = uitoolkit::kClipCountSeparator;
    const std::pair<const char*, std::string> files[] = {
        {"ToolkitUnlitTinted.shader", base},
        {"ToolkitUnlitTinted1.shader", hidden + base + sep + "1"},
        {"ToolkitUnlitTinted2.shader", hidden + base + sep + "2"},
        {"ToolkitUnlitTinted3.shader", hidden + base + sep + "3"},
        {"ToolkitUnlitTintedTextureClip.shader", hidden + base + uitoolkit::kTextureClipSuffix},
        {"ToolkitUnlitTintedSoftClip.shader", base + uitoolkit::kLegacyClipSuffix},
    };
    for (const auto& f : files)
    {
        ::Shader* shader = SampleShader(f.first);
        ASSERT_NE(shader->GetRuntimeShader(), nullptr) << f.first;
        EXPECT_EQ(ro2ded::ToUtf8(DazazEngine::Shader::Find(System::String::New(f.second.c_str()))->get_name()),
                  f.second);
    }
}

// An atlas of four coloured cells drawn by a simple, a sliced and a radially
// filled sprite, and a texture widget, under one panel: each shows its
// cell's colour where its geometry lies, the fill leaves background where it
// cuts, and the three atlas sprites share one draw call.
TEST_F(ToolkitOnMesa, AtlasSpritesAndATextureWidgetDrawTheirCells)
{
    DazazEngine::GameObject* root = MakeObject("root");
    root->get_transform()->TransformSetPosition(DazazEngine::Vector3{0.0f, 0.0f, 5.0f});
    root->AddComponent<UIRoot>()->minHeight = 16;
    DazazEngine::GameObject* panelObject = MakeObject("panel", root);
    UIPanel* panel = panelObject->AddComponent<UIPanel>();

    // 32 x 32: red top left, green top right, blue bottom left, yellow
    // bottom right (rows counted from the bottom; atlas records from the top).
    const DazazEngine::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 1, 0, 1};
    auto* cells = ro2ded::New<DazazEngine::Texture2D>(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            cells->SetPixel(x, y, y >= 16 ? (x < 16 ? red : green) : (x < 16 ? blue : yellow));
    cells->Apply();
    UIAtlas* atlas = MakeObject("atlas")->AddComponent<UIAtlas>();
    atlas->set_atlasMaterial(MaterialWith(cells));
    struct Cell
    {
        const char* name;
        int32_t x, y;
    } const records[] = {{"red", 0, 0}, {"green", 16, 0}, {"blue", 0, 16}};
    for (const Cell& c : records)
    {
        auto* r = ro2ded::New<UISpriteData>();
        r->name = System::String::New(c.name);
        r->SetRect(c.x, c.y, 16, 16);
        atlas->sprites->Add(r);
    }
    atlas->sprites->get_Item(1)->SetBorder(4, 4, 4, 4);

    auto place = [&](auto* widget, float x, float y, int32_t depth)
    {
        widget->get_transform()->TransformSetLocalPosition(DazazEngine::Vector3{x, y, 0.0f});
        widget->SetDimensions(8, 8);
        widget->set_depth(depth);
    };
    UISprite* simple = MakeObject("simple", panelObject)->AddComponent<UISprite>();
    simple->set_atlas(atlas);
    simple->set_spriteName(System::String::New("red"));
    place(simple, -8.0f, 8.0f, 0);
    UISprite* sliced = MakeObject("sliced", panelObject)->AddComponent<UISprite>();
    sliced->set_atlas(atlas);
    sliced->set_spriteName(System::String::New("green"));
    sliced->set_drawMode(UISpriteBase::DrawMode::Sliced);
    place(sliced, 8.0f, 8.0f, 1);
    UISprite* radial = MakeObject("radial", panelObject)->AddComponent<UISprite>();
    radial->set_atlas(atlas);
    radial->set_spriteName(System::String::New("blue"));
    radial->set_drawMode(UISpriteBase::DrawMode::Filled);
    radial->set_fillShape(UISpriteBase::FillShape::Radial360);
    radial->set_fillAmount(0.25f);
    place(radial, -8.0f, -8.0f, 2);
    UITexture* texture = MakeObject("texture", panelObject)->AddComponent<UITexture>();
    texture->set_mainTexture(SolidTexture(4, yellow));
    place(texture, 8.0f, -8.0f, 3);

    GameObject* eye = scene_test::MakeGameObject("Camera");
    ::Camera* camera = CreateObject<::Camera>();
    camera->Reset();
    camera->SetClearFlags(::Camera::kSolidColor);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    eye->AddComponentInternal(camera);

    m_World.Frame();
    m_World.Frame();
    // The atlas sprites in one draw call, the texture widget in another.
    ASSERT_EQ(panel->drawCalls->size, 2);
    EXPECT_EQ(panel->drawCalls->Get(0)->widgetCount, 3);

    device->BeginFrame();
    PrepareCamerasForRendering();
    RenderCamerasOfManager(0);
    std::vector<UInt8> shot(size_t(kSize) * kSize * 4);
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, kSize, kSize, shot.data()));
    device->EndFrame();

    const auto expectColour = [&](int x, int y, int r, int g, int b, const char* what)
    {
        const UInt8* p = mesa_rendering::PixelAt(shot, kSize, x, y);
        EXPECT_NEAR(p[0], r, 8) << what;
        EXPECT_NEAR(p[1], g, 8) << what;
        EXPECT_NEAR(p[2], b, 8) << what;
    };
    // Screen pixel = 16 + panel position; each widget spans its centre +-4.
    expectColour(16 - 8, 16 + 8, 255, 0, 0, "simple sprite");
    expectColour(16 + 8, 16 + 8, 0, 255, 0, "sliced sprite centre");
    expectColour(16 + 5, 16 + 11, 0, 255, 0, "sliced sprite corner");
    expectColour(16 - 10, 16 - 6, 0, 0, 255, "the filled upper-left quarter");
    expectColour(16 + 8, 16 - 8, 255, 255, 0, "texture widget");
    const UInt8* background = mesa_rendering::PixelAt(shot, kSize, 1, 1);
    for (const auto& gap : {std::pair<int, int>{16 - 6, 16 - 10}, {16 - 6, 16 - 6}, {16 - 10, 16 - 10}})
    {
        const UInt8* p = mesa_rendering::PixelAt(shot, kSize, gap.first, gap.second);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(p[c], background[c]) << "the fill's gap at " << gap.first << "," << gap.second;
    }
    EXPECT_NE(background[2], 255);
}
} // namespace ui_toolkit_on_mesa_tests
