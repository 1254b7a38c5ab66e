// End to end on the real device: a SkeletonAnimation over a binary skeleton
// written by the test encoder shows two half-transparent regions of a
// generated two-colour atlas page through the sample scene's camera. The
// read-back pixels show each colour premultiplied over the clear colour
// inside the rectangles the bones give, the clear colour outside, and after
// a clip turned the root by 90 degrees over one second on the scripted
// clock the rectangles are turned. The same skeleton in a SkeletonGraphic
// under a screen-space canvas draws its regions through the canvas batches
// at the rectangles the canvas scale gives, and a rect mask cuts one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/GraphicsBindings/tests/UITestWorld.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/SceneManager/tests/SceneTestSupport.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasDefaultMaterials.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/Material.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Transform.h"
#include "managed/engine/UI/RectMask2D.h"
#include "plugins/SkeletalAnimation/AtlasAsset.h"
#include "plugins/SkeletalAnimation/SkeletonAnimation.h"
#include "plugins/SkeletalAnimation/SkeletonGraphic.h"
#include "plugins/SkeletalAnimation/tests/SkeletonBinaryEncoder.h"
#include "plugins/SkeletalAnimation/tests/SkeletonTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaCameraScene.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/SettableTimeManager.h"
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"

namespace skeleton_on_mesa_tests
{
using namespace skeletal_test_support;

const int kSize = 32;
// How far in front of the camera the skeleton stands.
const float kDistance = 5.0f;
// Region half size in units, and the half alpha both slots carry.
const float kHalf = 0.8f;
const uint32_t kHalfAlphaWhite = 0xFFFFFF80u;

// Vertex colour times the texture, blended as premultiplied colour.
const char* const kPremultipliedShader = R"(Shader Tests/Skeleton Premultiplied
Property _MainTex 2D white
Queue Transparent
Pass SKELETON
ZTest Always
ZWrite Off
Cull Off
Blend One OneMinusSrcAlpha
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
in lowp vec4 _glesColor;
in highp vec4 _glesMultiTexCoord0;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_MatrixVP;
out lowp vec4 colour;
out highp vec2 uv;
void main()
{
    colour = _glesColor;
    uv = _glesMultiTexCoord0.xy;
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
in highp vec2 uv;
uniform lowp sampler2D _MainTex;
out lowp vec4 result;
void main()
{
    result = colour * texture(_MainTex, uv);
}
#endif
ENDGLSL
)";

// One root bone; slot "left" shows region "red" centred at (-1, 0), slot
// "right" region "green" at (1, 0), both 1.6 units square in the slot colour;
// clip "turn" rotates the root from 0 to 90 degrees over one second.
std::vector<uint8_t> TwoRegionSkeleton(uint32_t slotColour = kHalfAlphaWhite)
{
    SkeletonBinaryEncoder e;
    const uint32_t white = 0xFFFFFFFFu;
    e.String("mesa").String("3.6").Floats({0, 0}).Bool(false);
    e.Varint(1).String("root").Floats({0, 0, 0, 1, 1, 0, 0, 0}).Varint(0);
    e.Varint(2);
    e.String("left").Varint(0).Int(slotColour).String("red").Varint(0);
    e.String("right").Varint(0).Int(slotColour).String("green").Varint(0);
    e.Varint(0).Varint(0).Varint(0);
    // Region: rotation, x, y, scale x and y, width, height, then its colour.
    e.Varint(2);
    e.Varint(0).Varint(1).String("red").String(nullptr).Byte(0).String(nullptr);
    e.Floats({0, -1, 0, 1, 1, 2 * kHalf, 2 * kHalf}).Int(white);
    e.Varint(1).Varint(1).String("green").String(nullptr).Byte(0).String(nullptr);
    e.Floats({0, 1, 0, 1, 1, 2 * kHalf, 2 * kHalf}).Int(white);
    e.Varint(0).Varint(0);
    e.Varint(1).String("turn");
    e.Varint(0).Varint(1).Varint(0).Varint(1);
    e.Byte(0).Varint(2).Floats({0, 0}).Byte(0).Floats({1, 90});
    for (int i = 0; i < 6; ++i)
        e.Varint(0);
    return e.bytes;
}

// A 4x2 page: red on the left half, green on the right, one region each.
const char* const kAtlas = "\natlas.png\nsize: 4,2\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n"
                           "red\n rotate: false\n xy: 0, 0\n size: 2, 2\n orig: 2, 2\n offset: 0, 0\n index: -1\n"
                           "green\n rotate: false\n xy: 2, 0\n size: 2, 2\n orig: 2, 2\n offset: 0, 0\n index: -1\n";

class SkeletonOnMesa : public MesaCameraSceneTest<kSize>
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("skeletalanimation_tests")); }
    void SetUp() override
    {
        MesaCameraSceneTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        m_Time = std::make_unique<SettableTimeManager>();
    }
    void TearDown() override
    {
        m_Time.reset();
        DestroyAllScriptGameObjects();
        for (DazazEngine::Object* object : m_Made)
            if (DazazEngine::Object::ObjectToBool(object))
                DazazEngine::Object::DestroyImmediate(object, false);
        MesaCameraSceneTest::TearDown();
    }

    DazazEngine::TextAsset* Text(const char* name, const std::string& content)
    {
        ::TextAsset* text = CreateObject<::TextAsset>();
        text->SetName(name);
        text->SetScriptTextDefault(core::string(content.data(), content.size()));
        m_Engine.push_back(text);
        return static_cast<DazazEngine::TextAsset*>(GetScriptingWrapper(text));
    }

    // The page material: the premultiplied shader over the generated page.
    DazazEngine::Material* PageMaterial()
    {
        ::Material* m =
            ::Material::CreateMaterial(CompiledShader(kPremultipliedShader, "SkeletonPremultiplied.shader"), 0);
        m_Engine.push_back(m);
        auto* managed = static_cast<DazazEngine::Material*>(GetScriptingWrapper(m));
        auto* page = ro2ded::New<DazazEngine::Texture2D>(4, 2);
        page->set_name(S("atlas"));
        page->set_filterMode(0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                page->SetPixel(x, y, x < 2 ? DazazEngine::Color{1, 0, 0, 1} : DazazEngine::Color{0, 1, 0, 1});
        page->Apply();
        m_Made.push_back(page);
        managed->MaterialSetMainTexture(page);
        return managed;
    }

    std::unique_ptr<SettableTimeManager> m_Time;
    std::vector<DazazEngine::Object*> m_Made;
};

