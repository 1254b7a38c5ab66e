// Sprites shown on skeletons: the slot attacher follows the alpha form of
// the renderer or canvas graphic beside it and shares one straight-alpha
// page per texture; the extensions attach to a skeleton or add to a skin of
// its data.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "managed/engine/Sprite.h"
#include "plugins/SkeletalAnimation/AttachmentUtility.h"
#include "plugins/SkeletalAnimation/SkeletonGraphic.h"
#include "plugins/SkeletalAnimation/SpriteSlotAttacher.h"
#include "plugins/SkeletalAnimation/tests/SkeletonComponentTest.h"
#include "tests/support/ManagedRaise.h"

namespace sprite_attach_tests
{
using namespace skeletal_test_support;
using DazazEngine::Rect;

// Runs sprite attachers and the sprite extensions against real renderer and graphic components
// that share one skeleton asset. SetUp installs a script mapper and lists both attacher shaders in
// it, since they are looked up by name. An attacher takes its sprite and slot as plain fields,
// then works during its first frame or when Attach is called. Results are read back from the
// attachment through its atlas region and page to the material. Pages are cached statically per
// texture, so TearDown drops the cache to keep tests apart.
class SpriteAttachTest : public SkeletonComponentTest
{
protected:
    void SetUp() override
    {
        SkeletonComponentTest::SetUp();
        // The attacher finds its shaders by name.
        m_Mapper = CreateObject<ScriptMapper>();
        // Shader lookup by name reads the mapper from the manager table, so it has to be in place
        // before any attacher runs.
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
        m_Straight = Listed(SpriteSlotAttacher::kStraightShaderName);
        m_Premultiplied = Listed(SpriteSlotAttacher::kPremultipliedShaderName);
        m_Texture = ro2ded::New<DazazEngine::Texture2D>(4, 4);
        m_Texture->set_name(S("picture"));
        m_Made.push_back(m_Texture);
    }
    void TearDown() override
    {
        // The cache outlives attachers, not the textures of one test.
        SpriteSlotAttacher::pageCache = nullptr;
        SkeletonComponentTest::TearDown();
        // The table entry is cleared before the mapper is deleted, so it never points to a freed
        // object.
        SetManagerPtrInContext(kScriptMapper, nullptr);
        ::Object::Delete(m_Mapper);
    }
    // Makes a shader and registers it in the mapper under the same name. It relies on ShaderNamed
    // having put the native shader last in m_Shaders, so no other shader may be created between
    // the two steps.
    DazazEngine::Shader* Listed(const char* name)
    {
        DazazEngine::Shader* shader = m_Engine.ShaderNamed(name);
        m_Mapper->m_Shaders.Add(PPtr<::Shader>(m_Engine.m_Shaders.back()), name);
        return shader;
    }
    // Cuts a 2x2 piece out of the 4x4 texture with its pivot in the middle. At 2 pixels per unit
    // it measures 1x1 units. The offsets 0 and 2 give two sprites side by side on one texture.
    DazazEngine::Sprite* Sprite(const char* name, float x)
    {
        DazazEngine::Sprite* sprite = DazazEngine::Sprite::Create(m_Texture, Rect{x, 0, 2, 2}, {0.5f, 0.5f}, 2.0f);
        sprite->set_name(S(name));
        m_Made.push_back(sprite);
        return sprite;
    }
    template <typename T> SpriteSlotAttacher* AttacherOn(T* component, DazazEngine::Sprite* sprite, const char* slot)
    {
        // The fields are set after AddComponent, which works because attaching waits for the first
        // frame or an explicit Attach. The template keyword is needed because the type of
        // component depends on T.
        SpriteSlotAttacher* attacher = Keep(component->get_gameObject()->template AddComponent<SpriteSlotAttacher>());
        attacher->sprite = sprite;
        attacher->slotName = S(slot);
        return attacher;
    }
    // For an attachment made from a sprite, renderObject holds the atlas region, and the region
    // leads to its page.
    static AtlasPage* PageOf(RegionAttachment* attachment)
    {
        return ro2ded::Cast<AtlasRegion>(attachment->renderObject)->page;
    }
    static DazazEngine::Material* MaterialOf(RegionAttachment* attachment)
    {
        // The page has a renderObject as well, and there it is the material.
        return ro2ded::Cast<DazazEngine::Material>(PageOf(attachment)->renderObject);
    }

