#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/GarbageCollectSharedAssets.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/SparseTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "Runtime/Text/GUILayer.h"
#include "Runtime/Text/GUITexture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingShaderWorld.h"
#include "tests/support/SceneWorld.h"

namespace gui_layer_tests
{
struct Vertex
{
    float x, y, z;
    UInt8 rgba[4];
    float u, v;
};

// Elements, a camera of the screen's 200 x 100 pixels with a GUI layer, and
// the built-in GUI texture shader with one pass over a recording device.
class GUILayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = StartRecordingShaderWorld();
        StartObjectWorld([](TypeRegistry&) {});
        InstallCameraModule();
        CameraHostServices& host = GetCameraHostServices();
        host.screenWidth = [] { return 200; };
        host.screenHeight = [] { return 100; };
        screen = CreateScreenManagerIPhone(kMemTempAlloc);
        SetCurrentScreenSize(200, 100);
        mapper = CreateObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        shader =
            shader_form_test::NewParsedShader(shader_form_test::NumberedPassesForm("Hidden/Internal-GUITexture", 1));
        mapper->m_Shaders.Add(PPtr<Shader>(shader), "Hidden/Internal-GUITexture");

        GameObject* go = objects.Make("camera");
        camera = CreateObject<Camera>();
        camera->Reset();
        go->AddComponentInternal(camera);
        layer = static_cast<GUILayer*>(AddComponent(*go, TypeOf<GUILayer>(), nullptr, nullptr));
    }
    void TearDown() override
    {
        objects.DeleteAll();
        for (Object* object : owned)
            Object::Delete(object);
        if (Material* material = GUITexture::GetSharedMaterial())
            Object::Delete(material);
        SetManagerPtrInContext(kScriptMapper, nullptr);
        Object::Delete(mapper);
        ReleaseScreenManagerIPhone(screen, kMemTempAlloc);
        UninstallCameraModule();
        GetCameraHostServices() = CameraHostServices();
        StopObjectWorld();
        Shader::CleanupDefaults();
        Object::Delete(shader);
        StopRecordingShaderWorld();
    }

    Texture2D* MakeTexture(int width, int height)
    {
        Texture2D* texture = CreateObject<Texture2D>();
        texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0);
        owned.push_back(texture);
        return texture;
    }
    // A texture element centred at (x, y) in viewport units with the given
    // size in viewport units, local z and layer.
    GUITexture* MakeElement(float x, float y, float w, float h, float z = 0.0f, int layerIndex = 0)
    {
        GameObject* go = objects.Make("element");
        go->GetTransform()->SetLocalPosition(Vector3f(x, y, z));
        go->GetTransform()->SetLocalScale(Vector3f(w, h, 1.0f));
        go->SetLayer(UInt32(layerIndex));
        GUITexture* element = static_cast<GUITexture*>(AddComponent(*go, TypeOf<GUITexture>(), nullptr, nullptr));
        element->SetTexture(MakeTexture(16, 16));
        return element;
    }
    RecordingDynamicVBO& VBO() { return device->VBO(); }
    std::vector<Vertex> Vertices(size_t chunk)
    {
        const RecordingDynamicVBO::Committed& c = VBO().committed[chunk];
        std::vector<Vertex> vertices(c.vertexCount);
        std::memcpy(vertices.data(), c.bytes.data(), c.bytes.size());
        return vertices;
    }
    void Render(UInt32 mask = 0xFFFFFFFFu)
    {
        layer->Render(mask, ShaderPassContext::GetGlobal(), Rectf(0.0f, 0.0f, 200.0f, 100.0f));
    }

    shader_form_test::RecordingShaderDevice* device = nullptr;
    ScreenManagerIPhone* screen = nullptr;
    ScriptMapper* mapper = nullptr;
    Shader* shader = nullptr;
    Camera* camera = nullptr;
    GUILayer* layer = nullptr;
    GameObjectFactory objects;
    std::vector<Object*> owned;
};

