// Scripts' GUI element, texture element and layer calls reaching the native
// elements by name: hit tests against a camera's pixel rectangle or the
// whole screen, and the texture element's texture and colour.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/ScriptingRectOffsets.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUILayer.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/GUITexture.h"
#include "Runtime/Text/tests/TextTestFonts.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Font.h"
#include "managed/engine/Material.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/Texture.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace gui_element_bindings_tests
{
// A 200 x 100 screen and a camera covering its right half.
class GUIElementBindingsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        InstallCameraModule();
        CameraHostServices& host = GetCameraHostServices();
        host.screenWidth = [] { return 200; };
        host.screenHeight = [] { return 100; };
        screen = CreateScreenManagerIPhone(kMemTempAlloc);
        SetCurrentScreenSize(200, 100);
        Transform* holder = Make("camera");
        camera = CreateObject<Camera>();
        camera->Reset();
        camera->SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
        holder->GetGameObject().AddComponentInternal(camera);
        layer = static_cast<GUILayer*>(AddComponent(holder->GetGameObject(), TypeOf<GUILayer>(), nullptr, nullptr));
    }
    void TearDown() override
    {
        if (texture != nullptr)
            Object::Delete(texture);
        ReleaseScreenManagerIPhone(screen, kMemTempAlloc);
        EngineWorldTest::TearDown();
        UninstallCameraModule();
        GetCameraHostServices() = CameraHostServices();
    }
    // An element spanning (0.25 .. 0.75, 0.25 .. 0.75) in viewport units.
    GUITexture* MakeElement()
    {
        Transform* transform = Make("element", nullptr, Vector3f(0.5f, 0.5f, 0.0f));
        transform->SetLocalScale(Vector3f(0.5f, 0.5f, 1.0f));
        return static_cast<GUITexture*>(
            AddComponent(transform->GetGameObject(), TypeOf<GUITexture>(), nullptr, nullptr));
    }
    template <typename M, typename T> static M* Wrap(T* native) { return static_cast<M*>(GetScriptingWrapper(native)); }

    ScreenManagerIPhone* screen = nullptr;
    Camera* camera = nullptr;
    GUILayer* layer = nullptr;
    Texture2D* texture = nullptr;
};

// The element is placed in the reference rectangle's size: the camera's half
// (100 x 100) puts it at x 25 .. 75, the whole screen (200 x 100) at
// x 50 .. 150; y is 25 .. 75 in both. The right and top edges are out.
TEST_F(GUIElementBindingsTest, ElementHitTestUsesTheCameraRectangleOrTheScreen)
{
    auto* element = Wrap<DazazEngine::GUIElement>(MakeElement());
    auto* managedCamera = Wrap<DazazEngine::Camera>(camera);
    struct Case
    {
        float x, y;
        bool withCamera, hit;
    } cases[] = {{25.0f, 25.0f, true, true},    {74.9f, 74.9f, true, true},    {75.0f, 50.0f, true, false},
                 {50.0f, 75.0f, true, false},   {100.0f, 50.0f, true, false},  {50.0f, 25.0f, false, true},
                 {150.0f, 50.0f, false, false}, {100.0f, 75.0f, false, false}, {149.9f, 74.9f, false, true}};
    for (const Case& c : cases)
    {
        const DazazEngine::Vector3 point{c.x, c.y, 7.0f};
        const bool hit =
            c.withCamera ? element->GUIElementHitTest(point, managedCamera) : element->GUIElementHitTest(point);
        EXPECT_EQ(c.hit, hit) << c.x << "," << c.y << (c.withCamera ? " camera" : " screen");
    }
}