    ScriptMapper* m_Mapper = nullptr;
    DazazEngine::Shader* m_Straight = nullptr;
    DazazEngine::Shader* m_Premultiplied = nullptr;
    DazazEngine::Texture2D* m_Texture = nullptr;
};

TEST_F(SpriteAttachTest, StraightAlphaAttachersOfOneTextureShareOnePage)
{
    SkeletonRenderer* first = Component<SkeletonRenderer>(m_Asset);
    first->premultiplyVertexColors = false;
    SkeletonRenderer* second = Component<SkeletonRenderer>(m_Asset);
    second->premultiplyVertexColors = false;
    // Different sprites, slots and renderers with only the texture in common, so a shared page can
    // only come from the texture.
    SpriteSlotAttacher* a = AttacherOn(first, Sprite("left", 0), "s0");
    SpriteSlotAttacher* b = AttacherOn(second, Sprite("right", 2), "s3");
    // The component's setting wins over the attacher's own.
    b->applyPremultipliedAlpha = true;
    // The attachers act on their own in this frame; the test does not call Attach.
    m_World.Frame();
    ASSERT_NE(nullptr, a->attachment);
    ASSERT_NE(nullptr, b->attachment);
    EXPECT_FALSE(b->applyPremultipliedAlpha);
    EXPECT_EQ(a->attachment, first->skeleton->FindSlot(S("s0"))->attachment);
    EXPECT_EQ(b->attachment, second->skeleton->FindSlot(S("s3"))->attachment);
    EXPECT_EQ("left", a->attachment->name->ToUtf8());
    // The attachments are separate but the page is one object, so both sprites draw with the same
    // material.
    EXPECT_EQ(PageOf(a->attachment), PageOf(b->attachment));
    EXPECT_EQ(m_Straight, MaterialOf(a->attachment)->get_shader());
    EXPECT_EQ(m_Texture, MaterialOf(a->attachment)->MaterialGetMainTexture());
    // Another shader asked for the same texture still gets the cached page.
    EXPECT_EQ(PageOf(a->attachment), SpriteSlotAttacher::GetPageForTexture(m_Texture, m_Premultiplied));
}

TEST_F(SpriteAttachTest, PremultipliedComponentsGetAPremultipliedCopyAndTheirShader)
{
    SkeletonRenderer* renderer = Component<SkeletonRenderer>(m_Asset);
    ASSERT_TRUE(renderer->premultiplyVertexColors);
    SpriteSlotAttacher* onRenderer = AttacherOn(renderer, Sprite("left", 0), "s0");
    // Starts from the opposite of the renderer's setting, so the check after Attach shows that the
    // component's value was taken over.
    onRenderer->applyPremultipliedAlpha = false;
    onRenderer->Attach();
    EXPECT_TRUE(onRenderer->applyPremultipliedAlpha);
    DazazEngine::Material* material = MaterialOf(onRenderer->attachment);
    EXPECT_EQ(m_Premultiplied, material->get_shader());
    // A copy of the sprite's pixels, not its texture.
    EXPECT_NE(m_Texture, material->MaterialGetMainTexture());
    // The copied texture was made by the attacher and not by the fixture, so the test lists it for
    // clean-up.
    m_Made.push_back(material->MaterialGetMainTexture());

    // The canvas graphic's generator writes premultiplied colours.
    auto* go = ro2ded::New<DazazEngine::GameObject>(S("graphic"));
    // Kept inactive while it is set up, because an active object would wake the graphic as soon as
    // it is added, before it has its data asset.
    go->SetActive(false);
    SkeletonGraphic* graphic = Keep(go->AddComponent<SkeletonGraphic>());
    graphic->skeletonDataAsset = m_Asset;
    go->SetActive(true);
    ASSERT_TRUE(graphic->get_IsValid());
    SpriteSlotAttacher* onGraphic = AttacherOn(graphic, Sprite("right", 2), "s3");
    onGraphic->Attach();
    EXPECT_TRUE(onGraphic->applyPremultipliedAlpha);
    // Attaching works through the graphic's own skeleton, just as it does with a renderer.
    EXPECT_EQ(onGraphic->attachment, graphic->skeleton->FindSlot(S("s3"))->attachment);
    m_Made.push_back(MaterialOf(onGraphic->attachment)->MaterialGetMainTexture());
}

TEST_F(SpriteAttachTest, NoSkeletonComponentOrNoSuchSlotAttachesNothing)
{
    auto* lone = ro2ded::New<DazazEngine::GameObject>(S("lone"));
    SpriteSlotAttacher* orphan = Keep(lone->AddComponent<SpriteSlotAttacher>());
    orphan->sprite = Sprite("left", 0);
    // Turned off because a frame runs later in this test and would start this attacher too; the
    // exception should come only from the explicit call.
    orphan->attachOnStart = false;
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { orphan->Attach(); }).className);

    SkeletonRenderer* renderer = Component<SkeletonRenderer>(m_Asset);
    renderer->premultiplyVertexColors = false;
    SpriteSlotAttacher* misplaced = AttacherOn(renderer, Sprite("left", 0), "nope");
    misplaced->attachOnStart = false;
    // The frame starts both attachers. With attachOnStart off neither attaches, so the field
    // checked next is still null.
    m_World.Frame();
    EXPECT_EQ(nullptr, misplaced->attachment);
    // Here the skeleton exists but the slot does not, and the result is the same exception as with
    // no skeleton at all.
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { misplaced->Attach(); }).className);
}