TEST_F(SkeletonOnMesa, HalfAlphaRegionsBlendOverTheClearColourAndTurnWithTheRoot)
{
    auto* materials = System::ArrayOf<DazazEngine::Material*>::New(1);
    materials->Data()[0] = PageMaterial();
    AtlasAsset* atlas = Keep(AtlasAsset::CreateRuntimeInstance(Text("mesa.atlas", kAtlas), materials, true));
    ASSERT_TRUE(atlas->get_IsLoaded());
    const std::vector<uint8_t> binary = TwoRegionSkeleton();
    SkeletonDataAsset* asset = Keep(SkeletonDataAsset::CreateRuntimeInstance(
        Text("mesa.skel.bytes", std::string(binary.begin(), binary.end())), atlas, false, 1.0f));
    m_Made.push_back(atlas);
    m_Made.push_back(asset);

    auto* go = ro2ded::New<DazazEngine::GameObject>(S("skeleton"));
    SkeletonAnimation* animation = Keep(SkeletonAnimation::AddToGameObject(go, asset));
    ASSERT_TRUE(animation->valid);

    // The sample scene's camera, made as the data builder makes it; the
    // skeleton faces it kDistance in front.
    std::vector<SampleSceneNode> nodes;
    std::string error;
    ASSERT_TRUE(ParseSceneText(SampleFileText("Scenes/level0.txt", DAZAZ_SAMPLE_FOLDER), nodes, error)) << error;
    const SampleSceneNode* cameraNode = nullptr;
    for (const SampleSceneNode& node : nodes)
        if (node.camera)
            cameraNode = &node;
    ASSERT_NE(nullptr, cameraNode);
    GameObject* eye = scene_test::MakeGameObject("MainCamera");
    ::Transform* eyeTransform = eye->QueryComponent<::Transform>();
    eyeTransform->SetLocalPosition(Vector3f(cameraNode->position[0], cameraNode->position[1], cameraNode->position[2]));
    eyeTransform->SetLocalEulerAngles(
        Vector3f(cameraNode->rotation[0], cameraNode->rotation[1], cameraNode->rotation[2]));
    ::Camera* camera = CreateObject<::Camera>();
    camera->Reset();
    if (cameraNode->solidClear)
    {
        camera->SetClearFlags(::Camera::kSolidColor);
        camera->SetBackgroundColor(ColorRGBA(cameraNode->background[0], cameraNode->background[1],
                                             cameraNode->background[2], cameraNode->background[3]));
    }
    eye->AddComponentInternal(camera);
    const Vector3f forward = eyeTransform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
    const Vector3f place = eyeTransform->GetPosition() + forward * kDistance;
    go->get_transform()->TransformSetPosition(DazazEngine::Vector3{place.x, place.y, place.z});
    go->get_transform()->TransformSetLocalEulerAngles(
        DazazEngine::Vector3{cameraNode->rotation[0], cameraNode->rotation[1], cameraNode->rotation[2]});
    auto* skeletonTransform = static_cast<::Transform*>(go->get_transform()->GetCachedPtr());

    const float alpha = float(kHalfAlphaWhite & 0xFF) / 255.0f;
    // A point of skeleton space (turned by the root) in screen pixels.
    struct Pixel
    {
        int x, y;
    };
    const auto skeletonToPixel = [&](float wx, float wy)
    {
        const Vector3f screen = camera->WorldToScreenPoint(skeletonTransform->TransformPoint(Vector3f(wx, wy, 0.0f)));
        const Pixel pixel{int(std::floor(screen.x)), int(std::floor(screen.y))};
        EXPECT_TRUE(pixel.x >= 0 && pixel.x < kSize && pixel.y >= 0 && pixel.y < kSize) << wx << "," << wy;
        return Pixel{std::clamp(pixel.x, 0, kSize - 1), std::clamp(pixel.y, 0, kSize - 1)};
    };
    const auto toPixel = [&](Bone* root, float x, float y)
    { return skeletonToPixel(root->a * x + root->b * y + root->worldX, root->c * x + root->d * y + root->worldY); };
    // Each probe: the colour premultiplied by the slot alpha over the clear
    // colour, which the corners keep.
    const auto expectProbes = [&](const std::vector<UInt8>& shot, Bone* root, const char* when)
    {
        const UInt8* corner = mesa_rendering::PixelAt(shot, kSize, 0, 0);
        const int premultiplied = int(alpha * 255.0f);
        struct Probe
        {
            float x, y;
            int channel;
        };
        // The region centres (-1, 0) and (1, 0) through the root's turn.
        const Probe probes[] = {{-1.0f, 0.0f, 0}, {1.0f, 0.0f, 1}};
        for (const Probe& p : probes)
        {
            const Pixel at = toPixel(root, p.x, p.y);
            const UInt8* got = mesa_rendering::PixelAt(shot, kSize, at.x, at.y);
            for (int c = 0; c < 3; ++c)
            {
                const int expected = (c == p.channel ? premultiplied : 0) + int(corner[c] * (1.0f - alpha) + 0.5f);
                EXPECT_NEAR(expected, got[c], 3) << when << " probe " << p.x << " channel " << c;
            }
        }
        // Between and beside the rectangles: the clear colour.
        const float outside[][2] = {{0.0f, 0.0f}, {0.0f, -1.3f}, {1.0f, 1.2f}, {-1.0f, -1.2f}};
        for (const auto& o : outside)
        {
            const Pixel at = toPixel(root, o[0], o[1]);
            const UInt8* got = mesa_rendering::PixelAt(shot, kSize, at.x, at.y);
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(corner[c], got[c]) << when << " outside " << o[0] << "," << o[1] << " channel " << c;
        }
        EXPECT_NEAR(49, corner[0], 2);
        EXPECT_NEAR(77, corner[1], 2);
        EXPECT_NEAR(121, corner[2], 2);
    };

    // The setup pose, drawn by the first frame.
    m_Time->Frame(0.0);
    m_World.Frame();
    Bone* root = animation->skeleton->FindBone(S("root"));
    EXPECT_FLOAT_EQ(0.0f, root->get_WorldRotationX());
    expectProbes(RenderCameras(), root, "setup");

    // The clip over one second of the scripted clock, four frames.
    animation->set_AnimationName(S("turn"));
    for (int frame = 0; frame < 4; ++frame)
    {
        m_Time->Frame(0.25);
        m_World.Frame();
    }
    EXPECT_NEAR(90.0f, root->get_WorldRotationX(), 0.5f);
    const std::vector<UInt8> turned = RenderCameras();
    expectProbes(turned, root, "turned");
    // Turned: red is below the root now and green above it.
    const Pixel redNow = skeletonToPixel(0.0f, -1.0f);
    const Pixel greenNow = skeletonToPixel(0.0f, 1.0f);
    const UInt8* below = mesa_rendering::PixelAt(turned, kSize, redNow.x, redNow.y);
    const UInt8* above = mesa_rendering::PixelAt(turned, kSize, greenNow.x, greenNow.y);
    EXPECT_GT(below[0], below[1]);
    EXPECT_GT(above[1], above[0]);
}
} // namespace skeleton_on_mesa_tests

