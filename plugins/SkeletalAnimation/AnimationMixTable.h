#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "plugins/SkeletalAnimation/SkeletonData.h"

namespace SkeletalAnimation
{
// An ordered pair of clips, compared by identity: (A, B) is not (B, A).
struct AnimationPair
{
    SkeletonClip* a1 = nullptr;
    SkeletonClip* a2 = nullptr;

    AnimationPair() = default;
    AnimationPair(SkeletonClip* a1_, SkeletonClip* a2_) : a1(a1_), a2(a2_) {}

    bool operator==(const AnimationPair& other) const { return a1 == other.a1 && a2 == other.a2; }
    int32_t GetHashCode() const;
    System::String* ToString() const;

    static void DefineClass(ro2ded::ClassBuilder<AnimationPair>& c);
};

// The one equality of pairs, shared by every mix table.
struct AnimationPairComparer : System::Object
{
    static inline AnimationPairComparer* Instance = nullptr;

    static AnimationPairComparer* Shared();
    bool Equals(AnimationPair x, AnimationPair y) { return x == y; }
    int32_t GetHashCode(AnimationPair pair) { return pair.GetHashCode(); }

    static void DefineClass(ro2ded::ClassBuilder<AnimationPairComparer>& c);
};

// Cross-fade durations for ordered pairs of one skeleton's clips, with a
// default for pairs without an entry.
struct AnimationMixTable : System::Object
{
    typedef System::Collections::Generic::Dictionary<AnimationPair, float> MixDurations;

    SkeletonData* skeletonData = nullptr;
    MixDurations* mixDurations = nullptr;
    float defaultMix = 0.0f;

    explicit AnimationMixTable(SkeletonData* skeletonData);

    SkeletonData* get_SkeletonData() { return skeletonData; }
    float get_DefaultMix() { return defaultMix; }
    void set_DefaultMix(float value) { defaultMix = value; }
    void SetMixByName(System::String* fromName, System::String* toName, float duration);
    void SetMix(SkeletonClip* from, SkeletonClip* to, float duration);
    float GetMix(SkeletonClip* from, SkeletonClip* to);

    static void DefineClass(ro2ded::ClassBuilder<AnimationMixTable>& c);
};
} // namespace SkeletalAnimation
