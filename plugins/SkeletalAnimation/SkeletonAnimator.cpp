/*
 * Poses a skeleton from the state of an engine Animator. InitializeImpl indexes the skeleton clips
 * by name, and ClipFor matches engine clips to them through a cache of clip names. On each Update,
 * the clips weighted in the last frame are reset if autoReset is on, the current and next states
 * of each layer are applied in layer order, and the world pose is computed between the bone
 * callbacks. previousAnimations carries the clips to reset from one frame to the next, so it must
 * be gathered with the same weights that ApplyClips uses.
 */
#include "plugins/SkeletalAnimation/SkeletonAnimator.h"

#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/Animator.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/StaticEvent.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletonClip.h"
#include "plugins/SkeletalAnimation/SkeletonData.h"
#include "plugins/SkeletalAnimation/SkeletonDataAsset.h"
#include "plugins/SkeletalAnimation/SkeletonPoseUtility.h"

namespace SkeletalAnimation
{
using DazazEngine::AnimatorClipInfo;
using DazazEngine::AnimatorStateInfo;

namespace
{
// Registered below by address; it builds the attribute that makes the component require an
// Animator.
Ro2DedObject* NewAnimatorRequirement()
{
    return ro2ded::New<DazazEngine::ComponentRequirementAttribute>(System::Type::Of<DazazEngine::Animator>());
}

// One thirtieth of a second.
constexpr float kEndSnap = 0.033333335f;
} // namespace

void DefineClass(ro2ded::ClassBuilder<SkeletonAnimatorMixMode>& c)
{
    c.NestedIn<SkeletonAnimator>("MixMode")
        .Value("MixAll", SkeletonAnimatorMixMode::MixAll)
        .Value("ApplyCurrentMixNext", SkeletonAnimatorMixMode::ApplyCurrentMixNext)
        .Value("ApplyCurrentAndNext", SkeletonAnimatorMixMode::ApplyCurrentAndNext);
}

// layerMixModes starts empty and grows in Update, when the number of layers is known.
SkeletonAnimator::SkeletonAnimator()
    : layerMixModes(System::ArrayOf<MixMode>::New(0)), previousAnimations(ro2ded::New<ItemArrayList<SkeletonClip*>>()),
      animationTable(ro2ded::New<ClipTable>()), clipNameTable(ro2ded::New<ClipNameTable>()),
      unmatchedClips(ro2ded::New<ItemArrayList<DazazEngine::AnimationClip*>>())
{
}

// The last argument picks between adding (true) and removing (false) the handler; the other event
// pairs work the same way.
void SkeletonAnimator::add_UpdateLocal(UpdateBonesDelegate* value)
{
    DazazEngine::ChangeStaticEvent(UpdateLocal, value, true);
}
void SkeletonAnimator::remove_UpdateLocal(UpdateBonesDelegate* value)
{
    DazazEngine::ChangeStaticEvent(UpdateLocal, value, false);
}
void SkeletonAnimator::add_UpdateWorld(UpdateBonesDelegate* value)
{
    DazazEngine::ChangeStaticEvent(UpdateWorld, value, true);
}
void SkeletonAnimator::remove_UpdateWorld(UpdateBonesDelegate* value)
{
    DazazEngine::ChangeStaticEvent(UpdateWorld, value, false);
}
void SkeletonAnimator::add_UpdateComplete(UpdateBonesDelegate* value)
{
    DazazEngine::ChangeStaticEvent(UpdateComplete, value, true);
}
void SkeletonAnimator::remove_UpdateComplete(UpdateBonesDelegate* value)
{
    DazazEngine::ChangeStaticEvent(UpdateComplete, value, false);
}

// Does nothing if already valid, unless overwrite is set. If the base initialization leaves the
// component invalid, the tables are left alone and Update returns early.
void SkeletonAnimator::InitializeImpl(bool overwrite)
{
    if (valid && !overwrite)
        return;
    BaseInitialize(overwrite);
    if (!valid)
        return;
    // Emptied first, because a repeated initialization would otherwise add names that are already
    // in the table. It also forgets which clips were reported, so a clip still without a match is
    // warned about again.
    animationTable->Clear();
    clipNameTable->Clear();
    unmatchedClips->Clear(false);
    animator = GetComponent<DazazEngine::Animator>();
    SkeletonData* data = ro2ded::NullCheck(skeletonDataAsset)->GetSkeletonData(true);
    ItemArrayList<SkeletonClip*>* clips = ro2ded::NullCheck(data)->animations;
    for (int32_t i = 0; i < clips->Count; ++i)
        animationTable->Add(clips->Items->At(i)->name, clips->Items->At(i));
}

// Turns normalized time into seconds and lets a clip that does not loop land on its exact end. For
// a 1 s clip, 0.98 leaves 0.02 s and returns 1, while 0.95 returns 0.95. Times past the end also
// return the clip length, since the remainder is negative.
float SkeletonAnimator::AnimationTime(float normalizedTime, float clipLength, bool loop)
{
    const float time = normalizedTime * clipLength;
    if (!loop && clipLength - time < kEndSnap)
        return clipLength;
    return time;
}

// Reads a clip's name once and then serves it from the table, so a later rename is not noticed
// until the table is cleared on initialization.
System::String* SkeletonAnimator::GetAnimationClipName(DazazEngine::AnimationClip* clip)
{
    System::String* name = nullptr;
    if (clipNameTable->TryGetValue(clip, name))
        return name;
    name = ro2ded::NullCheck(clip)->get_name();
    clipNameTable->Add(clip, name);
    return name;
}

int32_t SkeletonAnimator::GetAnimationClipNameHashCode(DazazEngine::AnimationClip* clip)
{
    return ro2ded::NullCheck(GetAnimationClipName(clip))->GetHashCode();
}

// Finds the skeleton clip with the same name as the engine clip, or returns null, which both
// callers skip.
SkeletonClip* SkeletonAnimator::ClipFor(AnimatorClipInfo& info)
{
    DazazEngine::AnimationClip* engineClip = info.get_clip();
    System::String* name = GetAnimationClipName(engineClip);
    SkeletonClip* clip = nullptr;
    if (name != nullptr && animationTable->TryGetValue(name, clip))
        return clip;
    // Update asks for the same clips frame after frame, so each unmatched clip is remembered and
    // logged once.
    if (!unmatchedClips->Contains(engineClip))
    {
        unmatchedClips->Add(engineClip);
        GameLog::LogWarningWithContext(
            System::String::New(std::string(kNoSkeletonClip) + (name != nullptr ? name->ToUtf8() : "")), this);
    }
    return nullptr;
}

// Blends a state's clips in array order, each over the result so far. With weights 0.25 and 0.75,
// plain mixing leaves 0.1875 of the earlier pose. With firstAtFullStrength the first weighted clip
// covers that pose completely, and the result is a quarter of the first clip and three quarters of
// the second.
void SkeletonAnimator::ApplyClips(System::ArrayOf<AnimatorClipInfo>* clips, float layerWeight,
                                  const AnimatorStateInfo& state, bool snapEnd, bool firstAtFullStrength)
{
    if (clips == nullptr)
        return;
    const int32_t count = clips->get_Length();
    int32_t from = 0;
    if (firstAtFullStrength)
    {
        // Clips of zero weight must not use up the full-strength turn, so the start moves to the
        // first one that counts. If there is none, the pose is left untouched.
        while (from < count && layerWeight * clips->At(from).m_ClipWeight == 0.0f)
            ++from;
        if (from == count)
            return;
    }
    bool fullStrength = firstAtFullStrength;
    for (int32_t i = from; i < count; ++i)
    {
        AnimatorClipInfo& info = clips->At(i);
        const float weight = layerWeight * info.m_ClipWeight;
        if (weight == 0.0f)
            continue;
        SkeletonClip* clip = ClipFor(info);
        if (clip == nullptr)
        {
            // An unmatched clip ends the full-strength turn, so the clips after it are applied by
            // weight alone.
            fullStrength = false;
            continue;
        }
        const float length = info.get_clip()->get_length();
        // Only the current state asks for the snap; a state being entered uses its plain time.
        const float time = snapEnd ? AnimationTime(state.get_normalizedTime(), length, state.get_loop())
                                   : state.get_normalizedTime() * length;
        if (fullStrength)
        {
            // Null is passed for the event list, so skeleton events are not collected on this
            // path.
            clip->Apply(skeleton, 0.0f, time, state.get_loop(), nullptr, 1.0f, false, false);
            fullStrength = false;
        }
        clip->Apply(skeleton, 0.0f, time, state.get_loop(), nullptr, weight, false, false);
    }
}

// Records the skeleton clips that are about to be applied, so that the next frame can reset what
// they keyed. A clip playing in two places is listed twice.
void SkeletonAnimator::NoteWeighted(System::ArrayOf<AnimatorClipInfo>* clips, float layerWeight)
{
    if (clips == nullptr)
        return;
    for (AnimatorClipInfo& info : *clips)
        if (info.m_ClipWeight * layerWeight != 0.0f)
            if (SkeletonClip* clip = ClipFor(info))
                previousAnimations->Add(clip);
}

void SkeletonAnimator::Update()
{
    if (!valid)
        return;
    DazazEngine::Animator* source = ro2ded::NullCheck(animator);
    const int32_t layers = source->get_layerCount();
    // Grows the array to one mode per layer and keeps the modes already set; new slots hold the
    // zero value. It is not shrunk if layers go away.
    if (layerMixModes->get_Length() < layers)
    {
        auto* grown = System::ArrayOf<MixMode>::New(layers);
        for (int32_t i = 0; i < layerMixModes->get_Length(); ++i)
            grown->At(i) = layerMixModes->At(i);
        layerMixModes = grown;
    }
    // The base layer counts as full weight without asking the Animator.
    auto layerWeightOf = [source](int32_t layer) { return layer == 0 ? 1.0f : source->GetLayerWeight(layer); };

    // Resets what last frame's clips keyed, then lists this frame's. Without the reset, a bone
    // keyed only by a clip that has stopped would keep its last angle.
    if (autoReset)
    {
        for (int32_t i = 0; i < previousAnimations->Count; ++i)
            SkeletonPoseUtility::SetKeyedItemsToSetupPose(previousAnimations->Items->At(i), skeleton);
        previousAnimations->Clear(false);
        for (int32_t layer = 0; layer < layers; ++layer)
        {
            const float layerWeight = layerWeightOf(layer);
            // Written as a negation so that a NaN weight is skipped along with zero and negative
            // ones.
            if (layer != 0 && !(layerWeight > 0.0f))
                continue;
            // A name hash of 0 is taken to mean that there is no next state, so no transition is
            // running.
            const bool inTransition = source->GetNextAnimatorStateInfo(layer).get_shortNameHash() != 0;
            NoteWeighted(source->GetCurrentAnimatorClipInfo(layer), layerWeight);
            if (inTransition)
                NoteWeighted(source->GetNextAnimatorClipInfo(layer), layerWeight);
        }
    }

    // Higher layers are applied later and so blend over the lower ones.
    for (int32_t layer = 0; layer < layers; ++layer)
    {
        const float layerWeight = layerWeightOf(layer);
        const AnimatorStateInfo current = source->GetCurrentAnimatorStateInfo(layer);
        const AnimatorStateInfo next = source->GetNextAnimatorStateInfo(layer);
        const bool inTransition = next.get_shortNameHash() != 0;
        System::ArrayOf<AnimatorClipInfo>* currentClips = source->GetCurrentAnimatorClipInfo(layer);
        System::ArrayOf<AnimatorClipInfo>* nextClips = source->GetNextAnimatorClipInfo(layer);
        const MixMode mode = layerMixModes->At(layer);
        // MixAll blends every clip by weight. The other two modes start the current state at full
        // strength, and ApplyCurrentAndNext does the same for the next state, whose first clip
        // then replaces the current state's values where both key a property.
        const bool currentFirstFull = mode != MixMode::MixAll;
        ApplyClips(currentClips, layerWeight, current, true, currentFirstFull);
        if (inTransition)
            ApplyClips(nextClips, layerWeight, next, false, mode == MixMode::ApplyCurrentAndNext);
    }

    // Handlers run here while only local values are set, so their changes to bones go into the
    // world pose computed next.
    if (UpdateLocal != nullptr)
        UpdateLocal->Invoke(AsAnimated());
    skeleton->UpdateWorldPose();
    if (UpdateWorld != nullptr)
    {
        UpdateWorld->Invoke(AsAnimated());
        // Handlers of UpdateWorld may have changed local values after reading the world pose, so
        // it is computed again. This is skipped when there are no handlers.
        skeleton->UpdateWorldPose();
    }
    // No world pose is computed after this, so local changes made in these handlers do not show in
    // this frame's world values.
    if (UpdateComplete != nullptr)
        UpdateComplete->Invoke(AsAnimated());
}

// Registers the class with the runtime. The lookup tables, the animator and the list of previous
// clips are kept out of serialization, while the mix modes and autoReset are public fields. The
// event accessors appear twice: as methods of their own and as the implementations of the
// interface slots.
void SkeletonAnimator::DefineClass(ro2ded::ClassBuilder<SkeletonAnimator>& c)
{
    typedef SkeletonAnimator A;
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonAnimator")
        .Parent<SkeletonRenderer>()
        .Implements<IAnimatedSkeleton>()
        .Attribute<DazazEngine::ComponentRequirementAttribute>(&NewAnimatorRequirement)
        .Field("layerMixModes", &A::layerMixModes, ro2ded::kFieldPublic)
        .Field("autoReset", &A::autoReset, ro2ded::kFieldPublic)
        .Field("previousAnimations", &A::previousAnimations, ro2ded::kFieldPrivate | ro2ded::kFieldNotSerialized)
        .Field("UpdateLocal", &A::UpdateLocal, ro2ded::kFieldPrivate)
        .Field("UpdateWorld", &A::UpdateWorld, ro2ded::kFieldPrivate)
        .Field("UpdateComplete", &A::UpdateComplete, ro2ded::kFieldPrivate)
        .Field("animationTable", &A::animationTable, ro2ded::kFieldPrivate | ro2ded::kFieldNotSerialized)
        .Field("clipNameTable", &A::clipNameTable, ro2ded::kFieldPrivate | ro2ded::kFieldNotSerialized)
        .Field("unmatchedClips", &A::unmatchedClips, ro2ded::kFieldPrivate | ro2ded::kFieldNotSerialized)
        .Field("animator", &A::animator, ro2ded::kFieldPrivate | ro2ded::kFieldNotSerialized)
        .Constructor<>()
        .Method("add_UpdateLocal", &A::add_UpdateLocal)
        .Method("remove_UpdateLocal", &A::remove_UpdateLocal)
        .Method("add_UpdateWorld", &A::add_UpdateWorld)
        .Method("remove_UpdateWorld", &A::remove_UpdateWorld)
        .Method("add_UpdateComplete", &A::add_UpdateComplete)
        .Method("remove_UpdateComplete", &A::remove_UpdateComplete)
        .Method("Update", &A::Update)
        .Method("AnimationTime", &A::AnimationTime)
        .Method("GetAnimationClipName", &A::GetAnimationClipName)
        .Method("GetAnimationClipNameHashCode", &A::GetAnimationClipNameHashCode)
        .Override(SkeletonRenderer::InitializeSlot, &A::InitializeImpl)
        .Override(IAnimatedSkeleton::add_UpdateLocalSlot, &A::add_UpdateLocal)
        .Override(IAnimatedSkeleton::remove_UpdateLocalSlot, &A::remove_UpdateLocal)
        .Override(IAnimatedSkeleton::add_UpdateWorldSlot, &A::add_UpdateWorld)
        .Override(IAnimatedSkeleton::remove_UpdateWorldSlot, &A::remove_UpdateWorld)
        .Override(IAnimatedSkeleton::add_UpdateCompleteSlot, &A::add_UpdateComplete)
        .Override(IAnimatedSkeleton::remove_UpdateCompleteSlot, &A::remove_UpdateComplete)
        .Override(IAnimatedSkeleton::get_SkeletonSlot, &A::get_SkeletonOfOwner);
}
} // namespace SkeletalAnimation