namespace skeleton_graphic_on_mesa_tests
{
using namespace skeletal_test_support;
using skeleton_on_mesa_tests::kAtlas;
using skeleton_on_mesa_tests::TwoRegionSkeleton;

// The canvas graphic under a screen-space overlay canvas, drawn by the
// canvas back end with the sample project's default UI material over the
// atlas page.
class SkeletonGraphicOnMesa : public skeleton_on_mesa_tests::SkeletonOnMesa
{
protected:
    void SetUp() override
    {
        SkeletonOnMesa::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ::Shader* uiShader =
            CompiledShader(SampleFileText("Shaders/UI-Default.shader", DAZAZ_SAMPLE_FOLDER), "UI-Default.shader");
        // A default UI material an earlier test made over another shader
        // goes, so that the canvas makes it anew over this one.
        ::Material* stale = UI::GetDefaultCanvasMaterial();
        if (stale != nullptr && stale->GetShader() != uiShader)
            ::Object::Delete(stale);
        ForgetCachedGraphicObjects();
        DazazEngine::UI::CanvasUpdateRegistry::get_instance();
        m_CanvasObject = ui_test_world::MakeOverlayCanvas(m_Objects, m_Canvas);
    }
    void TearDown() override
    {
        if (m_CanvasObject != nullptr)
            m_CanvasObject->Deactivate(kNormalDeactivate);
        m_Objects.DeleteAll();
        ForgetCachedGraphicObjects();
        // The default UI material goes with the shader it was made over.
        if (::Material* made = UI::GetDefaultCanvasMaterial())
            ::Object::Delete(made);
        SkeletonOnMesa::TearDown();
    }
    // The graphics' shared objects belong to one world.
    static void ForgetCachedGraphicObjects()
    {
        DazazEngine::UI::Graphic::s_DefaultMaterial = nullptr;
        DazazEngine::UI::Graphic::s_WhiteTexture = nullptr;
        DazazEngine::UI::Graphic::s_WorkerMesh = nullptr;
    }
    static void RunHook(int slot, int display = -1)
    {
        SetPlayerLoopHookDisplay(display);
        CallPlayerLoopHook(slot);
        SetPlayerLoopHookDisplay(-1);
    }
    // One frame of the scripts, then the canvases rebuilt and drawn over
    // black into a fresh target; its RGBA bytes, bottom row first.
    std::vector<UInt8> DrawFrame()
    {
        m_World.Frame();
        RenderTexture* target = CreateObject<RenderTexture>();
        target->Reset();
        target->SetWidth(kSize);
        target->SetHeight(kSize);
        target->SetDepthFormat(2);
        target->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        m_Engine.push_back(target);
        UI::GetCanvasManagerPtr()->RefitRoots();
        DazazEngine::Canvas::SendWillRenderCanvases();
        device->BeginFrame();
        RenderTexture::SetActive(target, 0, -1, 0, 0);
        const float black[4] = {0, 0, 0, 1};
        device->Clear(7, black, 1.0f, 0);
        RunHook(112);
        RunHook(115, 0);
        std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*device, kSize, kSize);
        device->EndFrame();
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        return read;
    }

