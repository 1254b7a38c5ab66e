#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/SkeletalAnimation/TrackEntry.h"

namespace SkeletalAnimation
{
struct SkeletonAnimationState;

// What happened to a track entry.
enum class TrackNotification : int32_t
{
    Started = 0,
    Interrupted = 1,
    Ended = 2,
    Disposed = 3,
    Completed = 4,
    EventFired = 5,
};
void DefineClass(ro2ded::ClassBuilder<TrackNotification>& c);

struct EventQueueEntry
{
    TrackNotification kind = TrackNotification::Started;
    TrackEntry* entry = nullptr;
    SkeletonEvent* skeletonEvent = nullptr;

    EventQueueEntry() = default;
    EventQueueEntry(TrackNotification kind_, TrackEntry* entry_, SkeletonEvent* skeletonEvent_)
        : kind(kind_), entry(entry_), skeletonEvent(skeletonEvent_)
    {
    }

    bool operator==(const EventQueueEntry& other) const
    {
        return kind == other.kind && entry == other.entry && skeletonEvent == other.skeletonEvent;
    }

    static void DefineClass(ro2ded::ClassBuilder<EventQueueEntry>& c);
};

// Notifications of an animation state, queued during its bookkeeping and
// delivered in order at a safe point, so listeners may call back into the
// state. Disposed entries go back to the state's pool.
struct EventQueue : System::Object
{
    typedef System::Collections::Generic::List<EventQueueEntry> EntryList;

    EntryList* entries = nullptr;
    bool drainDisabled = false;
    SkeletonAnimationState* state = nullptr;
    InstancePool<TrackEntry>* trackEntryPool = nullptr;
    System::Action<>* animationsChanged = nullptr;

    EventQueue(SkeletonAnimationState* state, System::Action<>* animationsChangedCallback,
               InstancePool<TrackEntry>* trackEntryPool);

    void Start(TrackEntry* entry);
    void Interrupt(TrackEntry* entry);
    void End(TrackEntry* entry);
    void Dispose(TrackEntry* entry);
    void Complete(TrackEntry* entry);
    void Event(TrackEntry* entry, SkeletonEvent* skeletonEvent);
    // Delivers everything queued, also what listeners queue meanwhile. A
    // listener that throws is logged and the rest are still served.
    void Drain();
    void Clear() { entries->Clear(); }

    static void DefineClass(ro2ded::ClassBuilder<EventQueue>& c);

private:
    void Queue(TrackNotification kind, TrackEntry* entry, SkeletonEvent* skeletonEvent = nullptr)
    {
        entries->Add(EventQueueEntry(kind, entry, skeletonEvent));
    }
    void NotifyAnimationsChanged()
    {
        if (animationsChanged != nullptr)
            animationsChanged->Invoke();
    }
};
} // namespace SkeletalAnimation
