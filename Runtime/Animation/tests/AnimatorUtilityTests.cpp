// Optimizing and de-optimizing a character's transform hierarchy over a
// generic avatar built from it in the test: the bones that go and come back
// (reusing survivors by name), the objects that survive with their chains,
// the skinned meshes' bones, and the forms in which nothing happens; and the
// script calls that reach both.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorUtility.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/AnimatorUtility.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/ManagedRaise.h"

namespace AnimatorUtilityTests
{
// Hashes the bytes of the path without its terminating zero. Meshes name their bones by this hash
// of the whole path below the character, so Spine is "Hips/Spine" and never just "Spine".
UInt32 PathID(const char* path)
{
    return CRC32End(CRC32Update(CRC32Begin(), path, std::strlen(path)));
}

// Character (Animator)
//   Hips
//     Spine
//       Hand
//     Leg
//   Body (SkinnedMeshRenderer over Hips, Spine, Hand)
class AnimatorUtilityTest : public EngineWorldTest
{
protected:
    // The order matters. The five child transforms must exist before BuildAvatar so that the
    // avatar has a node for each, and the skinned mesh comes last because it needs the bones.
    // Whatever a test adds later, such as Sword, is unknown to the avatar.
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        character = Make("Character");
        hips = Make("Hips", character, Vector3f(0, 1, 0));
        spine = Make("Spine", hips, Vector3f(0, 0.5f, 0));
        hand = Make("Hand", spine, Vector3f(0.25f, 0, 0));
        leg = Make("Leg", hips, Vector3f(0, -0.5f, 0));
        body = Make("Body", character);
        avatar = CreateObject<Avatar>();
        // The builder returns its error as text, so an empty string means success. A fatal failure
        // here ends SetUp and gtest skips the test body, but TearDown still runs.
        ASSERT_EQ("", AvatarBuilder::BuildAvatar(*avatar, character->GetGameObject(), HumanDescription(),
                                                 AvatarBuilder::kGenericAvatar));
        animator = CreateObject<Animator>();
        character->GetGameObject().AddComponentInternal(animator);
        animator->SetAvatarReference(PPtr<Avatar>(avatar));

        skin = Skin(body, "Hips", {"Hips", "Hips/Spine", "Hips/Spine/Hand"});
        skin->SetRootBone(hips);
        // The list runs parallel to the hashes given to Skin above: entry 1 is "Hips/Spine" in the
        // mesh and the spine transform here.
        SetBones(skin, {hips, spine, hand});
    }
    void TearDown() override
    {
        // The character with whatever de-optimizing made in it.
        DestroyGameObjectHierarchy(character->GetGameObject());
        // Meshes and the avatar are objects of their own that do not go with the hierarchy. They
        // are deleted after it, once the renderers and the animator that refer to them are gone.
        for (Mesh* mesh : meshes)
            Object::Delete(mesh);
        Object::Delete(avatar);
        EngineWorldTest::TearDown();
    }

