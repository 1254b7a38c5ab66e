/*
 * Checks that animation curves reach renderers through the custom bindings their classes register.
 * Class start-up puts each binding into the process-wide cache; the cache then turns a type and
 * attribute into a GenericBinding with a custom id, and binding that on a game object gives a
 * BoundCurve that writes to the component. The tests follow this path by hand, through a legacy
 * Animation, and through an Animator driven by the player loop or sampled directly. The cache and
 * the module must exist before the object world starts and stay until it has stopped.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/OssiraAnimation.h"
#include "Runtime/Animation/ossira/BlobTransfer.h"
#include "Runtime/Animation/ossira/animation/Clip.h"
#include "Runtime/Animation/ossira/animation/ClipMuscle.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Renderers/LineRenderer.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Renderers/TrailRenderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/modules/IAnimation.h"
#include "Runtime/core/modules/IAnimationBinding.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/SettableTimeManager.h"

namespace renderer_binding_registration_tests
{
// The renderer classes start and stop with the animation module published,
// as the player starts them: their curves bind through the process's cache.
class RendererBindingRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept so that TearDown can put back whatever module the process had before.
        m_Previous = GetAnimationModule();
        CreateGenericBindingCache();
        SetAnimationModule(&module);
        // Starting the classes registers their bindings, so the cache and the module have to be in
        // place by now.
        StartObjectWorld([](TypeRegistry&) {});
        cache = GetGenericBindingCachePtr();
    }
    void TearDown() override
    {
        // Objects go first, then the meshes their renderers use, then the classes; the cache goes
        // last because class clean-up still removes its bindings from it.
        objects.DeleteAll();
        for (Mesh* mesh : meshes)
            Object::Delete(mesh);
        if (!stopped)
            StopObjectWorld();
        SetAnimationModule(m_Previous);
        DestroyGenericBindingCache();
    }
    // Ends the world in the middle of a test while the cache stays alive for inspection. A test
    // that calls this must not have put anything in meshes, since TearDown would delete them after
    // the world has ended.
    void Stop()
    {
        objects.DeleteAll();
        StopObjectWorld();
        stopped = true;
    }

    // Gives the component a game object of its own, named so that a curve path can find it later.
    // The factory keeps the game object, so the returned pointer is good only until
    // objects.DeleteAll.
    template <class T> T* Add(const char* name)
    {
        GameObject* go = objects.Make(name);
        T* component = CreateObject<T>();
        component->Reset();
        go->AddComponentInternal(component);
        return component;
    }

    // Binds the curve through the cache on the component's game object.
    bool Bind(const TypeRecord* type, const char* attribute, bool pptr, Dazaz::Component& on, BoundCurve& bound,
              int& customType)
    {
        GenericBinding binding;
        cache->CreateGenericBinding("", type, 0, attribute, pptr, binding);
        // Passed out before the bind is tried, so the caller can see which binding was chosen even
        // when nothing could be bound.
        customType = binding.customType;
        // The path given above is empty, so the component's own transform is the root to bind on.
        Transform* transform = on.GetGameObject().GetTransform();
        return AnimatorBindings::BindGenericBinding(*cache, binding, *transform, bound) != nullptr;
    }

    OssiraAnimation module;
    IAnimation* m_Previous = nullptr;
    GenericBindingCache* cache = nullptr;
    GameObjectFactory objects;
    // Owned by the fixture: meshes sit on no game object, so objects.DeleteAll does not reach
    // them.
    std::vector<Mesh*> meshes;
    bool stopped = false;
};

struct RegisteredCase
{
    int id;
    // A getter, not a record, because the table below is filled before the object world starts;
    // the tests call it later.
    const TypeRecord* (*type)();
    const char* attribute;
    bool pptr;
};

// Ids 29 and 30 share one attribute text, so only the type tells them apart. Id 21 is the one
// reference curve here.
const RegisteredCase kRegistered[] = {
    {20, &SkinnedMeshRenderer::GetClassTypeRecord, "blendShape.smile", false},
    {21, &MeshRenderer::GetClassTypeRecord, "m_Materials.Array.data[1]", true},
    {22, &MeshRenderer::GetClassTypeRecord, "material._Glow.g", false},
    {26, &MeshRenderer::GetClassTypeRecord, "m_ReceiveShadows", false},
    {29, &LineRenderer::GetClassTypeRecord, "m_Parameters.widthMultiplier", false},
    {30, &TrailRenderer::GetClassTypeRecord, "m_Parameters.widthMultiplier", false},
};

TEST_F(RendererBindingRegistrationTest, ClassStartUpRegistersEachRendererBindingAndCleanUpRemovesIt)
{
    for (const RegisteredCase& c : kRegistered)
    {
        EXPECT_NE(nullptr, cache->GetCustomBinding(c.id)) << c.id;
        GenericBinding binding;
        cache->CreateGenericBinding("", c.type(), 0, c.attribute, c.pptr, binding);
        EXPECT_EQ(c.id, binding.customType) << c.attribute;
    }
    // A line's width is not a trail's: each class answers its own id.
    EXPECT_NE(cache->GetCustomBinding(29), cache->GetCustomBinding(30));
    // The classes are down but the cache still answers, so a forgotten removal shows up below.
    Stop();
    for (const RegisteredCase& c : kRegistered)
    {
        EXPECT_EQ(nullptr, cache->GetCustomBinding(c.id)) << c.id;
        GenericBinding binding;
        cache->CreateGenericBinding("", c.type(), 0, c.attribute, c.pptr, binding);
        EXPECT_NE(c.id, binding.customType) << c.attribute;
    }
}

TEST_F(RendererBindingRegistrationTest, CurvesBoundThroughTheCacheDriveTheRenderers)
{
    Mesh* mesh = CreateObject<Mesh>();
    meshes.push_back(mesh);
    // Smile comes second, at channel 1, so a lookup that settles on the first channel would fail.
    for (const char* name : {"blink", "smile"})
    {
        MeshBlendShapeChannel channel;
        channel.name = name;
        // Channels are written straight into the mesh, so the name hash has to be filled in as
        // well.
        channel.nameHash = CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
        mesh->m_Shapes.channels.push_back(channel);
    }
    SkinnedMeshRenderer* skinned = Add<SkinnedMeshRenderer>("Face");
    skinned->SetMesh(mesh);
    MeshRenderer* renderer = Add<MeshRenderer>("Box");
    renderer->SetReceiveShadows(false);
    LineRenderer* line = Add<LineRenderer>("Line");
    TrailRenderer* trail = Add<TrailRenderer>("Trail");

    // Every row names the attribute, the expected binding id, a value and a way to read it back
    // from the component itself. The readers capture nothing, which lets them convert to plain
    // function pointers.
    const struct
    {
        Dazaz::Component* on;
        const char* attribute;
        int id;
        float value;
        float (*read)(Dazaz::Component*);
    } cases[] = {
        {skinned, "blendShape.smile", 20, 40.0f,
         [](Dazaz::Component* c) { return static_cast<SkinnedMeshRenderer*>(c)->GetBlendShapeWeight(1); }},
        {renderer, "material._Glow", 22, 0.75f,
         [](Dazaz::Component* c)
         {
             const ShaderPropertySheet* block = static_cast<Renderer*>(c)->GetPropertyBlock();
             const int at =
                 block != nullptr ? block->FindPropertyIndex(FastPropertyName("_Glow"), kShaderPropFloat) : -1;
             // A missing block or property reads as -1, which cannot be mistaken for the written
             // 0.75.
             return at >= 0 ? block->GetFloat(at) : -1.0f;
         }},
        {renderer, "m_ReceiveShadows", 26, 1.0f,
         [](Dazaz::Component* c) { return static_cast<Renderer*>(c)->GetReceiveShadows() ? 1.0f : 0.0f; }},
        {line, "m_Parameters.widthMultiplier", 29, 2.5f,
         [](Dazaz::Component* c) { return static_cast<LineRenderer*>(c)->GetParameters().widthMultiplier; }},
        {trail, "m_Parameters.widthMultiplier", 30, 0.25f,
         [](Dazaz::Component* c) { return static_cast<TrailRenderer*>(c)->GetParameters().widthMultiplier; }},
    };
    for (const auto& c : cases)
    {
        BoundCurve bound;
        int customType = 0;
        ASSERT_TRUE(Bind(c.on->GetTypeRecord(), c.attribute, false, *c.on, bound, customType)) << c.attribute;
        EXPECT_EQ(c.id, customType) << c.attribute;
        EXPECT_EQ(c.on, bound.targetObject) << c.attribute;
        GenericBindingCache::SetFloatValue(bound, c.value);
        EXPECT_FLOAT_EQ(c.value, c.read(c.on)) << c.attribute;
        EXPECT_FLOAT_EQ(c.value, GenericBindingCache::GetFloatValue(bound)) << c.attribute;
    }

    // A channel the mesh lacks binds nothing.
    BoundCurve unbound;
    int customType = 0;
    EXPECT_FALSE(Bind(skinned->GetTypeRecord(), "blendShape.frown", false, *skinned, unbound, customType));
    // CreateGenericBinding is given no mesh, so the attribute alone picks binding 20; only the
    // bind to the renderer finds that no channel is called frown.
    EXPECT_EQ(20, customType);
}

TEST_F(RendererBindingRegistrationTest, ReferenceCurvesSwapTheBoundMaterialSlot)
{
    MeshRenderer* renderer = Add<MeshRenderer>("Box");
    // Two slots, so that index 1 exists and slot 0 can show it was left alone.
    renderer->SetMaterialCount(2);
    BoundCurve bound;
    int customType = 0;
    EXPECT_FALSE(Bind(renderer->GetTypeRecord(), "m_Materials.Array.data[1]", false, *renderer, bound, customType))
        << "a float curve on a slot binds nothing";
    ASSERT_TRUE(Bind(renderer->GetTypeRecord(), "m_Materials.Array.data[1]", true, *renderer, bound, customType));
    EXPECT_EQ(21, customType);
    ASSERT_NE(nullptr, bound.customBinding);
    // The id is written and read back as a plain number; the test looks up no material for it.
    bound.customBinding->SetPPtrValue(AnimationBoundCurve{bound.customIndex, bound.targetObject, true}, 77);
    EXPECT_EQ(77, renderer->GetMaterialID(1));
    EXPECT_EQ(0, renderer->GetMaterialID(0));
    EXPECT_EQ(77, GenericBindingCache::GetPPtrValue(bound));
}
TEST_F(RendererBindingRegistrationTest, ALegacyAnimationPlayingAClipDrivesTheRenderersBelowIt)
{
    GameObject* owner = objects.Make("Animated");
    Animation* animation = CreateObject<Animation>();
    owner->AddComponentInternal(animation);
    // Each renderer on a child named as the curves' paths.
    auto child = [&](auto* component)
    {
        // The child's name must equal the curve's path, since the clip's curves find their targets
        // by path below the owner.
        component->GetGameObject().GetTransform()->SetParent(owner->GetTransform(), false);
        return component;
    };
    Mesh* mesh = CreateObject<Mesh>();
    meshes.push_back(mesh);
    MeshBlendShapeChannel channel;
    channel.name = "smile";
    channel.nameHash = CRC32End(CRC32Update(CRC32Begin(), "smile", 5));
    mesh->m_Shapes.channels.push_back(channel);
    SkinnedMeshRenderer* skinned = child(Add<SkinnedMeshRenderer>("Face"));
    skinned->SetMesh(mesh);
    MeshRenderer* box = child(Add<MeshRenderer>("Box"));
    // Starts at true because the curve's 0.0 has to turn it off.
    box->SetReceiveShadows(true);
    LineRenderer* line = child(Add<LineRenderer>("Line"));
    TrailRenderer* trail = child(Add<TrailRenderer>("Trail"));

    AnimationClip* clip = CreateObject<AnimationClip>();
    clip->SetName("renderers");
    clip->SetLegacy(true);
    const struct
    {
        const char* path;
        const TypeRecord* type;
        const char* attribute;
        float value;
    } curves[] = {
        {"Face", SkinnedMeshRenderer::GetClassTypeRecord(), "blendShape.smile", 60.0f},
        {"Box", MeshRenderer::GetClassTypeRecord(), "material._Glow", 0.5f},
        {"Box", MeshRenderer::GetClassTypeRecord(), "m_ReceiveShadows", 0.0f},
        {"Line", LineRenderer::GetClassTypeRecord(), "m_Parameters.widthMultiplier", 3.0f},
        {"Trail", TrailRenderer::GetClassTypeRecord(), "m_Parameters.widthMultiplier", 0.5f},
    };
    for (const auto& c : curves)
    {
        AnimationCurve curve;
        // Two equal keys hold the value constant from 0 to 1 second, so the checks do not depend
        // on the exact time sampled.
        curve.AddKey(Keyframe(0.0f, c.value));
        curve.AddKey(Keyframe(1.0f, c.value));
        clip->SetCurve(c.path, c.type, kInstanceIDNone, c.attribute, &curve);
    }
    animation->GetClips().push_back(PPtr<AnimationClip>(clip));

    animation->Play("renderers", 0);
    animation->UpdateAnimation(0.5);
    // One bound curve per clip curve: the two on Box count separately though they share a
    // renderer.
    EXPECT_EQ(5u, animation->GetBoundCurves().size());
    EXPECT_FLOAT_EQ(60.0f, skinned->GetBlendShapeWeight(0));
    const ShaderPropertySheet* block = box->GetPropertyBlock();
    ASSERT_NE(nullptr, block);
    const int glow = block->FindPropertyIndex(FastPropertyName("_Glow"), kShaderPropFloat);
    ASSERT_GE(glow, 0);
    EXPECT_FLOAT_EQ(0.5f, block->GetFloat(glow));
    EXPECT_FALSE(box->GetReceiveShadows());
    EXPECT_FLOAT_EQ(3.0f, line->GetParameters().widthMultiplier);
    EXPECT_FLOAT_EQ(0.5f, trail->GetParameters().widthMultiplier);
    // The animation refers to the clip, so its owner goes first; TearDown's own DeleteAll then
    // finds nothing left.
    objects.DeleteAll();
    Object::Delete(clip);
}

// Object curves on renderers below an animator: each value picks an entry of
// the clip's reference table, and the animator swaps the sprite of a sprite
// renderer and a mesh renderer's second material to it, whether the clip
// plays through the player loop (the frame's write-back) or is sampled at a
// time (as a script's SampleAnimation does).
TEST_F(RendererBindingRegistrationTest, ObjectCurvesSwapTheSpriteAndMaterialOfRenderersBelowTheAnimator)
{
    ScopedObject<Sprite> firstSprite, secondSprite;
    ScopedObject<Material> firstMaterial, secondMaterial;
    ScopedObject<AnimationClip> clip;
    // The muscle data, the clip inside it and the samples all come from the clip's allocator, so
    // the test frees none of them itself.
    ossira::memory::Allocator& arena = clip->GetClipAllocator();
    ossira::ClipMuscleConstant* muscle = ossira::BlobNew<ossira::ClipMuscleConstant>(arena);
    ossira::Clip* data = ossira::BlobNew<ossira::Clip>(arena);
    muscle->m_Clip = data;
    // Two curves at ten frames a second, each frame's values side by side:
    // the sprite curve picks entry 0 up to 0.3 s and 1 from 0.4 s, the
    // material curve entries 2 and 3 the same way.
    const UInt32 kFrames = 10;
    data->m_DenseClip.m_FrameCount = kFrames;
    data->m_DenseClip.m_CurveCount = 2;
    data->m_DenseClip.m_SampleRate = 10.0f;
    // The view is bound to the clip's array and size fields, so the resize below allocates from
    // the arena and updates both.
    ossira::BlobArrayView<float> samples(data->m_DenseClip.m_SampleArray, data->m_DenseClip.m_SampleArraySize, &arena);
    samples.resize(2 * kFrames);
    for (UInt32 f = 0; f < kFrames; ++f)
    {
        // Frame 3 fills samples 6 and 7 with 0 and 2; frame 4 fills 8 and 9 with 1 and 3.
        samples.data()[2 * f] = f < 4 ? 0.0f : 1.0f;
        samples.data()[2 * f + 1] = f < 4 ? 2.0f : 3.0f;
    }
    // Ten frames at ten a second run from 0 to 0.9 s, the time of the last one.
    muscle->m_StopTime = 0.9f;
    clip->SetMuscleClip(muscle, 256);
    GenericBinding sprite, material;
    cache->CreateGenericBinding("Sprite", SpriteRenderer::GetClassTypeRecord(), 0, "m_Sprite", true, sprite);
    cache->CreateGenericBinding("Box", MeshRenderer::GetClassTypeRecord(), 0, "m_Materials.Array.data[1]", true,
                                material);
    // The order must follow the curves in the samples: the sprite is curve 0, the material curve
    // 1.
    clip->GetBindingConstant().genericBindings.push_back(sprite);
    clip->GetBindingConstant().genericBindings.push_back(material);
    // Sample values index this list, so the sprites take 0 and 1 and the materials 2 and 3.
    for (Object* entry : std::initializer_list<Object*>{firstSprite.object, secondSprite.object, firstMaterial.object,
                                                        secondMaterial.object})
        clip->GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>(entry));
    ScopedObject<AnimatorController> controller;
    // The player loop's stages, as the player runs them; the animated
    // objects go before them.
    struct DirectorScope
    {
        GameObjectFactory& objects;
        explicit DirectorScope(GameObjectFactory& made) : objects(made) { CreateDirectorManager(); }
        // As a local declared after the scoped assets, this runs before their clean-up and before
        // TearDown, on an early return from an ASSERT as well.
        ~DirectorScope()
        {
            objects.DeleteAll();
            DestroyDirectorManager();
        }
    } director(objects);
    SettableTimeManager time;
    auto frames = [&](int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Time moves on by 0.1 s per loop, so two calls reach 0.2 s and five more reach 0.7 s.
            time.Frame(0.1);
            PlayerLoop();
        }
    };

    for (const bool playerLoop : {true, false})
    {
        SCOPED_TRACE(playerLoop ? "player loop" : "sampled");
        // Drops the previous pass's rig; both passes share the clip and its assets.
        objects.DeleteAll();
        GameObject* rig = objects.Make("Rig");
        Animator* animator = static_cast<Animator*>(AddComponentUnchecked(*rig, TypeOf<Animator>()));
        auto below = [&](auto* component)
        {
            component->GetGameObject().GetTransform()->SetParent(rig->GetTransform(), false);
            return component;
        };
        SpriteRenderer* sprites = below(Add<SpriteRenderer>("Sprite"));
        MeshRenderer* box = below(Add<MeshRenderer>("Box"));
        box->SetMaterialCount(2);
        auto expect = [&](Sprite* expectedSprite, Material* expectedMaterial, const char* when)
        {
            EXPECT_EQ(expectedSprite, sprites->GetCachedSprite()) << when;
            EXPECT_EQ(expectedMaterial->GetInstanceID(), box->GetMaterialID(1)) << when;
            EXPECT_EQ(kInstanceIDNone, box->GetMaterialID(0)) << "the other slot keeps its material, " << when;
        };
        if (playerLoop)
        {
            PlayableGraph* graph = GetDirectorManager().CreateGraph();
            AnimationClipPlayable* playing = graph->CreatePlayable<AnimationClipPlayable>();
            playing->SetClip(clip.object);
            AnimationPlayableOutput* output = graph->CreateOutput<AnimationPlayableOutput>("Swaps");
            output->SetSourcePlayable(playing);
            output->SetTarget(animator);
            graph->SetTimeMode(kGraphTimeGame);
            graph->Play();
            frames(2);
            expect(firstSprite.object, firstMaterial.object, "at 0.2 s");
            frames(5);
            expect(secondSprite.object, secondMaterial.object, "at 0.7 s");
            // Detaches the animator first, so the graph is destroyed with no target left on its
            // output.
            output->SetTarget(nullptr);
            GetDirectorManager().DestroyGraph(graph->GetHandle());
            continue;
        }
        animator->SetControllerReference(PPtr<RuntimeAnimatorController>(controller.object));
        // The times go forward and then back, so the last row shows that sampling follows the
        // given time and not the one before. 0.6 s is frame 6, which holds entries 1 and 3.
        const struct
        {
            float time;
            Sprite* sprite;
            Material* material;
        } cases[] = {
            {0.1f, firstSprite.object, firstMaterial.object},
            {0.6f, secondSprite.object, secondMaterial.object},
            {0.0f, firstSprite.object, firstMaterial.object},
        };
        for (const auto& c : cases)
        {
            ASSERT_TRUE(animator->SampleClip(*clip, c.time)) << c.time;
            expect(c.sprite, c.material, "sampled");
        }
    }
}
} // namespace renderer_binding_registration_tests
