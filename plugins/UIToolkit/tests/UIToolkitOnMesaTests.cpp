// End to end on the real device: a root, an orthographic camera and a
// clipping panel holding two overlapping quads of two colours render
// through the toolkit's draw call with the sample project's UI shaders; the
// read-back pixels show each quad's colour, the upper depth over the overlap
// and nothing outside the clip.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/SceneManager/tests/SceneTestSupport.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Font.h"
#include "managed/engine/Material.h"
#include "managed/engine/Texture.h"
#include "platform/ios/iPhoneInput.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "plugins/UIToolkit/BitmapFontData.h"
#include "plugins/UIToolkit/FontSymbol.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIDragScrollView.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRecycleGrid.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UISlider.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UIText.h"
#include "plugins/UIToolkit/UITexture.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "tests/support/MesaCameraScene.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/ToolkitOnMesaScene.h"
#include "tests/support/TouchFeed.h"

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

// A solid quad over the widget's drawing dimensions, which follow its draw
// region (a scroll bar's handle).
struct RegionQuad : SolidQuad
{
    void FillRegion(GrowableList<DazazEngine::Vector3>* v, GrowableList<DazazEngine::Vector2>* u,
                    GrowableList<DazazEngine::Color>* c)
    {
        const DazazEngine::Vector4 d = get_drawingDimensions();
        const DazazEngine::Vector3 corners[4] = {
            {d.x, d.y, 0.0f}, {d.x, d.w, 0.0f}, {d.z, d.w, 0.0f}, {d.z, d.y, 0.0f}};
        for (const DazazEngine::Vector3& corner : corners)
        {
            v->Add(corner);
            u->Add(DazazEngine::Vector2{0.0f, 0.0f});
            c->Add(color);
        }
    }
    static void DefineClass(ro2ded::ClassBuilder<RegionQuad>& c)
    {
        c.Name("UIToolkitMesaTests.dll", "UIToolkitTests", "RegionQuad")
            .Parent<SolidQuad>()
            .Override(OnFillSlot, &RegionQuad::FillRegion);
    }
};

void DefineMesaClasses()
{
    ro2ded::DefineClasses<SolidQuad, RegionQuad>();
}

// The toolkit's scene on a square screen of the given side.
template <int Side> class ToolkitOnMesaScene : public uitoolkit_test_support::ToolkitOnMesaScene<Side>
{
public:
    // Also the touch-driven scenes' suite start.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ScriptWorld::StartRuntime("uitoolkit_tests"));
        ro2ded::RegisterAssembly("UIToolkitMesaTests.dll", &DefineMesaClasses);
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("UIToolkitMesaTests.dll"));
    }
};

