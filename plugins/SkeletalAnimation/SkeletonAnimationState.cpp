/*
 * Keeps a list of tracks, where each current entry heads two chains: entries queued to follow it
 * (next) and older entries it is still blending out of (mixingFrom). Setting or adding a clip
 * takes an entry from the pool and links it into these chains. Update moves the clocks, promotes a
 * queued entry when its delay is reached and releases older entries whose mix is over. Changes are
 * put on an event queue that is drained after the links have been rewired, so listeners do not run
 * in the middle of a change.
 */
#include "plugins/SkeletalAnimation/SkeletonAnimationState.h"

#include <cfloat>
#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
SkeletonAnimationState::SkeletonAnimationState(AnimationMixTable* data_)
{
    if (data_ == nullptr)
        ro2ded::RaiseArgumentNullException("data");
    // Creates the shared clip up front, since SetCurrent compares against EmptyClip directly.
    SharedEmptyClip();
    data = data_;
    tracks = ro2ded::New<ItemArrayList<TrackEntry*>>();
    propertyIds = ro2ded::New<System::Collections::Generic::HashSet<int32_t>>();
    firedEvents = ro2ded::New<SkeletonEventList>();
    trackEntryPool = ro2ded::New<InstancePool<TrackEntry>>(16, 2147483647);
    // Built last because it receives the pool created just above.
    queue = ro2ded::New<EventQueue>(this, System::Action<>::Create(this, &SkeletonAnimationState::OnAnimationsChanged),
                                    trackEntryPool);
}

// One instance serves all states, and SetCurrent recognises it by pointer, so an empty clip made
// elsewhere would not count as this one. Its duration is zero.
SkeletonClip* SkeletonAnimationState::SharedEmptyClip()
{
    if (EmptyClip == nullptr)
        EmptyClip =
            ro2ded::New<SkeletonClip>(System::String::New("<empty>"), ro2ded::New<ItemArrayList<Timeline*>>(), 0.0f);
    return EmptyClip;
}

// Null means either a track past the end of the list or a slot with nothing playing.
TrackEntry* SkeletonAnimationState::GetCurrent(int32_t trackIndex)
{
    if (trackIndex >= tracks->CheckedCount())
        return nullptr;
    return tracks->Items->At(trackIndex);
}

// Raises instead of returning null, so the ByName methods pass on a real clip.
SkeletonClip* SkeletonAnimationState::FindClip(System::String* clipName)
{
    SkeletonClip* clip = data->skeletonData->FindAnimation(clipName);
    if (clip == nullptr)
        ro2ded::RaiseArgumentException(("Animation not found: " + clipName->ToUtf8()).c_str(), "animationName");
    return clip;
}

TrackEntry* SkeletonAnimationState::SetAnimationByName(int32_t trackIndex, System::String* clipName, bool loop)
{
    return SetAnimation(trackIndex, FindClip(clipName), loop);
}

TrackEntry* SkeletonAnimationState::AddAnimationByName(int32_t trackIndex, System::String* clipName, bool loop,
                                                       float delay)
{
    return AddAnimation(trackIndex, FindClip(clipName), loop, delay);
}

// Entries come from a pool and may carry values from earlier use, so the playback fields are
// written anew here. The last parameter is the entry this one will follow; it only serves to look
// up the mix duration, which is zero when there is none.
TrackEntry* SkeletonAnimationState::NewEntry(int32_t trackIndex, SkeletonClip* clip, bool loop, TrackEntry* last)
{
    TrackEntry* entry = trackEntryPool->Obtain();
    entry->trackIndex = trackIndex;
    entry->clip = clip;
    entry->loop = loop;
    entry->eventThreshold = 0.0f;
    entry->attachmentThreshold = 0.0f;
    entry->drawOrderThreshold = 0.0f;
    entry->clipStart = 0.0f;
    entry->clipEnd = clip->duration;
    entry->clipLast = -1.0f;
    entry->nextClipLast = -1.0f;
    entry->delay = 0.0f;
    entry->trackTime = 0.0f;
    // Real track times start at zero, so -1 marks an entry that has not been applied yet;
    // SetAnimation tests nextTrackLast for it.
    entry->trackLast = -1.0f;
    entry->nextTrackLast = -1.0f;
    // With this end the entry does not run out by itself: it stays until it is replaced or
    // cleared.
    entry->trackEnd = FLT_MAX;
    entry->timeScale = 1.0f;
    entry->alpha = 1.0f;
    entry->mixAlpha = 1.0f;
    entry->mixTime = 0.0f;
    entry->mixDuration = last == nullptr ? 0.0f : data->GetMix(last->clip, clip);
    return entry;
}

