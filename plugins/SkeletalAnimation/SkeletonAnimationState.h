/*
 * Declares the player that turns track entries and their cross-fades into a skeleton pose.
 * animationsChanged marks the timeline flags as stale, and the next Apply works them out again
 * before it poses anything. Apply then walks the tracks from the lowest index up, blends in what
 * an entry is fading from before the entry itself, and gathers fired events in one shared list
 * that is turned into queue items entry by entry. The queue is drained after the last track is
 * posed.
 */
#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Collections/Generic/HashSet.h"
#include "plugins/SkeletalAnimation/AnimationMixTable.h"
#include "plugins/SkeletalAnimation/EventQueue.h"
#include "plugins/SkeletalAnimation/Skeleton.h"

namespace SkeletalAnimation
{
struct RotateTimeline;

// Plays clips on numbered tracks: each track has a current entry, a queue
// after it (next) and the entries it cross-fades away from (mixingFrom);
// higher tracks are applied over lower ones.
struct SkeletonAnimationState : System::Object
{
    // The clip empty animations play, recognised by identity.
    static inline SkeletonClip* EmptyClip = nullptr;

    AnimationMixTable* data = nullptr;
    ItemArrayList<TrackEntry*>* tracks = nullptr;
    // Scratch set for the flag pass. It is cleared at the start and again between the first-flag
    // and last-flag walks, so it carries nothing from one pass to the next.
    System::Collections::Generic::HashSet<int32_t>* propertyIds = nullptr;
    // Scratch list shared by the entries during Apply. It has to be emptied after each one, or its
    // events would be queued under the next entry.
    SkeletonEventList* firedEvents = nullptr;
    EventQueue* queue = nullptr;
    // Starts true so that the first Apply computes the flags before it reads them.
    bool animationsChanged = true;
    bool allowMultipleMixing = false;
    float timeScale = 1.0f;
    InstancePool<TrackEntry>* trackEntryPool = nullptr;
    SKELETAL_TRACK_LISTENERS()

    explicit SkeletonAnimationState(AnimationMixTable* data);

    static SkeletonClip* SharedEmptyClip();

    AnimationMixTable* get_Data() { return data; }
    ItemArrayList<TrackEntry*>* get_Tracks() { return tracks; }
    float get_TimeScale() { return timeScale; }
    void set_TimeScale(float value) { timeScale = value; }
    bool get_AllowMultipleMixing() { return allowMultipleMixing; }
    void set_AllowMultipleMixing(bool value)
    {
        allowMultipleMixing = value;
        // The last flags are computed only while this setting is off, so a switch has to force a
        // new pass.
        animationsChanged = true;
    }

    TrackEntry* GetCurrent(int32_t trackIndex);
    TrackEntry* SetAnimationByName(int32_t trackIndex, System::String* clipName, bool loop);
    TrackEntry* SetAnimation(int32_t trackIndex, SkeletonClip* clip, bool loop);
    TrackEntry* AddAnimationByName(int32_t trackIndex, System::String* clipName, bool loop, float delay);
    TrackEntry* AddAnimation(int32_t trackIndex, SkeletonClip* clip, bool loop, float delay);
    TrackEntry* SetEmptyAnimation(int32_t trackIndex, float mixDuration);
    TrackEntry* AddEmptyAnimation(int32_t trackIndex, float mixDuration, float delay);
    void SetEmptyAnimations(float mixDuration);
    void ClearTracks();
    void ClearTrack(int32_t trackIndex);
    void Update(float delta);
    void Apply(Skeleton* skeleton);

    System::String* ToStringImpl();

    static void DefineClass(ro2ded::ClassBuilder<SkeletonAnimationState>& c);

private:
    void OnAnimationsChanged() { animationsChanged = true; }
    SkeletonClip* FindClip(System::String* clipName);
    TrackEntry* NewEntry(int32_t trackIndex, SkeletonClip* clip, bool loop, TrackEntry* last);
    TrackEntry* ExpandToIndex(int32_t index);
    void DisposeNext(TrackEntry* entry);
    void SetCurrent(int32_t index, TrackEntry* current, bool interrupt);
    void UpdateMixingFrom(TrackEntry* entry, float delta);

    // Applying (the mix, the rotation mix, the events of one entry).
    float ApplyMixingFrom(TrackEntry* entry, Skeleton* skeleton);
    // rotations holds two floats per timeline, so i is twice the timeline's index.
    static void ApplyRotateTimeline(RotateTimeline* timeline, Skeleton* skeleton, float time, float alpha,
                                    bool setupPose, ItemArrayList<float>* rotations, int32_t i, bool firstFrame);
    void QueueEvents(TrackEntry* entry, float time);
    void RecomputeTimelineFlags();
    void SetTimelinesFirst(TrackEntry* entry);
    void CheckTimelinesFirst(TrackEntry* entry);
    // Writes one flag per timeline: true if its property was not yet in propertyIds. The order in
    // which entries are visited decides whether that means first or last.
    void CheckTimelinesUsage(TrackEntry* entry, ItemArrayList<bool>* flags);
};
} // namespace SkeletalAnimation
