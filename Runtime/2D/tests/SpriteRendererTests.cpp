/*
 * Checks the native sprite renderer without reading back a picture: its size, bounds, draw modes,
 * stored form and animation binding, and then the vertices it hands to the device. In the drawing
 * tests a sprite set on a renderer becomes a node in a RenderNodeQueue, the draw functions turn
 * nodes into vertices, and a recording device keeps the committed bytes for the checks. A queue is
 * reset to its capacity before a RenderNodeScratch is built on it, and reset again at the end so
 * that its nodes give back their mesh references. Managers, the animation module and the graphics
 * caps are shared by the whole process, so tests that replace them put them back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/2D/SpriteRendererAnimationBinding.h"
#include "Runtime/2D/tests/SpriteTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Batching/RenderNodeBatcher.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/SceneManager/tests/SceneTestSupport.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/tests/ShaderSheetTestSupport.h"
#include "Runtime/core/modules/IAnimation.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"

namespace sprite_renderer_tests
{
// Base for the tests of the renderer's own state. It adds the property name table to what
// SpriteTest sets up and deletes the objects a test leaves behind.
class SpriteRendererTest : public sprite_test::SpriteTest
{
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        // Has to run before a test builds a FastPropertyName, such as the "_MainTex" looked up in
        // the property sheet.
        FastPropertyName::InitializeNameTable();
    }
    void TearDown() override
    {
        // Objects go while everything the base fixture set up is still there; the base is taken
        // down only afterwards.
        scene_test::DeleteAllObjects();
        SpriteTest::TearDown();
    }
    // Adds the component by hand instead of through AddComponent, the call tested for the default
    // material. Tests that need a drawable renderer therefore set the material count themselves.
    SpriteRenderer* MakeRenderer(const char* name = "Sprite")
    {
        GameObject* go = scene_test::MakeGameObject(name);
        SpriteRenderer* renderer = CreateObject<SpriteRenderer>();
        renderer->Reset();
        go->AddComponentInternal(renderer);
        return renderer;
    }
    // The box is stored as a centre and a half size, while the tests state its corners. A box from
    // -1 to 3 has centre 1 and extent 2, and the checks compare 1 - 2 and 1 + 2.
    static void ExpectBox(const AABB& box, const Vector3f& lo, const Vector3f& hi)
    {
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(lo[a], box.m_Center[a] - box.m_Extent[a], 1e-5f) << "axis " << a;
            EXPECT_NEAR(hi[a], box.m_Center[a] + box.m_Extent[a], 1e-5f) << "axis " << a;
        }
    }
};

// A sprite renderer added to a game object (as a script's AddComponent adds
// it) starts with the project's default sprite material.
TEST_F(SpriteRendererTest, AnAddedRendererTakesTheDefaultSpriteMaterial)
{
    GraphicsSettings* settings = CreateObject<GraphicsSettings>();
    settings->Reset();
    Material* material = CreateObject<Material>();
    settings->m_SpritesDefaultMaterial = PPtr<Material>(material);
    // The settings must be registered before the component is added, because the default material
    // is picked up during the add and not looked for later.
    SetManagerPtrInContext(kGraphicsSettings, settings);
    GameObject* go = scene_test::MakeGameObject("Added");
    Dazaz::Component* added = AddComponent(*go, TypeOf<SpriteRenderer>(), nullptr, nullptr);
    ASSERT_NE(nullptr, added);
    SpriteRenderer* renderer = static_cast<SpriteRenderer*>(added);
    ASSERT_EQ(1, renderer->GetMaterialCount());
    EXPECT_EQ(material->GetInstanceID(), renderer->GetMaterialID(0));
    // The slot is emptied before the settings are deleted, so the manager table never refers to a
    // deleted object.
    SetManagerPtrInContext(kGraphicsSettings, nullptr);
    Object::Delete(settings);
    Object::Delete(material);
}

// Size and bounds are separate here. The first sprite sets both, while a later one in simple mode
// changes only the bounds, so a size already in use is not lost when sprites are swapped.
TEST_F(SpriteRendererTest, FirstSpriteSetsTheSizeAndLaterOnesKeepIt)
{
    Texture2D* texture = MakeTexture(256, 128);
    Sprite* wide = MakeSprite(texture, Rectf(0, 0, 200, 100), Vector2f(0.5f, 0.5f));
    Sprite* small = MakeSprite(texture, Rectf(0, 0, 50, 50), Vector2f(0.5f, 0.5f));
    SpriteRenderer* renderer = MakeRenderer();
    EXPECT_EQ(Vector2f(1, 1), renderer->GetSize());
    ExpectBox(renderer->m_LocalAABB, Vector3f(0, 0, 0), Vector3f(0, 0, 0));

    renderer->SetSprite(wide->GetInstanceID());
    EXPECT_EQ(wide, renderer->GetCachedSprite());
    // 200 x 100 pixels at 100 pixels per unit make 2 x 1 units. The centred pivot then gives the
    // box -1..1 by -0.5..0.5, and the depth is 0.1 to each side although the sprite is flat.
    EXPECT_EQ(Vector2f(2, 1), renderer->GetSize());
    EXPECT_TRUE(renderer->GetWasSpriteAssigned());
    ExpectBox(renderer->m_LocalAABB, Vector3f(-1, -0.5f, -0.1f), Vector3f(1, 0.5f, 0.1f));

    renderer->SetSprite(small->GetInstanceID());
    // The size stays at 2 x 1 although the new sprite is 0.5 x 0.5 units, and the box shows the
    // new sprite's extent.
    EXPECT_EQ(Vector2f(2, 1), renderer->GetSize());
    ExpectBox(renderer->m_LocalAABB, Vector3f(-0.25f, -0.25f, -0.1f), Vector3f(0.25f, 0.25f, 0.1f));
    // A sprite keeps track of the renderers that draw it. Swapping has to take this renderer off
    // the old sprite as well as add it to the new one, or the old one would later clear a renderer
    // that no longer uses it.
    EXPECT_TRUE(wide->HasRenderers() == false && small->HasRenderers());

    // Taking the sprite away lowers the assigned flag too. That flag decides on load whether the
    // stored size is kept or replaced by the sprite's.
    renderer->SetSprite(kInstanceIDNone);
    EXPECT_EQ(nullptr, renderer->GetCachedSprite());
    EXPECT_FALSE(renderer->GetWasSpriteAssigned());
    EXPECT_FALSE(small->HasRenderers());
}

TEST_F(SpriteRendererTest, SlicedBoundsMirrorAboutThePivotWithAFixedDepth)
{
    Texture2D* texture = MakeTexture(128, 128);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 100, 100), Vector2f(0.25f, 0.5f));
    SpriteRenderer* renderer = MakeRenderer();
    renderer->SetSprite(sprite->GetInstanceID());
    renderer->SetDrawMode(kSpriteDrawModeSliced);
    // In sliced mode the box comes from the size and the pivot, not from the sprite's own 1 x 1
    // unit. A pivot at a quarter of 4 units leaves 1 unit on the left and 3 on the right, so x
    // runs from -1 to 3.
    renderer->SetSize(Vector2f(4, 2));
    ExpectBox(renderer->m_LocalAABB, Vector3f(-1, -1, -0.1f), Vector3f(3, 1, 0.1f));
    // The flip turns the box about the pivot, which is the local origin: -1..3 becomes -3..1.
    // Flipping about the middle of the box would have left it unchanged.
    renderer->SetFlipX(true);
    ExpectBox(renderer->m_LocalAABB, Vector3f(-3, -1, -0.1f), Vector3f(1, 1, 0.1f));
    renderer->SetDrawMode(kSpriteDrawModeTiled);
    EXPECT_FLOAT_EQ(0.1f, renderer->m_LocalAABB.m_Extent.z);
    // A one-unit sprite without borders tiled over 4 x 2 units: 8 quads.
    renderer->PrepareRenderData(false);
    EXPECT_EQ(32u, renderer->GetOwnRenderData().GetVertexCount());
}

TEST_F(SpriteRendererTest, SwitchingDrawModeKeepsTheWorldSizeAndWarnsForTightSprites)
{
    Texture2D* texture = MakeTexture(128, 128, 0, 0, 128, 128);
    Sprite* quad = MakeSprite(texture, Rectf(0, 0, 100, 100), Vector2f(0.5f, 0.5f));
    SpriteRenderer* renderer = MakeRenderer();
    Transform* transform = renderer->GetGameObject().GetTransform();
    transform->SetLocalScale(Vector3f(2, 2, 1));
    renderer->SetSprite(quad->GetInstanceID());
    ASSERT_EQ(Vector2f(1, 1), renderer->GetSize());

    LogCapture log;
    // The sprite was made with a full rectangle mesh, so the switch must not log the warning
    // expected for the tight one further down.
    renderer->SetDrawMode(kSpriteDrawModeSliced);
    EXPECT_EQ(0, log.CountMessages("Full Rect", kLogTypeWarning));
    // 2 units wide drawn at scale 2 before; the sliced box is 1 wide, so the
    // scale stays 2 and the drawn size 2.
    EXPECT_FLOAT_EQ(2.0f, transform->GetLocalScale().x);
    EXPECT_FLOAT_EQ(2.0f, transform->GetLocalScale().y);
    // Changing the size leaves the transform's scale at 2, so the sliced sprite now draws 2 x 2 =
    // 4 units wide. The next switch starts from that width.
    renderer->SetSize(Vector2f(2, 2));
    renderer->SetDrawMode(kSpriteDrawModeSimple);
    // The simple box (1 unit) must cover the 4 units the sliced one drew.
    EXPECT_FLOAT_EQ(4.0f, transform->GetLocalScale().x);

    Sprite* tight = MakeSprite(texture, Rectf(0, 0, 100, 100), Vector2f(0.5f, 0.5f), Sprite::kSpriteMeshTight);
    // Makes sure the sprite really has a tight mesh. Otherwise a missing warning below would say
    // nothing about the renderer.
    ASSERT_NE(0u, tight->GetRenderData().settingsRaw & SpriteRenderData::kSettingTightMesh);
    renderer->SetSprite(tight->GetInstanceID());
    renderer->SetDrawMode(kSpriteDrawModeTiled);
    EXPECT_EQ(1, log.CountMessages("Sprite Tiling might not appear correctly because the Sprite used is not "
                                   "generated with Full Rect",
                                   kLogTypeWarning));
    // The warning does not stop the change: the renderer ends up in tiled mode all the same.
    EXPECT_EQ(kSpriteDrawModeTiled, renderer->GetDrawMode());
}

TEST_F(SpriteRendererTest, SettersIgnoreValuesThatDoNotChange)
{
    SpriteRenderer* renderer = MakeRenderer();
    // The new value differs from the default 0.5 by about 5e-7, which the setter takes as no
    // change, so the getter returns exactly 0.5. The step to 0.51 is large enough to be stored.
    renderer->SetAdaptiveModeThreshold(0.5000005f);
    EXPECT_EQ(0.5f, renderer->GetAdaptiveModeThreshold());
    renderer->SetAdaptiveModeThreshold(0.51f);
    EXPECT_EQ(0.51f, renderer->GetAdaptiveModeThreshold());
    renderer->SetSpriteTileMode(kSpriteTileModeAdaptive);
    EXPECT_EQ(kSpriteTileModeAdaptive, renderer->GetSpriteTileMode());
}

TEST_F(SpriteRendererTest, SpriteTextureGoesIntoThePerRendererProperties)
{
    Texture2D* texture = MakeTexture(64, 32);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 32), Vector2f(0.5f, 0.5f));
    SpriteRenderer* renderer = MakeRenderer();
    // Setting the sprite is enough to fill the renderer's property block. As the texture sits
    // there and not in the material, sprites with different textures can use one material.
    renderer->SetSprite(sprite->GetInstanceID());
    const ShaderPropertySheet* sheet = renderer->GetPropertyBlock();
    ASSERT_NE(nullptr, sheet);
    const int textureAt = sheet->FindTextureOffset(FastPropertyName("_MainTex"));
    ASSERT_GE(textureAt, 0);
    EXPECT_EQ(SInt32(texture->GetTextureID().m_ID), sheet->GetTextureRecordAt(textureAt)->textureID);
    EXPECT_EQ(2, sheet->GetTextureRecordAt(textureAt)->dimension);
    const int texelAt = sheet->FindVectorOffset(FastPropertyName("_MainTex_TexelSize"));
    ASSERT_GE(texelAt, 0);
    float texel[4];
    std::memcpy(texel, sheet->GetValues().data() + texelAt, sizeof(texel));
    // The vector holds 1 / width, 1 / height, width and height, here 1/64, 1/32, 64 and 32. The
    // texture is not square, so swapped axes would be noticed.
    EXPECT_FLOAT_EQ(1.0f / 64, texel[0]);
    EXPECT_FLOAT_EQ(1.0f / 32, texel[1]);
    EXPECT_FLOAT_EQ(64, texel[2]);
    EXPECT_FLOAT_EQ(32, texel[3]);
}

TEST_F(SpriteRendererTest, RenderNodeHoldsTheSpriteMeshAndTwoMaterialsAddNone)
{
    Texture2D* texture = MakeTexture(64, 64);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f));
    SpriteRenderer* renderer = MakeRenderer("Two");
    RenderNodeQueue queue;
    // Room for the node has to be made before the scratch is built on the queue. After the later
    // Reset a second scratch is built for the same reason.
    queue.Reset(1);
    RenderNodeScratch scratch(queue);
    // No sprite: nothing to draw.
    EXPECT_EQ(-1, renderer->AddAsRenderNode(queue, BaseRenderer::FlattenRequest{renderer, 0.0f, 0, &scratch}));

    renderer->SetSprite(sprite->GetInstanceID());
    renderer->SetColor(ColorRGBA(1, 0, 0, 1));
    renderer->SetFlipY(true);
    renderer->SetMaterialCount(1);
    // The return value is the index of the filled node, here the 0 passed in the request, and -1
    // stands for no node.
    ASSERT_EQ(0, renderer->AddAsRenderNode(queue, BaseRenderer::FlattenRequest{renderer, 0.0f, 0, &scratch}));
    const SpriteNodeData* data = static_cast<const SpriteNodeData*>(queue.nodes[0].customData);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(&sprite->GetRenderData().GetMesh(), data->mesh);
    // One reference belongs to the sprite's render data and one to the node, so the mesh stays
    // valid for drawing even if the sprite lets go of it first.
    EXPECT_EQ(2, data->mesh->GetRefCount());
    EXPECT_EQ(1.0f, data->color[0]);
    EXPECT_EQ(0.0f, data->color[1]);
    EXPECT_EQ(1, data->flipY);
    EXPECT_EQ(&DrawSpriteRenderNode, queue.nodes[0].drawCallback);
    // Resetting the queue gives back the node's reference. A count still at 2 would mean that each
    // frame leaks one.
    queue.Reset(1);
    EXPECT_EQ(1, sprite->GetRenderData().GetMesh().GetRefCount());

    // A second material makes the renderer refuse the node, and the warning carries the name of
    // its game object, "Two". The material list has to be shortened before the sprite draws again.
    renderer->SetMaterialCount(2);
    LogCapture log;
    RenderNodeScratch scratch2(queue);
    EXPECT_EQ(-1, renderer->AddAsRenderNode(queue, BaseRenderer::FlattenRequest{renderer, 0.0f, 0, &scratch2}));
    EXPECT_EQ(1, log.CountMessages("Two has more than 1 material attached to its SpriteRenderer. Use Debug Inspector "
                                   "to reset the SpriteRenderer's material list.",
                                   kLogTypeWarning));
}

// Two renderers share the sprite, so its deletion has to go through the whole list of users and
// not stop after the first. Nothing else is called in between: the renderers are already cleared
// when Delete returns.
TEST_F(SpriteRendererTest, DestroyedSpriteClearsTheRenderersThatDrawIt)
{
    Texture2D* texture = MakeTexture(64, 64);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f));
    SpriteRenderer* a = MakeRenderer("A");
    SpriteRenderer* b = MakeRenderer("B");
    a->SetSprite(sprite->GetInstanceID());
    b->SetSprite(sprite->GetInstanceID());
    Object::Delete(sprite);
    for (SpriteRenderer* r : {a, b})
    {
        EXPECT_EQ(nullptr, r->GetCachedSprite());
        EXPECT_EQ(nullptr, r->GetRenderData());
        // The box collapses to nothing with the sprite, so the renderers keep no bounds for
        // something they can no longer draw.
        ExpectBox(r->m_LocalAABB, Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    }
}

TEST_F(SpriteRendererTest, EveryRendererOwnsOneGeneratedRenderDataInTheList)
{
    // The list is global and may already hold entries, so the test compares against this starting
    // size and not against fixed numbers.
    const size_t before = GetSlicedRenderDataList().size();
    SpriteRenderer* a = MakeRenderer("A");
    SpriteRenderer* b = MakeRenderer("B");
    EXPECT_EQ(before + 2, GetSlicedRenderDataList().size());
    const SpriteRenderData* own = &a->GetOwnRenderData();
    // Counting the matches, not just finding one, shows that the render data was entered once. An
    // entry made twice could outlive its renderer after a single removal.
    size_t seen = 0;
    for (const SpriteRenderData* rd : GetSlicedRenderDataList())
        seen += rd == own ? 1 : 0;
    EXPECT_EQ(1u, seen);
    // Destroying the game object takes its renderer along, which must also take the render data
    // out of the list; a leftover entry would point at freed memory.
    DestroyGameObjectHierarchy(b->GetGameObject());
    EXPECT_EQ(before + 1, GetSlicedRenderDataList().size());
}

TEST_F(SpriteRendererTest, StoredFormKeepsTheFieldsAndALoadWithoutAssignmentTakesTheSpriteSize)
{
    Texture2D* texture = MakeTexture(256, 128);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 200, 100), Vector2f(0.5f, 0.5f));
    SpriteRenderer* source = MakeRenderer("Source");
    // The values set here differ from what a reset renderer has, so finding them in the loaded one
    // shows that they came from the bytes. FlipY is left alone as the counterpart to FlipX.
    source->SetSprite(sprite->GetInstanceID());
    source->SetColor(ColorRGBA(0.25f, 0.5f, 0.75f, 1));
    source->SetFlipX(true);
    source->SetDrawMode(kSpriteDrawModeSliced);
    source->SetSize(Vector2f(3, 4));
    source->SetAdaptiveModeThreshold(0.75f);
    source->SetSpriteTileMode(kSpriteTileModeAdaptive);
    std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*source);

    SpriteRenderer* loaded = MakeRenderer("Loaded");
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*loaded, bytes));
    // Reading only restores the stored fields, with the sprite as an ID. The awake step resolves
    // it to the cached sprite and, because the assigned flag was stored as set, keeps the size of
    // 3 x 4.
    loaded->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(sprite->GetInstanceID(), loaded->GetSpriteID());
    EXPECT_EQ(sprite, loaded->GetCachedSprite());
    EXPECT_EQ(ColorRGBA(0.25f, 0.5f, 0.75f, 1), loaded->GetColor());
    EXPECT_TRUE(loaded->GetFlipX());
    EXPECT_FALSE(loaded->GetFlipY());
    EXPECT_EQ(kSpriteDrawModeSliced, loaded->GetDrawMode());
    EXPECT_EQ(Vector2f(3, 4), loaded->GetSize());
    EXPECT_EQ(0.75f, loaded->GetAdaptiveModeThreshold());
    EXPECT_EQ(kSpriteTileModeAdaptive, loaded->GetSpriteTileMode());
    EXPECT_TRUE(loaded->GetWasSpriteAssigned());

    // The same form with m_WasSpriteAssigned clear (the last byte before the
    // final alignment): the first awake with the sprite takes its size.
    ASSERT_EQ(1, bytes[bytes.size() - 4]);
    // The flag is one byte followed by three bytes of padding to the next multiple of four, hence
    // size() - 4. A field stored after it would move it, and the check for 1 just above would most
    // likely catch that.
    bytes[bytes.size() - 4] = 0;
    SpriteRenderer* unassigned = MakeRenderer("Unassigned");
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*unassigned, bytes));
    ASSERT_FALSE(unassigned->GetWasSpriteAssigned());
    // With the flag clear the stored 3 x 4 counts as never chosen. The sprite's 200 x 100 pixels
    // replace it with 2 x 1 units, and the flag is raised so that this happens only once.
    unassigned->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(Vector2f(2, 1), unassigned->GetSize());
    EXPECT_TRUE(unassigned->GetWasSpriteAssigned());
}
TEST_F(SpriteRendererTest, StoredValuesOutsideTheirContractTakeResetsValuesWithALine)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    SpriteRenderer* source = MakeRenderer("Source");
    source->SetColor(ColorRGBA(nan, 0.5f, 0.5f, 1));
    // The setters accept these values as they are, so they reach the stored bytes. The range
    // checks take place in CheckConsistency, after a load.
    source->SetDrawMode(7);
    source->SetSize(Vector2f(inf, 2));
    source->SetSpriteTileMode(-3);
    std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*source);
    // m_AdaptiveModeThreshold lies before the tile mode and the flag word.
    std::memcpy(&bytes[bytes.size() - 12], &nan, sizeof(float));

    SpriteRenderer* loaded = MakeRenderer("Loaded");
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*loaded, bytes));
    // The capture starts after the read, so the lines counted below come from CheckConsistency
    // alone.
    LogCapture log;
    loaded->CheckConsistency();
    for (const char* line :
         {"m_Color (nan, 0.5, 0.5, 1) is not finite; (1, 1, 1, 1) is used", "m_DrawMode 7 is not in [0, 2]; 0 is used",
          "m_Size (inf, 2) is not finite; (1, 1) is used", "m_AdaptiveModeThreshold nan is not finite; 0.5 is used",
          "m_SpriteTileMode -3 is not in [0, 1]; 0 is used"})
        EXPECT_EQ(1, log.CountMessages(line, kLogTypeError)) << line;
    // A field is replaced as a whole: one channel that is not a number discards the other three,
    // and the size loses its valid height of 2 along with the infinite width.
    EXPECT_EQ(ColorRGBA(1, 1, 1, 1), loaded->GetColor());
    EXPECT_EQ(kSpriteDrawModeSimple, loaded->GetDrawMode());
    EXPECT_EQ(Vector2f(1, 1), loaded->GetSize());
    EXPECT_EQ(0.5f, loaded->GetAdaptiveModeThreshold());
    EXPECT_EQ(kSpriteTileModeContinuous, loaded->GetSpriteTileMode());
}
} // namespace sprite_renderer_tests

namespace sprite_renderer_tests
{
TEST_F(SpriteRendererTest, RectTransformResetTakesTheSpriteSizeAndPivot)
{
    Texture2D* texture = MakeTexture(256, 128);
    // 200 x 100 pixels at 100 per unit, pivot at a quarter of the width.
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 200, 100), Vector2f(0.25f, 0.5f));
    GameObject* go = static_cast<GameObject*>(
        Object::CreateByType(GameObject::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    // The game object is created bare, so the RectTransform goes on as its transform.
    UI::RectTransform* rect = CreateObject<UI::RectTransform>();
    rect->Reset();
    go->AddComponentInternal(rect);
    go->Activate();
    // No sprite renderer: nothing changes.
    rect->SetSizeDelta(Vector2f(7, 7));
    rect->ResetFromContext();
    EXPECT_EQ(Vector2f(7, 7), rect->GetSizeDelta());

    SpriteRenderer* renderer = CreateObject<SpriteRenderer>();
    renderer->Reset();
    go->AddComponentInternal(renderer);
    rect->ResetFromContext();
    // Without a sprite the renderer still has its default size of 1 x 1, and the rectangle takes
    // that in place of the 7 x 7 set before.
    EXPECT_EQ(Vector2f(1, 1), rect->GetSizeDelta()) << "a renderer without a sprite";
    renderer->SetSprite(sprite->GetInstanceID());
    rect->ResetFromContext();
    // The size comes from the sprite's 200 x 100 pixels at 100 per unit, and the pivot follows the
    // sprite as well, so the rectangle covers the picture as it is drawn.
    EXPECT_EQ(Vector2f(2, 1), rect->GetSizeDelta());
    EXPECT_NEAR(0.25f, rect->GetPivot().x, 1e-6f);
    EXPECT_NEAR(0.5f, rect->GetPivot().y, 1e-6f);
}

// Reset gives the defaults; the sprite's size comes from the context step the
// component add runs after it, and from a layout reset.
TEST_F(SpriteRendererTest, RectTransformResetKeepsToTheDefaultsBesideASprite)
{
    Texture2D* texture = MakeTexture(256, 128);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 200, 100), Vector2f(0.25f, 0.5f));
    GameObject* go = static_cast<GameObject*>(
        Object::CreateByType(GameObject::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    UI::RectTransform* rect = CreateObject<UI::RectTransform>();
    rect->Reset();
    go->AddComponentInternal(rect);
    go->Activate();
    SpriteRenderer* renderer = CreateObject<SpriteRenderer>();
    renderer->Reset();
    go->AddComponentInternal(renderer);
    renderer->SetSprite(sprite->GetInstanceID());

    // A plain Reset ignores the sprite beside it and gives 100 x 100 with a centred pivot.
    // ResetLayoutValues then shows the other path, which does end with the sprite's size and
    // pivot.
    rect->Reset();
    EXPECT_EQ(Vector2f(100, 100), rect->GetSizeDelta());
    EXPECT_EQ(Vector2f(0.5f, 0.5f), rect->GetPivot());
    rect->ResetLayoutValues();
    EXPECT_EQ(Vector2f(2, 1), rect->GetSizeDelta());
    EXPECT_NEAR(0.25f, rect->GetPivot().x, 1e-6f);
}
} // namespace sprite_renderer_tests

namespace sprite_renderer_tests
{
TEST_F(SpriteRendererTest, AnimationSwapsTheSpriteThroughItsOnlyBinding)
{
    const SpriteRendererAnimationBinding binding;
    // Starts at 7 so that the 0 checked below must have been written by GenerateBinding.
    UInt32 attribute = 7;
    EXPECT_TRUE(binding.GenerateBinding("m_Sprite", true, attribute));
    EXPECT_EQ(0u, attribute);
    // The sprite is an object reference, so the same name is refused for a curve of plain numbers.
    // Colour channels are not bound here at all.
    EXPECT_FALSE(binding.GenerateBinding("m_Sprite", false, attribute));
    EXPECT_FALSE(binding.GenerateBinding("m_Color.r", false, attribute));
    EXPECT_EQ(Sprite::GetClassTypeRecord(), binding.ResolveBoundType());
    Texture2D* texture = MakeTexture(64, 64);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f));
    SpriteRenderer* renderer = MakeRenderer();
    binding.SetPPtrValue(*renderer, sprite->GetInstanceID());
    EXPECT_EQ(sprite, renderer->GetCachedSprite());
    EXPECT_EQ(sprite->GetInstanceID(), binding.GetPPtrValue(*renderer));
    EXPECT_EQ(0.0f, binding.GetFloatValue(*renderer));
}

// Keeps what the sprite renderer class hands to the animation module.
class RecordingAnimation : public IAnimation
{
public:
    using IAnimation::RegisterAnimationBinding;
    // Stores the call and does nothing else. The binding is kept as a bare pointer that this class
    // does not own, and a null one is how the renderer class takes its registration back.
    void RegisterAnimationBinding(const TypeRecord* type, int customType, IAnimationBinding* binding) override
    {
        calls.push_back({type, customType, binding});
    }
    struct Call
    {
        const TypeRecord* type;
        int customType;
        IAnimationBinding* binding;
    };
    std::vector<Call> calls;
};

TEST_F(SpriteRendererTest, TheClassRegistersItsSpriteBindingWithTheAnimationModuleAndRemovesIt)
{
    IAnimation* previous = GetAnimationModule();
    RecordingAnimation animation;
    // The class is cleaned up while the previous module is still in place, so that module hears of
    // the removal and the recorder starts with an empty list.
    SpriteRenderer::CleanupClass();
    SetAnimationModule(&animation);
    SpriteRenderer::InitializeClass();
    ASSERT_EQ(1u, animation.calls.size());
    EXPECT_EQ(SpriteRenderer::GetClassTypeRecord(), animation.calls[0].type);
    EXPECT_EQ(23, animation.calls[0].customType);
    IAnimationBinding* registered = animation.calls[0].binding;
    ASSERT_NE(nullptr, registered);
    EXPECT_EQ(static_cast<const IAnimationBinding*>(GetSpriteRendererAnimationBinding()), registered);

    // The animation system's record of a bound "m_Sprite" curve swaps the sprite.
    AnimationGenericBinding generated;
    // The binding gives the animation system a record of the curve, and ResolveBoundIndex turns
    // such a record into the index used at playback. Records not marked as object references
    // resolve to null.
    ASSERT_TRUE(registered->GenerateBinding("m_Sprite", true, generated));
    EXPECT_FALSE(registered->GenerateBinding("m_Sprite", false, generated));
    UInt32 index = 7;
    EXPECT_EQ(nullptr, registered->ResolveBoundIndex(AnimationGenericBinding{0, false}, index));
    EXPECT_NE(nullptr, registered->ResolveBoundIndex(AnimationGenericBinding{0, true}, index));
    Texture2D* texture = MakeTexture(64, 64);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f));
    SpriteRenderer* renderer = MakeRenderer();
    const AnimationBoundCurve bound{index, renderer, true};
    registered->SetPPtrValue(bound, sprite->GetInstanceID());
    EXPECT_EQ(sprite, renderer->GetCachedSprite());
    EXPECT_EQ(sprite->GetInstanceID(), registered->GetPPtrValue(bound));
    // The bound object's type is checked before it is used as a renderer: a texture in its place
    // gives no sprite instead of a wrong cast.
    EXPECT_EQ(kInstanceIDNone, registered->GetPPtrValue(AnimationBoundCurve{index, texture, true}))
        << "another object is no sprite renderer";

    // The renderers are deleted before their class is cleaned up, so none of them is left alive
    // without its class set up.
    scene_test::DeleteAllObjects();
    SpriteRenderer::CleanupClass();
    ASSERT_EQ(2u, animation.calls.size());
    EXPECT_EQ(SpriteRenderer::GetClassTypeRecord(), animation.calls[1].type);
    EXPECT_EQ(23, animation.calls[1].customType);
    EXPECT_EQ(nullptr, animation.calls[1].binding);
    EXPECT_EQ(nullptr, GetSpriteRendererAnimationBinding());
    // The previous module goes back before the class is initialised again, so the binding is
    // registered with that module and later tests find the usual state.
    SetAnimationModule(previous);
    SpriteRenderer::InitializeClass();
}
} // namespace sprite_renderer_tests

namespace sprite_renderer_tests
{
TEST_F(SpriteRendererTest, MirroredTransformNeverReversesTheSpriteFace)
{
    Texture2D* texture = MakeTexture(64, 64);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f));
    SpriteRenderer* renderer = MakeRenderer();
    renderer->SetSprite(sprite->GetInstanceID());
    renderer->GetGameObject().GetTransform()->SetLocalScale(Vector3f(-2, 1, 1));
    renderer->UpdateTransformInfo();
    // A negative scale on one axis would normally mark the transform as turned inside out. The
    // flag stays clear for sprites, although the matrix itself keeps its -2.
    EXPECT_EQ(0u, renderer->m_TransformType & RenderNode::kOddNegativeScale);
    EXPECT_FLOAT_EQ(-2.0f, renderer->GetWorldMatrix().m_Data[0]);
    // 64 pixels are 0.64 units, half of that is 0.32, and the scale of 2 without its sign gives
    // 0.64.
    EXPECT_NEAR(0.64f, renderer->GetWorldAABB().m_Extent.x, 1e-5f);
}
} // namespace sprite_renderer_tests

namespace sprite_renderer_tests
{
// Sprite nodes drawn through the recording device's dynamic buffer.
class SpriteDrawingTest : public SpriteRendererTest
{
protected:
    // Makes a renderer that is ready to add a node: it has a sprite and exactly one material slot,
    // since two would be refused.
    SpriteRenderer* RendererOf(Sprite* sprite, const char* name = "Sprite")
    {
        SpriteRenderer* renderer = MakeRenderer(name);
        renderer->SetSprite(sprite->GetInstanceID());
        renderer->SetMaterialCount(1);
        return renderer;
    }
    // The index is the place in the queue the node goes to. Tests add nodes in order from 0 and
    // compare the result with it, so -1 shows up at once as a node that was not added.
    int Add(RenderNodeQueue& queue, RenderNodeScratch& scratch, SpriteRenderer* renderer, int index)
    {
        return renderer->AddAsRenderNode(queue, BaseRenderer::FlattenRequest{renderer, 0.0f, index, &scratch});
    }
    // Hands a run of nodes straight to the batch function. The batch only points at the entries,
    // so they have to outlive the call. The pass asks for position, colour and first uv, the
    // layout that X reads.
    void DrawBatch(const RenderNodeQueue& queue, const std::vector<RenderNodeItem>& entries, bool batching)
    {
        RenderNodeBatch batch;
        batch.entries = entries.data();
        batch.count = int(entries.size());
        batch.dynamicBatching = batching;
        const RenderNodePass pass = {(1u << kShaderChannelVertex) | (1u << kShaderChannelColor) |
                                     (1u << kShaderChannelTexCoord0)};
        DrawSpriteRenderNodeBatch(queue, batch, &pass);
    }
    // Reads the x of one vertex. A vertex is 24 bytes, 12 of position, 4 of colour and 8 of uv,
    // and x comes first. With normals or tangents requested the vertices are longer and this does
    // not apply.
    static float X(const RecordingDynamicVBO::Committed& c, int vertex)
    {
        float x;
        std::memcpy(&x, c.bytes.data() + size_t(vertex) * 24, 4);
        return x;
    }
};

TEST_F(SpriteDrawingTest, SmallCompatibleSpritesShareOneDrawAndLargeOnesGoAlone)
{
    Texture2D* texture = MakeTexture(64, 64);
    Sprite* small = MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f));
    Sprite* large = MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f));
    std::vector<Vector2f> points;
    // Lays 400 points on a 20 x 20 grid, 3 pixels apart, so the furthest is at 57 and inside the
    // 64-pixel rectangle. Point 20 starts the second row, so 0, 1 and 20 form a triangle. The
    // count is what makes this sprite too large to share a draw.
    for (int i = 0; i < 400; ++i)
        points.push_back(Vector2f(float(i % 20) * 3, float(i / 20) * 3));
    const UInt16 triangle[] = {0, 1, 20};
    ASSERT_TRUE(large->OverrideGeometry(points.data(), points.size(), triangle, 3));

    RenderNodeQueue queue;
    queue.Reset(3);
    RenderNodeScratch scratch(queue);
    ASSERT_EQ(0, Add(queue, scratch, RendererOf(small, "A"), 0));
    ASSERT_EQ(1, Add(queue, scratch, RendererOf(small, "B"), 1));
    ASSERT_EQ(2, Add(queue, scratch, RendererOf(large, "C"), 2));
    EXPECT_EQ(&DrawSpriteRenderNodeBatch, queue.nodes[0].drawBatchCallback);
    EXPECT_EQ(1u, queue.nodes[0].batchFlags[0] & 1);

    // Only a small sprite starts a batch: the large one goes alone, the two
    // quads after it share one draw.
    DrawBatch(queue, {{2, 0}, {0, 0}, {1, 0}}, true);
    // This is a reference to the device's live list. The later clears empty it too, and the checks
    // near the end of the test read new draws through it.
    const std::vector<RecordingDynamicVBO::Committed>& drawn = device.VBO().committed;
    ASSERT_EQ(2u, drawn.size());
    EXPECT_EQ(400u, drawn[0].vertexCount);
    EXPECT_EQ(8u, drawn[1].vertexCount);
    // The second quad's indices follow the first's vertices.
    const std::vector<UInt16> expected = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    // Each quad has indices 0 1 2 2 1 3 of its own; in the shared buffer the second is moved up by
    // the 4 vertices before it and becomes 4 5 6 6 5 7.
    EXPECT_EQ(expected, drawn[1].indices);
    for (const RecordingDynamicVBO::Committed& c : drawn)
        EXPECT_TRUE(c.drawn);

    // Batching off: each sprite alone.
    device.VBO().committed.clear();
    DrawBatch(queue, {{0, 0}, {1, 0}}, false);
    EXPECT_EQ(2u, device.VBO().committed.size());

    // A node that cannot be drawn ends a shared draw and draws nothing
    // itself, with batching on or off.
    auto* middle = static_cast<SpriteNodeData*>(queue.nodes[1].customData);
    SharedMeshData* kept = middle->mesh;
    // Taking the mesh away makes node 1 undrawable. With batching, node 0 is drawn alone, node 1
    // gives nothing, and the two entries after it share 8 vertices: 2 draws. Without batching the
    // three drawable entries make 3 draws of 4 vertices.
    middle->mesh = nullptr;
    for (const bool batching : {true, false})
    {
        device.VBO().committed.clear();
        DrawBatch(queue, {{0, 0}, {1, 0}, {0, 0}, {0, 0}}, batching);
        ASSERT_EQ(batching ? 2u : 3u, drawn.size()) << batching;
        EXPECT_EQ(4u, drawn[0].vertexCount) << batching;
        EXPECT_EQ(batching ? 8u : 4u, drawn[1].vertexCount) << batching;
    }
    // The mesh goes back before the queue is reset, so the reference the node took is given back
    // and not lost.
    middle->mesh = kept;
    queue.Reset(1);
}

TEST_F(SpriteDrawingTest, MeshesOfTwoSubMeshesAreSkippedWithAWarning)
{
    Texture2D* texture = MakeTexture(64, 64);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f));
    SharedMeshData& mesh = sprite->GetRenderData().GetMeshForWrite();
    // A copy of the only submesh is enough to give the mesh two, which a sprite node does not
    // accept.
    mesh.m_SubMeshes.push_back(mesh.m_SubMeshes[0]);
    RenderNodeQueue queue;
    queue.Reset(1);
    RenderNodeScratch scratch(queue);
    LogCapture log;
    EXPECT_EQ(-1, Add(queue, scratch, RendererOf(sprite), 0));
    EXPECT_EQ(1, log.CountMessages("Incomplete mesh data in Sprite. Please reimport or recreate the Sprite.",
                                   kLogTypeWarning));
    // A refused sprite must leave no reference behind; the sprite's own is the only one.
    EXPECT_EQ(1, sprite->GetRenderData().GetMesh().GetRefCount());
}

TEST_F(SpriteDrawingTest, FlipXMirrorsAboutTheLocalOrigin)
{
    Texture2D* texture = MakeTexture(64, 64);
    // Pivot a quarter in: the quad spans x -0.16 .. 0.48 about it.
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.25f, 0.5f));
    SpriteRenderer* plain = RendererOf(sprite, "Plain");
    SpriteRenderer* flipped = RendererOf(sprite, "Flipped");
    flipped->SetFlipX(true);
    RenderNodeQueue queue;
    queue.Reset(2);
    RenderNodeScratch scratch(queue);
    ASSERT_EQ(0, Add(queue, scratch, plain, 0));
    ASSERT_EQ(1, Add(queue, scratch, flipped, 1));
    // Identity matrices leave the flip as the one difference between the two nodes.
    queue.nodes[0].worldMatrix.SetIdentity();
    queue.nodes[1].worldMatrix.SetIdentity();
    DrawSpriteRenderNode(queue, 0, 0, nullptr);
    DrawSpriteRenderNode(queue, 1, 0, nullptr);
    const std::vector<RecordingDynamicVBO::Committed>& drawn = device.VBO().committed;
    ASSERT_EQ(2u, drawn.size());
    EXPECT_NEAR(-0.16f, X(drawn[0], 0), 1e-5f);
    EXPECT_NEAR(0.48f, X(drawn[0], 1), 1e-5f);
    // The flip negates x about the pivot and keeps the vertex order, so vertex 0 goes from -0.16
    // to 0.16 and vertex 1 from 0.48 to -0.48. Mirroring about the quad's centre would give the
    // same two edges as before.
    EXPECT_NEAR(0.16f, X(drawn[1], 0), 1e-5f);
    EXPECT_NEAR(-0.48f, X(drawn[1], 1), 1e-5f);
    queue.Reset(1);
}

// A sprite drawn alone keeps its vertices local under the world matrix the
// render loop set for its node, so a shader reading the model matrix gets the
// object's; a shared draw moves each sprite into world space and draws under
// identity.
TEST_F(SpriteDrawingTest, ASpriteDrawnAloneKeepsItsLocalVerticesUnderItsWorldMatrix)
{
    Texture2D* texture = MakeTexture(64, 64);
    // Pivot a quarter in: the quad spans x -0.16 .. 0.48 about it.
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.25f, 0.5f));
    RenderNodeQueue queue;
    queue.Reset(2);
    RenderNodeScratch scratch(queue);
    ASSERT_EQ(0, Add(queue, scratch, RendererOf(sprite, "A"), 0));
    ASSERT_EQ(1, Add(queue, scratch, RendererOf(sprite, "B"), 1));
    queue.nodes[0].worldMatrix.SetTranslate(Vector3f(5.0f, 0.0f, 0.0f));
    queue.nodes[1].worldMatrix.SetTranslate(Vector3f(-3.0f, 2.0f, 0.0f));
    const UInt32 channels =
        (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    const RenderNodeItem entries[] = {{0, 0}, {1, 0}};
    struct Case
    {
        const char* name;
        int count;
        bool batching;
        // Per draw: the node whose matrix the device holds (-1: identity) and
        // the first vertex's x.
        std::vector<std::pair<int, float>> draws;
    };
    // In the shared draw, node 0's translation is already in its vertices: 5 - 0.16 = 4.84. A run
    // of one node is treated as drawn alone even when batching is allowed.
    const Case cases[] = {
        {"one node", 1, true, {{0, -0.16f}}},
        {"a run without batching", 2, false, {{0, -0.16f}, {1, -0.16f}}},
        {"a shared draw", 2, true, {{-1, 5.0f - 0.16f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        device.VBO().committed.clear();
        // These draws go through the batcher and not through DrawBatch, because the world matrix
        // of a single sprite is set by the loop around the draw function.
        RenderNodeBatcher batcher(device, nullptr, queue, c.batching, false, false);
        batcher.DrawNodes(entries, c.count, int(channels));
        const std::vector<RecordingDynamicVBO::Committed>& drawn = device.VBO().committed;
        ASSERT_EQ(c.draws.size(), drawn.size());
        for (size_t d = 0; d < drawn.size(); ++d)
        {
            const Matrix4x4f& expected =
                c.draws[d].first < 0 ? Matrix4x4f::identity : queue.nodes[c.draws[d].first].worldMatrix;
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(expected.m_Data[i], drawn[d].world.m_Data[i]) << d << " " << i;
            EXPECT_NEAR(c.draws[d].second, X(drawn[d], 0), 1e-5f) << d;
        }
    }
    queue.Reset(1);
}

// The pass's normals and tangents pick the static format and the bytes each
// vertex takes; generated normals face away from the camera (0, 0, -1) and
// tangents point along x.
TEST_F(SpriteDrawingTest, RequestedNormalsAndTangentsPickTheStaticFormatAndAreGenerated)
{
    Texture2D* texture = MakeTexture(64, 64);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f));
    RenderNodeQueue queue;
    queue.Reset(1);
    RenderNodeScratch scratch(queue);
    ASSERT_EQ(0, Add(queue, scratch, RendererOf(sprite), 0));
    queue.nodes[0].worldMatrix.SetIdentity();
    const UInt32 base = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    const UInt32 normal = 1u << kShaderChannelNormal, tangent = 1u << kShaderChannelTangent;
    // A normal adds 12 bytes and format bit 2, a tangent 16 bytes and bit 128: 24 + 12 + 16 = 52
    // and 13 + 2 + 128 = 143. The normal sits right after the position and pushes the tangent from
    // 24 to 36.
    struct Case
    {
        UInt32 requested, format, stride;
        int normalAt, tangentAt; // byte offsets, -1: absent
    } cases[] = {
        {base, 13, 24, -1, -1},
        {base | normal, 15, 36, 12, -1},
        {base | tangent, 141, 40, -1, 24},
        {base | normal | tangent, 143, 52, 12, 36},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.format, GetSpriteVertexFormat(c.requested).GetChannelMask());
        device.VBO().committed.clear();
        const RenderNodePass pass = {c.requested};
        DrawSpriteRenderNode(queue, 0, 0, &pass);
        ASSERT_EQ(1u, device.VBO().committed.size());
        const RecordingDynamicVBO::Committed& drawn = device.VBO().committed[0];
        ASSERT_EQ(size_t(c.stride) * 4, drawn.bytes.size()) << c.format;
        EXPECT_EQ(c.requested, device.VBO().lastChannelMask);
        float v[4];
        if (c.normalAt >= 0)
        {
            // Starting one stride in reads the second vertex, which also shows that the data is
            // written beyond the first.
            std::memcpy(v, drawn.bytes.data() + c.stride + c.normalAt, 12);
            EXPECT_EQ(0.0f, v[0]);
            EXPECT_EQ(-1.0f, v[2]);
        }
        if (c.tangentAt >= 0)
        {
            std::memcpy(v, drawn.bytes.data() + c.stride + c.tangentAt, 16);
            EXPECT_EQ(1.0f, v[0]);
            EXPECT_EQ(-1.0f, v[3]);
        }
    }
    queue.Reset(1);
}

// Vertex colours are not converted by the shader: a linear project writes
// the tint in linear space, a gamma one as it stands.
TEST_F(SpriteDrawingTest, TintGoesIntoTheVerticesInTheProjectsColourSpace)
{
    Texture2D* texture = MakeTexture(64, 64);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f));
    SpriteRenderer* renderer = RendererOf(sprite);
    // 0 and 1 are the same in both colour spaces, so red is the channel that shows the conversion,
    // and alpha has the same 0.5 to show that it is left alone.
    renderer->SetColor(ColorRGBA(0.5f, 1.0f, 0.0f, 0.5f));
    RenderNodeQueue queue;
    queue.Reset(1);
    RenderNodeScratch scratch(queue);
    ASSERT_EQ(0, Add(queue, scratch, renderer, 0));
    PlayerSettings* settings = nullptr;
    const UInt8 half = UInt8(std::lround(GammaToLinearSpace(0.5f) * 255.0f));
    // 0.5 x 255 = 127.5 rounds to 128 when the colour is written as it stands. Only setting 1
    // converts; -1 behaves like 0.
    struct Case
    {
        int colorSpace;
        UInt8 red;
    } cases[] = {{0, 128}, {1, half}, {-1, 128}};
    for (const Case& c : cases)
    {
        shader_sheet_test::LoadColorSpaceSettings(settings, c.colorSpace);
        device.VBO().committed.clear();
        // The same node is drawn for each setting, so the conversion takes place at the draw and
        // not when the node is added.
        DrawSpriteRenderNode(queue, 0, 0, nullptr);
        ASSERT_EQ(1u, device.VBO().committed.size());
        // The colour follows the 12 bytes of position in the first vertex.
        const UInt8* color = device.VBO().committed[0].bytes.data() + 12;
        EXPECT_EQ(c.red, color[0]) << c.colorSpace;
        EXPECT_EQ(255, color[1]);
        EXPECT_EQ(0, color[2]);
        EXPECT_EQ(128, color[3]) << "alpha is never converted";
    }
    // Guards the test itself: if the converted byte were also 128, the cases could not tell the
    // two spaces apart.
    EXPECT_LT(half, 128);
    queue.Reset(1);
}

// A tint outside [0, 1] is clamped, not a number is 0, and each channel
// rounds half away from zero from its product with 255.
TEST_F(SpriteDrawingTest, TintBytesAreClampedAndRoundedPerChannel)
{
    Texture2D* texture = MakeTexture(64, 64);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f));
    SpriteRenderer* renderer = RendererOf(sprite);
    RenderNodeQueue queue;
    queue.Reset(1);
    RenderNodeScratch scratch(queue);
    ASSERT_EQ(0, Add(queue, scratch, renderer, 0));
    PlayerSettings* settings = nullptr;
    // Colour space 0 writes the tint unconverted, so the bytes below show clamping and rounding
    // alone.
    shader_sheet_test::LoadColorSpaceSettings(settings, 0);
    auto* data = static_cast<SpriteNodeData*>(queue.nodes[0].customData);
    ASSERT_NE(nullptr, data);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float tint[4];
        UInt8 bytes[4];
    } cases[] = {
        {{-1.0f, 2.0f, nan, -0.0f}, {0, 255, 0, 0}},
        {{0.5f / 255.0f, 1.5f / 255.0f, 254.5f / 255.0f, 0.5f}, {1, 2, 255, 128}},
        {{0.49f / 255.0f, 1.0f, 0.0f, std::numeric_limits<float>::infinity()}, {0, 255, 0, 255}},
    };
    for (const auto& c : cases)
    {
        // The tint is written straight into the node's data, so the draw function is given exactly
        // these values, whatever the renderer's setter might do with them.
        std::memcpy(data->color, c.tint, sizeof(c.tint));
        device.VBO().committed.clear();
        DrawSpriteRenderNode(queue, 0, 0, nullptr);
        ASSERT_EQ(1u, device.VBO().committed.size());
        const UInt8* color = device.VBO().committed[0].bytes.data() + 12;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(c.bytes[k], color[k]) << c.tint[0] << " channel " << k;
    }
    queue.Reset(1);
}

namespace
{
// The queue takes a plain function pointer, which cannot carry state of its own, so the results
// are left in globals. The test sets both to 0 before it draws.
int gHandedRuns = 0;
int gHandedCount = 0;
void RecordCustomBatch(const RenderNodeQueue&, const RenderNodeBatch& batch, const void*)
{
    ++gHandedRuns;
    gHandedCount = batch.count;
}
} // namespace

TEST_F(SpriteDrawingTest, AQueueWithACustomBatchRendererGetsTheWholeRun)
{
    Texture2D* texture = MakeTexture(64, 64);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f));
    RenderNodeQueue queue;
    queue.Reset(2);
    RenderNodeScratch scratch(queue);
    ASSERT_EQ(0, Add(queue, scratch, RendererOf(sprite, "A"), 0));
    ASSERT_EQ(1, Add(queue, scratch, RendererOf(sprite, "B"), 1));
    queue.customBatchRenderer = &RecordCustomBatch;
    gHandedRuns = gHandedCount = 0;
    // The custom renderer takes the place of the normal drawing: it is called once with both
    // entries, and nothing reaches the dynamic buffer.
    DrawBatch(queue, {{0, 0}, {1, 0}}, true);
    EXPECT_EQ(1, gHandedRuns);
    EXPECT_EQ(2, gHandedCount);
    EXPECT_TRUE(device.VBO().committed.empty());
    queue.customBatchRenderer = nullptr;
    queue.Reset(1);
}

// The generic path draws the uploaded buffers: default data fills the
// channels the sprite lacks (one float normal-and-tangent buffer), a missing
// second uv reads the first, and an empty mesh has nothing to draw.
TEST_F(SpriteDrawingTest, MeshStreamsAddDefaultDataForMissingChannels)
{
    Texture2D* texture = MakeTexture(64, 64);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f));
    RenderNodeQueue queue;
    queue.Reset(1);
    RenderNodeScratch scratch(queue);
    ASSERT_EQ(0, Add(queue, scratch, RendererOf(sprite), 0));
    const SpriteNodeData& data = *static_cast<const SpriteNodeData*>(queue.nodes[0].customData);
    ASSERT_NE(nullptr, data.renderingData->m_VertexFormat);
    // The caps are shared by the whole process. They are widened so that the result does not
    // depend on what the test device reports, and the old value is put back after the loop.
    const int savedChannels = GetGraphicsCaps().supportedVertexChannels;
    GetGraphicsCaps().supportedVertexChannels = 0xFF;
    const UInt32 own = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
    // The sprite's own stream is 20 bytes, 12 of position and 8 of uv. Asking for normals adds one
    // stream of 12 + 16 = 28 bytes that also serves tangents, and asking for colour adds another.
    // A second uv adds none.
    struct Case
    {
        UInt32 channels;
        int streams;
        UInt32 lastStride;
    } cases[] = {
        {own, 1, 20},
        {own | (1u << kShaderChannelTexCoord1), 1, 20},
        {own | (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent), 2, 28},
        {own | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor), 3, 8},
    };
    for (const Case& c : cases)
    {
        MeshBuffers buffers;
        ASSERT_TRUE(GetSpriteNodeStreams(device, data, c.channels, buffers)) << c.channels;
        EXPECT_EQ(c.streams, buffers.vertexStreamCount) << c.channels;
        EXPECT_EQ(c.lastStride, buffers.vertexStreams[buffers.vertexStreamCount - 1].stride) << c.channels;
        EXPECT_EQ(data.renderingData->m_IndexBuffer, buffers.indexBuffer);
    }
    GetGraphicsCaps().supportedVertexChannels = savedChannels;

    // Works on a copy, so swapping its mesh leaves the node's own pointer, and the reference the
    // queue will release, untouched.
    SpriteNodeData empty = data;
    SharedMeshData* none = NewWithLabel<SharedMeshData>(kMemSprites, kMemSprites);
    empty.mesh = none;
    MeshBuffers buffers;
    EXPECT_FALSE(GetSpriteNodeStreams(device, empty, own, buffers));
    ThreadSharedObject::Release(none, kMemSprites);
    // The copy is filled again with valid data first, so the second refusal is due to the null
    // rendering data and not to the empty mesh.
    empty = data;
    empty.renderingData = nullptr;
    EXPECT_FALSE(GetSpriteNodeStreams(device, empty, own, buffers));
    queue.Reset(1);
}
} // namespace sprite_renderer_tests
