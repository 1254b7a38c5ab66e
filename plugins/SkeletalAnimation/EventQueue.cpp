/*
 * Queues track notifications in the order they arise and delivers them to listeners in a later
 * pass. The notifying methods append to one list, and Start and End also call
 * NotifyAnimationsChanged right away. Drain walks that list, calls the track entry's own listeners
 * before those of the animation state, and gives disposed entries back to the pool. Notifications
 * raised by listeners join the list being walked, so a nested Drain has nothing to do and returns.
 */
#include "plugins/SkeletalAnimation/EventQueue.h"

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletonAnimationState.h"

namespace SkeletalAnimation
{
// A free function, because an enum cannot have member functions.
void DefineClass(ro2ded::ClassBuilder<TrackNotification>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "TrackNotification")
        .Value("Started", TrackNotification::Started)
        .Value("Interrupted", TrackNotification::Interrupted)
        .Value("Ended", TrackNotification::Ended)
        .Value("Disposed", TrackNotification::Disposed)
        .Value("Completed", TrackNotification::Completed)
        .Value("EventFired", TrackNotification::EventFired);
}

void EventQueueEntry::DefineClass(ro2ded::ClassBuilder<EventQueueEntry>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "EventQueueEntry")
        .Field("kind", &EventQueueEntry::kind)
        .Field("entry", &EventQueueEntry::entry)
        .Field("skeletonEvent", &EventQueueEntry::skeletonEvent);
}

EventQueue::EventQueue(SkeletonAnimationState* state_, System::Action<>* animationsChangedCallback,
                       InstancePool<TrackEntry>* trackEntryPool_)
    : entries(ro2ded::New<EntryList>()), state(state_), trackEntryPool(trackEntryPool_),
      animationsChanged(animationsChangedCallback)
{
}

void EventQueue::Start(TrackEntry* entry)
{
    Queue(TrackNotification::Started, entry);
    NotifyAnimationsChanged();
}

void EventQueue::Interrupt(TrackEntry* entry)
{
    Queue(TrackNotification::Interrupted, entry);
}

void EventQueue::End(TrackEntry* entry)
{
    // Drain treats an ended entry as disposed too, so a separate Dispose call for it would return
    // it to the pool twice.
    Queue(TrackNotification::Ended, entry);
    NotifyAnimationsChanged();
}

void EventQueue::Dispose(TrackEntry* entry)
{
    Queue(TrackNotification::Disposed, entry);
}

void EventQueue::Complete(TrackEntry* entry)
{
    Queue(TrackNotification::Completed, entry);
}

void EventQueue::Event(TrackEntry* entry, SkeletonEvent* skeletonEvent)
{
    Queue(TrackNotification::EventFired, entry, skeletonEvent);
}

namespace
{
// Calls each listener of a list in add order; one that throws is logged and
// the next one still runs.
template <typename D, typename... A> void CallEach(D* list, A... args)
{
    // A null list means nobody has subscribed.
    if (list == nullptr)
        return;
    System::Delegate* alone = nullptr;
    int32_t count = 0;
    // The list is passed by value and .NET delegates are immutable, so a listener that subscribes
    // or unsubscribes affects later calls, not this loop.
    System::Delegate* const* singles = System::MulticastDelegate::Singles(list, alone, count);
    for (int32_t i = 0; i < count; ++i)
    {
        D* single = static_cast<D*>(singles[i]);
        try
        {
            single->Invoke(args...);
        }
        catch (const ro2ded::ManagedException& failure)
        {
            // Only ManagedException is caught. Any other C++ exception leaves Drain, and
            // DrainScope resets the flag on the way out.
            GameLog::LogException(failure.GetException());
        }
    }
}

// Clears the flag however the drain ends.
struct DrainScope
{
    // A reference, so the destructor resets the queue's own drainDisabled and not a copy.
    bool& flag;
    explicit DrainScope(bool& f) : flag(f) { flag = true; }
    ~DrainScope() { flag = false; }
};
} // namespace

void EventQueue::Drain()
{
    // Reached when a listener causes another Drain. The outer loop delivers whatever was queued,
    // which keeps the order and avoids delivering an entry twice.
    if (drainDisabled)
        return;
    DrainScope scope(drainDisabled);
    // The count is read afresh: what listeners queue is delivered in this
    // drain, after what was already queued.
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        // Held as a local copy, because a listener may append to the list while this notification
        // is being delivered.
        EventQueueEntry queued = entries->get_Item(i);
        TrackEntry* entry = queued.entry;
        switch (queued.kind)
        {
        case TrackNotification::Started:
            CallEach(entry->Started, entry);
            CallEach(state->Started, entry);
            break;
        case TrackNotification::Interrupted:
            CallEach(entry->Interrupted, entry);
            CallEach(state->Interrupted, entry);
            break;
        case TrackNotification::Completed:
            CallEach(entry->Completed, entry);
            CallEach(state->Completed, entry);
            break;
        case TrackNotification::EventFired:
            CallEach(entry->EventFired, entry, queued.skeletonEvent);
            CallEach(state->EventFired, entry, queued.skeletonEvent);
            break;
        case TrackNotification::Ended:
            // One queued Ended runs four listener lists: Ended on the entry and the state, then
            // Disposed on both.
            CallEach(entry->Ended, entry);
            CallEach(state->Ended, entry);
            [[fallthrough]];
        case TrackNotification::Disposed:
            CallEach(entry->Disposed, entry);
            CallEach(state->Disposed, entry);
            // Freed after the last listener has run, since the pool may hand the entry out again.
            // Listeners should not keep it past Disposed, and no later notification may refer to
            // it.
            trackEntryPool->Free(entry);
            break;
        default:
            break;
        }
    }
    // Emptied once the walk is over; removing items during it would shift the index.
    entries->Clear();
}

void EventQueue::DefineClass(ro2ded::ClassBuilder<EventQueue>& c)
{
    // The callback is registered as AnimationsChanged, while the member is spelled
    // animationsChanged.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "EventQueue")
        .Field("entries", &EventQueue::entries, ro2ded::kFieldPrivate)
        .Field("drainDisabled", &EventQueue::drainDisabled)
        .Field("state", &EventQueue::state, ro2ded::kFieldPrivate)
        .Field("trackEntryPool", &EventQueue::trackEntryPool, ro2ded::kFieldPrivate)
        .Field("AnimationsChanged", &EventQueue::animationsChanged, ro2ded::kFieldPrivate)
        .Constructor<SkeletonAnimationState*, System::Action<>*, InstancePool<TrackEntry>*>()
        .Method("Start", &EventQueue::Start)
        .Method("Interrupt", &EventQueue::Interrupt)
        .Method("End", &EventQueue::End)
        .Method("Dispose", &EventQueue::Dispose)
        .Method("Complete", &EventQueue::Complete)
        .Method("Event", &EventQueue::Event)
        .Method("Drain", &EventQueue::Drain)
        .Method("Clear", &EventQueue::Clear);
}
} // namespace SkeletalAnimation