class ToolkitOnMesa : public ToolkitOnMesaScene<kSize>
{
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

// Labels on a 128-pixel screen: one unit is one pixel, the origin at the
// centre, white text on a black background.
class LabelsOnMesa : public ToolkitOnMesaScene<128>
{
protected:
    static constexpr int kScreen = 128;
    void SetUp() override
    {
        ToolkitOnMesaScene::SetUp();
        UIText::ResetStatics();
    }
    void TearDown() override
    {
        UIText::ResetStatics();
        // The font textures go while the device is still there.
        for (::Object* o : m_FontObjects)
            ::Object::Delete(o);
        ToolkitOnMesaScene::TearDown();
    }
    // DejaVu Sans through the engine's dynamic fonts.
    DazazEngine::Font* DynamicFont(int size)
    {
        auto* font = DazazEngine::Font::FontCreateFromSystemFont(System::String::New("DejaVu Sans"), size);
        auto& native = *static_cast<TextRendering::Font*>(GetCachedNativePtr(font));
        m_FontObjects.push_back(native.GetTexture().Get());
        m_FontObjects.push_back(native.GetDefaultMaterial().Get());
        m_FontObjects.push_back(&native);
        return font;
    }
    // The sample's text shader over the dynamic font's texture: vertex
    // colour with the glyph coverage as alpha.
    DazazEngine::Material* TextMaterial(DazazEngine::Font* font)
    {
        ::Material* m = ::Material::CreateMaterial(SampleShader("Font.shader"), 0);
        m_Engine.push_back(m);
        auto* managed = static_cast<DazazEngine::Material*>(GetScriptingWrapper(m));
        auto& native = *static_cast<TextRendering::Font*>(GetCachedNativePtr(font));
        managed->MaterialSetMainTexture(
            static_cast<DazazEngine::Texture*>(GetScriptingWrapper(native.GetTexture().Get())));
        return managed;
    }
    // A bitmap font drawn by the test: glyphs 'A' and 'B' are solid white
    // 6 x 16 blocks of a 32 x 16 texture, advancing 8.
    UIFont* BlockFont(DazazEngine::GameObject* holder)
    {
        ::Material* m = ::Material::CreateMaterial(SampleShader("ToolkitUnlitTinted.shader"), 0);
        m_Engine.push_back(m);
        auto* mat = static_cast<DazazEngine::Material*>(GetScriptingWrapper(m));
        auto* tex = ro2ded::New<DazazEngine::Texture2D>(32, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
            {
                const bool ink = x < 6 || (x >= 8 && x < 14);
                tex->SetPixel(x, y, ink ? DazazEngine::Color{1, 1, 1, 1} : DazazEngine::Color{0, 0, 0, 0});
            }
        tex->Apply();
        mat->MaterialSetMainTexture(tex);
        UIFont* font = holder->AddComponent<UIFont>();
        font->set_material(mat);
        BitmapFontData* data = font->get_fontData();
        data->charSize = 16;
        data->texWidth = 32;
        data->texHeight = 16;
        for (int k = 0; k < 2; ++k)
        {
            BitmapGlyph* g = data->GetGlyph('A' + k, true);
            g->x = 8 * k;
            g->y = 0;
            g->width = 6;
            g->height = 16;
            g->advance = 8;
        }
        return font;
    }
    UILabel* AddLabel(DazazEngine::GameObject* parent, const char* name, float x, float y)
    {
        DazazEngine::GameObject* go = MakeObject(name, parent);
        UILabel* label = go->AddComponent<UILabel>();
        // The pivot first: changing it moves the object to keep the rectangle.
        label->set_pivot(UIWidgetPivot::TopLeft);
        go->get_transform()->TransformSetLocalPosition(DazazEngine::Vector3{x, y, 0.0f});
        label->set_color(DazazEngine::Color{1, 1, 1, 1});
        return label;
    }
    ::Camera* BlackCamera()
    {
        GameObject* eye = scene_test::MakeGameObject("Camera");
        ::Camera* camera = CreateObject<::Camera>();
        camera->Reset();
        camera->SetClearFlags(::Camera::kSolidColor);
        camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(1.0f);
        eye->AddComponentInternal(camera);
        return camera;
    }
    std::vector<UInt8> Render()
    {
        device->BeginFrame();
        PrepareCamerasForRendering();
        RenderCamerasOfManager(0);
        std::vector<UInt8> shot(size_t(kScreen) * kScreen * 4);
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, kScreen, kScreen, shot.data()));
        device->EndFrame();
        return shot;
    }
    // Screen rectangles of a label's glyph quads (the panel sits at the
    // root's origin, the screen's centre; rows count from the bottom).
    struct PixelRect
    {
        int x0, y0, x1, y1;
    };
    static std::vector<PixelRect> GlyphRects(UILabel* label)
    {
        std::vector<PixelRect> rects;
        const DazazEngine::Vector3 at = label->get_cachedTransform()->TransformGetLocalPosition();
        GrowableList<DazazEngine::Vector3>* p = label->geometry->positions;
        for (int32_t q = 0; q + 3 < p->size; q += 4)
        {
            float xs[2] = {p->Get(q).x, p->Get(q + 2).x};
            float ys[2] = {p->Get(q).y, p->Get(q + 1).y};
            rects.push_back(PixelRect{int(std::floor(std::min(xs[0], xs[1]) + at.x)) + kScreen / 2,
                                      int(std::floor(std::min(ys[0], ys[1]) + at.y)) + kScreen / 2,
                                      int(std::ceil(std::max(xs[0], xs[1]) + at.x)) + kScreen / 2,
                                      int(std::ceil(std::max(ys[0], ys[1]) + at.y)) + kScreen / 2});
        }
        return rects;
    }
    static int Brightest(const std::vector<UInt8>& shot, const PixelRect& r, int channel)
    {
        int best = 0;
        for (int y = std::max(r.y0, 0); y < std::min(r.y1, kScreen); ++y)
            for (int x = std::max(r.x0, 0); x < std::min(r.x1, kScreen); ++x)
                best = std::max(best, int(mesa_rendering::PixelAt(shot, kScreen, x, y)[channel]));
        return best;
    }