// Drawn after the scene in ascending local z; a layer outside the mask is
// skipped, and layer 2 is drawn when the mask has it.
TEST_F(GUILayerTest, RendersElementsInLocalZOrderForTheCullingMask)
{
    MakeElement(0.75f, 0.5f, 0.1f, 0.2f, 5.0f);
    MakeElement(0.25f, 0.5f, 0.1f, 0.2f, 1.0f, 2);
    Render();
    ASSERT_EQ(2u, VBO().committed.size());
    EXPECT_TRUE(VBO().committed[0].drawn);
    EXPECT_TRUE(VBO().committed[1].drawn);
    // First the z = 1 element on the left: x from 40 to 60, y from 40 to 60.
    const std::vector<Vertex> first = Vertices(0);
    ASSERT_EQ(16u, first.size());
    EXPECT_FLOAT_EQ(40.0f, first[0].x);
    EXPECT_FLOAT_EQ(60.0f, first[15].x);
    EXPECT_FLOAT_EQ(40.0f, first[0].y);
    EXPECT_FLOAT_EQ(60.0f, first[15].y);
    EXPECT_FLOAT_EQ(140.0f, Vertices(1)[0].x);
    EXPECT_EQ(54u, VBO().committed[0].indices.size());

    Render(~(1u << 2));
    EXPECT_EQ(3u, VBO().committed.size());
}

// A camera's render draws its enabled GUI layer after the scene, over the
// camera's viewport; a disabled layer draws nothing.
TEST_F(GUILayerTest, ACameraRenderDrawsItsEnabledLayer)
{
    MakeElement(0.5f, 0.5f, 0.1f, 0.2f);
    camera->StandaloneRender(Camera::kRenderFlagSetViewport, nullptr, nullptr);
    ASSERT_EQ(1u, VBO().committed.size());
    EXPECT_TRUE(VBO().committed[0].drawn);
    EXPECT_FLOAT_EQ(90.0f, Vertices(0)[0].x); // centred in the 200 x 100 screen
    EXPECT_FLOAT_EQ(40.0f, Vertices(0)[0].y);
    layer->SetEnabled(false);
    camera->StandaloneRender(Camera::kRenderFlagSetViewport, nullptr, nullptr);
    EXPECT_EQ(1u, VBO().committed.size());
}

// Requests queue until the next render: enabling and disabling in one frame
// leaves the element out.
TEST_F(GUILayerTest, EnableAndDisableInOneFrameLeavesTheElementOut)
{
    GUITexture* element = MakeElement(0.5f, 0.5f, 0.1f, 0.1f);
    element->SetEnabled(false);
    element->SetEnabled(true);
    element->SetEnabled(false);
    Render();
    EXPECT_EQ(0u, gui_elements::ElementCount());
    EXPECT_TRUE(VBO().committed.empty());
}