// The layer's call answers the element's own wrapper, or null. The point is
// taken into the camera's viewport and scaled to the screen: x 125 is
// viewport 0.25, tested at 50.
TEST_F(GUIElementBindingsTest, LayerHitTestAnswersTheElementWrapper)
{
    GUITexture* native = MakeElement();
    gui_elements::ApplyPending();
    auto* managedLayer = Wrap<DazazEngine::GUILayer>(layer);
    EXPECT_EQ(Wrap<DazazEngine::GUIElement>(native), managedLayer->GUILayerHitTest({125.0f, 50.0f, 0.0f}));
    EXPECT_EQ(nullptr, managedLayer->GUILayerHitTest({110.0f, 50.0f, 0.0f}));
    EXPECT_EQ(nullptr, managedLayer->GUILayerHitTest({50.0f, 50.0f, 0.0f}));
}

// A text a script added to a game object is found by the camera's layer
// where its characters are (15 x 10 pixels hanging below the centre of the
// 200 x 100 screen, which the camera's right half shows stretched twice in
// x), and nowhere else.
TEST_F(GUIElementBindingsTest, LayerHitTestFindsATextTheScriptAdded)
{
    FakeGfxDevice device;
    SetGfxDevice(&device);
    {
        TestFont font;
        Transform* transform = Make("caption", nullptr, Vector3f(0.5f, 0.5f, 0.0f));
        auto* go = Wrap<DazazEngine::GameObject>(&transform->GetGameObject());
        auto* text = go->AddComponent<DazazEngine::GUIText>();
        ASSERT_NE(nullptr, text);
        text->set_text(System::String::New("abc"));
        text->set_font(Wrap<DazazEngine::Font>(font.font));
        gui_elements::ApplyPending();
        auto* managedLayer = Wrap<DazazEngine::GUILayer>(layer);
        EXPECT_EQ(text, managedLayer->GUILayerHitTest({153.0f, 45.0f, 0.0f}));
        EXPECT_EQ(nullptr, managedLayer->GUILayerHitTest({170.0f, 45.0f, 0.0f}));
        EXPECT_EQ(nullptr, managedLayer->GUILayerHitTest({153.0f, 70.0f, 0.0f}));
        DestroyGameObjectHierarchy(transform->GetGameObject());
        TextMeshGenerator::Flush();
    }
    DestroyMeshVertexFormatManager();
    SetGfxDevice(nullptr);
}

TEST_F(GUIElementBindingsTest, TextureElementKeepsItsTextureAndColour)
{
    GUITexture* native = MakeElement();
    auto* element = Wrap<DazazEngine::GUITexture>(native);
    EXPECT_EQ(nullptr, element->get_texture());
    texture = CreateObject<Texture2D>();
    texture->InitTexture(8, 4, kTexFormatRGBA32, 0, 1, -1, 0);
    element->set_texture(Wrap<DazazEngine::Texture>(texture));
    EXPECT_EQ(texture, native->GetTexture());
    EXPECT_EQ(Wrap<DazazEngine::Texture>(texture), element->get_texture());
    element->set_texture(nullptr);
    EXPECT_EQ(nullptr, native->GetTexture());

    const DazazEngine::Color reset = element->get_color();
    EXPECT_FLOAT_EQ(0.5f, reset.r);
    EXPECT_FLOAT_EQ(0.5f, reset.a);
    element->set_color({1.0f, 0.25f, 0.0f, 0.75f});
    EXPECT_FLOAT_EQ(0.25f, native->GetColor().g);
    EXPECT_FLOAT_EQ(0.75f, element->get_color().a);
}