// Makes sure the slot exists, so callers can write to it without a further check. Index 3 on a
// list of one adds three null slots and returns null.
TrackEntry* SkeletonAnimationState::ExpandToIndex(int32_t index)
{
    if (index < 0)
        ro2ded::RaiseIndexOutOfRangeException();
    if (index < tracks->CheckedCount())
        return tracks->Items->Data()[index];
    while (tracks->Count <= index)
        tracks->Add(nullptr);
    return nullptr;
}

// Entries in this chain never became current, so they get Dispose and no End. The loop reads each
// link after queuing the entry, which relies on the queue leaving that link intact.
void SkeletonAnimationState::DisposeNext(TrackEntry* entry)
{
    for (TrackEntry* next = entry->next; next != nullptr; next = next->next)
        queue->Dispose(next);
    entry->next = nullptr;
}

// Puts an entry on the track and makes the previous one its mixing source. It only queues events;
// the caller drains them.
void SkeletonAnimationState::SetCurrent(int32_t index, TrackEntry* current, bool interrupt)
{
    TrackEntry* from = ExpandToIndex(index);
    tracks->Items->Data()[index] = current;
    if (from != nullptr)
    {
        if (interrupt)
            queue->Interrupt(from);
        current->mixingFrom = from;
        current->mixTime = 0.0f;
        // The previous entry was itself still mixing. The duration test also keeps the divisions
        // below from dividing by zero.
        if (from->mixingFrom != nullptr && from->mixDuration > 0.0f)
        {
            if (allowMultipleMixing)
            {
                // An entry caught 0.1 s into a 0.4 s mix gives 0.25, so the new entry's mixAlpha
                // is scaled to a quarter; a finished mix leaves it unchanged.
                float done = from->mixTime / from->mixDuration;
                current->mixAlpha *= done < 1.0f ? done : 1.0f;
            }
            else
            {
                // Interrupted before half-time, the older entry is the
                // nearer pose: it takes from's place, so at most two
                // entries of the track blend.
                if (from->mixTime / from->mixDuration < 0.5f && from->mixingFrom->clip != EmptyClip)
                {
                    // Say B is 0.1 s into a 0.4 s mix from A when C arrives: 0.25 is below half,
                    // so the chain C, B, A becomes C, A, B.
                    TrackEntry* older = from->mixingFrom;
                    current->mixingFrom = older;
                    older->mixingFrom = from;
                    older->mixTime = from->mixDuration - from->mixTime;
                    older->mixDuration = from->mixDuration;
                    // This link must be cut, or the two entries would point at each other and the
                    // walks along mixingFrom would not end.
                    from->mixingFrom = nullptr;
                    from = older;
                }
                from->mixAlpha = 0.0f;
                from->mixTime = 0.0f;
                from->mixDuration = 0.0f;
            }
        }
        from->timelineRotations->Clear(false);
    }
    queue->Start(current);
}