// The element's screen rectangle holds its left and bottom edges, not its
// right and top ones.
TEST_F(GUILayerTest, HitTestTakesLeftAndBottomEdgesOnly)
{
    GUITexture* element = MakeElement(0.5f, 0.5f, 0.25f, 0.5f);
    element->m_PixelInset = Rectf(-5.0f, 0.0f, 10.0f, 0.0f);
    // x from 70 to 130, y from 25 to 75.
    const Rectf cameraRect(0.0f, 0.0f, 200.0f, 100.0f);
    struct Case
    {
        float x, y;
        bool hit;
    } cases[] = {{70.0f, 50.0f, true},   {129.9f, 50.0f, true}, {130.0f, 50.0f, false}, {100.0f, 25.0f, true},
                 {100.0f, 75.0f, false}, {69.9f, 50.0f, false}, {100.0f, 24.9f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.hit, element->HitTest(Vector2f(c.x, c.y), cameraRect)) << c.x << "," << c.y;
}

// The layer returns the element of greatest local z under the point; one on
// layer 2 is never hit; outside the viewport nothing is.
TEST_F(GUILayerTest, LayerHitTestTakesTheNearestElementButNeverLayerTwo)
{
    GUITexture* back = MakeElement(0.5f, 0.5f, 0.4f, 0.4f, 1.0f);
    GUITexture* front = MakeElement(0.5f, 0.5f, 0.2f, 0.2f, 2.0f);
    MakeElement(0.5f, 0.5f, 0.1f, 0.1f, 9.0f, 2);
    Render();
    EXPECT_EQ(3u, gui_elements::ElementCount());
    EXPECT_EQ(front, layer->HitTest(Vector3f(100.0f, 50.0f, 0.0f)));
    EXPECT_EQ(back, layer->HitTest(Vector3f(65.0f, 50.0f, 0.0f)));
    EXPECT_EQ(nullptr, layer->HitTest(Vector3f(10.0f, 50.0f, 0.0f)));
    EXPECT_EQ(nullptr, layer->HitTest(Vector3f(200.0f, 50.0f, 0.0f)));
}

// A camera whose viewport is empty hits nothing, not even an element whose
// inset covers the screen's corner.
TEST_F(GUILayerTest, LayerHitTestOfAnEmptyViewportFindsNothing)
{
    GUITexture* corner = MakeElement(0.0f, 0.0f, 0.0f, 0.0f);
    corner->m_PixelInset = Rectf(-5.0f, -5.0f, 10.0f, 10.0f);
    Render();
    EXPECT_EQ(corner, layer->HitTest(Vector3f(0.0f, 0.0f, 0.0f)));
    for (const Rectf& empty : {Rectf(0, 0, 0, 1), Rectf(0, 0, 1, 0)})
    {
        camera->SetNormalizedViewportRect(empty);
        EXPECT_EQ(nullptr, layer->HitTest(Vector3f(0.0f, 0.0f, 0.0f)));
    }
}

// On equal local z the element found first in the set (the lower instance
// id) wins, whichever was made first.
TEST_F(GUILayerTest, LayerHitTestTieGoesToTheFirstElementOfTheSet)
{
    GUITexture* a = MakeElement(0.5f, 0.5f, 0.4f, 0.4f, 3.0f);
    GUITexture* b = MakeElement(0.5f, 0.5f, 0.2f, 0.2f, 3.0f);
    Render();
    GUITexture* first = a->GetInstanceID() < b->GetInstanceID() ? a : b;
    EXPECT_EQ(first, layer->HitTest(Vector3f(100.0f, 50.0f, 0.0f)));
}

// A texture the device padded to powers of two samples only its data.
TEST_F(GUILayerTest, PaddedTextureSamplesItsDataOnly)
{
    GetGraphicsCaps().npotSupport = 0;
    GUITexture* element = MakeElement(0.5f, 0.5f, 0.1f, 0.1f);
    Texture2D* texture = MakeTexture(100, 60);
    ASSERT_EQ(128, texture->GetGpuWidth());
    element->SetTexture(texture);
    EXPECT_FLOAT_EQ(100.0f / 128.0f, element->GetSheetScale()[0]);
    EXPECT_FLOAT_EQ(60.0f / 64.0f, element->GetSheetScale()[1]);
    Render();
    ASSERT_EQ(1u, VBO().committed.size());
    const Vector4f scaleOffset =
        GUITexture::GetSharedMaterial()->GetTextureScaleAndOffset(FastPropertyName("_MainTex"));
    EXPECT_FLOAT_EQ(100.0f / 128.0f, scaleOffset.x);
    EXPECT_FLOAT_EQ(60.0f / 64.0f, scaleOffset.y);
    EXPECT_FLOAT_EQ(0.0f, scaleOffset.z);
}

// The colour and the inset become vertices as stored: a damaged value takes
// Reset's with a line, and the element draws finite vertices.
TEST_F(GUILayerTest, StoredColourOrInsetThatIsNotFiniteTakesResetsValue)
{
    GUITexture* element = MakeElement(0.5f, 0.5f, 0.5f, 0.5f);
    element->SetColor(ColorRGBA(0.25f, std::numeric_limits<float>::quiet_NaN(), 1, 1));
    element->m_PixelInset = Rectf(0, 0, std::numeric_limits<float>::infinity(), 4);
    LogCapture log;
    element->CheckConsistency();
    EXPECT_EQ(
        1, log.CountMessages("m_Color (0.25, nan, 1, 1) is not finite; (0.5, 0.5, 0.5, 0.5) is used", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("m_PixelInset (0, 0, inf, 4) is not finite; (0, 0, 0, 0) is used", kLogTypeError));
    EXPECT_EQ(ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f), element->GetColor());
    EXPECT_EQ(Rectf(0, 0, 0, 0), element->m_PixelInset);
    Render();
    ASSERT_EQ(1u, VBO().committed.size());
    for (const Vertex& v : Vertices(0))
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

// Instantiating an element's object gives a second element that keeps the
// texture (an asset the clone shares), the colour and the inset, and draws.
TEST_F(GUILayerTest, AnInstantiatedElementKeepsItsTextureColourAndInset)
{
    GUITexture* element = MakeElement(0.5f, 0.5f, 0.2f, 0.2f);
    Texture* texture = element->GetTexture();
    element->SetColor(ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f));
    element->m_PixelInset = Rectf(1, 2, 3, 4);
    Object* clone = CloneObject(element->GetGameObject());
    ASSERT_NE(nullptr, clone);
    ASSERT_TRUE(clone->Is<GameObject>());
    GameObject* copy = static_cast<GameObject*>(clone);
    GUITexture* copied = copy->QueryComponent<GUITexture>();
    ASSERT_NE(nullptr, copied);
    EXPECT_NE(element, copied);
    EXPECT_EQ(texture, copied->GetTexture());
    EXPECT_EQ(ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f), copied->GetColor());
    EXPECT_EQ(Rectf(1, 2, 3, 4), copied->m_PixelInset);
    Render();
    EXPECT_EQ(2u, VBO().committed.size());
    DestroyGameObjectHierarchy(*copy);
}

