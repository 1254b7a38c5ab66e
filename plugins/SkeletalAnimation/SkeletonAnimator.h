#pragma once

#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "plugins/SkeletalAnimation/SkeletonRenderer.h"

namespace DazazEngine
{
struct AnimationClip;
struct Animator;
struct AnimatorClipInfo;
struct AnimatorStateInfo;
} // namespace DazazEngine

namespace SkeletalAnimation
{
struct SkeletonClip;

// How one Animator layer's clips reach the skeleton.
enum class SkeletonAnimatorMixMode : int32_t
{
    MixAll = 0,
    ApplyCurrentMixNext = 1,
    ApplyCurrentAndNext = 2,
};
void DefineClass(ro2ded::ClassBuilder<SkeletonAnimatorMixMode>& c);

// A skeleton renderer driven by the engine's Animator: each Update reads the
// clips every layer plays (names, weights, normalized times) and applies
// the skeleton clips of the same names.
struct SkeletonAnimator : SkeletonRenderer
{
    typedef SkeletonAnimatorMixMode MixMode;
    typedef System::Collections::Generic::Dictionary<System::String*, SkeletonClip*> ClipTable;
    typedef System::Collections::Generic::Dictionary<DazazEngine::AnimationClip*, System::String*> ClipNameTable;

    static constexpr const char* kNoSkeletonClip = "The skeleton has no animation for the Animator's clip: ";

    System::ArrayOf<MixMode>* layerMixModes = nullptr;
    bool autoReset = false;
    ItemArrayList<SkeletonClip*>* previousAnimations = nullptr;
    UpdateBonesDelegate* UpdateLocal = nullptr;
    UpdateBonesDelegate* UpdateWorld = nullptr;
    UpdateBonesDelegate* UpdateComplete = nullptr;
    // Keyed by name, not by name hash: two names that hash alike stay apart.
    ClipTable* animationTable = nullptr;
    ClipNameTable* clipNameTable = nullptr;
    // Engine clips met without a skeleton clip, each warned about once.
    ItemArrayList<DazazEngine::AnimationClip*>* unmatchedClips = nullptr;
    DazazEngine::Animator* animator = nullptr;

    SkeletonAnimator();

    void add_UpdateLocal(UpdateBonesDelegate* value);
    void remove_UpdateLocal(UpdateBonesDelegate* value);
    void add_UpdateWorld(UpdateBonesDelegate* value);
    void remove_UpdateWorld(UpdateBonesDelegate* value);
    void add_UpdateComplete(UpdateBonesDelegate* value);
    void remove_UpdateComplete(UpdateBonesDelegate* value);
    Skeleton* get_SkeletonOfOwner() { return get_Skeleton(); }

    void InitializeImpl(bool overwrite);
    // The engine message.
    void Update();

    static float AnimationTime(float normalizedTime, float clipLength, bool loop);
    // The engine clip's name, cached per clip.
    System::String* GetAnimationClipName(DazazEngine::AnimationClip* clip);
    // The platform string hash of the engine clip's name, for callers that key
    // clips by it (the skeleton clips themselves are found by name).
    int32_t GetAnimationClipNameHashCode(DazazEngine::AnimationClip* clip);

    static void DefineClass(ro2ded::ClassBuilder<SkeletonAnimator>& c);

private:
    IAnimatedSkeleton* AsAnimated() { return static_cast<IAnimatedSkeleton*>(static_cast<Ro2DedObject*>(this)); }
    // The skeleton clip of an engine clip; null (warned once) when none.
    SkeletonClip* ClipFor(DazazEngine::AnimatorClipInfo& info);
    void ApplyClips(System::ArrayOf<DazazEngine::AnimatorClipInfo>* clips, float layerWeight,
                    const DazazEngine::AnimatorStateInfo& state, bool snapEnd, bool firstAtFullStrength);
    void NoteWeighted(System::ArrayOf<DazazEngine::AnimatorClipInfo>* clips, float layerWeight);
};
} // namespace SkeletalAnimation
