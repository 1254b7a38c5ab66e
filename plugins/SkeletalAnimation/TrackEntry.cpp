/*
 * Builds, resets and reads a pooled track entry, and records its type along with the two listener
 * types. The constructor makes three lists that stay with the entry; ResetImpl empties them and
 * drops the clip, the links to other entries and the listeners. Times and settings pass through a
 * reset unchanged, so the code that refills an entry has to write them. get_ClipTime works out the
 * clip position from trackTime on each call and changes nothing in the entry.
 */
#include "plugins/SkeletalAnimation/TrackEntry.h"

#include <cmath>

#include "managed/engine/StaticEvent.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
void TrackEntryListener::DefineClass(ro2ded::ClassBuilder<TrackEntryListener>& c)
{
    DefineDelegate(c, kSkeletalAssembly, kSkeletalNamespace, "TrackEntryListener");
}

void TrackEntryEventListener::DefineClass(ro2ded::ClassBuilder<TrackEntryEventListener>& c)
{
    DefineDelegate(c, kSkeletalAssembly, kSkeletalNamespace, "TrackEntryEventListener");
}

// The list comes in as a reference to the pointer because a change swaps the pointer itself, in
// the field of the entry that owns it.
void ChangeListener(TrackEntryListener*& list, TrackEntryListener* listener, bool add)
{
    DazazEngine::ChangeStaticEvent(list, listener, add);
}

// A separate overload, as EventFired's listeners also take a SkeletonEvent and so have a delegate
// type of their own.
void ChangeListener(TrackEntryEventListener*& list, TrackEntryEventListener* listener, bool add)
{
    DazazEngine::ChangeStaticEvent(list, listener, add);
}

// The lists are made once per entry and kept through pooling. ResetImpl and
// ResetRotationDirections use them without a null test, so they must stay set.
TrackEntry::TrackEntry()
    : timelineFirstFlags(ro2ded::New<ItemArrayList<bool>>()), timelineLastFlags(ro2ded::New<ItemArrayList<bool>>()),
      timelineRotations(ro2ded::New<ItemArrayList<float>>())
{
}

void TrackEntry::ResetImpl()
{
    // Without these three lines a pooled entry would keep its old clip and neighbours reachable,
    // and a reused one would still lead to entries of its former use.
    clip = nullptr;
    next = nullptr;
    mixingFrom = nullptr;
    // The flags are written through the slots after EnsureCapacity, not
    // added: a pooled entry's slots read false again.
    timelineFirstFlags->Clear(true);
    timelineLastFlags->Clear(true);
    // false skips the wiping that the flag lists get, so old values may remain in the storage and
    // have to be overwritten before they are read.
    timelineRotations->Clear(false);
    // Listeners belong to one use of the entry; left in place, they would be called for the next
    // clip that gets it.
    Started = Interrupted = Ended = Disposed = Completed = nullptr;
    EventFired = nullptr;
}

float TrackEntry::get_ClipTime()
{
    if (loop)
    {
        float span = clipEnd - clipStart;
        // fmod with a zero span would return NaN.
        if (span == 0.0f)
            return clipStart;
        // With bounds 1 and 3, a trackTime of 5 gives 1 + fmod(5, 2) = 2, and a trackTime of 2
        // wraps to 1. fmod keeps the sign of trackTime, so the result stays within the span only
        // for a trackTime of 0 or more.
        return clipStart + std::fmod(trackTime, span);
    }
    // With the same bounds, trackTime 1.5 gives 2.5 and 5 is held at 3. Only the upper end is
    // limited.
    float time = trackTime + clipStart;
    return time < clipEnd ? time : clipEnd;
}

System::String* TrackEntry::ToStringImpl()
{
    // A reset entry has no clip, which the placeholder covers. Otherwise the clip's own string
    // object is returned, not a copy.
    return clip == nullptr ? System::String::New("<none>") : clip->name;
}

