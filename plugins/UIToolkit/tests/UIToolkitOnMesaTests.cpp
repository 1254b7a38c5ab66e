// End to end on the real device: a root, an orthographic camera and a
// clipping panel holding two overlapping quads of two colours render
// through the toolkit's draw call with the sample project's UI shaders; the
// read-back pixels show each quad's colour, the upper depth over the overlap
// and nothing outside the clip.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/SceneManager/tests/SceneTestSupport.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Material.h"
#include "managed/engine/Texture.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "tests/support/MesaCameraScene.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/ScriptWorld.h"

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

class ToolkitOnMesa : public MesaCameraSceneTest<kSize>
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ScriptWorld::StartRuntime("uitoolkit_tests"));
        ro2ded::RegisterAssembly("UIToolkitMesaTests.dll", &DefineMesaClasses);
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("UIToolkitMesaTests.dll"));
    }
    void TearDown() override
    {
        DestroyAllScriptGameObjects();
        UIPanel::AllPanels()->Clear();
        MesaCameraSceneTest::TearDown();
    }
    // A shader of the sample project, compiled as the data builder does and
    // listed under its name for Shader.Find.
    ::Shader* SampleShader(const char* file)
    {
        return CompiledShader(SampleFileText(std::string("Shaders/") + file, DAZAZ_SAMPLE_FOLDER), file);
    }
    // The default UI shader over a white texture: the vertex colours show.
    DazazEngine::Material* DefaultMaterial()
    {
        ::Material* m = ::Material::CreateMaterial(SampleShader("ToolkitUnlitTinted.shader"), 0);
        m_Engine.push_back(m);
        auto* managed = static_cast<DazazEngine::Material*>(GetScriptingWrapper(m));
        auto* white = ro2ded::New<DazazEngine::Texture2D>(2, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                white->SetPixel(x, y, DazazEngine::Color{1.0f, 1.0f, 1.0f, 1.0f});
        white->Apply();
        managed->MaterialSetMainTexture(white);
        return managed;
    }
    static DazazEngine::GameObject* MakeObject(const char* name, DazazEngine::GameObject* parent = nullptr)
    {
        auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New(name));
        if (parent != nullptr)
            go->get_transform()->TransformSetParent(parent->get_transform());
        return go;
    }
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

    const std::vector<UInt8> shot = RenderCameras();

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
} // namespace ui_toolkit_on_mesa_tests