TEST_F(GUIElementBindingsTest, TextureElementRefusesAColourOrInsetThatIsNotFinite)
{
    GUITexture* native = MakeElement();
    auto* element = Wrap<DazazEngine::GUITexture>(native);
    element->set_pixelInset({1, 2, 3, 4});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    LogCapture log;
    element->set_color({nan, 0, 0, 1});
    element->set_pixelInset({0, inf, 3, 4});
    EXPECT_EQ(1, log.CountMessages("GUITexture.color: (nan, 0, 0, 1) is not finite", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("GUITexture.pixelInset: (0, inf, 3, 4) is not finite", kLogTypeWarning));
    EXPECT_FLOAT_EQ(0.5f, native->GetColor().r);
    EXPECT_EQ(Rectf(1, 2, 3, 4), native->m_PixelInset);
}

TEST_F(GUIElementBindingsTest, ScreenRectInsetAndBorderOfATextureElement)
{
    GUITexture* native = MakeElement();
    auto* element = Wrap<DazazEngine::GUITexture>(native);
    const DazazEngine::Rect onScreen = element->GetScreenRect();
    EXPECT_FLOAT_EQ(50.0f, onScreen.m_XMin);
    EXPECT_FLOAT_EQ(100.0f, onScreen.m_Width);
    EXPECT_FLOAT_EQ(25.0f, element->GetScreenRect(Wrap<DazazEngine::Camera>(camera)).m_XMin);

    element->set_pixelInset({1.5f, 2.0f, 3.0f, 4.25f});
    EXPECT_FLOAT_EQ(4.25f, native->m_PixelInset.height);
    EXPECT_FLOAT_EQ(1.5f, element->get_pixelInset().m_XMin);

    native->m_LeftBorder = 1;
    native->m_BottomBorder = 4;
    // Each copy's record is listed for shut-down until its holder frees it.
    const size_t listed = OwnedScriptingRectOffsets::LiveCount();
    DazazEngine::RectOffset* border = element->get_border();
    DazazEngine::RectOffset* again = element->get_border();
    EXPECT_EQ(listed + 2, OwnedScriptingRectOffsets::LiveCount());
    ASSERT_NE(nullptr, border);
    EXPECT_NE(border, again);
    EXPECT_EQ(1, border->get_left());
    EXPECT_EQ(4, border->get_bottom());
    border->set_left(9);
    EXPECT_EQ(1, native->m_LeftBorder) << "a copy until it is assigned back";
    EXPECT_EQ(1, again->get_left());
    element->set_border(border);
    EXPECT_EQ(9, native->m_LeftBorder);
    border->RectOffsetFinalize();
    again->RectOffsetFinalize();
    EXPECT_EQ(listed, OwnedScriptingRectOffsets::LiveCount());
    EXPECT_NE(std::string::npos,
              ExpectManagedRaise<System::NullReferenceException>([&] { element->set_border(border); }).find("GetRef"));
}

// A script's NaN or infinite colour or inset is refused with one warning; the
// element keeps what it had.
TEST_F(GUIElementBindingsTest, TextureElementRefusesColoursAndInsetsThatAreNotFinite)
{
    GUITexture* native = MakeElement();
    auto* element = Wrap<DazazEngine::GUITexture>(native);
    element->set_color({1.0f, 0.25f, 0.0f, 0.75f});
    element->set_pixelInset({1.5f, 2.0f, 3.0f, 4.25f});
    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    element->set_color({nan, 0.0f, 0.0f, 1.0f});
    element->set_pixelInset({0.0f, 0.0f, std::numeric_limits<float>::infinity(), 1.0f});
    EXPECT_EQ(1, log.CountMessages("GUITexture.color: (nan, 0, 0, 1) is not finite", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("GUITexture.pixelInset: (0, 0, inf, 1) is not finite", kLogTypeWarning));
    EXPECT_FLOAT_EQ(1.0f, native->GetColor().r);
    EXPECT_FLOAT_EQ(3.0f, native->m_PixelInset.width);
}

// The text element keeps its colour in 8 bits a channel and hands out its own
// instance of its material.
TEST_F(GUIElementBindingsTest, TextElementColourAndMaterialInstance)
{
    Transform* transform = Make("label");
    auto* native = static_cast<TextRenderingPrivate::GUIText*>(
        AddComponent(transform->GetGameObject(), TypeOf<TextRenderingPrivate::GUIText>(), nullptr, nullptr));
    ASSERT_NE(nullptr, native);
    auto* text = Wrap<DazazEngine::GUIText>(native);
    text->set_color({0.5f, 0.5f, 0.5f, 1.0f});
    EXPECT_FLOAT_EQ(128.0f / 255.0f, text->get_color().r);
    EXPECT_FLOAT_EQ(1.0f, text->get_color().a);
    text->set_text(System::String::New("Harbour"));
    EXPECT_EQ("Harbour", text->get_text()->ToUtf8());

    Material* source = CreateObject<Material>();
    source->SetName("Glow");
    native->m_Material = source;
    DazazEngine::Material* first = text->get_material();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, text->get_material()) << "made once and kept";
    Material* instance = GetNativeOrNull<Material>(first);
    ASSERT_NE(nullptr, instance);
    EXPECT_NE(source, instance);
    EXPECT_STREQ("Glow (Instance)", instance->GetName());
    Object::Delete(instance);
    Object::Delete(source);
}

// A material and a font a script gives a text element are the element's
// own from then on.
TEST_F(GUIElementBindingsTest, TextElementTakesAScriptsMaterialAndFont)
{
    Transform* transform = Make("caption");
    auto* native = static_cast<TextRenderingPrivate::GUIText*>(
        AddComponent(transform->GetGameObject(), TypeOf<TextRenderingPrivate::GUIText>(), nullptr, nullptr));
    ASSERT_NE(nullptr, native);
    auto* text = Wrap<DazazEngine::GUIText>(native);
    Material* material = CreateObject<Material>();
    text->set_material(Wrap<DazazEngine::Material>(material));
    EXPECT_EQ(material->GetInstanceID(), native->m_Material.GetInstanceID());
    TextRendering::Font* font = CreateObject<TextRendering::Font>();
    auto* managedFont = Wrap<DazazEngine::Font>(font);
    text->set_font(managedFont);
    EXPECT_EQ(font->GetInstanceID(), native->m_Font.GetInstanceID());
    EXPECT_EQ(managedFont, text->get_font());
    Object::Delete(font);
    Object::Delete(material);
}

// A script's layout members of a text element reach the element and read
// back; values outside what the layout holds are refused with a line and
// the element keeps its own.
TEST_F(GUIElementBindingsTest, TextElementLayoutMembersFromAScript)
{
    Transform* transform = Make("label");
    auto* native = static_cast<TextRenderingPrivate::GUIText*>(
        AddComponent(transform->GetGameObject(), TypeOf<TextRenderingPrivate::GUIText>(), nullptr, nullptr));
    ASSERT_NE(nullptr, native);
    auto* text = Wrap<DazazEngine::GUIText>(native);
    text->set_lineSpacing(1.5f);
    text->set_tabSize(8.0f);
    text->set_fontSize(24);
    text->set_fontStyle(DazazEngine::FontStyle(2));
    text->set_richText(false);
    text->set_alignment(DazazEngine::TextAlignment(2));
    text->set_anchor(DazazEngine::TextAnchor(7));
    text->set_pixelOffset(DazazEngine::Vector2{3.0f, -4.0f});
    const auto read = [&]
    {
        return std::vector<float>{
            text->get_lineSpacing(),           text->get_tabSize(),         float(text->get_fontSize()),
            float(int(text->get_fontStyle())), float(text->get_richText()), float(int(text->get_alignment())),
            float(int(text->get_anchor())),    text->get_pixelOffset().x,   text->get_pixelOffset().y};
    };
    const std::vector<float> set = {1.5f, 8.0f, 24.0f, 2.0f, 0.0f, 2.0f, 7.0f, 3.0f, -4.0f};
    EXPECT_EQ(set, read());
    EXPECT_EQ(1.5f, native->m_LineSpacing);
    EXPECT_EQ(7, native->m_Anchor);

    const struct
    {
        std::function<void()> call;
        const char* line;
    } refused[] = {
        {[&] { text->set_lineSpacing(NAN); }, "GUIText.lineSpacing: nan is not finite"},
        {[&] { text->set_tabSize(INFINITY); }, "GUIText.tabSize: inf is not finite"},
        {[&] { text->set_fontSize(-1); }, "GUIText.fontSize: -1 is not finite and at least 0"},
        {[&] { text->set_fontStyle(DazazEngine::FontStyle(4)); }, "GUIText.fontStyle: 4 is not in [0, 3]"},
        {[&] { text->set_alignment(DazazEngine::TextAlignment(3)); }, "GUIText.alignment: 3 is not in [0, 2]"},
        {[&] { text->set_anchor(DazazEngine::TextAnchor(9)); }, "GUIText.anchor: 9 is not in [0, 8]"},
        {[&] {
             text->set_pixelOffset(DazazEngine::Vector2{NAN, 0.0f});
         },
         "GUIText.pixelOffset: (nan, 0) is not finite"},
    };
    for (const auto& r : refused)
    {
        LogCapture log;
        r.call();
        EXPECT_EQ(1, log.CountMessages(r.line, kLogTypeWarning)) << r.line;
        EXPECT_EQ(set, read()) << r.line;
    }
}

// A destroyed element raises the null-reference error from its calls.
TEST_F(GUIElementBindingsTest, DestroyedElementRaises)
{
    GUITexture* native = MakeElement();
    auto* element = Wrap<DazazEngine::GUITexture>(native);
    Destroy(native->GetGameObject().GetTransform());
    ExpectManagedRaise<System::NullReferenceException>([&] { element->GUIElementHitTest({0.0f, 0.0f, 0.0f}); });
    ExpectManagedRaise<System::NullReferenceException>([&] { element->set_color({}); });
}

// Layout makes a margin for every group of every GUI pass: thousands of
// offsets listed for shut-down and finalized in whatever order the collector
// finds them; each finalized one leaves the list and every other keeps its
// own record.
TEST_F(GUIElementBindingsTest, ThousandsOfRectOffsetsFinalizedOutOfOrderKeepTheOthersRecords)
{
    const size_t listed = OwnedScriptingRectOffsets::LiveCount();
    constexpr int kCount = 3000;
    std::vector<DazazEngine::RectOffset*> offsets;
    for (int i = 0; i < kCount; ++i)
        offsets.push_back(DazazEngine::RectOffset::RectOffsetConstruct(i, -i, 2 * i, 3 * i));
    EXPECT_EQ(listed + kCount, OwnedScriptingRectOffsets::LiveCount());
    // Two of every three go, the later ones first, in a stride that mixes
    // neighbours in the list.
    int finalized = 0;
    for (int step = 0; step < kCount; ++step)
    {
        const int i = (kCount - 1) - (step * 7) % kCount;
        if (i % 3 != 0)
        {
            System::Object::FinalizeSlot(offsets[i]);
            ++finalized;
        }
    }
    EXPECT_EQ(listed + kCount - finalized, OwnedScriptingRectOffsets::LiveCount());
    for (int i = 0; i < kCount; ++i)
    {
        if (i % 3 != 0)
        {
            EXPECT_EQ(nullptr, offsets[i]->m_Ptr.m_value) << i;
            continue;
        }
        ASSERT_NE(nullptr, offsets[i]->m_Ptr.m_value) << i;
        EXPECT_EQ(i, offsets[i]->get_left());
        EXPECT_EQ(-i, offsets[i]->get_right());
        EXPECT_EQ(2 * i, offsets[i]->get_top());
        EXPECT_EQ(3 * i, offsets[i]->get_bottom());
        System::Object::FinalizeSlot(offsets[i]);
    }
    EXPECT_EQ(listed, OwnedScriptingRectOffsets::LiveCount());
}
} // namespace gui_element_bindings_tests