    GameObjectFactory m_Objects;
    GameObject* m_CanvasObject = nullptr;
    UI::Canvas* m_Canvas = nullptr;
};

struct Probe
{
    int x, y;
    int r, g, b;
};

void ExpectPixels(const std::vector<UInt8>& read, std::initializer_list<Probe> probes, const char* when)
{
    for (const Probe& p : probes)
    {
        const UInt8* pixel = mesa_rendering::PixelAt(read, skeleton_on_mesa_tests::kSize, p.x, p.y);
        EXPECT_NEAR(p.r, pixel[0], 3) << when << " at " << p.x << "," << p.y;
        EXPECT_NEAR(p.g, pixel[1], 3) << when << " at " << p.x << "," << p.y;
        EXPECT_NEAR(p.b, pixel[2], 3) << when << " at " << p.x << "," << p.y;
    }
}

TEST_F(SkeletonGraphicOnMesa, TwoRegionsDrawAtTheirCanvasRectanglesAndARectMaskCutsOne)
{
    auto* materials = System::ArrayOf<DazazEngine::Material*>::New(1);
    materials->Data()[0] = PageMaterial();
    AtlasAsset* atlas = Keep(AtlasAsset::CreateRuntimeInstance(Text("canvas.atlas", kAtlas), materials, true));
    const std::vector<uint8_t> binary = TwoRegionSkeleton(0xFFFFFFFFu);
    SkeletonDataAsset* asset = Keep(SkeletonDataAsset::CreateRuntimeInstance(
        Text("canvas.skel.bytes", std::string(binary.begin(), binary.end())), atlas, false, 1.0f));
    m_Made.push_back(atlas);
    m_Made.push_back(asset);

    // Five canvas pixels per skeleton unit: red covers canvas x -9..-1,
    // green 1..9, both y -4..4. The graphic stands at the canvas's centre
    // inside a holder whose rect (x -14..5) becomes a rect mask later.
    static_cast<DazazEngine::Canvas*>(GetScriptingWrapper(m_Canvas))->set_referencePixelsPerUnit(5.0f);
    GameObject* holder = ui_test_world::MakeRect(m_Objects, m_CanvasObject, "holder", -4.5f, 0, 19, 20);
    GameObject* go = m_Objects.Make("graphic", false, false);
    go->AddComponentInternal(CreateObject<UI::RectTransform>());
    ui_test_world::TransformOf(go)->SetParent(ui_test_world::TransformOf(holder), false);
    SkeletonGraphic* graphic = ui_test_world::AddManaged<SkeletonGraphic>(go);
    ASSERT_NE(nullptr, graphic);
    graphic->skeletonDataAsset = asset;
    go->Activate();
    ui_test_world::RectOf(go)->TransformSetLocalPosition(DazazEngine::Vector3{4.5f, 0, 0});
    ASSERT_TRUE(graphic->get_IsValid());

    LogCapture log;
    // Screen pixels are canvas coordinates plus 16.
    ExpectPixels(DrawFrame(),
                 {{11, 16, 255, 0, 0},
                  {8, 13, 255, 0, 0},
                  {14, 19, 255, 0, 0},
                  {21, 16, 0, 255, 0},
                  {18, 13, 0, 255, 0},
                  {24, 19, 0, 255, 0},
                  // Between, beside, above and below the rectangles.
                  {16, 16, 0, 0, 0},
                  {4, 16, 0, 0, 0},
                  {28, 16, 0, 0, 0},
                  {11, 23, 0, 0, 0},
                  {21, 9, 0, 0, 0}},
                 "unmasked");

    // The holder's rect ends at canvas x 5: green is cut there.
    ASSERT_NE(nullptr, ui_test_world::AddManaged<DazazEngine::UI::RectMask2D>(holder));
    ExpectPixels(DrawFrame(),
                 {{11, 16, 255, 0, 0}, {19, 16, 0, 255, 0}, {20, 13, 0, 255, 0}, {23, 16, 0, 0, 0}, {24, 19, 0, 0, 0}},
                 "masked");
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}
} // namespace skeleton_graphic_on_mesa_tests