    // Adds a renderer to the object and gives it a new mesh that carries nothing but name hashes.
    // The mesh is noted in meshes for TearDown. The renderer's own bone list stays unset until
    // SetBones is called.
    SkinnedMeshRenderer* Skin(Transform* on, const char* rootBone, std::vector<const char*> bones)
    {
        auto* renderer = CreateObject<SkinnedMeshRenderer>();
        on->GetGameObject().AddComponentInternal(renderer);
        Mesh* mesh = CreateObject<Mesh>();
        meshes.push_back(mesh);
        // A null root bone is stored as hash 0, which the de-optimizing test relies on to mean
        // that the mesh names no root bone.
        mesh->m_RootBoneNameHash = rootBone != nullptr ? PathID(rootBone) : 0;
        for (const char* bone : bones)
            mesh->m_BoneNameHashes.push_back(PathID(bone));
        renderer->SetMesh(mesh);
        return renderer;
    }
    static void SetBones(SkinnedMeshRenderer* renderer, std::vector<Transform*> bones)
    {
        dynamic_array<PPtr<Transform>> list(kMemTempAlloc);
        for (Transform* bone : bones)
            list.push_back(PPtr<Transform>(bone));
        renderer->SetBones(list);
    }
    // Copies the list out of temporary memory into a vector, so that it can be returned and
    // compared element by element in one expectation.
    static std::vector<Transform*> Bones(const SkinnedMeshRenderer* renderer)
    {
        dynamic_array<Transform*> bones(kMemTempAlloc);
        renderer->GetBones(bones);
        return std::vector<Transform*>(bones.begin(), bones.end());
    }
    // Lists direct children only, in sibling order, so a comparison with it checks the order as
    // well as the names.
    static std::vector<std::string> ChildNames(Transform* transform)
    {
        std::vector<std::string> names;
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            names.push_back(transform->GetChild(i).GetName());
        return names;
    }
    void Optimize(std::vector<core::string> exposed = {})
    {
        AnimatorUtility::OptimizeTransformHierarchy(character->GetGameObject(), exposed.data(), exposed.size());
    }
    void Deoptimize() { AnimatorUtility::DeoptimizeTransformHierarchy(character->GetGameObject()); }

    // Raw pointers into the hierarchy. Optimizing takes Hips and Spine away, so tests look these
    // up again by path afterwards. The hand and leg pointers stay usable only where the test keeps
    // those objects alive.
    Transform* character = nullptr;
    Transform* hips = nullptr;
    Transform* spine = nullptr;
    Transform* hand = nullptr;
    Transform* leg = nullptr;
    Transform* body = nullptr;
    Avatar* avatar = nullptr;
    Animator* animator = nullptr;
    SkinnedMeshRenderer* skin = nullptr;
    std::vector<Mesh*> meshes;
};

// Covers three fates at once: Leg stays because it is exposed, Hand because of the script below
// it, and Hips and Spine go because nothing holds them.
TEST_F(AnimatorUtilityTest, OptimizingKeepsExposedAndComponentCarryingObjectsFlattenedUnderTheRoot)
{
    // A script under a bone, added after the avatar was built (no skeleton
    // node of its own).
    Transform* sword = Make("Sword", hand);
    sword->GetGameObject().AddComponentInternal(CreateObject<UnwrappedTestComponent>());
    // Positions are taken before flattening, because the parents change while the place in the
    // world must not. Sword stands at (0.25, 1.5, 0), the sum of the Hips, Spine and Hand offsets,
    // and Leg at (0, 0.5, 0).
    const Vector3f swordPosition = sword->GetPosition();
    const Vector3f legPosition = leg->GetPosition();
    const Vector3f hipsPosition = hips->GetPosition();

    // "Nowhere" matches no transform and must simply have no effect.
    Optimize({"Leg", "Nowhere"});
    EXPECT_FALSE(animator->m_HasTransformHierarchy);
    EXPECT_EQ((std::vector<std::string>{"Body", "Hand", "Leg"}), ChildNames(character));
    EXPECT_EQ(character, hand->GetParent());
    // Only the bone moves up to the root. An object the avatar does not know stays attached to the
    // bone that carried it.
    EXPECT_EQ(hand, sword->GetParent());
    EXPECT_EQ(nullptr, character->Find("Hips"));
    EXPECT_EQ(nullptr, character->Find("Spine"));
    EXPECT_LT(Magnitude(sword->GetPosition() - swordPosition), 1e-5f);
    EXPECT_LT(Magnitude(leg->GetPosition() - legPosition), 1e-5f);
    // The skinned mesh is skinned from the animator now, placed at its root
    // bone.
    EXPECT_EQ(nullptr, skin->GetRootBone());
    EXPECT_TRUE(Bones(skin).empty());
    // Body started at the character's origin, so this shows a real move to (0, 1, 0).
    EXPECT_LT(Magnitude(body->GetPosition() - hipsPosition), 1e-5f);

    // A second optimization finds the hierarchy already optimized.
    Optimize();
    // This call exposes nothing. Had it run again, Leg would have lost its reason to stay, so its
    // presence shows that the call ended early.
    EXPECT_EQ((std::vector<std::string>{"Body", "Hand", "Leg"}), ChildNames(character));
    EXPECT_EQ(character, leg->GetParent());
}

