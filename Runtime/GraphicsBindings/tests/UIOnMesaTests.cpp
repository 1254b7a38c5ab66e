// End to end on the real device: UI elements rebuilt by the UI library and
// drawn by the canvas back end with the sample project's default UI shader,
// read back from the target. A sliced image inside a stencil mask and a
// shadowed text under a rect mask show only inside their masks; two images
// in front of each other draw in order, fade their colour over the frames of
// the running scripts and take taps fed through the platform's touch layer;
// a row of images laid out by a group on a scaled canvas draws its colour
// edges where the scale and the group put them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Shell/Keyboard.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/GraphicsBindings/tests/UITestWorld.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/tests/TextTestFonts.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasDefaultMaterials.h"
#include "Runtime/scripting/CommonScriptingClasses.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/Sprite.h"
#include "managed/engine/Texture.h"
#include "managed/engine/UI/Button.h"
#include "managed/engine/UI/CanvasScaler.h"
#include "managed/engine/UI/Dropdown.h"
#include "managed/engine/UI/EventSystems/EventInterfaces.h"
#include "managed/engine/UI/EventSystems/EventSystem.h"
#include "managed/engine/UI/EventSystems/StandaloneInputModule.h"
#include "managed/engine/UI/GraphicRaycaster.h"
#include "managed/engine/UI/HorizontalLayoutGroup.h"
#include "managed/engine/UI/Image.h"
#include "managed/engine/UI/InputField.h"
#include "managed/engine/UI/LayoutElement.h"
#include "managed/engine/UI/Mask.h"
#include "managed/engine/UI/MeshEffects.h"
#include "managed/engine/UI/RectMask2D.h"
#include "managed/engine/UI/ScrollRect.h"
#include "managed/engine/UI/Scrollbar.h"
#include "managed/engine/UI/Slider.h"
#include "managed/engine/UI/Text.h"
#include "managed/engine/UI/Toggle.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ios/UIView.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/ScriptFramesWorld.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/TouchFeed.h"
#include "tools/SampleDataBuilder/builder/SampleShaderCompiler.h"

namespace ui_on_mesa_tests
{
using DazazEngine::Color;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;
using DazazEngine::UI::Image;
using DazazEngine::UI::Mask;
using DazazEngine::UI::RectMask2D;
using DazazEngine::UI::Shadow;
using DazazEngine::UI::Text;

const int kSize = 64;
// Where the text stands (canvas x), clear of the masked image.
const float kTextX = 20.0f;

class UIOnMesa : public EngineWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        EngineWorldTest::SetUpTestSuite();
        ro2ded::OpenAssembly("DazazEngine.UI.dll");
    }
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
        ResetGraphicsCaps();
        ResetGfxShellServices();
        device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(0));
        ASSERT_NE(nullptr, device);
        // Graphics without a texture of their own draw with the white one.
        InitializeBuiltinTextures();
        ui_test_world::FillCoroutineClasses();
        screen = CreateScreenManagerIPhone(kMemDefault);
        SetCurrentScreenSize(s_Width, s_Height);
        GetCameraHostServices().screenWidth = [] { return s_Width; };
        GetCameraHostServices().screenHeight = [] { return s_Height; };
        mapper = CreateObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        Shader* uiShader = LoadSampleShader("UI-Default.shader");
        // A default UI material an earlier test made (before this shader was
        // listed) goes, so that the canvas makes it anew over this shader.
        ::Material* stale = UI::GetDefaultCanvasMaterial();
        if (stale != nullptr && stale->GetShader() != uiShader)
            Object::Delete(stale);
        DazazEngine::UI::CanvasUpdateRegistry::get_instance();
        // Objects an earlier test's world cached: this world makes its own.
        DazazEngine::UI::Graphic::s_DefaultMaterial = nullptr;
        DazazEngine::UI::Graphic::s_WhiteTexture = nullptr;
        DazazEngine::UI::Graphic::s_WorkerMesh = nullptr;
        DazazEngine::UI::Image::s_ETC1DefaultMaterial = nullptr;
        canvasObject = ui_test_world::MakeOverlayCanvas(m_Objects, canvas);
    }
    void TearDown() override
    {
        if (canvasObject != nullptr)
            canvasObject->Deactivate(kNormalDeactivate);
        if (DazazEngine::UI::StencilMaterialCache::s_List != nullptr)
            DazazEngine::UI::StencilMaterialCache::s_List->Clear();
        TextMeshGenerator::Flush();
        font.reset();
        m_Objects.DeleteAll();
        for (Object* object : objects)
            Object::Delete(object);
        SetManagerPtrInContext(kScriptMapper, nullptr);
        if (mapper != nullptr)
            Object::Delete(mapper);
        Shader::CleanupDefaults();
        ShaderPassContext::DestroyGlobal();
        GetCameraHostServices() = CameraHostServices();
        if (screen != nullptr)
            ReleaseScreenManagerIPhone(screen, kMemDefault);
        CleanupBuiltinTextures();
        EngineWorldTest::TearDown();
        DestroyMeshVertexFormatManager();
        DestroyGfxDevice();
        ResetGfxShellServices();
        ResetGraphicsCaps();
        DestroyShaderKeywordRegistry();
        DestroyShaderTagRegistry();
        s_Width = s_Height = kSize;
    }

    // A shader of the sample project compiled as the data builder does and
    // listed under its name, as the default UI material looks it up.
    Shader* LoadSampleShader(const char* file)
    {
        std::ifstream in(std::string(DAZAZ_SAMPLE_FOLDER) + "/Shaders/" + file);
        std::stringstream text;
        text << in.rdbuf();
        stored_shader_writer::StoredShader stored;
        std::string error;
        EXPECT_TRUE(CompileSampleShader(text.str(), file, stored, error)) << error;
        mesa_rendering::TempFilePath path("dazaz-ui-on-mesa");
        Shader* shader = mesa_rendering::LoadStoredShader(stored, path.path());
        mapper->m_Shaders.Add(PPtr<Shader>(shader), stored.name.c_str());
        objects.push_back(shader);
        return shader;
    }
    template <typename T> static T* AddManaged(GameObject* go) { return ui_test_world::AddManaged<T>(go); }
    static DazazEngine::RectTransform* RectOf(GameObject* go) { return ui_test_world::RectOf(go); }
    // A w x h rect centred at (x, y) of its parent (the canvas's centre is
    // the screen's).
    GameObject* MakeRect(const char* name, float x, float y, float w, float h, GameObject* parent = nullptr)
    {
        return ui_test_world::MakeRect(m_Objects, parent != nullptr ? parent : canvasObject, name, x, y, w, h);
    }
    // 32 x 32: an 8-pixel red border around a white centre.
    static DazazEngine::Sprite* BorderedSprite()
    {
        auto* texture = ro2ded::New<DazazEngine::Texture2D>(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
            {
                const bool border = x < 8 || y < 8 || x >= 24 || y >= 24;
                texture->SetPixel(x, y, border ? Color{1, 0, 0, 1} : Color{1, 1, 1, 1});
            }
        texture->Apply();
        return DazazEngine::Sprite::Create(texture, DazazEngine::Rect{0, 0, 32, 32}, Vector2{0.5f, 0.5f}, 100.0f, 0,
                                           DazazEngine::Sprite::kMeshTypeFullRect, Vector4{8, 8, 8, 8});
    }
    static void RunHook(int slot, int display = -1)
    {
        SetPlayerLoopHookDisplay(display);
        CallPlayerLoopHook(slot);
        SetPlayerLoopHookDisplay(-1);
    }
    // Rebuilds the UI and draws the canvases into a target with a stencil.
    std::vector<UInt8> DrawFrame()
    {
        RenderTexture* target = CreateObject<RenderTexture>();
        target->Reset();
        target->SetWidth(s_Width);
        target->SetHeight(s_Height);
        target->SetDepthFormat(2);
        target->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        objects.push_back(target);
        UI::GetCanvasManagerPtr()->RefitRoots();
        DazazEngine::Canvas::SendWillRenderCanvases();
        device->BeginFrame();
        RenderTexture::SetActive(target, 0, -1, 0, 0);
        const float black[4] = {0, 0, 0, 1};
        device->Clear(7, black, 1.0f, 0);
        RunHook(112);
        RunHook(115, 0);
        std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*device, s_Width, s_Height);
        device->EndFrame();
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        return read;
    }

    // The screen and the drawn target; a fixture may set them before SetUp.
    static int s_Width, s_Height;
    GfxDeviceGLES* device = nullptr;
    ScreenManagerIPhone* screen = nullptr;
    ScriptMapper* mapper = nullptr;
    GameObjectFactory m_Objects;
    GameObject* canvasObject = nullptr;
    UI::Canvas* canvas = nullptr;
    std::vector<Object*> objects;
    std::unique_ptr<TestFont> font;
};