void TrackEntry::DefineClass(ro2ded::ClassBuilder<TrackEntry>& c)
{
    // ResetImpl and ToStringImpl are bound to slots of the base types and reached through those,
    // not recorded under their own names. trackIndex, clip, next, mixingFrom and clipEnd get a
    // getter but no setter; nextClipLast, trackLast, nextTrackLast and mixAlpha get neither.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "TrackEntry")
        .Implements<Poolable>()
        .Field("clip", &TrackEntry::clip, ro2ded::kFieldPrivate)
        .Field("next", &TrackEntry::next, ro2ded::kFieldPrivate)
        .Field("mixingFrom", &TrackEntry::mixingFrom, ro2ded::kFieldPrivate)
        .Field("trackIndex", &TrackEntry::trackIndex, ro2ded::kFieldPrivate)
        .Field("loop", &TrackEntry::loop, ro2ded::kFieldPrivate)
        .Field("eventThreshold", &TrackEntry::eventThreshold, ro2ded::kFieldPrivate)
        .Field("attachmentThreshold", &TrackEntry::attachmentThreshold, ro2ded::kFieldPrivate)
        .Field("drawOrderThreshold", &TrackEntry::drawOrderThreshold, ro2ded::kFieldPrivate)
        .Field("clipStart", &TrackEntry::clipStart, ro2ded::kFieldPrivate)
        .Field("clipEnd", &TrackEntry::clipEnd, ro2ded::kFieldPrivate)
        .Field("clipLast", &TrackEntry::clipLast, ro2ded::kFieldPrivate)
        .Field("nextClipLast", &TrackEntry::nextClipLast, ro2ded::kFieldPrivate)
        .Field("delay", &TrackEntry::delay, ro2ded::kFieldPrivate)
        .Field("trackTime", &TrackEntry::trackTime, ro2ded::kFieldPrivate)
        .Field("trackLast", &TrackEntry::trackLast, ro2ded::kFieldPrivate)
        .Field("nextTrackLast", &TrackEntry::nextTrackLast, ro2ded::kFieldPrivate)
        .Field("trackEnd", &TrackEntry::trackEnd, ro2ded::kFieldPrivate)
        .Field("timeScale", &TrackEntry::timeScale, ro2ded::kFieldPrivate)
        .Field("alpha", &TrackEntry::alpha, ro2ded::kFieldPrivate)
        .Field("mixTime", &TrackEntry::mixTime, ro2ded::kFieldPrivate)
        .Field("mixDuration", &TrackEntry::mixDuration, ro2ded::kFieldPrivate)
        .Field("mixAlpha", &TrackEntry::mixAlpha, ro2ded::kFieldPrivate)
        .Field("timelineFirstFlags", &TrackEntry::timelineFirstFlags, ro2ded::kFieldPrivate)
        .Field("timelineLastFlags", &TrackEntry::timelineLastFlags, ro2ded::kFieldPrivate)
        .Field("timelineRotations", &TrackEntry::timelineRotations, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Override(Poolable::ResetSlot, &TrackEntry::ResetImpl)
        .Method("get_TrackIndex", &TrackEntry::get_TrackIndex)
        .Method("get_Clip", &TrackEntry::get_Clip)
        .Method("get_Next", &TrackEntry::get_Next)
        .Method("get_MixingFrom", &TrackEntry::get_MixingFrom)
        .Method("get_Loop", &TrackEntry::get_Loop)
        .Method("set_Loop", &TrackEntry::set_Loop)
        .Method("get_Delay", &TrackEntry::get_Delay)
        .Method("set_Delay", &TrackEntry::set_Delay)
        .Method("get_TrackTime", &TrackEntry::get_TrackTime)
        .Method("set_TrackTime", &TrackEntry::set_TrackTime)
        .Method("get_TrackEnd", &TrackEntry::get_TrackEnd)
        .Method("set_TrackEnd", &TrackEntry::set_TrackEnd)
        .Method("get_ClipStart", &TrackEntry::get_ClipStart)
        .Method("set_ClipStart", &TrackEntry::set_ClipStart)
        .Method("get_ClipEnd", &TrackEntry::get_ClipEnd)
        .Method("get_ClipLast", &TrackEntry::get_ClipLast)
        .Method("set_ClipLast", &TrackEntry::set_ClipLast)
        .Method("get_TimeScale", &TrackEntry::get_TimeScale)
        .Method("set_TimeScale", &TrackEntry::set_TimeScale)
        .Method("get_Alpha", &TrackEntry::get_Alpha)
        .Method("set_Alpha", &TrackEntry::set_Alpha)
        .Method("get_EventThreshold", &TrackEntry::get_EventThreshold)
        .Method("set_EventThreshold", &TrackEntry::set_EventThreshold)
        .Method("get_AttachmentThreshold", &TrackEntry::get_AttachmentThreshold)
        .Method("set_AttachmentThreshold", &TrackEntry::set_AttachmentThreshold)
        .Method("get_DrawOrderThreshold", &TrackEntry::get_DrawOrderThreshold)
        .Method("set_DrawOrderThreshold", &TrackEntry::set_DrawOrderThreshold)
        .Method("get_MixTime", &TrackEntry::get_MixTime)
        .Method("set_MixTime", &TrackEntry::set_MixTime)
        .Method("get_MixDuration", &TrackEntry::get_MixDuration)
        .Method("set_MixDuration", &TrackEntry::set_MixDuration)
        .Method("get_ClipTime", &TrackEntry::get_ClipTime)
        .Method("get_IsComplete", &TrackEntry::get_IsComplete)
        .Method("ResetRotationDirections", &TrackEntry::ResetRotationDirections)
        .Override(System::Object::ToStringSlot, &TrackEntry::ToStringImpl);
    // Continues on the same builder after the chain and adds the listener fields with their add
    // and remove methods.
    DefineTrackListeners(c);
}
} // namespace SkeletalAnimation
