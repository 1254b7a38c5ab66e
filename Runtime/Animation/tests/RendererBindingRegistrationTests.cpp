#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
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
#include "Runtime/Graphics/Mesh/Mesh.h"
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

namespace renderer_binding_registration_tests
{
// The renderer classes start and stop with the animation module published,
// as the player starts them: their curves bind through the process's cache.
class RendererBindingRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetAnimationModule();
        CreateGenericBindingCache();
        SetAnimationModule(&module);
        StartObjectWorld([](TypeRegistry&) {});
        cache = GetGenericBindingCachePtr();
    }
    void TearDown() override
    {
        objects.DeleteAll();
        for (Mesh* mesh : meshes)
            Object::Delete(mesh);
        if (!stopped)
            StopObjectWorld();
        SetAnimationModule(m_Previous);
        DestroyGenericBindingCache();
    }
    void Stop()
    {
        objects.DeleteAll();
        StopObjectWorld();
        stopped = true;
    }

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
        customType = binding.customType;
        Transform* transform = on.GetGameObject().GetTransform();
        return AnimatorBindings::BindGenericBinding(*cache, binding, *transform, bound) != nullptr;
    }

    OssiraAnimation module;
    IAnimation* m_Previous = nullptr;
    GenericBindingCache* cache = nullptr;
    GameObjectFactory objects;
    std::vector<Mesh*> meshes;
    bool stopped = false;
};

struct RegisteredCase
{
    int id;
    const TypeRecord* (*type)();
    const char* attribute;
    bool pptr;
};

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
    for (const char* name : {"blink", "smile"})
    {
        MeshBlendShapeChannel channel;
        channel.name = name;
        channel.nameHash = CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
        mesh->m_Shapes.channels.push_back(channel);
    }
    SkinnedMeshRenderer* skinned = Add<SkinnedMeshRenderer>("Face");
    skinned->SetMesh(mesh);
    MeshRenderer* renderer = Add<MeshRenderer>("Box");
    renderer->SetReceiveShadows(false);
    LineRenderer* line = Add<LineRenderer>("Line");
    TrailRenderer* trail = Add<TrailRenderer>("Trail");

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
    EXPECT_EQ(20, customType);
}

TEST_F(RendererBindingRegistrationTest, ReferenceCurvesSwapTheBoundMaterialSlot)
{
    MeshRenderer* renderer = Add<MeshRenderer>("Box");
    renderer->SetMaterialCount(2);
    BoundCurve bound;
    int customType = 0;
    EXPECT_FALSE(Bind(renderer->GetTypeRecord(), "m_Materials.Array.data[1]", false, *renderer, bound, customType))
        << "a float curve on a slot binds nothing";
    ASSERT_TRUE(Bind(renderer->GetTypeRecord(), "m_Materials.Array.data[1]", true, *renderer, bound, customType));
    EXPECT_EQ(21, customType);
    ASSERT_NE(nullptr, bound.customBinding);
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
        curve.AddKey(Keyframe(0.0f, c.value));
        curve.AddKey(Keyframe(1.0f, c.value));
        clip->SetCurve(c.path, c.type, kInstanceIDNone, c.attribute, &curve);
    }
    animation->GetClips().push_back(PPtr<AnimationClip>(clip));

    animation->Play("renderers", 0);
    animation->UpdateAnimation(0.5);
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
    objects.DeleteAll();
    Object::Delete(clip);
}

// Object curves on renderers below an animator: each frame's value picks an
// entry of the clip's reference table, and sampling the clip swaps the sprite
// of a sprite renderer and a material slot of a mesh renderer to it.
TEST_F(RendererBindingRegistrationTest, AnAnimatorSamplingObjectCurvesSwapsSpritesAndMaterials)
{
    GameObject* owner = objects.Make("Animated");
    auto child = [&](auto* component)
    {
        component->GetGameObject().GetTransform()->SetParent(owner->GetTransform(), false);
        return component;
    };
    SpriteRenderer* sprites = child(Add<SpriteRenderer>("Sprite"));
    MeshRenderer* box = child(Add<MeshRenderer>("Box"));
    box->SetMaterialCount(2);
    ScopedObject<Sprite> firstSprite, secondSprite;
    ScopedObject<Material> firstMaterial, secondMaterial;

    ScopedObject<AnimationClip> clip;
    ossira::memory::Allocator& arena = clip->GetClipAllocator();
    ossira::ClipMuscleConstant* muscle = ossira::BlobNew<ossira::ClipMuscleConstant>(arena);
    ossira::Clip* data = ossira::BlobNew<ossira::Clip>(arena);
    muscle->m_Clip = data;
    // Two curves over three frames, each frame's values side by side: the
    // sprite curve picks entries 0, 1, 1; the material curve 2, 3, 9 (none).
    data->m_DenseClip.m_FrameCount = 3;
    data->m_DenseClip.m_CurveCount = 2;
    data->m_DenseClip.m_SampleRate = 1.0f;
    ossira::BlobArrayView<float> samples(data->m_DenseClip.m_SampleArray, data->m_DenseClip.m_SampleArraySize, &arena);
    samples.resize(6);
    const float frames[6] = {0.0f, 2.0f, 1.0f, 3.0f, 1.0f, 9.0f};
    for (int i = 0; i < 6; ++i)
        samples.data()[i] = frames[i];
    muscle->m_StopTime = 2.0f;
    clip->SetMuscleClip(muscle, 256);
    GenericBinding sprite, material;
    cache->CreateGenericBinding("Sprite", SpriteRenderer::GetClassTypeRecord(), 0, "m_Sprite", true, sprite);
    cache->CreateGenericBinding("Box", MeshRenderer::GetClassTypeRecord(), 0, "m_Materials.Array.data[1]", true,
                                material);
    clip->GetBindingConstant().genericBindings.push_back(sprite);
    clip->GetBindingConstant().genericBindings.push_back(material);
    for (Object* entry : std::initializer_list<Object*>{firstSprite.object, secondSprite.object, firstMaterial.object,
                                                        secondMaterial.object})
        clip->GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>(entry));

    ScopedObject<AnimatorController> controller;
    Animator* animator = static_cast<Animator*>(AddComponentUnchecked(*owner, TypeOf<Animator>()));
    animator->SetControllerReference(PPtr<RuntimeAnimatorController>(controller.object));
    const struct
    {
        float time;
        Sprite* sprite;
        Material* material;
    } cases[] = {
        {0.0f, firstSprite.object, firstMaterial.object},
        {1.0f, secondSprite.object, secondMaterial.object},
        // An entry past the table leaves the slot as it was bound.
        {2.0f, secondSprite.object, nullptr},
        {0.0f, firstSprite.object, firstMaterial.object},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(animator->SampleClip(*clip, c.time)) << c.time;
        EXPECT_EQ(c.sprite, sprites->GetCachedSprite()) << "at " << c.time;
        EXPECT_EQ(c.sprite->GetInstanceID(), sprites->GetSpriteID()) << "at " << c.time;
        if (c.material != nullptr)
            EXPECT_EQ(c.material->GetInstanceID(), box->GetMaterialID(1)) << "at " << c.time;
        EXPECT_EQ(kInstanceIDNone, box->GetMaterialID(0)) << "the other slot keeps its material, at " << c.time;
    }
    objects.DeleteAll();
}
} // namespace renderer_binding_registration_tests