int UIOnMesa::s_Width = kSize;
int UIOnMesa::s_Height = kSize;

struct Probe
{
    int x, y;
    int r, g, b;
};

void ExpectPixels(const std::vector<UInt8>& read, std::initializer_list<Probe> probes, const char* what,
                  int width = kSize)
{
    for (const Probe& p : probes)
    {
        const UInt8* pixel = mesa_rendering::PixelAt(read, width, p.x, p.y);
        EXPECT_NEAR(p.r, pixel[0], 3) << what << " at " << p.x << "," << p.y;
        EXPECT_NEAR(p.g, pixel[1], 3) << what << " at " << p.x << "," << p.y;
        EXPECT_NEAR(p.b, pixel[2], 3) << what << " at " << p.x << "," << p.y;
    }
}

TEST_F(UIOnMesa, AMaskedSlicedImageAndAClippedShadowedTextDrawThroughTheCanvas)
{
    // Left: the mask's own shape (not shown) covers canvas x -26..-2 and
    // y -12..12; the sliced image inside it covers -30..2 and -16..16.
    GameObject* maskObject = MakeRect("mask", -14, 0, 24, 24);
    Image* maskShape = AddManaged<Image>(maskObject);
    ASSERT_NE(nullptr, maskShape);
    Mask* mask = AddManaged<Mask>(maskObject);
    ASSERT_NE(nullptr, mask);
    mask->set_showMaskGraphic(false);
    Image* sliced = AddManaged<Image>(MakeRect("sliced", 0, 0, 32, 32, maskObject));
    sliced->set_sprite(BorderedSprite());
    sliced->set_type(Image::Type::Sliced);

    // Right: "Hi" in white with a green shadow 3 pixels right and down,
    // under a rect mask placed after the first layout.
    font.reset(new TestFont({{'H', 10.0f}}));
    GameObject* clipObject = MakeRect("clip", kTextX, 0, 10, 10);
    RectMask2D* clip = AddManaged<RectMask2D>(clipObject);
    ASSERT_NE(nullptr, clip);
    GameObject* textObject = MakeRect("text", 0, 0, 30, 20, clipObject);
    Text* text = AddManaged<Text>(textObject);
    ASSERT_NE(nullptr, text);
    text->set_font(static_cast<DazazEngine::Font*>(GetScriptingWrapper(font->font)));
    text->set_fontSize(10);
    text->set_text(System::String::New("Hi"));
    Shadow* shadow = AddManaged<Shadow>(textObject);
    ASSERT_NE(nullptr, shadow);
    shadow->set_effectColor(Color{0, 1, 0, 1});
    shadow->set_effectDistance(Vector2{3, -3});

    LogCapture log;
    DrawFrame();
    // The glyph boxes in canvas space: the clip object at kTextX, the text
    // at its centre.
    auto* verts = text->get_cachedTextGenerator()->TextGeneratorGetVerts();
    ASSERT_GE(verts->get_Count(), 8);
    auto box = [&](int glyph, float& x0, float& y0, float& x1, float& y1)
    {
        x0 = y0 = 1e9f;
        x1 = y1 = -1e9f;
        for (int i = 0; i < 4; ++i)
        {
            const Vector3 p = verts->get_Item(glyph * 4 + i).position;
            x0 = std::min(x0, p.x + kTextX);
            x1 = std::max(x1, p.x + kTextX);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    };
    float hx0, hy0, hx1, hy1, ix0, iy0, ix1, iy1;
    box(0, hx0, hy0, hx1, hy1);
    box(1, ix0, iy0, ix1, iy1);
    ASSERT_FLOAT_EQ(10.0f, hx1 - hx0);
    // The clip: from 2 left of the H to 1 short of its right edge, the
    // whole height with the shadow.
    RectOf(clipObject)->TransformSetLocalPosition(Vector3{(hx0 - 2 + hx1 - 1) / 2, 0, 0});
    RectOf(clipObject)->set_sizeDelta(Vector2{hx1 - 1 - (hx0 - 2), 40});
    // The text stays where it was.
    RectOf(textObject)->TransformSetLocalPosition(Vector3{kTextX - (hx0 - 2 + hx1 - 1) / 2, 0, 0});
    const std::vector<UInt8> read = DrawFrame();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

    // Screen pixels are canvas coordinates plus 32.
    const int c = kSize / 2;
    ExpectPixels(read,
                 {{c - 24, c, 255, 0, 0},
                  {c - 4, c, 255, 0, 0},
                  {c - 14, c - 10, 255, 0, 0},
                  {c - 14, c, 255, 255, 255},
                  {c - 10, c + 4, 255, 255, 255},
                  // Image outside the mask's shape.
                  {c - 28, c, 0, 0, 0},
                  {c, c, 0, 0, 0},
                  {c - 14, c + 14, 0, 0, 0}},
                 "masked image");
    const int hMidY = c + int((hy0 + hy1) / 2);
    // Left column of the H, where the shadow does not reach.
    const int hLeftX = c + int(hx0) + 1;
    // Below the H by 1.5, right by 4: the shadow alone.
    const int shadowX = c + int(hx0 + 4), shadowY = c + int(hy0 - 2);
    ExpectPixels(read,
                 {{hLeftX, hMidY, 255, 255, 255},
                  {shadowX, shadowY, 0, 255, 0},
                  // The i and the H's shadow beyond the clip.
                  {c + int((ix0 + ix1) / 2), c + int((iy0 + iy1) / 2), 0, 0, 0},
                  {c + int(hx1 + 1), shadowY, 0, 0, 0}},
                 "clipped text");
}

const char* const kTestAssembly = "UIOnMesaTests.dll";

// Counts the clicks that reach its object.
struct ClickCounter : DazazEngine::MonoBehaviour
{
    int32_t clicks = 0;
    void OnPointerClick(DazazEngine::EventSystems::PointerEventData*) { ++clicks; }
    static void DefineClass(ro2ded::ClassBuilder<ClickCounter>& c)
    {
        using DazazEngine::EventSystems::IPointerClickHandler;
        c.Name(kTestAssembly, "", "ClickCounter")
            .Parent<DazazEngine::MonoBehaviour>()
            .Implements<IPointerClickHandler>()
            .Override(IPointerClickHandler::OnPointerClickSlot, &ClickCounter::OnPointerClick);
    }
};

void DefineTestAssembly()
{
    ro2ded::DefineClasses<ClickCounter>();
}

// The canvas world with scripts running frames: updates, coroutines, the
// engine clock on a scripted wall clock at 20 frames a second and the
// platform's touches.
class UIOnMesaFrames : public UIOnMesa
{
protected:
    static void SetUpTestSuite()
    {
        UIOnMesa::SetUpTestSuite();
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            ro2ded::RegisterAssembly(kTestAssembly, &DefineTestAssembly);
        }
    }
    void SetUp() override
    {
        s_Width = 200;
        s_Height = 120;
        UIOnMesa::SetUp();
        m_World.Start(kTestAssembly);
        DazazEngine::EventSystems::EventSystem::set_current(nullptr);
    }
    void TearDown() override
    {
        // The components' disable steps run while the scripts still do.
        if (eventObject != nullptr)
            eventObject->Deactivate(kNormalDeactivate);
        if (canvasObject != nullptr)
            canvasObject->Deactivate(kNormalDeactivate);
        DazazEngine::EventSystems::EventSystem::set_current(nullptr);
        DazazEngine::EventSystems::RaycasterManager::GetRaycasters()->Clear();
        m_World.Stop();
        UIOnMesa::TearDown();
    }
    // One frame: this frame's touches, the clock, the scripts, then the draw.
    std::vector<UInt8> Frame(bool touching = false, float x = 0.0f, float y = 0.0f, int32_t phase = 0)
    {
        EXPECT_TRUE(touch_feed::PublishFrameTouches(touching, x, y, phase));
        ScriptedClock::now += 0.05;
        m_World.time->Update();
        m_World.scripts.Frame(0.05);
        return DrawFrame();
    }

    ScriptedClock m_Clock;
    ScriptFramesWorld m_World;
    GameObject* eventObject = nullptr;
};