// Replaces whatever plays on the track and drops everything queued behind it. The new entry mixes
// from the old one only if that one has been applied.
TrackEntry* SkeletonAnimationState::SetAnimation(int32_t trackIndex, SkeletonClip* clip, bool loop)
{
    if (clip == nullptr)
        ro2ded::RaiseArgumentNullException("animation");
    bool interrupt = true;
    TrackEntry* current = ExpandToIndex(trackIndex);
    if (current != nullptr)
    {
        if (current->nextTrackLast == -1.0f)
        {
            // Never applied: the track goes back to what it mixed from.
            tracks->Items->Data()[trackIndex] = current->mixingFrom;
            queue->Interrupt(current);
            queue->End(current);
            DisposeNext(current);
            current = current->mixingFrom;
            // The entry now being mixed from was already interrupted when the dropped one took
            // over, so it must not be told again.
            interrupt = false;
        }
        else
            DisposeNext(current);
    }
    // Uses the entry left after the step above, so the mix duration fits the pair that will really
    // blend.
    TrackEntry* entry = NewEntry(trackIndex, clip, loop, current);
    SetCurrent(trackIndex, entry, interrupt);
    queue->Drain();
    return entry;
}

// Queues a clip behind the last entry of the track, or makes it current at once when the track is
// empty. A positive delay counts from the start of the preceding entry's track time.
TrackEntry* SkeletonAnimationState::AddAnimation(int32_t trackIndex, SkeletonClip* clip, bool loop, float delay)
{
    if (clip == nullptr)
        ro2ded::RaiseArgumentNullException("animation");
    TrackEntry* last = ExpandToIndex(trackIndex);
    if (last != nullptr)
    {
        while (last->next != nullptr)
            last = last->next;
    }
    TrackEntry* entry = NewEntry(trackIndex, clip, loop, last);
    if (last == nullptr)
    {
        SetCurrent(trackIndex, entry, true);
        queue->Drain();
    }
    else
    {
        last->next = entry;
        if (delay <= 0.0f)
        {
            // Relative to the end of last's span: the next loop boundary
            // minus the mix.
            float duration = last->clipEnd - last->clipStart;
            // For a 2 s clip at track time 5 with a 0.3 s mix and delay 0, the result is 2 * (1 +
            // 2) - 0.3 = 5.7. A zero span, as the empty clip has, skips the division and uses
            // delay 0.
            if (duration != 0.0f)
                delay += duration * static_cast<float>(1 + static_cast<int32_t>(last->trackTime / duration)) -
                         data->GetMix(last->clip, clip);
            else
                delay = 0.0f;
        }
    }
    // Also set on an entry that became current at once: Update then holds it in place until the
    // delay has passed.
    entry->delay = delay;
    return entry;
}

// Fades a track out by mixing to a clip without timelines. Because trackEnd equals the mix
// duration, Update can then free the track when the fade is over.
TrackEntry* SkeletonAnimationState::SetEmptyAnimation(int32_t trackIndex, float mixDuration)
{
    TrackEntry* entry = SetAnimation(trackIndex, SharedEmptyClip(), false);
    entry->mixDuration = mixDuration;
    entry->trackEnd = mixDuration;
    return entry;
}

TrackEntry* SkeletonAnimationState::AddEmptyAnimation(int32_t trackIndex, float mixDuration, float delay)
{
    // Starts the fade early enough to finish with the preceding clip: after a 1 s clip with no
    // table mix, delay 0 and a 0.2 s fade give a start at 0.8 s.
    if (delay <= 0.0f)
        delay -= mixDuration;
    TrackEntry* entry = AddAnimation(trackIndex, SharedEmptyClip(), false, delay);
    entry->mixDuration = mixDuration;
    entry->trackEnd = mixDuration;
    return entry;
}

void SkeletonAnimationState::SetEmptyAnimations(float mixDuration)
{
    // Holds events back until all tracks have changed. The old value is restored rather than set
    // to false, so a caller that had already disabled draining keeps it disabled.
    bool oldDrainDisabled = queue->drainDisabled;
    queue->drainDisabled = true;
    for (int32_t i = 0; i < tracks->CheckedCount(); ++i)
    {
        TrackEntry* current = tracks->Items->Data()[i];
        if (current != nullptr)
            SetEmptyAnimation(current->trackIndex, mixDuration);
    }
    queue->drainDisabled = oldDrainDisabled;
    queue->Drain();
}

