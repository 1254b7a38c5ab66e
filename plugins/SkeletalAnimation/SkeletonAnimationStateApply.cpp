// Posing a skeleton from the tracks: first and last flags, mixing out,
// rotation mixing along the shorter arc, and the events of each entry.
#include <cmath>

#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/SkeletalAnimation/BoneTimelines.h"
#include "plugins/SkeletalAnimation/EventTimeline.h"
#include "plugins/SkeletalAnimation/SkeletonAnimationState.h"
#include "plugins/SkeletalAnimation/SlotTimelines.h"

namespace SkeletalAnimation
{
using timeline_detail::WrapDegrees;

namespace
{
// The static_cast to RotateTimeline in the apply loops relies on this runtime class test.
template <typename T> bool IsA(Timeline* timeline)
{
    return ro2ded::IsInstance(timeline, ro2ded::ClassOf<T>());
}
} // namespace

void SkeletonAnimationState::Apply(Skeleton* skeleton)
{
    if (skeleton == nullptr)
        ro2ded::RaiseArgumentNullException("skeleton");
    if (animationsChanged)
        RecomputeTimelineFlags();
    for (int32_t t = 0; t < tracks->CheckedCount(); ++t)
    {
        TrackEntry* current = tracks->Items->Data()[t];
        // An entry still waiting out its delay is not posed, and its next-time fields stay as they
        // are.
        if (current == nullptr || current->delay > 0.0f)
            continue;
        float mix = current->alpha;
        // The fading entry has to be posed first, because this entry is blended over the result.
        // With alpha 0.8 and a fade 0.1 s into 0.4 s, the call returns 0.25 and this entry weighs
        // 0.2.
        if (current->mixingFrom != nullptr)
            mix *= ApplyMixingFrom(current, skeleton);
        else if (current->trackTime >= current->trackEnd)
            mix = 0.0f; // the last application of an ending entry restores what it keyed
        float lastTime = current->clipLast, time = current->get_ClipTime();
        ItemArrayList<Timeline*>* timelines = current->clip->timelines;
        int32_t count = timelines->CheckedCount();
        Timeline** items = timelines->Items->Data();
        // At full weight the first flags and the rotation memory are not consulted; each timeline
        // is applied with the setup pose argument set to true.
        if (mix == 1.0f)
        {
            for (int32_t i = 0; i < count; ++i)
                items[i]->Apply(skeleton, lastTime, time, firedEvents, 1.0f, true, false);
        }
        else
        {
            ItemArrayList<float>* rotations = current->timelineRotations;
            bool firstFrame = rotations->Count == 0;
            if (firstFrame)
                rotations->EnsureCapacity(count << 1);
            System::ArrayOf<bool>* firstFlags = current->timelineFirstFlags->Items;
            for (int32_t i = 0; i < count; ++i)
            {
                Timeline* timeline = items[i];
                // True if no entry visited earlier keys this property, so the blend starts from
                // the setup pose. Otherwise it starts from the pose left by what was applied
                // before.
                bool setupPose = firstFlags->At(i);
                if (IsA<RotateTimeline>(timeline))
                    ApplyRotateTimeline(static_cast<RotateTimeline*>(timeline), skeleton, time, mix, setupPose,
                                        rotations, i << 1, firstFrame);
                else
                    timeline->Apply(skeleton, lastTime, time, firedEvents, mix, setupPose, false);
            }
        }
        QueueEvents(current, time);
        firedEvents->Clear(false);
        // Only the next-time fields are written here; clipLast and trackLast keep the values that
        // QueueEvents has just compared against.
        current->nextClipLast = time;
        current->nextTrackLast = current->trackTime;
    }
    // Draining waits until the loop is over, so queued items are not handled while the tracks are
    // still being walked.
    queue->Drain();
}

// Poses the entry being faded out and returns how far the fade has come, from its time over its
// duration, capped at 1. The caller scales the incoming entry by that value.
float SkeletonAnimationState::ApplyMixingFrom(TrackEntry* entry, Skeleton* skeleton)
{
    TrackEntry* from = entry->mixingFrom;
    // Fades can be chained, so the oldest entry is applied first. The inner mix is not needed here
    // and is dropped.
    if (from->mixingFrom != nullptr)
        ApplyMixingFrom(from, skeleton);
    float mix;
    if (entry->mixDuration == 0.0f)
        mix = 1.0f;
    else
    {
        mix = entry->mixTime / entry->mixDuration;
        if (mix > 1.0f)
            mix = 1.0f;
    }
    // Past its threshold the outgoing entry gets no event list, so its timelines have nowhere to
    // report events. With a threshold of 0, that holds from the start of the fade.
    SkeletonEventList* events = mix < from->eventThreshold ? firedEvents : nullptr;
    bool attachments = mix < from->attachmentThreshold, drawOrder = mix < from->drawOrderThreshold;
    float lastTime = from->clipLast, time = from->get_ClipTime();
    ItemArrayList<Timeline*>* timelines = from->clip->timelines;
    int32_t count = timelines->CheckedCount();
    Timeline** items = timelines->Items->Data();
    System::ArrayOf<bool>* firstFlags = from->timelineFirstFlags->Items;
    System::ArrayOf<bool>* lastFlags = from->timelineLastFlags->Items;
    float alphaBase = from->alpha * entry->mixAlpha, alphaMix = alphaBase * (1.0f - mix);
    ItemArrayList<float>* rotations = entry->timelineRotations;
    bool firstFrame = rotations->Count == 0;
    if (firstFrame)
        rotations->EnsureCapacity(count << 1);
    for (int32_t i = 0; i < count; ++i)
    {
        Timeline* timeline = items[i];
        // A property that a later entry also keys has its last flag false and, if first, keeps
        // alphaBase. With both alphas 1 and mix 0.25, the old value stays whole and the new entry
        // takes 0.25 of it, giving 0.75 and 0.25. Fading the old one to 0.75 as well would leave
        // only 0.5625 of it and dip towards the setup pose. With multiple mixing on, the last
        // flags are not computed, and the test order keeps them from being read.
        bool setupPose = firstFlags->At(i);
        // A property no later entry keys fades against the setup pose at
        // the full weight; the rest fade out with the mix.
        float alpha = !allowMultipleMixing && setupPose && !lastFlags->At(i) ? alphaBase : alphaMix;
        if (IsA<RotateTimeline>(timeline))
        {
            ApplyRotateTimeline(static_cast<RotateTimeline*>(timeline), skeleton, time, alpha, setupPose, rotations,
                                i << 1, firstFrame);
            continue;
        }
        // Attachment and draw order changes are dropped past their thresholds only if an earlier
        // entry keys the property; a first timeline is still applied.
        if (!setupPose)
        {
            if (!attachments && IsA<AttachmentTimeline>(timeline))
                continue;
            if (!drawOrder && IsA<DrawOrderTimeline>(timeline))
                continue;
        }
        timeline->Apply(skeleton, lastTime, time, events, alpha, setupPose, true);
    }
    if (entry->mixDuration > 0.0f)
        QueueEvents(from, time);
    // The incoming entry uses the same list right after this returns.
    firedEvents->Clear(false);
    from->nextClipLast = time;
    from->nextTrackLast = from->trackTime;
    return mix;
}

void SkeletonAnimationState::ApplyRotateTimeline(RotateTimeline* timeline, Skeleton* skeleton, float time, float alpha,
                                                 bool setupPose, ItemArrayList<float>* rotations, int32_t i,
                                                 bool firstFrame)
{
    System::ArrayOf<float>* memory = rotations->Items;
    if (firstFrame)
        memory->At(i) = 0.0f;
    // Full weight needs no blending, so the timeline's own Apply sets the angle.
    if (alpha == 1.0f)
    {
        timeline->Apply(skeleton, 0.0f, time, nullptr, 1.0f, setupPose, false);
        return;
    }
    Bone* bone = timeline_detail::ListItem(skeleton->bones, timeline->boneIndex);
    System::ArrayOf<float>* frames = timeline->frames;
    float setup = bone->data->rotation;
    // Before the first key there is nothing to blend: the bone goes to its setup angle, or keeps
    // what earlier entries gave it.
    if (time < frames->At(0))
    {
        if (setupPose)
            bone->rotation = setup;
        return;
    }
    float r2;
    int32_t n = frames->get_Length();
    if (time >= frames->At(n - RotateTimeline::kEntries))
        r2 = setup + frames->At(n - 1);
    else
    {
        timeline_detail::FrameSpan span =
            timeline_detail::FindFrameSpan(timeline, frames, time, RotateTimeline::kEntries);
        float previous = frames->At(span.frame - 1);
        // Turns the short way between two keys: from 170 to -170 the raw step of -340 becomes 20,
        // so a quarter of the way is 175 rather than 85.
        r2 = WrapDegrees(frames->At(span.frame + 1) - previous);
        r2 = WrapDegrees(previous + r2 * span.percent + setup);
    }
    float r1 = setupPose ? setup : bone->rotation;
    float diff = r2 - r1, total;
    // NaN would pass the zero test below and reach the bone, so it raises before the rotation is
    // written.
    if (std::isnan(diff))
        ro2ded::RaiseArithmeticException("Function does not accept floating point Not-a-Number values.");
    if (diff == 0.0f)
        total = memory->At(i);
    else
    {
        // The memory is sized by capacity only, so every application
        // starts afresh: the shorter arc.
        diff = WrapDegrees(diff);
        total = diff;
    }
    memory->At(i) = total;
    memory->At(i + 1) = diff;
    // Blends from r1 by the wrapped difference. From -160 to 150 the difference 310 becomes -50,
    // and alpha 0.2 gives -170.
    bone->rotation = WrapDegrees(r1 + total * alpha);
}

// Queues the entry's fired events around its completion, with i shared by both loops. For a
// looping clip from 0 to 1 that moves from track time 0.9 to 1.1, an event at 0.95 is queued, one
// at 0.05 stops the first loop, completion follows as 0.9 > 0.1, and then 0.05 is queued.
void SkeletonAnimationState::QueueEvents(TrackEntry* entry, float time)
{
    float clipStart = entry->clipStart, clipEnd = entry->clipEnd;
    float duration = clipEnd - clipStart;
    float trackLastWrapped = std::fmod(entry->trackLast, duration);
    int32_t n = firedEvents->CheckedCount();
    SkeletonEvent** events = firedEvents->Items->Data();
    int32_t i = 0;
    for (; i < n; ++i)
    {
        SkeletonEvent* e = events[i];
        if (e->time < trackLastWrapped)
            break;
        if (e->time > clipEnd)
            continue;
        queue->Event(entry, e);
    }
    // A looping entry completes when its wrapped time has gone backwards. Otherwise it completes
    // on the step that reaches clipEnd, and not again once clipLast is there.
    bool complete = entry->loop ? trackLastWrapped > std::fmod(entry->trackTime, duration)
                                : time >= clipEnd && entry->clipLast < clipEnd;
    if (complete)
        queue->Complete(entry);
    // Events after the loop boundary come after its completion.
    for (; i < n; ++i)
    {
        SkeletonEvent* e = events[i];
        if (e->time < clipStart)
            continue;
        queue->Event(entry, e);
    }
}

// Two walks over the tracks fill the flags. The first goes up from the oldest entry to mark who
// keys a property first; the second goes down from the newest to mark fading entries whose
// property nobody later keys.
void SkeletonAnimationState::RecomputeTimelineFlags()
{
    animationsChanged = false;
    propertyIds->Clear();
    int32_t n = tracks->CheckedCount();
    TrackEntry** items = tracks->Items->Data();
    int32_t i = 0;
    for (; i < n; ++i)
    {
        if (items[i] == nullptr)
            continue;
        SetTimelinesFirst(items[i]);
        ++i;
        break;
    }
    for (; i < n; ++i)
    {
        if (items[i] != nullptr)
            CheckTimelinesFirst(items[i]);
    }
    if (allowMultipleMixing)
        return;

    propertyIds->Clear();
    // Last flags are read only for fading entries, so tracks below the lowest fade can be left
    // out. With no fade it stays n and the loop below does not run.
    int32_t lowestMixingFrom = n;
    for (i = 0; i < n; ++i)
    {
        if (items[i] != nullptr && items[i]->mixingFrom != nullptr)
        {
            lowestMixingFrom = i;
            break;
        }
    }
    for (i = n - 1; i >= lowestMixingFrom; --i)
    {
        TrackEntry* entry = items[i];
        if (entry == nullptr)
            continue;
        ItemArrayList<Timeline*>* timelines = entry->clip->timelines;
        // The current entry's properties go in before its fading chain is checked, since it is
        // applied after them and counts as later.
        for (int32_t k = 0, count = timelines->CheckedCount(); k < count; ++k)
            propertyIds->Add(timelines->Items->Data()[k]->get_PropertyId());
        for (entry = entry->mixingFrom; entry != nullptr; entry = entry->mixingFrom)
            CheckTimelinesUsage(entry, entry->timelineLastFlags);
    }
}

// Handles the lowest occupied track. The set is empty at the end of its fading chain, so that
// oldest entry is marked true throughout; the entries after it are checked against the set.
void SkeletonAnimationState::SetTimelinesFirst(TrackEntry* entry)
{
    if (entry->mixingFrom != nullptr)
    {
        SetTimelinesFirst(entry->mixingFrom);
        CheckTimelinesUsage(entry, entry->timelineFirstFlags);
        return;
    }
    ItemArrayList<Timeline*>* timelines = entry->clip->timelines;
    int32_t count = timelines->CheckedCount();
    ItemArrayList<bool>* flags = entry->timelineFirstFlags;
    flags->EnsureCapacity(count);
    for (int32_t i = 0; i < count; ++i)
    {
        propertyIds->Add(timelines->Items->Data()[i]->get_PropertyId());
        flags->Items->Data()[i] = true;
    }
}

void SkeletonAnimationState::CheckTimelinesFirst(TrackEntry* entry)
{
    // Recursing before the check visits entries in the order they are applied, oldest first.
    if (entry->mixingFrom != nullptr)
        CheckTimelinesFirst(entry->mixingFrom);
    CheckTimelinesUsage(entry, entry->timelineFirstFlags);
}

void SkeletonAnimationState::CheckTimelinesUsage(TrackEntry* entry, ItemArrayList<bool>* flags)
{
    ItemArrayList<Timeline*>* timelines = entry->clip->timelines;
    int32_t count = timelines->CheckedCount();
    flags->EnsureCapacity(count);
    // Add returns true only for an id that was absent, so it records the property and gives the
    // flag in one step.
    for (int32_t i = 0; i < count; ++i)
        flags->Items->Data()[i] = propertyIds->Add(timelines->Items->Data()[i]->get_PropertyId());
}
} // namespace SkeletalAnimation