    std::vector<::Object*> m_FontObjects;
};

TEST_F(LabelsOnMesa, DynamicAndBitmapLabelsDrawTheirGlyphsAndNothingElse)
{
    DazazEngine::GameObject* root = MakeObject("root");
    root->get_transform()->TransformSetPosition(DazazEngine::Vector3{0.0f, 0.0f, 5.0f});
    root->AddComponent<UIRoot>()->minHeight = 16;
    DazazEngine::GameObject* panelObject = MakeObject("panel", root);
    UIPanel* panel = panelObject->AddComponent<UIPanel>();

    DazazEngine::Font* dejaVu = DynamicFont(32);
    UILabel* hello = AddLabel(panelObject, "hello", -60.0f, 60.0f);
    hello->set_dynamicFont(dejaVu);
    hello->set_fontSize(32);
    hello->set_material(TextMaterial(dejaVu));
    hello->set_text(System::String::New("Hello"));

    UILabel* red = AddLabel(panelObject, "red", 20.0f, 60.0f);
    red->set_dynamicFont(dejaVu);
    red->set_fontSize(32);
    red->set_material(hello->get_material());
    red->set_text(System::String::New("[FF0000]R[-]"));

    UILabel* blocks = AddLabel(panelObject, "blocks", -60.0f, -20.0f);
    blocks->set_bitmapFont(BlockFont(MakeObject("font")));
    blocks->set_text(System::String::New("ABAB"));

    BlackCamera();
    m_World.Frame();
    m_World.Frame();
    ASSERT_EQ(root->get_transform()->TransformGetLocalScale().y, 2.0f / kScreen);
    ASSERT_GE(panel->drawCalls->size, 2);
    const std::vector<UInt8> shot = Render();

    std::vector<PixelRect> all;
    const std::pair<UILabel*, size_t> expected[] = {{hello, 5}, {red, 1}, {blocks, 4}};
    for (const auto& [label, glyphs] : expected)
    {
        const std::vector<PixelRect> rects = GlyphRects(label);
        ASSERT_EQ(rects.size(), glyphs) << ro2ded::ToUtf8(label->get_text());
        for (const PixelRect& r : rects)
        {
            EXPECT_GT(Brightest(shot, r, 0), 200) << ro2ded::ToUtf8(label->get_text()) << " at " << r.x0 << "," << r.y0;
            all.push_back(r);
        }
    }
    // The markup glyph reads red.
    const PixelRect r = GlyphRects(red)[0];
    EXPECT_GT(Brightest(shot, r, 0), 200);
    EXPECT_LT(Brightest(shot, r, 1), 40);
    EXPECT_LT(Brightest(shot, r, 2), 40);
    // The block glyphs are solid: their centres are white.
    for (const PixelRect& b : GlyphRects(blocks))
    {
        const UInt8* c = mesa_rendering::PixelAt(shot, kScreen, (b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
        EXPECT_GT(c[0], 240);
        EXPECT_GT(c[1], 240);
    }
    // Outside every glyph quad (one pixel of filtering margin) the screen
    // stays black.
    int stray = 0;
    for (int y = 0; y < kScreen; ++y)
        for (int x = 0; x < kScreen; ++x)
        {
            bool inside = false;
            for (const PixelRect& q : all)
                inside = inside || (x >= q.x0 - 1 && x < q.x1 + 1 && y >= q.y0 - 1 && y < q.y1 + 1);
            const UInt8* px = mesa_rendering::PixelAt(shot, kScreen, x, y);
            if (!inside && (px[0] > 8 || px[1] > 8 || px[2] > 8))
                ++stray;
        }
    EXPECT_EQ(stray, 0);
}

TEST_F(LabelsOnMesa, CrispTextShrinksTheRealFontSizeAndPlainTextScales)
{
    DazazEngine::GameObject* root = MakeObject("root");
    root->AddComponent<UIRoot>()->minHeight = 16;
    DazazEngine::Font* dejaVu = DynamicFont(16);
    // The natural widths at 12 and 14 pixels, crisp and scaled.
    UILabel* probe = AddLabel(root, "probe", 0.0f, 0.0f);
    probe->set_dynamicFont(dejaVu);
    probe->set_text(System::String::New("Hello world"));
    probe->mCrispMode = UILabelCrispMode::Always;
    probe->set_fontSize(12);
    const float crisp12 = probe->get_printedSize().x;
    probe->set_fontSize(14);
    const float crisp14 = probe->get_printedSize().x;
    probe->mCrispMode = UILabelCrispMode::Never;
    probe->set_fontSize(16);
    const float scaled16 = probe->get_printedSize().x;
    const int width = int(std::ceil(std::max(crisp12, scaled16 * 0.75f)));
    ASSERT_LT(width, std::min(crisp14, scaled16 * 0.875f));

    for (const bool crisp : {false, true})
    {
        SCOPED_TRACE(crisp);
        UILabel* label = AddLabel(root, "shrink", 0.0f, 0.0f);
        label->set_dynamicFont(dejaVu);
        label->mCrispMode = crisp ? UILabelCrispMode::Always : UILabelCrispMode::Never;
        label->set_overflowMethod(UILabelOverflow::ShrinkContent);
        label->set_maxLines(1);
        label->set_text(System::String::New("Hello world"));
        label->SetDimensions(width, 100);
        label->ProcessText(false, true);
        EXPECT_EQ(label->mFinalSize, crisp ? 12 : 16);
        EXPECT_FLOAT_EQ(label->mScale, crisp ? 1.0f : 0.75f);
        EXPECT_EQ(label->get_finalFontSize(), 12);
    }
}

TEST_F(LabelsOnMesa, AFontTextureRebuildRefillsTheSharedDrawCallOfItsLabels)
{
    DazazEngine::GameObject* root = MakeObject("root");
    root->get_transform()->TransformSetPosition(DazazEngine::Vector3{0.0f, 0.0f, 5.0f});
    root->AddComponent<UIRoot>()->minHeight = 16;
    DazazEngine::GameObject* panelObject = MakeObject("panel", root);
    UIPanel* panel = panelObject->AddComponent<UIPanel>();
    DazazEngine::Font* dejaVu = DynamicFont(16);
    DazazEngine::Material* material = TextMaterial(dejaVu);
    UILabel* labels[3];
    for (int k = 0; k < 3; ++k)
    {
        labels[k] = AddLabel(panelObject, "shared", -50.0f, 40.0f - 20.0f * k);
        labels[k]->set_dynamicFont(dejaVu);
        labels[k]->set_material(material);
        labels[k]->set_text(System::String::New("abc"));
    }
    BlackCamera();
    m_World.Frame();
    m_World.Frame();
    ASSERT_EQ(panel->drawCalls->size, 1);
    UIDrawCall* dc = panel->drawCalls->Get(0);
    ASSERT_NE(dc->mMesh, nullptr);
    // The mesh keeps its buffers in rounded-up sizes.
    const int32_t filled = dc->mMesh->get_vertexCount();
    ASSERT_GE(filled, 3 * 12);
    EXPECT_EQ(UILabel::ActiveLabels()->size, 3);

    // The glyphs are written again into the one draw call's mesh, and the
    // queue of draw calls is emptied.
    dc->mMesh->Clear();
    for (UILabel* label : labels)
        label->mChanged = false;
    UILabel::OnFontTextureRebuilt(dejaVu);
    EXPECT_EQ(dc->mMesh->get_vertexCount(), filled);
    EXPECT_EQ(UILabel::sRebuildDrawCalls->get_Count(), 0);
    for (UILabel* label : labels)
        EXPECT_TRUE(label->mChanged);
    // A font no label uses changes nothing.
    DazazEngine::Font* other = DynamicFont(20);
    dc->mMesh->Clear();
    UILabel::OnFontTextureRebuilt(other);
    EXPECT_EQ(dc->mMesh->get_vertexCount(), 0);
}

TEST_F(LabelsOnMesa, SymbolsMatchAgainstTheAtlasAndDynamicTextShowsThemInAChildWidget)
{
    DazazEngine::GameObject* root = MakeObject("root");
    root->AddComponent<UIRoot>()->minHeight = 16;
    UIAtlas* atlas = MakeObject("atlas")->AddComponent<UIAtlas>();
    atlas->set_atlasMaterial(DefaultMaterial());
    auto* smile = ro2ded::New<UISpriteData>();
    smile->name = System::String::New("smile");
    smile->width = 2;
    smile->height = 1;
    atlas->get_spriteRecords()->Add(smile);
    UIFont* symbols = BlockFont(MakeObject("symbols"));
    symbols->set_atlas(atlas);
    symbols->AddSymbol(System::String::New("#abc"), System::String::New("smile"));
    symbols->AddSymbol(System::String::New("#a"), System::String::New("smile"));
    symbols->AddSymbol(System::String::New("#zz"), System::String::New("missing"));
    // "#abc" is longer than the rest of the text and is passed over.
    FontSymbol* s = symbols->MatchSymbol(System::String::New("x#ab"), 1, 4);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ro2ded::ToUtf8(s->sequence), "#a");
    EXPECT_EQ(s->Width(), 2);
    EXPECT_FLOAT_EQ(s->UvRect().m_Width, 1.0f);
    EXPECT_FLOAT_EQ(s->UvRect().m_Height, 0.5f);
    EXPECT_EQ(symbols->MatchSymbol(System::String::New("#zz"), 0, 3), nullptr);
    EXPECT_EQ(symbols->MatchSymbol(System::String::New("a#a"), 0, 3), nullptr);

    // A dynamic UI font with a symbol font: the label's symbols go to a
    // child widget while its text holds a symbol prefix.
    UIFont* dynamicUi = MakeObject("dynamic")->AddComponent<UIFont>();
    dynamicUi->set_dynamicFont(DynamicFont(16));
    dynamicUi->set_symbolFont(symbols);
    UILabel* label = AddLabel(root, "label", 0.0f, 0.0f);
    label->set_bitmapFont(dynamicUi);
    label->set_text(System::String::New("hi #a"));
    label->UpdateSymbolWidget();
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(label->mSymbolWidget));
    UIWidget* child = label->mSymbolWidget;
    EXPECT_TRUE(child->get_enabled());
    EXPECT_EQ(child->get_depth(), 200);
    EXPECT_FALSE(child->fillGeometry);
    EXPECT_EQ(child->get_material(), atlas->get_atlasMaterial());

    // Printing puts the symbol's quad into the child's geometry only.
    auto* v = ro2ded::New<GrowableList<DazazEngine::Vector3>>();
    auto* u = ro2ded::New<GrowableList<DazazEngine::Vector2>>();
    auto* c = ro2ded::New<GrowableList<DazazEngine::Color>>();
    label->OnFill(v, u, c);
    EXPECT_EQ(child->geometry->positions->size, 4);
    EXPECT_EQ(child->geometry->uvs->size, 4);
    EXPECT_EQ(v->size % 4, 0);

    label->set_text(System::String::New("plain"));
    label->UpdateSymbolWidget();
    EXPECT_EQ(label->mSymbolWidget, child);
    EXPECT_FALSE(child->get_enabled());
}
// A vertical scroll view of ten coloured rows 36 units tall (360 in all) in
// a 100 x 200 clip and its scroll bar, seen one unit per pixel on a
// 256-pixel screen and driven by touches from the platform's feed: the rows
// carry colliders and forward their touches to the view.
class ScrollViewOnMesa : public uitoolkit_test_support::ToolkitTouchScene<256>
{
protected:
    static void SetUpTestSuite() { ui_toolkit_on_mesa_tests::ToolkitOnMesaScene<256>::SetUpTestSuite(); }
    static DazazEngine::Color RowColour(int i)
    {
        return DazazEngine::Color{float(i) / 9.0f, 1.0f - float(i) / 9.0f, (i % 2) != 0 ? 1.0f : 0.2f, 1.0f};
    }
    // The row whose colour the pixel shows; -1 for none.
    static int RowShown(const UInt8* pixel)
    {
        for (int i = 0; i < 10; ++i)
        {
            const DazazEngine::Color c = RowColour(i);
            if (std::abs(pixel[0] - int(c.r * 255.0f + 0.5f)) <= 2 &&
                std::abs(pixel[1] - int(c.g * 255.0f + 0.5f)) <= 2 &&
                std::abs(pixel[2] - int(c.b * 255.0f + 0.5f)) <= 2)
                return i;
        }
        return -1;
    }
};