// Ends every track under one held-back drain, then empties the list, so listeners run when no
// tracks are left.
void SkeletonAnimationState::ClearTracks()
{
    bool oldDrainDisabled = queue->drainDisabled;
    queue->drainDisabled = true;
    for (int32_t i = 0, n = tracks->CheckedCount(); i < n; ++i)
        ClearTrack(i);
    tracks->Clear(true);
    queue->drainDisabled = oldDrainDisabled;
    queue->Drain();
}

// Ends the current entry and each older one it was mixing from, and disposes of the queued ones.
// The slot becomes null but stays in the list, so other tracks keep their indices.
void SkeletonAnimationState::ClearTrack(int32_t trackIndex)
{
    if (trackIndex >= tracks->CheckedCount())
        return;
    TrackEntry* current = tracks->Items->At(trackIndex);
    if (current == nullptr)
        return;
    queue->End(current);
    DisposeNext(current);
    for (TrackEntry* entry = current;;)
    {
        TrackEntry* from = entry->mixingFrom;
        if (from == nullptr)
            break;
        queue->End(from);
        entry->mixingFrom = nullptr;
        entry = from;
    }
    tracks->Items->Data()[current->trackIndex] = nullptr;
    queue->Drain();
}

void SkeletonAnimationState::Update(float delta)
{
    delta *= timeScale;
    for (int32_t i = 0; i < tracks->CheckedCount(); ++i)
    {
        TrackEntry* current = tracks->Items->Data()[i];
        if (current == nullptr)
            continue;
        // Takes over the times reached by the last apply; the tests below work on these, not on
        // trackTime.
        current->clipLast = current->nextClipLast;
        current->trackLast = current->nextTrackLast;
        float currentDelta = delta * current->timeScale;
        if (current->delay > 0.0f)
        {
            // A waiting entry skips the rest of the loop, including its mix. With a delay of 0.1
            // and a step of 0.25 the wait ends and 0.15 is left to play.
            current->delay -= currentDelta;
            if (current->delay > 0.0f)
                continue;
            // The overshoot past the delay is played.
            currentDelta = -current->delay;
            current->delay = 0.0f;
        }
        TrackEntry* next = current->next;
        if (next != nullptr)
        {
            // Shows how far the applied time has passed the start of the next entry. At trackLast
            // 1.05 and delay 1.0 the next entry begins 0.05 in, plus this step, so no time is lost
            // at the change.
            float nextTime = current->trackLast - next->delay;
            if (nextTime >= 0.0f)
            {
                next->delay = 0.0f;
                next->trackTime = nextTime + delta * next->timeScale;
                current->trackTime += currentDelta;
                SetCurrent(i, next, true);
                // UpdateMixingFrom is skipped for this track, so the mixes in the chain are
                // advanced here.
                for (TrackEntry* entry = next; entry->mixingFrom != nullptr; entry = entry->mixingFrom)
                    entry->mixTime += currentDelta;
                continue;
            }
        }
        else if (current->trackLast >= current->trackEnd && current->mixingFrom == nullptr)
        {
            // Reached only with nothing queued and no mix left, so a track is not freed halfway
            // through a fade.
            tracks->Items->Data()[i] = nullptr;
            queue->End(current);
            DisposeNext(current);
            continue;
        }
        // Gets the step without the entry's own timeScale, because each entry in the chain applies
        // its own.
        UpdateMixingFrom(current, delta);
        current->trackTime += currentDelta;
    }
    // Drained after the loop, so listeners that set or clear tracks do not disturb the iteration.
    queue->Drain();
}

void SkeletonAnimationState::UpdateMixingFrom(TrackEntry* entry, float delta)
{
    TrackEntry* from = entry->mixingFrom;
    if (from == nullptr)
        return;
    // The oldest entries go first: once the bottom one is released, the entry above it can be
    // released in the same call, so a chain of finished mixes unwinds in one pass.
    UpdateMixingFrom(from, delta);
    // The last test keeps a zero-length mix from ending before any time has passed. With a
    // duration of 0.2 and steps of 0.1, two calls advance the mix and the third releases the older
    // entry.
    if (entry->mixTime >= entry->mixDuration && from->mixingFrom == nullptr && entry->mixTime > 0.0f)
    {
        entry->mixingFrom = nullptr;
        queue->End(from);
        return;
    }
    from->clipLast = from->nextClipLast;
    from->trackLast = from->nextTrackLast;
    from->trackTime += delta * from->timeScale;
    entry->mixTime += delta * entry->timeScale;
}

