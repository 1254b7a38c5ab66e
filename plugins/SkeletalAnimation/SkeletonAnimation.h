#pragma once

#include "plugins/SkeletalAnimation/SkeletonAnimationState.h"
#include "plugins/SkeletalAnimation/SkeletonRenderer.h"

namespace SkeletalAnimation
{
// Anything that owns an animation state.
struct IAnimationStateOwner : System::Object
{
    static inline ro2ded::VirtualSlot<SkeletonAnimationState*()> get_AnimationStateSlot;

    static void DefineClass(ro2ded::ClassBuilder<IAnimationStateOwner>& c);
};

// A skeleton renderer that plays clips on tracks: each Update advances the
// clock and the state, applies it and computes the world pose, telling the
// three update events around that computation.
struct SkeletonAnimation : SkeletonRenderer
{
    static constexpr const char* kNameReadInvalid =
        "You tried to read AnimationName from a SkeletonAnimation that is not valid.";
    static constexpr const char* kNameSetInvalid = "You tried to change AnimationName on a SkeletonAnimation that is "
                                                   "not valid: it is used at the next Initialize.";

    SkeletonAnimationState* state = nullptr;
    UpdateBonesDelegate* UpdateLocal = nullptr;
    UpdateBonesDelegate* UpdateWorld = nullptr;
    UpdateBonesDelegate* UpdateComplete = nullptr;
    System::String* animationName = nullptr;
    bool loop = false;
    float timeScale = 1.0f;

    SkeletonAnimation() = default;

    SkeletonAnimationState* get_AnimationState() { return state; }
    void add_UpdateLocal(UpdateBonesDelegate* value);
    void remove_UpdateLocal(UpdateBonesDelegate* value);
    void add_UpdateWorld(UpdateBonesDelegate* value);
    void remove_UpdateWorld(UpdateBonesDelegate* value);
    void add_UpdateComplete(UpdateBonesDelegate* value);
    void remove_UpdateComplete(UpdateBonesDelegate* value);
    Skeleton* get_SkeletonOfOwner() { return get_Skeleton(); }

    System::String* get_AnimationName();
    void set_AnimationName(System::String* value);

    void InitializeImpl(bool overwrite);
    void ClearStateImpl();
    // One animation step of deltaTime (scaled by timeScale).
    void UpdateBy(float deltaTime);
    // The engine message.
    void Update();

    static SkeletonAnimation* AddToGameObject(DazazEngine::GameObject* gameObject, SkeletonDataAsset* asset);
    static SkeletonAnimation* NewSkeletonAnimationGameObject(SkeletonDataAsset* asset);

    static void DefineClass(ro2ded::ClassBuilder<SkeletonAnimation>& c);

private:
    IAnimatedSkeleton* AsAnimated() { return static_cast<IAnimatedSkeleton*>(static_cast<Ro2DedObject*>(this)); }
};
} // namespace SkeletalAnimation
