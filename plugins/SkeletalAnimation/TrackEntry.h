/*
 * Declares the entry that holds the state of one clip on a track, together with the listener types
 * that are called with it. The entry is mainly storage for the animation state that drives it:
 * setters store what they are given, while get_ClipTime and get_IsComplete derive their answers
 * from trackTime and the clip bounds. The listener members come from a macro, so another class can
 * carry the same set, and DefineTrackListeners records them for a class that expanded it.
 * ResetImpl prepares an entry for reuse but leaves times and settings in place.
 */
#pragma once

#include <cstdint>

#include "gamebase/GenericInstances/InstancePool.h"
#include "gamebase/GenericInstances/ItemArrayList.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/SkeletalAnimation/SkeletonClip.h"
#include "plugins/SkeletalAnimation/SkeletonEvent.h"

namespace SkeletalAnimation
{
// The listener signatures below name TrackEntry* ahead of its definition.
struct TrackEntry;

// What track-entry listeners are called with.
struct TrackEntryListener : ro2ded::DelegateType<TrackEntryListener, void(TrackEntry*)>
{
    static void DefineClass(ro2ded::ClassBuilder<TrackEntryListener>& c);
};
// Differs from TrackEntryListener in passing a SkeletonEvent along with the entry.
struct TrackEntryEventListener : ro2ded::DelegateType<TrackEntryEventListener, void(TrackEntry*, SkeletonEvent*)>
{
    static void DefineClass(ro2ded::ClassBuilder<TrackEntryEventListener>& c);
};

// Adds a listener to, or removes one from, a listener list: the list is
// swapped atomically, so registration from another thread loses nothing;
// removal takes out the last matching addition.
void ChangeListener(TrackEntryListener*& list, TrackEntryListener* listener, bool add);
// The list's type picks the overload, so the add and remove bodies in the macro look the same for
// both kinds of listener.
void ChangeListener(TrackEntryEventListener*& list, TrackEntryEventListener* listener, bool add);

// The six listener lists of a track entry and of an animation state, with
// their add and remove operations.
#define SKELETAL_TRACK_LISTENERS()                                                                                     \
    TrackEntryListener* Started = nullptr;                                                                             \
    TrackEntryListener* Interrupted = nullptr;                                                                         \
    TrackEntryListener* Ended = nullptr;                                                                               \
    TrackEntryListener* Disposed = nullptr;                                                                            \
    TrackEntryListener* Completed = nullptr;                                                                           \
    TrackEntryEventListener* EventFired = nullptr;                                                                     \
    void add_Started(TrackEntryListener* value)                                                                        \
    {                                                                                                                  \
        ChangeListener(Started, value, true);                                                                          \
    }                                                                                                                  \
    void remove_Started(TrackEntryListener* value)                                                                     \
    {                                                                                                                  \
        ChangeListener(Started, value, false);                                                                         \
    }                                                                                                                  \
    void add_Interrupted(TrackEntryListener* value)                                                                    \
    {                                                                                                                  \
        ChangeListener(Interrupted, value, true);                                                                      \
    }                                                                                                                  \
    void remove_Interrupted(TrackEntryListener* value)                                                                 \
    {                                                                                                                  \
        ChangeListener(Interrupted, value, false);                                                                     \
    }                                                                                                                  \
    void add_Ended(TrackEntryListener* value)                                                                          \
    {                                                                                                                  \
        ChangeListener(Ended, value, true);                                                                            \
    }                                                                                                                  \
    void remove_Ended(TrackEntryListener* value)                                                                       \
    {                                                                                                                  \
        ChangeListener(Ended, value, false);                                                                           \
    }                                                                                                                  \
    void add_Disposed(TrackEntryListener* value)                                                                       \
    {                                                                                                                  \
        ChangeListener(Disposed, value, true);                                                                         \
    }                                                                                                                  \
    void remove_Disposed(TrackEntryListener* value)                                                                    \
    {                                                                                                                  \
        ChangeListener(Disposed, value, false);                                                                        \
    }                                                                                                                  \
    void add_Completed(TrackEntryListener* value)                                                                      \
    {                                                                                                                  \
        ChangeListener(Completed, value, true);                                                                        \
    }                                                                                                                  \
    void remove_Completed(TrackEntryListener* value)                                                                   \
    {                                                                                                                  \
        ChangeListener(Completed, value, false);                                                                       \
    }                                                                                                                  \
    void add_EventFired(TrackEntryEventListener* value)                                                                \
    {                                                                                                                  \
        ChangeListener(EventFired, value, true);                                                                       \
    }                                                                                                                  \
    void remove_EventFired(TrackEntryEventListener* value)                                                             \
    {                                                                                                                  \
        ChangeListener(EventFired, value, false);                                                                      \
    }

// The class-record lines of those lists.
template <typename T> void DefineTrackListeners(ro2ded::ClassBuilder<T>& c)
{
    // T must have expanded SKELETAL_TRACK_LISTENERS, as each line takes the address of one of its
    // members. A list has three lines here: the field, its add and its remove. A further list
    // needs them too, besides its members in the macro and its clearing in TrackEntry::ResetImpl.
    c.Field("Started", &T::Started, ro2ded::kFieldPrivate)
        .Field("Interrupted", &T::Interrupted, ro2ded::kFieldPrivate)
        .Field("Ended", &T::Ended, ro2ded::kFieldPrivate)
        .Field("Disposed", &T::Disposed, ro2ded::kFieldPrivate)
        .Field("Completed", &T::Completed, ro2ded::kFieldPrivate)
        .Field("EventFired", &T::EventFired, ro2ded::kFieldPrivate)
        .Method("add_Started", &T::add_Started)
        .Method("remove_Started", &T::remove_Started)
        .Method("add_Interrupted", &T::add_Interrupted)
        .Method("remove_Interrupted", &T::remove_Interrupted)
        .Method("add_Ended", &T::add_Ended)
        .Method("remove_Ended", &T::remove_Ended)
        .Method("add_Disposed", &T::add_Disposed)
        .Method("remove_Disposed", &T::remove_Disposed)
        .Method("add_Completed", &T::add_Completed)
        .Method("remove_Completed", &T::remove_Completed)
        .Method("add_EventFired", &T::add_EventFired)
        .Method("remove_EventFired", &T::remove_EventFired);
}

// One clip playing, queued or fading out on a track of an animation state.
// Pooled: the state fills it from the pool and returns it when disposed.
struct TrackEntry : Poolable
{
    // Null in a new or reset entry. get_ClipTime does not look at it, while ToStringImpl tests it
    // first.
    SkeletonClip* clip = nullptr;
    // next and mixingFrom lead to other entries. Within this struct only the reset writes them, so
    // linking entries is up to the code that uses them.
    TrackEntry* next = nullptr;
    TrackEntry* mixingFrom = nullptr;
    // Not touched by ResetImpl: a reused entry keeps its old index until it is given a new one.
    int32_t trackIndex = 0;
    // Chooses between wrapping and holding in get_ClipTime; get_IsComplete ignores it.
    bool loop = false;
    // Kept for the code that applies the entry; no method here acts on the three beyond getting
    // and setting them.
    float eventThreshold = 0.0f, attachmentThreshold = 0.0f, drawOrderThreshold = 0.0f;
    // clipStart and clipEnd bound the part of the clip that plays, and their difference is the
    // span of one pass.
    float clipStart = 0.0f, clipEnd = 0.0f, clipLast = 0.0f, nextClipLast = 0.0f;
    // trackTime is not wrapped: looping over a span of 2, it reads 5 during the third pass, and
    // get_ClipTime brings it back into the clip.
    float delay = 0.0f, trackTime = 0.0f, trackLast = 0.0f, nextTrackLast = 0.0f, trackEnd = 0.0f;
    // A new entry starts with timeScale 1 and alpha 0. A pooled one starts with whatever its last
    // use left, so these defaults cannot be relied on when an entry is filled.
    float timeScale = 1.0f, alpha = 0.0f;
    // Neither get_ClipTime nor get_IsComplete reads these, so mixing does not shift the clip
    // position they report.
    float mixTime = 0.0f, mixDuration = 0.0f, mixAlpha = 0.0f;
    // The constructor sets all three lists, so the null defaults do not outlast construction. The
    // two flag lists are wiped on reset because their slots are written by index.
    ItemArrayList<bool>* timelineFirstFlags = nullptr;
    ItemArrayList<bool>* timelineLastFlags = nullptr;
    // Can be emptied on its own by ResetRotationDirections, while the flag lists are cleared only
    // by the full reset.
    ItemArrayList<float>* timelineRotations = nullptr;
    // Expands to members of TrackEntry itself, so ResetImpl can null the lists and
    // DefineTrackListeners can take their addresses.
    SKELETAL_TRACK_LISTENERS()