// An unused-asset collection follows an element's references: the texture
// it draws stays loaded, whatever its kind, and a texture nothing refers to
// is unloaded.
TEST_F(GUILayerTest, UnusedAssetCollectionKeepsTheTextureAnElementDraws)
{
    GetGraphicsCaps().supportsSparseTextures = true;
    std::vector<Texture*> drawn = {MakeTexture(16, 16), CreateObject<Cubemap>(), CreateObject<SparseTexture>()};
    std::vector<InstanceID> used;
    for (Texture* texture : drawn)
    {
        MakeElement(0.5f, 0.5f, 0.2f, 0.2f)->SetTexture(texture);
        used.push_back(texture->GetInstanceID());
        if (texture != drawn[0])
            owned.push_back(texture);
    }
    Texture2D* loose = CreateObject<Texture2D>();
    ASSERT_TRUE(loose->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
    const InstanceID unused = loose->GetInstanceID();
    // The fixture's shared material is referenced by no object: it is kept
    // by the hide flag the collection leaves alone.
    const int kDontUnloadUnusedAsset = 32;
    Material* material = GUITexture::GetSharedMaterial();
    ASSERT_NE(nullptr, material);
    material->SetHideFlags(material->GetHideFlags() | kDontUnloadUnusedAsset);
    // The textures the elements were made with are replaced, so unused too.
    std::vector<InstanceID> ownedIDs;
    for (Object* object : owned)
        ownedIDs.push_back(object->GetInstanceID());
    GarbageCollectSharedAssets(false);
    owned.clear();
    for (InstanceID id : ownedIDs)
        if (Object* object = GetInstanceIDMap()->FindObject(id))
            owned.push_back(object);
    for (size_t i = 0; i < used.size(); ++i)
        EXPECT_NE(nullptr, GetInstanceIDMap()->FindObject(used[i])) << i;
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(unused));
}
} // namespace gui_layer_tests