TEST_F(ScrollViewOnMesa, AnUpwardDragScrollsTheRowsSettlesInBoundsAndMovesTheBarsHandle)
{
    SampleShader("ToolkitUnlitTinted1.shader");
    DazazEngine::Material* material = DefaultMaterial();

    DazazEngine::GameObject* panelObject = MakeObject("list");
    panelObject->get_transform()->TransformSetPosition(DazazEngine::Vector3{0.0f, 0.0f, 5.0f});
    UIPanel* panel = panelObject->AddComponent<UIPanel>();
    panel->set_clipping(UIPanelClipping::SoftClip);
    panel->set_baseClipRegion(DazazEngine::Vector4{0.0f, 0.0f, 100.0f, 200.0f});
    panel->set_clipSoftness(DazazEngine::Vector2{0.0f, 0.0f});
    UIScrollView* view = panelObject->AddComponent<UIScrollView>();
    view->movement = UIScrollView::Movement::Vertical;
    view->easeDragStart = false;
    view->barVisibility = UIScrollView::BarVisibility::Always;
    // Rows from the clip's top (y 100) down to y -260.
    for (int i = 0; i < 10; ++i)
    {
        DazazEngine::GameObject* row = MakeObject("row", panelObject);
        row->get_transform()->TransformSetLocalPosition(
            DazazEngine::Vector3{0.0f, 100.0f - 18.0f - 36.0f * float(i), 0.0f});
        SolidQuad* w = row->AddComponent<SolidQuad>();
        w->mat = material;
        w->set_color(RowColour(i));
        w->SetDimensions(100, 36);
        UITools::AddColliderToWidget(row);
        row->AddComponent<UIDragScrollView>();
    }
    // The bar beside the list, 10 x 200, its handle filling from the top.
    DazazEngine::GameObject* barPanel = MakeObject("bar panel");
    barPanel->get_transform()->TransformSetPosition(DazazEngine::Vector3{0.0f, 0.0f, 5.0f});
    barPanel->AddComponent<UIPanel>();
    DazazEngine::GameObject* barObject = MakeObject("bar", barPanel);
    barObject->get_transform()->TransformSetLocalPosition(DazazEngine::Vector3{70.0f, 0.0f, 0.0f});
    UIScrollBar* bar = barObject->AddComponent<UIScrollBar>();
    DazazEngine::GameObject* handleObject = MakeObject("handle", barObject);
    handleObject->get_transform()->TransformSetLocalPosition(DazazEngine::Vector3{0.0f, 0.0f, 0.0f});
    RegionQuad* handle = handleObject->AddComponent<RegionQuad>();
    handle->mat = material;
    handle->set_color(DazazEngine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    handle->SetDimensions(10, 200);
    bar->foreground = handle;
    bar->fillDirection = UIProgressBar::FillDirection::TopToBottom;
    // A bar starts full, which would show the list's far end.
    bar->set_value(0.0f);
    view->verticalBar = bar;

    DazazEngine::GameObject* eye = MakeObject("eye");
    auto* camera = eye->AddComponent<DazazEngine::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(128.0f);
    camera->set_nearClipPlane(0.1f);
    camera->set_farClipPlane(100.0f);
    camera->set_clearFlags(2);
    camera->CameraSetBackgroundColor(DazazEngine::Color{0.0f, 0.0f, 0.0f, 1.0f});
    eye->AddComponent<UICamera>();

    Step();
    Step();
    // Screen pixel of a world point: the screen centre is the origin.
    const auto pixel = [](const std::vector<UInt8>& shot, float x, float y)
    { return mesa_rendering::PixelAt(shot, 256, int(128.0f + x), int(128.0f + y)); };
    std::vector<UInt8> shot = RenderCameras();
    // The probe at y 40 shows row 1 (y 28..64); the bar's handle is at the
    // top, 200 x 200 / 360 = 111 long.
    EXPECT_EQ(1, RowShown(pixel(shot, 0.0f, 40.5f)));
    EXPECT_EQ(-1, RowShown(pixel(shot, 0.0f, 110.5f))) << "clipped above";
    EXPECT_EQ(255, pixel(shot, 70.0f, 95.5f)[0]);
    EXPECT_EQ(255, pixel(shot, 70.0f, -8.5f)[0]);
    EXPECT_EQ(0, pixel(shot, 70.0f, -14.5f)[0]);

    // Press on the list's centre and drag 150 pixels up over ten frames.
    Step(true, 128.0f, 128.0f, 0);
    for (int i = 1; i <= 10; ++i)
        Step(true, 128.0f, 128.0f + 15.0f * float(i), 1);
    EXPECT_NEAR(150.0f, panelObject->get_transform()->TransformGetLocalPosition().y, 1e-3f);
    shot = RenderCameras();
    // Content y -110 is under the probe now: row 5 (-116..-80); the bar's
    // value 150 / 160 puts the handle over y -94..17.
    EXPECT_EQ(5, RowShown(pixel(shot, 0.0f, 40.5f)));
    EXPECT_NEAR(0.9375f, bar->get_value(), 1e-4f);
    EXPECT_EQ(255, pixel(shot, 70.0f, 14.5f)[0]);
    EXPECT_EQ(0, pixel(shot, 70.0f, -97.5f)[0]);

    // Release: momentum carries on past the end and the view springs back
    // to the last rows, 160 up.
    Step(true, 128.0f, 128.0f + 150.0f, 3);
    int frames = 0;
    for (; frames < 200 && (view->moveExpected || view->get_momentum().Vector3Length() > 0.0f); ++frames)
        Step();
    EXPECT_LT(frames, 200);
    EXPECT_NEAR(160.0f, panelObject->get_transform()->TransformGetLocalPosition().y, 0.01f);
    EXPECT_NEAR(-160.0f, panel->get_clipOffset().y, 0.01f);
    shot = RenderCameras();
    // Content y -120 under the probe: row 6; the handle at the bottom.
    EXPECT_EQ(6, RowShown(pixel(shot, 0.0f, 40.5f)));
    EXPECT_EQ(9, RowShown(pixel(shot, 0.0f, -99.5f)));
    EXPECT_FLOAT_EQ(1.0f, bar->get_value());
    EXPECT_EQ(255, pixel(shot, 70.0f, -97.5f)[0]);
    EXPECT_EQ(255, pixel(shot, 70.0f, 8.5f)[0]);
    EXPECT_EQ(0, pixel(shot, 70.0f, 14.5f)[0]);
}
} // namespace ui_toolkit_on_mesa_tests