TEST_F(UIOnMesaFrames, TwoImagesDrawInOrderFadeTheirColourAndTakeTapsFromThePlatformFeed)
{
    // Canvas space is the screen's around its centre (100, 60): the blue
    // image covers screen x 20..180, y 20..100; the red one in front of it
    // x 30..130, y 35..85.
    GameObject* blueObject = MakeRect("blue", 0, 0, 160, 80);
    Image* blue = AddManaged<Image>(blueObject);
    ASSERT_NE(nullptr, blue);
    blue->set_color(Color{0, 0, 1, 1});
    // The front image is white, tinted red through its renderer's colour as
    // colour transitions tint it.
    GameObject* redObject = MakeRect("red", -20, 0, 100, 50);
    Image* red = AddManaged<Image>(redObject);
    ASSERT_NE(nullptr, red);
    red->CrossFadeColor(Color{1, 0, 0, 1}, 0.0f, true, true);
    ClickCounter* redClicks = AddManaged<ClickCounter>(redObject);
    ClickCounter* blueClicks = AddManaged<ClickCounter>(blueObject);
    ASSERT_NE(nullptr, redClicks);
    ASSERT_NE(nullptr, blueClicks);
    ASSERT_NE(nullptr, AddManaged<DazazEngine::UI::GraphicRaycaster>(canvasObject));
    eventObject = m_Objects.Make("events", false, false);
    eventObject->AddComponentInternal(CreateObject<Transform>());
    eventObject->Activate();
    ASSERT_NE(nullptr, AddManaged<DazazEngine::EventSystems::EventSystem>(eventObject));
    ASSERT_NE(nullptr, AddManaged<DazazEngine::EventSystems::StandaloneInputModule>(eventObject));

    LogCapture log;
    std::vector<UInt8> read = Frame();
    const Probe redAndBlue[] = {{80, 60, 255, 0, 0},
                                {31, 36, 255, 0, 0},
                                {129, 84, 255, 0, 0},
                                // Only the blue one.
                                {160, 60, 0, 0, 255},
                                {80, 25, 0, 0, 255},
                                {21, 99, 0, 0, 255},
                                // Neither: the clear colour.
                                {5, 5, 0, 0, 0},
                                {190, 110, 0, 0, 0},
                                {100, 105, 0, 0, 0}};
    for (const Probe& p : redAndBlue)
        ExpectPixels(read, {p}, "red over blue", s_Width);

    // A tap on the red rect reaches the red image's handler only; a tap
    // outside both reaches none.
    Frame(true, 80, 60, 0);
    Frame(true, 80, 60, 3);
    EXPECT_EQ(1, redClicks->clicks);
    EXPECT_EQ(0, blueClicks->clicks);
    Frame(true, 190, 110, 0);
    Frame(true, 190, 110, 3);
    EXPECT_EQ(1, redClicks->clicks);
    EXPECT_EQ(0, blueClicks->clicks);

    // Half a second at 20 frames a second: partway after two frames, green
    // once the fade has run its ten.
    red->CrossFadeColor(Color{0, 1, 0, 1}, 0.5f, true, true);
    Frame();
    read = Frame();
    const UInt8* partway = mesa_rendering::PixelAt(read, s_Width, 80, 60);
    EXPECT_GT(partway[0], 20);
    EXPECT_LT(partway[1], 235);
    for (int i = 0; i < 10; ++i)
        read = Frame();
    ExpectPixels(read, {{80, 60, 0, 255, 0}, {160, 60, 0, 0, 255}, {5, 5, 0, 0, 0}}, "faded to green", s_Width);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// A canvas scaled to the real surface (200 x 120) against a reference of
// 80 x 60, half way between width and height, holds a row of three images
// laid out by a horizontal group: the colour edges of the first frame stand
// where the scale and the group's arithmetic put them.
TEST_F(UIOnMesaFrames, AScaledCanvasDrawsARowOfImagesWhereTheGroupPlacesThem)
{
    using DazazEngine::UI::CanvasScaler;
    CanvasScaler* scaler = AddManaged<CanvasScaler>(canvasObject);
    ASSERT_NE(nullptr, scaler);
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->set_referenceResolution(Vector2{80, 60});
    scaler->set_matchWidthOrHeight(0.5f);

    const float groupWidth = 60, groupHeight = 20;
    const int32_t paddingLeft = 2;
    const float spacing = 3;
    GameObject* groupObject = MakeRect("row", 0, 0, groupWidth, groupHeight);
    auto* row = AddManaged<DazazEngine::UI::HorizontalLayoutGroup>(groupObject);
    ASSERT_NE(nullptr, row);
    row->get_padding()->set_left(paddingLeft);
    row->set_spacing(spacing);
    row->set_childForceExpandWidth(false);
    const float widths[3] = {10, 15, 20};
    const Color colours[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; ++i)
    {
        GameObject* child = MakeRect(("cell" + std::to_string(i)).c_str(), 0, 0, 5, 5, groupObject);
        Image* image = AddManaged<Image>(child);
        ASSERT_NE(nullptr, image);
        image->set_color(colours[i]);
        AddManaged<DazazEngine::UI::LayoutElement>(child)->set_preferredWidth(widths[i]);
    }

    LogCapture log;
    const std::vector<UInt8> read = Frame();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

    // The scale: 2 ^ (log2(200 / 80) + (log2(120 / 60) - log2(200 / 80)) x 0.5).
    const float logWidth = std::log2(float(s_Width) / 80.0f), logHeight = std::log2(float(s_Height) / 60.0f);
    const float scale = std::pow(2.0f, logWidth + (logHeight - logWidth) * 0.5f);
    EXPECT_NEAR(scale, static_cast<DazazEngine::Canvas*>(GetScriptingWrapper(canvas))->get_scaleFactor(), 1e-5f);
    // The children at their preferred widths (no flexibility, room to
    // spare, upper left): from the padding on, one spacing apart.
    std::vector<float> edges; // screen x of each child's left and right edge
    float pos = float(paddingLeft);
    for (float width : widths)
    {
        const float left = -groupWidth / 2 + pos;
        edges.push_back(float(s_Width) / 2 + left * scale);
        edges.push_back(float(s_Width) / 2 + (left + width) * scale);
        pos += width + spacing;
    }
    // The colour runs along the middle row: where each begins and ends.
    auto colourAt = [&](int x)
    {
        const UInt8* pixel = mesa_rendering::PixelAt(read, s_Width, x, s_Height / 2);
        for (int i = 0; i < 3; ++i)
            if (std::abs(pixel[0] - int(colours[i].r * 255)) < 8 && std::abs(pixel[1] - int(colours[i].g * 255)) < 8 &&
                std::abs(pixel[2] - int(colours[i].b * 255)) < 8)
                return i;
        EXPECT_LT(pixel[0] + pixel[1] + pixel[2], 8) << "neither a cell nor the clear colour at " << x;
        return -1;
    };
    std::vector<int> firstPixel(3, -1), lastPixel(3, -1);
    for (int x = 0; x < s_Width; ++x)
    {
        const int i = colourAt(x);
        if (i < 0)
            continue;
        if (firstPixel[i] < 0)
            firstPixel[i] = x;
        lastPixel[i] = x;
    }
    for (int i = 0; i < 3; ++i)
    {
        // A pixel is covered when its centre is.
        EXPECT_NEAR(std::ceil(edges[2 * i] - 0.5f), firstPixel[i], 1) << "cell " << i;
        EXPECT_NEAR(std::ceil(edges[2 * i + 1] - 0.5f) - 1, lastPixel[i], 1) << "cell " << i;
    }
    // The cells' height: the group's, scaled.
    const int column = int((edges[0] + edges[1]) / 2);
    const float top = float(s_Height) / 2 + groupHeight / 2 * scale;
    const float bottom = float(s_Height) / 2 - groupHeight / 2 * scale;
    ExpectPixels(read, {{column, int(top) - 2, 255, 0, 0}, {column, int(bottom) + 2, 255, 0, 0}}, "inside", s_Width);
    ExpectPixels(read, {{column, int(top) + 2, 0, 0, 0}, {column, int(bottom) - 2, 0, 0, 0}}, "outside", s_Width);
    // The group's and images' disable steps mark the row: that mark is run
    // here, not left queued for a later test.
    canvasObject->Deactivate(kNormalDeactivate);
    DazazEngine::Canvas::SendWillRenderCanvases();
}
// Counts a button's clicks.
int s_ButtonClicks = 0;
void CountButtonClick()
{
    ++s_ButtonClicks;
}

// Touches from the platform feed over script frames: a tap on a button
// clicks it once and its tint reads back pressed, then normal; a drag of a
// slider's handle moves the value and the drawn end of its fill.
TEST_F(UIOnMesaFrames, ATappedButtonFlashesPressedAndADraggedSliderHandleMovesItsFill)
{
    using DazazEngine::UI::Button;
    using DazazEngine::UI::Slider;
    // The button covers screen x 50..150 and y 10..40 of the 200 x 120
    // surface (canvas centre at (100, 60)).
    GameObject* buttonObject = MakeRect("button", 0, -35, 100, 30);
    ASSERT_NE(nullptr, AddManaged<Image>(buttonObject));
    Button* button = AddManaged<Button>(buttonObject);
    ASSERT_NE(nullptr, button);
    DazazEngine::UI::ColorBlock colors = button->get_colors();
    colors.m_HighlightedColor = colors.m_NormalColor;
    colors.m_PressedColor = Color{1, 0, 0, 1};
    colors.m_FadeDuration = 0.0f;
    button->set_colors(colors);
    s_ButtonClicks = 0;
    button->get_onClick()->AddListener(DazazEngine::Events::EventAction::ForNativeFunction(&CountButtonClick));

    // The slider's fill area and handle area both span screen x 50..150 at
    // y 70..90; the fill is green, the 10-wide handle blue.
    GameObject* sliderObject = MakeRect("slider", 0, 20, 100, 20);
    Slider* slider = AddManaged<Slider>(sliderObject);
    ASSERT_NE(nullptr, slider);
    GameObject* fillArea = MakeRect("fill area", 0, 0, 100, 20, sliderObject);
    GameObject* fill = MakeRect("fill", 0, 0, 0, 0, fillArea);
    AddManaged<Image>(fill)->set_color(Color{0, 1, 0, 1});
    GameObject* handleArea = MakeRect("handle area", 0, 0, 100, 20, sliderObject);
    GameObject* handle = MakeRect("handle", 0, 0, 10, 0, handleArea);
    AddManaged<Image>(handle)->set_color(Color{0, 0, 1, 1});
    slider->set_fillRect(RectOf(fill));
    slider->set_handleRect(RectOf(handle));
    slider->set_value(0.5f);

    ASSERT_NE(nullptr, AddManaged<DazazEngine::UI::GraphicRaycaster>(canvasObject));
    eventObject = m_Objects.Make("events", false, false);
    eventObject->AddComponentInternal(CreateObject<Transform>());
    eventObject->Activate();
    ASSERT_NE(nullptr, AddManaged<DazazEngine::EventSystems::EventSystem>(eventObject));
    ASSERT_NE(nullptr, AddManaged<DazazEngine::EventSystems::StandaloneInputModule>(eventObject));

    LogCapture log;
    std::vector<UInt8> read = Frame();
    // The drawn row of the slider: where its colour ends on the right.
    auto rightEnd = [&](const std::vector<UInt8>& pixels, int y)
    {
        int last = -1;
        for (int x = 0; x < s_Width; ++x)
        {
            const UInt8* pixel = mesa_rendering::PixelAt(pixels, s_Width, x, y);
            if (pixel[0] + pixel[1] + pixel[2] > 60)
                last = x;
        }
        return last;
    };
    ExpectPixels(read, {{100, 25, 255, 255, 255}}, "button before the tap", s_Width);
    const int sliderRow = 80;
    // The handle's right edge stands 5 right of the value's point.
    EXPECT_NEAR(100 + 5 - 1, rightEnd(read, sliderRow), 1);

    read = Frame(true, 100, 25, 0);
    ExpectPixels(read, {{100, 25, 255, 0, 0}}, "pressed", s_Width);
    EXPECT_EQ(0, s_ButtonClicks);
    read = Frame(true, 100, 25, 3);
    EXPECT_EQ(1, s_ButtonClicks);
    read = Frame();
    ExpectPixels(read, {{100, 25, 255, 255, 255}}, "released", s_Width);
    EXPECT_EQ(1, s_ButtonClicks);

    // Grab the handle 2 right of its centre and drag 20 further right.
    Frame(true, 102, sliderRow, 0);
    Frame(true, 112, sliderRow, 1);
    Frame(true, 122, sliderRow, 1);
    read = Frame(true, 122, sliderRow, 3);
    EXPECT_NEAR(0.7f, slider->get_value(), 0.011f);
    EXPECT_NEAR(120 + 5 - 1, rightEnd(Frame(), sliderRow), 1);
    EXPECT_FLOAT_EQ(slider->get_value() * 100, RectOf(fill)->get_rect().m_Width);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}
TEST_F(UIOnMesaFrames, AReleasedDragOfAScrollViewsContentGlidesAndStopsWithTheLinkedBarsHandleFollowing)
{
    using DazazEngine::UI::Scrollbar;
    using DazazEngine::UI::ScrollRect;
    // The view covers screen x 50..150 and rows 30..90; its 600-wide content
    // starts with its left edge on the view's, and a blue 10-wide marker at
    // screen x 395..405, far off the view's right.
    GameObject* viewObject = MakeRect("view", 0, 0, 100, 60);
    ScrollRect* view = AddManaged<ScrollRect>(viewObject);
    ASSERT_NE(nullptr, view);
    GameObject* content = MakeRect("content", 250, 0, 600, 60, viewObject);
    AddManaged<Image>(content)->set_color(Color{0, 0.25f, 0, 1});
    GameObject* marker = MakeRect("marker", 50, 0, 10, 60, content);
    AddManaged<Image>(marker)->set_color(Color{0, 0, 1, 1});
    view->set_content(RectOf(content));
    view->set_vertical(false);

    // The bar below it: rows 10..20, its red handle in a track as wide.
    GameObject* barObject = MakeRect("bar", 0, -45, 100, 10);
    Scrollbar* bar = AddManaged<Scrollbar>(barObject);
    GameObject* track = MakeRect("track", 0, 0, 100, 10, barObject);
    GameObject* handle = MakeRect("handle", 0, 0, 0, 0, track);
    AddManaged<Image>(handle)->set_color(Color{1, 0, 0, 1});
    bar->set_handleRect(RectOf(handle));
    view->set_horizontalScrollbar(bar);

    ASSERT_NE(nullptr, AddManaged<DazazEngine::UI::GraphicRaycaster>(canvasObject));
    eventObject = m_Objects.Make("events", false, false);
    eventObject->AddComponentInternal(CreateObject<Transform>());
    eventObject->Activate();
    ASSERT_NE(nullptr, AddManaged<DazazEngine::EventSystems::EventSystem>(eventObject));
    ASSERT_NE(nullptr, AddManaged<DazazEngine::EventSystems::StandaloneInputModule>(eventObject));

    LogCapture log;
    // The leftmost drawn column of a colour on a row.
    auto leftEnd = [&](const std::vector<UInt8>& pixels, int row, int channel)
    {
        for (int x = 0; x < s_Width; ++x)
        {
            const UInt8* pixel = mesa_rendering::PixelAt(pixels, s_Width, x, row);
            if (pixel[channel] > 200 && pixel[(channel + 1) % 3] < 60 && pixel[(channel + 2) % 3] < 60)
                return x;
        }
        return -1;
    };
    std::vector<UInt8> read = Frame();
    EXPECT_EQ(-1, leftEnd(read, 60, 2));
    EXPECT_FLOAT_EQ(0.0f, bar->get_value());
    EXPECT_NEAR(50, leftEnd(read, 15, 0), 1) << "the handle at the track's left end";

    // 100 pixels to the left over five frames, then released.
    Frame(true, 140, 60, 0);
    for (int i = 1; i <= 5; ++i)
        Frame(true, 140.0f - 20.0f * i, 60, 1);
    Frame(true, 40, 60, 3);
    const float released = RectOf(content)->get_anchoredPosition().x;
    EXPECT_LT(released, 250.0f - 60.0f) << "the content followed the drag";
    EXPECT_LT(view->get_velocity().x, -100.0f);

    int frames = 0;
    while (view->get_velocity().x != 0.0f && frames < 400)
    {
        Frame();
        ++frames;
    }
    EXPECT_LT(frames, 400) << "the glide stops";
    const float rest = RectOf(content)->get_anchoredPosition().x;
    EXPECT_LT(rest, released - 10.0f) << "it glided on after the release";
    read = Frame();
    EXPECT_FLOAT_EQ(rest, RectOf(content)->get_anchoredPosition().x);
    const float markerAt = 395 + (rest - 250);
    ASSERT_GT(markerAt, 0.0f);
    ASSERT_LT(markerAt, 190.0f);
    EXPECT_NEAR(markerAt, leftEnd(read, 60, 2), 1) << "the marker drawn where the content rests";
    const float value = bar->get_value();
    EXPECT_FLOAT_EQ(view->get_horizontalNormalizedPosition(), value);
    EXPECT_GT(value, 0.2f);
    EXPECT_NEAR(50 + value * (1 - bar->get_size()) * 100, leftEnd(read, 15, 0), 1) << "the handle followed";
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// The pixels of the read-back surface brighter than grey, inside and
// outside the screen box x0..x1, y0..y1.
struct BrightCount
{
    int inside = 0, outside = 0;
};
BrightCount CountBright(const std::vector<UInt8>& read, int width, int height, int x0, int y0, int x1, int y1)
{
    BrightCount count;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const UInt8* pixel = mesa_rendering::PixelAt(read, width, x, y);
            if (pixel[0] < 200 || pixel[1] < 200 || pixel[2] < 200)
                continue;
            if (x >= x0 && x < x1 && y >= y0 && y < y1)
                ++count.inside;
            else
                ++count.outside;
        }
    return count;
}

// A tap on an input field opens the on-screen keyboard with the field's
// text, keyboard type and secure entry; what is typed there comes back into
// the field each frame, done ends the edit once, and the masked label draws
// inside the field.
TEST_F(UIOnMesaFrames, ATappedInputFieldEditsThroughTheOnScreenKeyboardAndDrawsItsLabel)
{
    using DazazEngine::UI::InputField;
    KeyboardDelegate::Destroy();
    UIView view{CGRectMake(0, 0, 200, 120)};
    KeyboardDelegate::SetGameView(&view);
    font.reset(new TestFont());
    // The field covers screen x 50..150 and y 10..40 on a dark blue back.
    GameObject* fieldObject = MakeRect("field", 0, -35, 100, 30);
    AddManaged<Image>(fieldObject)->set_color(Color{0, 0, 0.5f, 1});
    InputField* field = AddManaged<InputField>(fieldObject);
    ASSERT_NE(nullptr, field);
    Text* label = AddManaged<Text>(MakeRect("label", 0, 0, 90, 20, fieldObject));
    ASSERT_NE(nullptr, label);
    label->set_font(static_cast<DazazEngine::Font*>(GetScriptingWrapper(font->font)));
    label->set_fontSize(10);
    field->set_textComponent(label);
    field->set_text(System::String::New("ab"));
    field->set_inputType(InputField::InputType::Password);
    field->set_keyboardType(DazazEngine::kTouchScreenKeyboardEmailAddress);
    std::vector<std::string> endEdits;
    field->get_onEndEdit()->AddListener(DazazEngine::Events::EventActionOf<System::String*>::FromLambda(
        [&endEdits](System::String* s) { endEdits.push_back(s->ToUtf8()); }));

    ASSERT_NE(nullptr, AddManaged<DazazEngine::UI::GraphicRaycaster>(canvasObject));
    eventObject = m_Objects.Make("events", false, false);
    eventObject->AddComponentInternal(CreateObject<Transform>());
    eventObject->Activate();
    ASSERT_NE(nullptr, AddManaged<DazazEngine::EventSystems::EventSystem>(eventObject));
    ASSERT_NE(nullptr, AddManaged<DazazEngine::EventSystems::StandaloneInputModule>(eventObject));

    LogCapture log;
    Frame();
    Frame(true, 100, 25, 0);
    Frame(true, 100, 25, 3);
    RunDeferredKeyboardShow();
    ASSERT_TRUE(field->get_isFocused());
    KeyboardDelegate* shell = KeyboardDelegate::Existing();
    ASSERT_NE(nullptr, shell);
    EXPECT_EQ("ab", shell->getText());
    EXPECT_EQ(DazazEngine::kTouchScreenKeyboardEmailAddress, shell->keyboardType());
    EXPECT_TRUE(shell->secure());
    EXPECT_FALSE(shell->multiline());

    shell->userSelected(0, 2);
    shell->userTyped("hello");
    Frame();
    EXPECT_EQ("hello", field->get_text()->ToUtf8());
    EXPECT_TRUE(endEdits.empty());
    shell->textInputDone();
    Frame();
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_EQ(std::vector<std::string>{"hello"}, endEdits);
    EXPECT_EQ("*****", label->get_text()->ToUtf8());
    // The device keyboard showed the text: the field drew no caret.
    EXPECT_EQ(nullptr, field->m_CachedInputRenderer);

    const std::vector<UInt8> read = Frame();
    const BrightCount bright = CountBright(read, s_Width, s_Height, 50, 10, 150, 40);
    EXPECT_GT(bright.inside, 0) << "the label's glyphs";
    EXPECT_EQ(0, bright.outside);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    canvasObject->Deactivate(kNormalDeactivate);
    KeyboardDelegate::Destroy();
    KeyboardDelegate::SetGameView(nullptr);
}

// A focused field that draws its own caret blinks it: on for the first
// half of each period from the last caret move, off for the second; a
// blink rate of 0 keeps it on.
TEST_F(UIOnMesaFrames, AFocusedInputFieldBlinksItsDrawnCaret)
{
    using DazazEngine::UI::InputField;
    KeyboardDelegate::Destroy();
    UIView view{CGRectMake(0, 0, 200, 120)};
    KeyboardDelegate::SetGameView(&view);
    font.reset(new TestFont());
    // The field covers screen x 50..150 and y 10..40; its label x 55..145
    // and y 15..35, the text from its top left.
    GameObject* fieldObject = MakeRect("field", 0, -35, 100, 30);
    AddManaged<Image>(fieldObject)->set_color(Color{0, 0, 0.5f, 1});
    InputField* field = AddManaged<InputField>(fieldObject);
    ASSERT_NE(nullptr, field);
    Text* label = AddManaged<Text>(MakeRect("label", 0, 0, 90, 20, fieldObject));
    label->set_font(static_cast<DazazEngine::Font*>(GetScriptingWrapper(font->font)));
    label->set_fontSize(10);
    field->set_textComponent(label);
    field->set_text(System::String::New("ab"));
    field->set_shouldHideMobileInput(true);
    field->set_caretWidth(2);
    // A period of 10 frames.
    field->set_caretBlinkRate(2.0f);
    eventObject = m_Objects.Make("events", false, false);
    eventObject->AddComponentInternal(CreateObject<Transform>());
    eventObject->Activate();
    ASSERT_NE(nullptr, AddManaged<DazazEngine::EventSystems::EventSystem>(eventObject));

    LogCapture log;
    Frame();
    field->ActivateInputField();
    std::vector<bool> drawn;
    for (int i = 0; i < 20; ++i)
    {
        const std::vector<UInt8> read = Frame();
        ASSERT_TRUE(field->get_isFocused());
        // Just after the b, which ends at x 65.
        const UInt8* pixel = mesa_rendering::PixelAt(read, s_Width, 66, 30);
        const bool white = pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200;
        EXPECT_EQ(field->m_CaretVisible, white) << i;
        drawn.push_back(white);
    }
    ASSERT_NE(nullptr, field->m_CachedInputRenderer);
    EXPECT_TRUE(drawn[0]) << "on from the activation";
    // Runs of 5 frames on and off (the first shortened by the activation).
    int changes = 0, run = 1;
    for (size_t i = 1; i < drawn.size(); ++i)
    {
        if (drawn[i] == drawn[i - 1])
        {
            ++run;
            continue;
        }
        ++changes;
        if (changes > 1)
        {
            EXPECT_NEAR(5, run, 1) << i;
        }
        run = 1;
    }
    EXPECT_GE(changes, 3);

    // Stopping the blink in its off phase shows the caret again at once.
    for (int i = 0; i < 10 && field->m_CaretVisible; ++i)
        Frame();
    ASSERT_FALSE(field->m_CaretVisible);
    field->set_caretBlinkRate(0.0f);
    for (int i = 0; i < 12; ++i)
    {
        const std::vector<UInt8> read = Frame();
        const UInt8* pixel = mesa_rendering::PixelAt(read, s_Width, 66, 30);
        EXPECT_GT(pixel[0], 200) << "steady caret, frame " << i;
    }
    EXPECT_EQ(nullptr, field->m_BlinkCoroutine) << "the blink ended by itself";
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    field->DeactivateInputField();
    canvasObject->Deactivate(kNormalDeactivate);
    KeyboardDelegate::Destroy();
    KeyboardDelegate::SetGameView(nullptr);
}

// A tap on a dropdown opens its list over a blocker and fades it in; a tap
// on the third item picks it, shows it in the caption, and the list fades
// out and is removed only once the fade is over.
TEST_F(UIOnMesaFrames, ATappedDropdownOpensItsListAndAPickedItemFadesItAway)
{
    using DazazEngine::UI::Dropdown;
    ui_test_world::ManagedFieldSerialization serialization;
    font.reset(new TestFont());
    auto* managedFont = static_cast<DazazEngine::Font*>(GetScriptingWrapper(font->font));
    // The control covers screen x 20..180 and y 85..115.
    GameObject* dropdownObject = MakeRect("dropdown", 0, 40, 160, 30);
    AddManaged<Image>(dropdownObject)->set_color(Color{0.3f, 0.3f, 0.3f, 1});
    Dropdown* dropdown = AddManaged<Dropdown>(dropdownObject);
    ASSERT_NE(nullptr, dropdown);
    Text* caption = AddManaged<Text>(MakeRect("caption", 0, 0, 100, 20, dropdownObject));
    caption->set_font(managedFont);
    caption->set_fontSize(10);
    // The template below it, screen y 10..70: a content strip along its top
    // that the list grows downwards, holding one blue item with a label.
    GameObject* templ = MakeRect("template", 0, -60, 160, 60, dropdownObject);
    GameObject* content = MakeRect("content", 0, 0, 0, 20, templ);
    RectOf(content)->set_anchorMin(Vector2{0, 1});
    RectOf(content)->set_anchorMax(Vector2{1, 1});
    RectOf(content)->set_pivot(Vector2{0.5f, 1});
    RectOf(content)->set_anchoredPosition(Vector2{0, 0});
    GameObject* item = MakeRect("item", 0, -10, 160, 20, content);
    AddManaged<Image>(item)->set_color(Color{0, 0, 1, 1});
    ASSERT_NE(nullptr, AddManaged<DazazEngine::UI::Toggle>(item));
    Text* itemLabel = AddManaged<Text>(MakeRect("item label", -30, 0, 100, 20, item));
    itemLabel->set_font(managedFont);
    itemLabel->set_fontSize(10);
    templ->Deactivate(kNormalDeactivate);
    dropdown->m_Template = RectOf(templ);
    dropdown->m_ItemText = itemLabel;
    dropdown->set_captionText(caption);
    auto* options = ro2ded::New<Dropdown::StringList>();
    for (const char* text : {"a", "b", "c"})
        options->Add(System::String::New(text));
    dropdown->AddStringOptions(options);
    std::vector<int32_t> values;
    dropdown->get_onValueChanged()->AddListener(
        DazazEngine::Events::EventActionOf<int32_t>::FromLambda([&values](int32_t v) { values.push_back(v); }));

    ASSERT_NE(nullptr, AddManaged<DazazEngine::UI::GraphicRaycaster>(canvasObject));
    eventObject = m_Objects.Make("events", false, false);
    eventObject->AddComponentInternal(CreateObject<Transform>());
    eventObject->Activate();
    ASSERT_NE(nullptr, AddManaged<DazazEngine::EventSystems::EventSystem>(eventObject));
    ASSERT_NE(nullptr, AddManaged<DazazEngine::EventSystems::StandaloneInputModule>(eventObject));

    LogCapture log;
    std::vector<UInt8> read = Frame();
    ExpectPixels(read, {{165, 20, 0, 0, 0}}, "closed", s_Width);
    Frame(true, 170, 100, 0);
    Frame(true, 170, 100, 3);
    ASSERT_NE(nullptr, dropdown->m_Dropdown);
    ASSERT_NE(nullptr, dropdown->m_Blocker);
    ASSERT_EQ(3, dropdown->m_Items->get_Count());
    auto* group = dropdown->m_Dropdown->GetComponent<DazazEngine::CanvasGroup>();
    ASSERT_NE(nullptr, group);
    for (int i = 0; i < 4; ++i)
        read = Frame();
    EXPECT_FLOAT_EQ(1.0f, group->get_alpha());
    // Items from the top: a at y 60 (selected, in the highlighted tint), b
    // at 40, c at 20.
    ExpectPixels(read, {{165, 60, 0, 0, 245}, {165, 40, 0, 0, 255}, {165, 20, 0, 0, 255}}, "open list", s_Width);

    Frame(true, 165, 20, 0);
    Frame(true, 165, 20, 3);
    EXPECT_EQ(2, dropdown->get_value());
    EXPECT_EQ(std::vector<int32_t>{2}, values);
    EXPECT_EQ("c", caption->get_text()->ToUtf8());
    EXPECT_EQ(nullptr, dropdown->m_Blocker);
    // The list fades out and stays until the fade is over.
    float last = 1.0f;
    int frames = 0;
    while (dropdown->m_Dropdown != nullptr && frames < 20)
    {
        const float alpha = group->get_alpha();
        EXPECT_LE(alpha, last) << frames;
        last = alpha;
        read = Frame();
        ++frames;
    }
    EXPECT_EQ(nullptr, dropdown->m_Dropdown);
    EXPECT_EQ(0.0f, last) << "removed only after the fade";
    EXPECT_GE(frames, 3);
    EXPECT_EQ(0, dropdown->m_Items->get_Count());
    read = Frame();
    ExpectPixels(read, {{165, 60, 0, 0, 0}, {165, 20, 0, 0, 0}}, "closed again", s_Width);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}
} // namespace ui_on_mesa_tests