    TrackEntry();

    // The pool's reset: no clip, no links, empty lists (storage kept), no
    // listeners; the times stay until the entry is filled again.
    void ResetImpl();

    int32_t get_TrackIndex() { return trackIndex; }
    SkeletonClip* get_Clip() { return clip; }
    TrackEntry* get_Next() { return next; }
    TrackEntry* get_MixingFrom() { return mixingFrom; }
    bool get_Loop() { return loop; }
    // Shows at the next get_ClipTime: with bounds 0 and 2 and trackTime 5, the position is 1 when
    // looping and 2 when not.
    void set_Loop(bool value) { loop = value; }
    float get_Delay() { return delay; }
    void set_Delay(float value) { delay = value; }
    float get_TrackTime() { return trackTime; }
    // Sets the unwrapped time without clamping it to the span or to trackEnd. clipLast and
    // trackLast stay as they were.
    void set_TrackTime(float value) { trackTime = value; }
    float get_TrackEnd() { return trackEnd; }
    void set_TrackEnd(float value) { trackEnd = value; }
    float get_ClipStart() { return clipStart; }
    // trackTime is not adjusted, so the clip position moves with the start: with clipEnd 3,
    // trackTime 1 and no looping, a change from 0 to 1 takes get_ClipTime from 1 to 2. The span
    // shrinks from 3 to 2, which get_IsComplete sees as well.
    void set_ClipStart(float value) { clipStart = value; }
    // Has no matching setter, unlike clipStart.
    float get_ClipEnd() { return clipEnd; }
    float get_ClipLast() { return clipLast; }
    void set_ClipLast(float value)
    {
        clipLast = value;
        // Both values have to agree after the call; otherwise nextClipLast would still hold a
        // position from before it.
        nextClipLast = value;
    }
    float get_TimeScale() { return timeScale; }
    // Stored as given, zero and negative values included; a trackTime already reached is not
    // rescaled.
    void set_TimeScale(float value) { timeScale = value; }
    float get_Alpha() { return alpha; }
    void set_Alpha(float value) { alpha = value; }
    float get_EventThreshold() { return eventThreshold; }
    void set_EventThreshold(float value) { eventThreshold = value; }
    float get_AttachmentThreshold() { return attachmentThreshold; }
    void set_AttachmentThreshold(float value) { attachmentThreshold = value; }
    float get_DrawOrderThreshold() { return drawOrderThreshold; }
    void set_DrawOrderThreshold(float value) { drawOrderThreshold = value; }
    float get_MixTime() { return mixTime; }
    // Changes mixTime alone; mixDuration and mixAlpha keep their values.
    void set_MixTime(float value) { mixTime = value; }
    float get_MixDuration() { return mixDuration; }
    void set_MixDuration(float value) { mixDuration = value; }
    // The time within the clip: wrapped into the span when looping, held at
    // its end when not.
    float get_ClipTime();
    // Compares the unwrapped time with one span, so a looping entry becomes complete at the end of
    // its first pass and stays so while trackTime grows: bounds 0 and 2 with trackTime 5 give true
    // although the clip position is 1. A zero span is complete at trackTime 0.
    bool get_IsComplete() { return trackTime >= clipEnd - clipStart; }
    // Empties the list but keeps its storage and leaves the flags alone, so rotation values have
    // to be filled in again before they are used.
    void ResetRotationDirections() { timelineRotations->Clear(false); }

    // Reached through System::Object's string slot, to which DefineClass binds it.
    System::String* ToStringImpl();

    static void DefineClass(ro2ded::ClassBuilder<TrackEntry>& c);
};
} // namespace SkeletalAnimation