TEST_F(AnimatorUtilityTest, DeoptimizingRebuildsTheBonesReusingSurvivorsAndGivesTheMeshesTheirBones)
{
    // A second mesh names a bone the avatar does not have: its list stays.
    Transform* cape = Make("Cape", character);
    SkinnedMeshRenderer* partial = Skin(cape, nullptr, {"Hips", "Hips/Tail"});
    // The hand survives for the script under it.
    Transform* sword = Make("Sword", hand);
    sword->GetGameObject().AddComponentInternal(CreateObject<UnwrappedTestComponent>());
    Optimize({"Leg"});
    ASSERT_EQ(character, hand->GetParent());
    // Set after optimizing, since that emptied the other renderer's list in the test above. The
    // single leg is a recognisable value that neither an emptied nor a rebuilt list would equal.
    SetBones(partial, {leg});
    // Comparing pointers later tells a reused object from a new one of the same name.
    Transform* keptLeg = leg;
    Transform* keptHand = hand;

    Deoptimize();
    EXPECT_TRUE(animator->m_HasTransformHierarchy);
    Transform* newHips = character->Find("Hips");
    ASSERT_NE(nullptr, newHips);
    ASSERT_NE(nullptr, character->Find("Hips/Spine"));
    EXPECT_EQ(keptHand, character->Find("Hips/Spine/Hand")) << "survivors are reused by name";
    EXPECT_EQ(keptHand, sword->GetParent());
    EXPECT_EQ(keptLeg, character->Find("Hips/Leg"));
    EXPECT_EQ((std::vector<std::string>{"Body", "Cape", "Hips"}), ChildNames(character));
    // A rebuilt bone carries its Transform and nothing else.
    EXPECT_EQ(1, newHips->GetGameObject().GetComponentCount());
    // Each node's place of the pose the avatar was built from.
    EXPECT_EQ(Vector3f(0, 1, 0), newHips->GetLocalPosition());
    EXPECT_EQ(Vector3f(0, 0.5f, 0), character->Find("Hips/Spine")->GetLocalPosition());
    EXPECT_EQ(Vector3f(0.25f, 0, 0), keptHand->GetLocalPosition());
    // Flattened under the root, Leg was at height 0.5. Back under Hips at height 1 it must read
    // -0.5 again, so survivors get their local pose reset and not only their parent.
    EXPECT_EQ(Vector3f(0, -0.5f, 0), keptLeg->GetLocalPosition());
    // Optimizing had moved Body up to the hips, and this checks that it returns to its own place.
    EXPECT_EQ(Vector3f(0, 0, 0), body->GetLocalPosition());

    EXPECT_EQ(newHips, skin->GetRootBone());
    // The bones follow the order of the mesh's hashes, with new and reused transforms mixed.
    EXPECT_EQ((std::vector<Transform*>{newHips, character->Find("Hips/Spine"), keptHand}), Bones(skin));
    EXPECT_EQ(nullptr, partial->GetRootBone()) << "a mesh without root bone hash has none";
    EXPECT_EQ((std::vector<Transform*>{keptLeg}), Bones(partial)) << "a list that does not fully resolve is kept";

    // Again: the hierarchy is there, nothing is made twice.
    Deoptimize();
    EXPECT_EQ((std::vector<std::string>{"Body", "Cape", "Hips"}), ChildNames(character));
    // Spine was made anew and Leg reused, yet they stand in their original sibling order.
    EXPECT_EQ((std::vector<std::string>{"Spine", "Leg"}), ChildNames(newHips));
}

