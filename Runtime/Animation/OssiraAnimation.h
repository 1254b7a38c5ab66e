#pragma once

#include "Runtime/core/modules/IAnimation.h"

struct MonoScriptCache;

// The animation module's service for the modules that must not depend on
// it: bone lookup on an optimized animator's skeleton, the registration of
// custom bindings into the generic binding cache and the animators' job
// fences. One instance is published between module start-up and clean-up.
class OssiraAnimation : public IAnimation
{
public:
    void RegisterAnimationBinding(int customType, IAnimationBinding* binding) override
    {
        RegisterAnimationBinding(nullptr, customType, binding);
    }
    bool FindSkeletonBoneIndices(Animator* animator, const UInt32* boneHashes, int count, SInt16* outIndices) override;
    void RegisterAnimationBinding(const TypeRecord* type, int customType, IAnimationBinding* binding) override;
    JobFence* GetAnimatorJobFence(Animator* animator) override;
    Animator* FindAnimatorInParent(const GameObject& gameObject) override;
    Object* GetAnimatorObject(Animator* animator) override;
};

// The module's lifecycle hooks (registered with the module callbacks).
// Start-up publishes the interface and flags every new script class cache;
// clean-up undoes both and releases the name tables.
void AnimationModuleInitialize();
void AnimationModuleCleanup();
// Sets the cache's state machine behaviour and shared-between-animators
// flags from its class.
void OnScriptClassCacheCreated(MonoScriptCache* cache);
enum
{
    kScriptCacheFlagStateMachineBehaviour = 0,
    kScriptCacheFlagSharedBetweenAnimators = 1
};
