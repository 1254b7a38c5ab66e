/*
 * Runs the animation module against a small object world and checks what its start-up publishes,
 * what its clean-up takes back and how skinning code reaches an animator's skeleton. The fixture
 * starts the world, then the module, then makes an avatar and an animator, and ends them in the
 * reverse order. Tests that clean the module up themselves start it again before they return, so
 * that the fixture's own clean-up has a module to end. The module pointer, the binding cache and
 * the callback list are process-wide, so a test has to leave them as it found them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Animation/AnimatedSkinMatrices.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/OssiraAnimation.h"
#include "Runtime/Animation/ossira/AvatarConstant.h"
#include "Runtime/Animation/ossira/MuscleCurveNameTable.h"
#include "Runtime/Animation/ossira/animation/AvatarRuntime.h"
#include "Runtime/Animation/ossira/skeleton/Skeleton.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/hash/CRC32.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SceneWorld.h"

namespace ossira_animation_tests
{
// The skeleton identifies a bone by the CRC-32 of its full path, slashes included, not of its last
// name alone.
UInt32 PathHash(const char* path)
{
    return CRC32End(CRC32Update(CRC32Begin(), path, std::strlen(path)));
}

void NoOp(MonoScriptCache*) {}

class OssiraAnimationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
        // A module left over from an earlier test stops the set-up here, before any object is
        // made; TearDown still runs.
        ASSERT_EQ(nullptr, GetAnimationModule());
        AnimationModuleInitialize();
        avatarObject = std::make_unique<ScopedObject<Avatar>>();
        animatorObject = std::make_unique<ScopedObject<Animator>>();
        animator = animatorObject->object;
    }
    void TearDown() override
    {
        // Reset by hand because members are otherwise destroyed after this method, when the module
        // and the object world are already gone.
        animatorObject.reset();
        avatarObject.reset();
        AnimationModuleCleanup();
        StopObjectWorld();
    }
    // An avatar named "Rig" whose three skeleton nodes have the path hashes
    // of "", "Hips" and "Hips/Spine".
    Avatar* MakeAvatar()
    {
        ossira::Skeleton* skeleton = ossira::CreateSkeleton(3, 0, arena);
        const char* paths[] = {"", "Hips", "Hips/Spine"};
        for (UInt32 i = 0; i < 3; ++i)
        {
            skeleton->m_ID[i] = i == 0 ? 0 : PathHash(paths[i]);
            // Parents run -1, 0, 1: the root has none and each later node hangs below the one
            // before it, matching the nested paths.
            skeleton->m_Node[i].m_ParentId = SInt32(i) - 1;
        }
        ossira::SkeletonPose* pose = ossira::CreateSkeletonPose(skeleton, arena);
        ossira::AvatarConstant* constant =
            ossira::AvatarConstantBuild(skeleton, pose, pose, nullptr, nullptr, -1, ossira::math::xform(), arena);
        Avatar* avatar = avatarObject->object;
        avatar->SetName("Rig");
        avatar->SetAsset(constant, NameIDTable());
        return avatar;
    }
    // Declared ahead of the scoped objects, so the memory of the skeleton, pose and constant
    // outlives them.
    ossira::memory::ChainedAllocator arena{1 << 14, kMemAnimation};
    std::unique_ptr<ScopedObject<Avatar>> avatarObject;
    std::unique_ptr<ScopedObject<Animator>> animatorObject;
    Animator* animator = nullptr;
};

TEST_F(OssiraAnimationTest, StartUpPublishesTheInterfaceAndCleanUpTakesEverythingBack)
{
    IAnimation* module = GetAnimationModule();
    ASSERT_NE(nullptr, module);
    ASSERT_NE(nullptr, GetGenericBindingCachePtr());
    // A module's binding registered at its start-up lands in the cache.
    IAnimationBinding* binding = reinterpret_cast<IAnimationBinding*>(&arena);
    // The pointer is only compared for identity; the test calls nothing through it.
    module->RegisterAnimationBinding(25, binding);
    EXPECT_EQ(binding, GetGenericBindingCachePtr()->GetCustomBinding(25));
    const UInt32 callbacks = GetGlobalCallbacks().scriptClassCacheCreated.GetCount();
    EXPECT_GE(callbacks, 1u);
    AnimationModuleInitialize();
    EXPECT_EQ(module, GetAnimationModule()) << "a second start-up changes nothing";
    EXPECT_EQ(callbacks, GetGlobalCallbacks().scriptClassCacheCreated.GetCount());
    EXPECT_EQ(&animator->GetJobFence(), module->GetAnimatorJobFence(animator));

    ossira::MuscleCurveNamesBuild();
    HumanTrait::InitializeNames();
    AnimationModuleCleanup();
    EXPECT_EQ(nullptr, GetAnimationModule());
    EXPECT_EQ(nullptr, GetGenericBindingCachePtr());
    // One start-up adds exactly one callback, so one clean-up brings the count down by one.
    EXPECT_EQ(callbacks - 1, GetGlobalCallbacks().scriptClassCacheCreated.GetCount());
    EXPECT_EQ(-1, ossira::MuscleCurveIndexFromID(SInt32(PathHash("RootT.x")))) << "the curve-name table is released";
    // Set up again for the fixture's clean-up, which must stay harmless.
    AnimationModuleInitialize();
}

// The list holds 64 entries and accepts the same function many times. With one entry present
// beforehand, the loop adds 63 copies of NoOp; the next one leaves the count at 64 and logs an
// error.
TEST_F(OssiraAnimationTest, TheSixtyFifthScriptClassCallbackIsRefused)
{
    CallbackArray1<MonoScriptCache*>& list = GetGlobalCallbacks().scriptClassCacheCreated;
    const UInt32 before = list.GetCount();
    for (UInt32 i = before; i < 64; ++i)
        list.Register(&NoOp);
    ASSERT_EQ(64u, list.GetCount());
    {
        LogCapture log;
        list.Register(&NoOp);
        EXPECT_EQ(1, log.CountMessages("Callback registration failed. Increase kMaxCallback.", kLogTypeError));
    }
    EXPECT_EQ(64u, list.GetCount());
    // The module's callback was the last one in before the fill, so it sits at before - 1; the
    // cast matches the untyped pointer kept in the entry.
    EXPECT_EQ(reinterpret_cast<void (*)()>(&OnScriptClassCacheCreated), list.GetEntry(before - 1).function);
    // Each call takes off one copy, so as many are needed as were registered.
    for (UInt32 i = before; i < 64; ++i)
        list.Unregister(&NoOp);
    EXPECT_EQ(before, list.GetCount());
}

TEST_F(OssiraAnimationTest, BoneIndicesComeFromTheOptimizedAnimatorsSkeleton)
{
    IAnimation& module = *GetAnimationModule();
    const UInt32 hips = PathHash("Hips"), spine = PathHash("Hips/Spine"), arm = PathHash("Hips/Arm");
    struct Case
    {
        const char* name;
        bool hierarchy;
        bool withAvatar;
        std::vector<UInt32> hashes;
        bool result;
        std::vector<SInt16> indices; // 7 marks an entry left unwritten
        int errors;
    };
    // Node order is root 0, hips 1, spine 2, so {spine, 0, hips} gives {2, 0, 1}. In the last row
    // arm is unknown: its entry becomes -1 and the search ends there, leaving the fourth entry at
    // 7 although hips exists.
    const Case cases[] = {
        {"keeps its transforms", true, true, {hips}, false, {7}, 0},
        {"no avatar", false, false, {hips}, false, {7}, 0},
        {"no bones", false, true, {}, true, {}, 0},
        {"all found", false, true, {spine, 0, hips}, true, {2, 0, 1}, 0},
        {"third missing", false, true, {spine, hips, arm, hips}, false, {2, 1, -1, 7}, 1},
    };
    Avatar* avatar = MakeAvatar();
    for (const Case& c : cases)
    {
        animator->m_HasTransformHierarchy = c.hierarchy;
        animator->SetAvatarReference(c.withAvatar ? PPtr<Avatar>(avatar) : PPtr<Avatar>());
        std::vector<SInt16> out(c.hashes.size(), 7);
        LogCapture log;
        EXPECT_EQ(c.result, module.FindSkeletonBoneIndices(animator, c.hashes.data(), int(c.hashes.size()), out.data()))
            << c.name;
        EXPECT_EQ(c.indices, out) << c.name;
        EXPECT_EQ(c.errors, log.CountMessages("The input bones do not match the skeleton of the Avatar(Rig).\n"
                                              "Please check if the Avatar is generated in optimized mode, or if the "
                                              "Avatar is valid for the attached SkinnedMeshRenderer.",
                                              kLogTypeError))
            << c.name;
        // Counts messages of every kind, so an unexpected extra one fails too.
        EXPECT_EQ(size_t(c.errors), log.messages.size()) << c.name;
    }
}
// Skinned meshes of an optimized animator read its skeleton's pose through
// the source the module publishes at start-up and takes back at clean-up.
TEST_F(OssiraAnimationTest, SkinningReadsTheAnimatorsPoseWhileTheModuleRuns)
{
    Avatar* avatar = MakeAvatar();
    GameObjectFactory objects;
    GameObject* go = objects.Make("Rig");
    // Moves the rig off the origin so that its own position shows up in the matrices.
    go->GetTransform()->SetPosition(Vector3f(0.0f, 3.0f, 0.0f));
    Animator* rig = static_cast<Animator*>(AddComponentUnchecked(*go, TypeOf<Animator>()));
    rig->m_HasTransformHierarchy = false;
    rig->SetAvatar(avatar);
    const UInt16 bones[] = {2, 1};
    Matrix4x4f output[2];
    AnimatedSkinMatricesJob job;
    job.animator = rig;
    job.boneNodes = bones;
    job.boneCount = 2;
    job.localToRoot = true;
    job.output = output;
    LogCapture log;
    ComputeAnimatedSkinMatrices(job);
    EXPECT_EQ(0u, log.messages.size());
    for (const Matrix4x4f& m : output)
        EXPECT_EQ(Vector3f(0.0f, 3.0f, 0.0f), m.GetPosition()) << "the default pose where the animator stands";

    AnimationModuleCleanup();
    ComputeAnimatedSkinMatrices(job);
    // The log spans both computations; the first left it empty, so this single error comes from
    // the run without the module.
    EXPECT_EQ(1, log.CountMessages("no animated pose. thread failure.", kLogTypeError));
    AnimationModuleInitialize();
    objects.DeleteAll();
}
} // namespace ossira_animation_tests