TEST_F(SpriteAttachTest, ExtensionsAttachToASkeletonAndAddToANamedOrTheDefaultSkin)
{
    // This is the asset's own data, not a copy, so the skins changed below stay changed for the
    // rest of the test.
    SkeletonData* data = m_Asset->GetSkeletonData(false);
    Skeleton* skeleton = Keep(ro2ded::New<Skeleton>(data));
    RegionAttachment* attached =
        SpriteAttachmentExtensions::Attach(skeleton, S("s1"), Sprite("left", 0), m_Straight, false);
    EXPECT_EQ(attached, skeleton->FindSlot(S("s1"))->attachment);
    EXPECT_EQ(m_Straight, MaterialOf(attached)->get_shader());
    m_Made.push_back(MaterialOf(attached));

    // This overload takes the shader by name. The entry is filed under the index of slot s2, which
    // is 2, and under the sprite's name.
    RegionAttachment* added = SpriteAttachmentExtensions::AddToSkin(data, S("s2"), Sprite("right", 2), S(""),
                                                                    S(SpriteSlotAttacher::kStraightShaderName), false);
    EXPECT_EQ(added, data->defaultSkin->GetAttachment(2, S("right")));
    m_Made.push_back(MaterialOf(added));
    // The same call with a shader object and a named skin. The sprite and the skin are both called
    // alt, so the first alt in the check is the skin and the second is the entry's key.
    RegionAttachment* inAlt =
        SpriteAttachmentExtensions::AddToSkin(data, S("s3"), Sprite("alt", 0), S("alt"), m_Straight, false);
    EXPECT_EQ(inAlt, data->FindSkin(S("alt"))->GetAttachment(3, S("alt")));
    m_Made.push_back(MaterialOf(inAlt));

    // A slot the data lacks adds nothing (no entry under a slot index that
    // no slot has); a missing skin likewise.
    struct Case
    {
        const char* slot;
        const char* skin;
        const char* raised;
    };
    // A null skin name is a bad argument. A skin or slot that cannot be found raises the null
    // reference instead, and the unknown slot is tried against two skins.
    const Case cases[] = {{"s0", nullptr, "System.ArgumentNullException"},
                          {"s0", "gone", "System.NullReferenceException"},
                          {"nope", "", "System.NullReferenceException"},
                          {"nope", "alt", "System.NullReferenceException"}};
    for (const Case& c : cases)
    {
        // Counted afresh before each call. The sprite name x is used nowhere else, so a stray
        // entry would raise one of the counts and could not hide behind an overwrite.
        const int32_t defaultEntries = data->defaultSkin->attachments->get_Count();
        const int32_t altEntries = data->FindSkin(S("alt"))->attachments->get_Count();
        EXPECT_EQ(c.raised, ManagedRaiseOf(
                                [&]
                                {
                                    SpriteAttachmentExtensions::AddToSkin(data, S(c.slot), Sprite("x", 0),
                                                                          c.skin == nullptr ? nullptr : S(c.skin),
                                                                          m_Straight, false);
                                })
                                .className)
            << c.slot << " " << (c.skin == nullptr ? "null" : c.skin);
        EXPECT_EQ(defaultEntries, data->defaultSkin->attachments->get_Count()) << c.slot;
        EXPECT_EQ(altEntries, data->FindSkin(S("alt"))->attachments->get_Count()) << c.slot;
    }
}

} // namespace sprite_attach_tests