System::String* SkeletonAnimationState::ToStringImpl()
{
    std::string text;
    for (int32_t i = 0, n = tracks->CheckedCount(); i < n; ++i)
    {
        TrackEntry* entry = tracks->Items->Data()[i];
        if (entry == nullptr)
            continue;
        if (!text.empty())
            text += ", ";
        text += entry->ToStringImpl()->ToUtf8();
    }
    return System::String::New(text.empty() ? std::string("<none>") : text);
}

void SkeletonAnimationState::DefineClass(ro2ded::ClassBuilder<SkeletonAnimationState>& c)
{
    // The ByName methods share a registered name with the variants that take a clip, so only the
    // parameter types tell the overloads apart.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonAnimationState")
        .StaticField("EmptyClip", &SkeletonAnimationState::EmptyClip, ro2ded::kFieldPrivate)
        .Field("data", &SkeletonAnimationState::data, ro2ded::kFieldPrivate)
        .Field("tracks", &SkeletonAnimationState::tracks, ro2ded::kFieldPrivate)
        .Field("propertyIds", &SkeletonAnimationState::propertyIds, ro2ded::kFieldPrivate)
        .Field("firedEvents", &SkeletonAnimationState::firedEvents, ro2ded::kFieldPrivate)
        .Field("queue", &SkeletonAnimationState::queue, ro2ded::kFieldPrivate)
        .Field("animationsChanged", &SkeletonAnimationState::animationsChanged, ro2ded::kFieldPrivate)
        .Field("allowMultipleMixing", &SkeletonAnimationState::allowMultipleMixing, ro2ded::kFieldPrivate)
        .Field("timeScale", &SkeletonAnimationState::timeScale, ro2ded::kFieldPrivate)
        .Field("trackEntryPool", &SkeletonAnimationState::trackEntryPool, ro2ded::kFieldPrivate)
        .Constructor<AnimationMixTable*>()
        .Method("get_Data", &SkeletonAnimationState::get_Data)
        .Method("get_Tracks", &SkeletonAnimationState::get_Tracks)
        .Method("get_TimeScale", &SkeletonAnimationState::get_TimeScale)
        .Method("set_TimeScale", &SkeletonAnimationState::set_TimeScale)
        .Method("get_AllowMultipleMixing", &SkeletonAnimationState::get_AllowMultipleMixing)
        .Method("set_AllowMultipleMixing", &SkeletonAnimationState::set_AllowMultipleMixing)
        .Method("GetCurrent", &SkeletonAnimationState::GetCurrent)
        .Method("SetAnimation", &SkeletonAnimationState::SetAnimationByName)
        .Method("SetAnimation", &SkeletonAnimationState::SetAnimation)
        .Method("AddAnimation", &SkeletonAnimationState::AddAnimationByName)
        .Method("AddAnimation", &SkeletonAnimationState::AddAnimation)
        .Method("SetEmptyAnimation", &SkeletonAnimationState::SetEmptyAnimation)
        .Method("AddEmptyAnimation", &SkeletonAnimationState::AddEmptyAnimation)
        .Method("SetEmptyAnimations", &SkeletonAnimationState::SetEmptyAnimations)
        .Method("ClearTracks", &SkeletonAnimationState::ClearTracks)
        .Method("ClearTrack", &SkeletonAnimationState::ClearTrack)
        .Method("Update", &SkeletonAnimationState::Update)
        .Method("Apply", &SkeletonAnimationState::Apply)
        .Override(System::Object::ToStringSlot, &SkeletonAnimationState::ToStringImpl);
    DefineTrackListeners(c);
}
} // namespace SkeletalAnimation