namespace ui_toolkit_on_mesa_tests
{
// The colour of a data item: unique for indices below 1024, never black.
DazazEngine::Color ItemColour(int32_t index)
{
    return DazazEngine::Color{float((index % 8) * 32 + 16) / 255.0f, float(((index / 8) % 8) * 32 + 16) / 255.0f,
                              float(((index / 64) % 16) * 16 + 8) / 255.0f, 1.0f};
}
bool ShowsItem(const UInt8* pixel, int32_t index)
{
    const DazazEngine::Color c = ItemColour(index);
    return std::abs(pixel[0] - int(c.r * 255.0f + 0.5f)) <= 2 && std::abs(pixel[1] - int(c.g * 255.0f + 0.5f)) <= 2 &&
           std::abs(pixel[2] - int(c.b * 255.0f + 0.5f)) <= 2;
}
UIRecycleGrid*& FilledGrid()
{
    static UIRecycleGrid* grid = nullptr;
    return grid;
}
// Paints the cell in the item's colour and labels it with the item's index.
void FillCell(int32_t cell, int32_t index)
{
    DazazEngine::Transform* t = FilledGrid()->cells->get_Item(cell);
    t->get_gameObject()->GetComponent<SolidQuad>()->set_color(ItemColour(index));
    t->set_name(System::String::New(std::to_string(index).c_str()));
}

// A recycling grid of 1,000 items in two columns of 100 x 100 cells under a
// 200 x 250 clip: eight cells serve them all while the touch feed drags.
TEST_F(ScrollViewOnMesa, ARecyclingGridDraggedThreeAndAHalfRowsShowsTheItemsThePositionPredicts)
{
    SampleShader("ToolkitUnlitTinted1.shader");
    DazazEngine::Material* material = DefaultMaterial();

    // The grid puts the panel's local position at rest, so the panel sits
    // under a root in front of the camera.
    DazazEngine::GameObject* ui = MakeObject("ui");
    ui->get_transform()->TransformSetPosition(DazazEngine::Vector3{0.0f, 0.0f, 5.0f});
    DazazEngine::GameObject* panelObject = MakeObject("list", ui);
    UIPanel* panel = panelObject->AddComponent<UIPanel>();
    panel->set_clipping(UIPanelClipping::SoftClip);
    panel->set_baseClipRegion(DazazEngine::Vector4{0.0f, 0.0f, 200.0f, 250.0f});
    panel->set_clipSoftness(DazazEngine::Vector2{0.0f, 0.0f});
    UIScrollView* view = panelObject->AddComponent<UIScrollView>();
    view->movement = UIScrollView::Movement::Vertical;
    view->easeDragStart = false;
    // The background spans the whole data, so the view's bounds do too.
    UIWidget* background = MakeObject("background", panelObject)->AddComponent<UIWidget>();
    DazazEngine::GameObject* content = MakeObject("grid", panelObject);
    for (int i = 0; i < 8; ++i)
    {
        DazazEngine::GameObject* cell = MakeObject("cell", content);
        SolidQuad* w = cell->AddComponent<SolidQuad>();
        w->mat = material;
        w->SetDimensions(100, 100);
        UITools::AddColliderToWidget(cell);
        cell->AddComponent<UIDragScrollView>();
    }
    UIRecycleGrid* grid = content->AddComponent<UIRecycleGrid>();
    grid->lineCount = 2;
    grid->itemCount = 1000;
    FilledGrid() = grid;

    DazazEngine::GameObject* eye = MakeObject("eye");
    auto* camera = eye->AddComponent<DazazEngine::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(128.0f);
    camera->set_nearClipPlane(0.1f);
    camera->set_farClipPlane(100.0f);
    camera->set_clearFlags(2);
    camera->CameraSetBackgroundColor(DazazEngine::Color{0.0f, 0.0f, 0.0f, 1.0f});
    eye->AddComponent<UICamera>();

    Step();
    grid->Setup(UIRecycleGrid::FillItemCallback::Create(&FillCell), background);
    EXPECT_EQ(50000, background->get_height());
    Step();
    const auto pixel = [](const std::vector<UInt8>& shot, float x, float y)
    { return mesa_rendering::PixelAt(shot, 256, int(128.0f + x), int(128.0f + y)); };
    std::vector<UInt8> shot = RenderCameras();
    EXPECT_TRUE(ShowsItem(pixel(shot, -50.0f, 100.5f), 0));
    EXPECT_TRUE(ShowsItem(pixel(shot, 50.0f, 100.5f), 1));

    // Press on the centre and drag 350 pixels up over 25 frames.
    Step(true, 128.0f, 128.0f, 0);
    for (int i = 1; i <= 25; ++i)
        Step(true, 128.0f, 128.0f + 14.0f * float(i), 1);
    const float scrolled = panelObject->get_transform()->TransformGetLocalPosition().y;
    EXPECT_NEAR(350.0f, scrolled, 1e-3f);
    shot = RenderCameras();
    // Screen y sits at content y - 350; rows are 100 tall from content y 125.
    for (float y : {100.5f, 25.5f, -75.5f})
    {
        const int32_t row = int32_t(std::floor((125.0f - (y - scrolled)) / 100.0f));
        EXPECT_TRUE(ShowsItem(pixel(shot, -50.0f, y), 2 * row)) << "row " << row;
        EXPECT_TRUE(ShowsItem(pixel(shot, 50.0f, y), 2 * row + 1)) << "row " << row;
    }
    const UInt8* above = pixel(shot, -50.0f, 127.5f);
    EXPECT_EQ(0, above[0] + above[1] + above[2]) << "clipped above";
    EXPECT_EQ(8, content->get_transform()->get_childCount());
    EXPECT_EQ(8, grid->cellCount);
    EXPECT_EQ(6, grid->firstIndex);
    Step(true, 128.0f, 128.0f + 350.0f, 3);
    FilledGrid() = nullptr;
}
} // namespace ui_toolkit_on_mesa_tests
