/*
 * Publishes the animation module to the rest of the engine and answers the calls that other
 * modules make through the IAnimation interface. A static registration object hands start-up and
 * clean-up hooks to the module callbacks. Start-up creates the binding cache, installs the
 * skinning hooks and then publishes one instance; clean-up unpublishes and deletes it and removes
 * the hooks. Between the two, a global callback gives new script class caches their animation
 * flags. The service methods keep no state in the instance: they work on the animator, game object
 * or cache they are given or look up.
 */
#include "Runtime/Animation/OssiraAnimation.h"

#include "Runtime/Animation/AnimatedSkinMatrices.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/ossira/AvatarConstant.h"
#include "Runtime/Animation/ossira/MuscleCurveNameTable.h"
#include "Runtime/Animation/ossira/skeleton/Skeleton.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/ModuleCallbacks.h"
#include "Runtime/core/strings/FormatString.h"
#include "platform/ro2ded/RuntimeClass.h"

bool OssiraAnimation::FindSkeletonBoneIndices(Animator* animator, const UInt32* boneHashes, int count,
                                              SInt16* outIndices)
{
    // Only an optimized hierarchy maps bones through the skeleton.
    if (animator == nullptr || animator->m_HasTransformHierarchy)
        return false;
    // The avatar, its asset or the skeleton may be missing; the null is carried down the chain so
    // that one test at the end covers all three.
    Avatar* avatar = animator->GetAvatarReference();
    const ossira::AvatarConstant* constant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    const ossira::Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr)
        return false;
    // An empty request succeeds only once a skeleton has been found: a count of 0 on an avatar
    // without one has already returned false.
    if (count <= 0)
        return true;
    for (int i = 0; i < count; ++i)
    {
        // -1 stands for a hash that no node carries. The nodes are scanned in order and the first
        // match wins: with node ids {7, 9, 4}, hash 9 gives index 1.
        SInt16 found = -1;
        for (UInt32 node = 0; node < skeleton->m_Count; ++node)
        {
            if (skeleton->m_ID[node] == boneHashes[i])
            {
                found = SInt16(node);
                break;
            }
        }
        // Stored before the test, so after a failure the output holds the indices up to and
        // including the first -1, and the entries behind it are untouched.
        outIndices[i] = found;
        if (found == -1)
        {
            LogMessage(FormatString("The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the "
                                    "Avatar is generated in optimized mode, or if the Avatar is valid for the attached "
                                    "SkinnedMeshRenderer.",
                                    avatar != nullptr ? avatar->GetName() : "NULL")
                           .c_str(),
                       0, "", 0, kLogModeError, avatar != nullptr ? avatar->GetInstanceID() : kInstanceIDNone);
            return false;
        }
    }
    return true;
}

void OssiraAnimation::RegisterAnimationBinding(const TypeRecord* type, int customType, IAnimationBinding* binding)
{
    // Without a cache the request is dropped with no report, so bindings have to arrive after
    // AnimationModuleInitialize has created it.
    if (GenericBindingCache* cache = GetGenericBindingCachePtr())
        cache->RegisterCustomBinding(type, customType, binding);
}

JobFence* OssiraAnimation::GetAnimatorJobFence(Animator* animator)
{
    // Points at the animator's own fence, not a copy, so the caller must not free it.
    return animator != nullptr ? &animator->GetJobFence() : nullptr;
}

Animator* OssiraAnimation::FindAnimatorInParent(const GameObject& gameObject)
{
    return static_cast<Animator*>(GetComponentInParent(gameObject, TypeOf<Animator>()));
}

Object* OssiraAnimation::GetAnimatorObject(Animator* animator)
{
    return animator;
}

void OnScriptClassCacheCreated(MonoScriptCache* cache)
{
    if (cache == nullptr || cache->klass == nullptr)
        return;
    const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
    // Both flags are written in every case: when the reference class was not resolved the flag
    // becomes false instead of keeping an earlier value.
    cache->flags[kScriptCacheFlagStateMachineBehaviour] =
        classes.stateMachineBehaviour != nullptr && ro2ded::IsSubclassOf(cache->klass, classes.stateMachineBehaviour);
    cache->flags[kScriptCacheFlagSharedBetweenAnimators] =
        classes.sharedBetweenAnimatorsAttribute != nullptr &&
        ro2ded::HasCustomAttribute(cache->klass, classes.sharedBetweenAnimatorsAttribute);
}

namespace ossira_animation_detail
{
// Set by start-up and reset by clean-up; a non-null value also makes a repeated start-up do
// nothing.
OssiraAnimation* gModule = nullptr;

void ModuleNoOp() {}

void RegisterModule(void*)
{
    ModuleCallbacks* callbacks = GetModuleCallbacks();
    callbacks->initialize.Register(&AnimationModuleInitialize);
    callbacks->unused.Register(&ModuleNoOp);
    callbacks->cleanup.Register(&AnimationModuleCleanup);
}
// Constructed during static initialisation, which is how RegisterModule reaches the registry
// without a direct call; the null is the argument RegisterModule ignores.
const InitCleanupRegistration kModuleRegistration(&RegisterModule, nullptr, 0);
} // namespace ossira_animation_detail

void AnimationModuleInitialize()
{
    using namespace ossira_animation_detail;
    if (gModule != nullptr)
        return;
    // The bindings other modules register at their class start-up land in
    // the cache.
    CreateGenericBindingCache();
    SetAnimatedSkinMatricesHook(&ComputeAnimatedSkinMatrices);
    SetAnimatedPoseSource(&Animator::AcquireSkinningPose, &Animator::ReleaseSkinningPose);
    ossira::RegisterAvatarConstantRenames();
    gModule = RequireAllocation(NewWithLabel<OssiraAnimation>(kMemAnimation), "the animation module");
    SetAnimationModule(gModule);
    GetGlobalCallbacks().scriptClassCacheCreated.Register(&OnScriptClassCacheCreated);
}

void AnimationModuleCleanup()
{
    using namespace ossira_animation_detail;
    // Removed first, so no script class cache is flagged while the module is being taken down.
    GetGlobalCallbacks().scriptClassCacheCreated.Unregister(&OnScriptClassCacheCreated);
    if (gModule != nullptr)
    {
        // The published pointer is withdrawn before the delete so that nobody can fetch a freed
        // instance; a different module published in the meantime is left in place.
        if (GetAnimationModule() == gModule)
            SetAnimationModule(nullptr);
        DeleteWithLabel(gModule, kMemAnimation);
        gModule = nullptr;
    }
    DestroyGenericBindingCache();
    // The hook is cleared only if it is still this module's own, whereas the pose source below is
    // reset unconditionally.
    if (GetAnimatedSkinMatricesHook() == &ComputeAnimatedSkinMatrices)
        SetAnimatedSkinMatricesHook(nullptr);
    SetAnimatedPoseSource(nullptr, nullptr);
    HumanTrait::CleanupNames();
    ossira::MuscleCurveNamesRelease();
}
