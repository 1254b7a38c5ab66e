/*
 * Keeps cross-fade durations in a dictionary keyed by ordered pairs of clips and falls back to a
 * default when a pair has no entry. Names are resolved to clips through the skeleton data first,
 * so both forms of setting end in the same store. Pairs hash and compare by the identity of their
 * clips, which means two clips with equal names are still different keys.
 */
#include "plugins/SkeletalAnimation/AnimationMixTable.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
namespace
{
// The qualified call skips any override, so the hash follows identity just as operator== compares
// pointers. Null gives 0, since a default pair holds two nulls.
int32_t IdentityHash(SkeletonClip* clip)
{
    return clip == nullptr ? 0 : clip->System::Object::GetHashCodeImpl();
}

void CheckPair(SkeletonClip* from, SkeletonClip* to)
{
    if (from == nullptr)
        ro2ded::RaiseArgumentNullException("from");
    if (to == nullptr)
        ro2ded::RaiseArgumentNullException("to");
}

[[noreturn]] void RaiseClipNotFound(System::String* name)
{
    ro2ded::RaiseArgumentException(("Animation not found: " + name->ToUtf8()).c_str());
}
} // namespace

int32_t AnimationPair::GetHashCode() const
{
    // The factor makes the order count: identity hashes 2 and 3 give 66 ^ 3 = 65, but 3 and 2 give
    // 99 ^ 2 = 97. Unsigned arithmetic lets the product wrap without undefined behaviour.
    uint32_t hash = static_cast<uint32_t>(IdentityHash(a1)) * 33u;
    return static_cast<int32_t>(hash ^ static_cast<uint32_t>(IdentityHash(a2)));
}

System::String* AnimationPair::ToString() const
{
    return System::String::Concat(ro2ded::NullCheck(a1)->name, System::String::New("->"), ro2ded::NullCheck(a2)->name);
}

void AnimationPair::DefineClass(ro2ded::ClassBuilder<AnimationPair>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AnimationPair")
        .Field("a1", &AnimationPair::a1)
        .Field("a2", &AnimationPair::a2);
}

AnimationPairComparer* AnimationPairComparer::Shared()
{
    // Created on first use and kept in the static field for all later callers.
    if (Instance == nullptr)
        Instance = ro2ded::New<AnimationPairComparer>();
    return Instance;
}

void AnimationPairComparer::DefineClass(ro2ded::ClassBuilder<AnimationPairComparer>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AnimationPairComparer")
        .StaticField("Instance", &AnimationPairComparer::Instance, ro2ded::kFieldPrivate)
        .Method("Equals", &AnimationPairComparer::Equals)
        .Method("GetHashCode", &AnimationPairComparer::GetHashCode);
}

AnimationMixTable::AnimationMixTable(SkeletonData* skeletonData_)
{
    if (skeletonData_ == nullptr)
        ro2ded::RaiseArgumentException("skeletonData cannot be null.");
    skeletonData = skeletonData_;
    // The table hashes and compares through the pair, as the shared
    // comparer does.
    AnimationPairComparer::Shared();
    mixDurations = ro2ded::New<MixDurations>();
}

void AnimationMixTable::SetMixByName(System::String* fromName, System::String* toName, float duration)
{
    // Looked up before the target, so when both names are missing the error names the first.
    SkeletonClip* from = skeletonData->FindAnimation(fromName);
    if (from == nullptr)
        RaiseClipNotFound(fromName);
    SkeletonClip* to = skeletonData->FindAnimation(toName);
    if (to == nullptr)
        RaiseClipNotFound(toName);
    SetMix(from, to, duration);
}

void AnimationMixTable::SetMix(SkeletonClip* from, SkeletonClip* to, float duration)
{
    CheckPair(from, to);
    AnimationPair key(from, to);
    // Add refuses a key that is already present, so the old entry is removed first and setting a
    // pair again replaces its duration. Removing an absent key does nothing.
    mixDurations->Remove(key);
    mixDurations->Add(key, duration);
}

float AnimationMixTable::GetMix(SkeletonClip* from, SkeletonClip* to)
{
    CheckPair(from, to);
    float duration = 0.0f;
    if (mixDurations->TryGetValue(AnimationPair(from, to), duration))
        return duration;
    // Read at lookup time, so a changed default applies at once to pairs without an entry. A
    // stored duration of 0 is an entry and is returned as 0.
    return defaultMix;
}

void AnimationMixTable::DefineClass(ro2ded::ClassBuilder<AnimationMixTable>& c)
{
    // Both setters are registered as SetMix and are told apart by their parameter types.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AnimationMixTable")
        .Field("skeletonData", &AnimationMixTable::skeletonData, ro2ded::kFieldPrivate)
        .Field("mixDurations", &AnimationMixTable::mixDurations, ro2ded::kFieldPrivate)
        .Field("defaultMix", &AnimationMixTable::defaultMix, ro2ded::kFieldPrivate)
        .Constructor<SkeletonData*>()
        .Method("get_SkeletonData", &AnimationMixTable::get_SkeletonData)
        .Method("get_DefaultMix", &AnimationMixTable::get_DefaultMix)
        .Method("set_DefaultMix", &AnimationMixTable::set_DefaultMix)
        .Method("SetMix", &AnimationMixTable::SetMixByName)
        .Method("SetMix", &AnimationMixTable::SetMix)
        .Method("GetMix", &AnimationMixTable::GetMix);
}
} // namespace SkeletalAnimation