TEST_F(AnimatorUtilityTest, WithoutAnAnimatorOrAValidAvatarNothingHappens)
{
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
    };
    // Both cases run on the same character one after the other, which works only because each must
    // leave it unchanged.
    const Case cases[] = {
        {"no avatar", [&] { animator->SetAvatarReference(PPtr<Avatar>()); }},
        {"an empty avatar", [&] { animator->SetAvatarReference(PPtr<Avatar>(CreateObject<Avatar>())); }},
    };
    for (const Case& c : cases)
    {
        c.prepare();
        Optimize();
        EXPECT_TRUE(animator->m_HasTransformHierarchy) << c.what;
        EXPECT_EQ(hips, character->Find("Hips")) << c.what;
        EXPECT_EQ(hips, skin->GetRootBone()) << c.what;
        // The second case makes an avatar that only the animator refers to, so it is deleted here.
        // The comparison with the fixture's avatar keeps that one for TearDown, which would
        // otherwise delete it twice.
        if (Avatar* empty = animator->GetAvatarReference(); empty != nullptr && empty != avatar)
            Object::Delete(empty);
    }
    // Without an animator at all.
    Transform* plain = Make("Plain");
    Transform* bone = Make("Bone", plain);
    AnimatorUtility::OptimizeTransformHierarchy(plain->GetGameObject(), nullptr, 0);
    EXPECT_EQ(plain, bone->GetParent());
}

TEST_F(AnimatorUtilityTest, TheScriptCallsNeedAGameObjectAndTakeTheExposedPaths)
{
    using OptimizeCall = void(ScriptingObjectPtr, ScriptingArrayPtr);
    // The call is looked up by its full managed signature. The pointers are asserted below before
    // anything is called through them.
    auto* optimize = ro2ded::ResolveTypedInternalCall<OptimizeCall>(
        "DazazEngine.AnimatorUtility::OptimizeTransformHierarchy(DazazEngine.GameObject,System.String[])");
    auto* deoptimize = ro2ded::ResolveTypedInternalCall<void(ScriptingObjectPtr)>(
        "DazazEngine.AnimatorUtility::DeoptimizeTransformHierarchy(DazazEngine.GameObject)");
    ASSERT_NE(nullptr, optimize);
    ASSERT_NE(nullptr, deoptimize);
    for (const auto& raised :
         {ManagedRaiseOf([&] { optimize(nullptr, nullptr); }), ManagedRaiseOf([&] { deoptimize(nullptr); })})
    {
        EXPECT_EQ("System.NullReferenceException", raised.className);
        EXPECT_EQ("", raised.message);
    }

    // Two slots but only the first is filled, so the call also has to cope with a null entry in
    // the array.
    ScriptingArrayPtr exposed = NewScriptingArray(ro2ded::ClassOf<System::String>(), sizeof(ScriptingStringPtr), 2);
    SetScriptingArrayStringElement(exposed, 0, System::String::New("Leg"));
    ScriptingObjectPtr go = GetScriptingWrapper(character->GetGameObjectPtr());
    optimize(go, exposed);
    EXPECT_FALSE(animator->m_HasTransformHierarchy);
    // No script hangs under Hand in this test, so unlike above it goes too and only the exposed
    // Leg remains beside Body.
    EXPECT_EQ((std::vector<std::string>{"Body", "Leg"}), ChildNames(character));
    deoptimize(go);
    EXPECT_TRUE(animator->m_HasTransformHierarchy);
    EXPECT_EQ(leg, character->Find("Hips/Leg"));
    // The managed class forwards to the same calls.
    using ManagedUtility = DazazEngine::AnimatorUtility;
    // The same wrapper and array are viewed through their managed types, and no new objects are
    // made.
    auto* managedGo = reinterpret_cast<DazazEngine::GameObject*>(go);
    ManagedUtility::OptimizeTransformHierarchy(managedGo, reinterpret_cast<System::ArrayOf<System::String*>*>(exposed));
    EXPECT_FALSE(animator->m_HasTransformHierarchy);
    ManagedUtility::DeoptimizeTransformHierarchy(managedGo);
    EXPECT_TRUE(animator->m_HasTransformHierarchy);
}
} // namespace AnimatorUtilityTests
