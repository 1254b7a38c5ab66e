/*
 * Makes the events that the network threads hand to the main thread, queues them, and decides how
 * long a frame may go on handling them. An event carries its kind as a name text, so NameOf and
 * KindOf translate between the enum and nine shared strings that are filled in once, before either
 * reads them. The queue takes its own lock in each operation, so producers and the consumer need
 * no lock of their own for a single call. FrameBudget takes no lock and only answers whether
 * another event still fits.
 */
#include "game/Net/NetEvent.h"

#include <mutex>

#include "game/Net/NetClient.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace net_event
{
// The position in this table is the numeric value of the NetEventKind, and the slots in
// EnsureNames follow the same order. A new kind has to go into both lists, the count, the enum and
// the switch in NameOf, or names and kinds drift apart.
constexpr const char* kNames[] = {"EventDisconnected", "EventLoginComplete", "EventServerNotice",
                                  "EventData",         "EventEntryList",     "EventStateChanged",
                                  "EventSignal",       "EventHandshakeDone", "EventHelloDone"};
constexpr int kKindCount = 9;

// The name texts, made once on first use.
void EnsureNames()
{
    static std::once_flag once;
    // Events may be made on several threads at once; call_once lets one of them create the strings
    // while the others wait, so none sees a slot that is still null.
    std::call_once(once,
                   []
                   {
                       System::String** slots[kKindCount] = {
                           &NetEvent::EventDisconnected, &NetEvent::EventLoginComplete, &NetEvent::EventServerNotice,
                           &NetEvent::EventData,         &NetEvent::EventEntryList,     &NetEvent::EventStateChanged,
                           &NetEvent::EventSignal,       &NetEvent::EventHandshakeDone, &NetEvent::EventHelloDone};
                       for (int n = 0; n < kKindCount; ++n)
                           *slots[n] = System::String::New(kNames[n]);
                   });
}
} // namespace net_event

// The text starts as the empty string rather than null, while payload and entries stay null until
// the maker of the event sets them.
NetEvent::NetEvent(System::String* name_) : name(name_), text(System::String::Empty()) {}

NetEvent* NetEvent::Make(NetEventKind kind)
{
    return ro2ded::New<NetEvent>(NameOf(kind));
}

System::String* NetEvent::NameOf(NetEventKind kind)
{
    net_event::EnsureNames();
    switch (kind)
    {
    case kNetEventDisconnected:
        return EventDisconnected;
    case kNetEventLoginComplete:
        return EventLoginComplete;
    case kNetEventServerNotice:
        return EventServerNotice;
    case kNetEventData:
        return EventData;
    case kNetEventEntryList:
        return EventEntryList;
    case kNetEventStateChanged:
        return EventStateChanged;
    case kNetEventSignal:
        return EventSignal;
    case kNetEventHandshakeDone:
        return EventHandshakeDone;
    case kNetEventHelloDone:
        return EventHelloDone;
    default:
        // kNetEventNone and values outside the enum end here, so Make with such a kind yields an
        // event whose name is null, which KindOf turns back into kNetEventNone.
        return nullptr;
    }
}

NetEventKind NetEvent::KindOf(System::String* eventName)
{
    if (eventName == nullptr)
        return kNetEventNone;
    net_event::EnsureNames();
    // The views compare length and UTF-16 units, so case matters: "EventData" matches at n = 3 and
    // gives kNetEventData, while "eventdata" runs through all nine and gives kNetEventNone.
    const std::u16string_view text(eventName->GetChars(), static_cast<size_t>(eventName->get_Length()));
    for (int n = 0; n < net_event::kKindCount; ++n)
    {
        // The result is dereferenced unchecked, which holds only while NameOf has a case for every
        // value below kKindCount.
        System::String* known = NameOf(static_cast<NetEventKind>(n));
        if (text == std::u16string_view(known->GetChars(), static_cast<size_t>(known->get_Length())))
            return static_cast<NetEventKind>(n);
    }
    return kNetEventNone;
}

void NetEvent::DefineClass(ro2ded::ClassBuilder<NetEvent>& c)
{
    // The static name fields are registered below and can be read without passing through NameOf,
    // so they must be filled first.
    net_event::EnsureNames();
    c.Name("Assembly-CSharp.dll", "", "NetEvent")
        .Constructor<System::String*>()
        .Field("name", &NetEvent::name)
        .Field("payload", &NetEvent::payload)
        .Field("entries", &NetEvent::entries)
        .Field("text", &NetEvent::text)
        .Field("code", &NetEvent::code)
        .Field("flag", &NetEvent::flag)
        .StaticField("EventDisconnected", &NetEvent::EventDisconnected)
        .StaticField("EventLoginComplete", &NetEvent::EventLoginComplete)
        .StaticField("EventServerNotice", &NetEvent::EventServerNotice)
        .StaticField("EventData", &NetEvent::EventData)
        .StaticField("EventEntryList", &NetEvent::EventEntryList)
        .StaticField("EventStateChanged", &NetEvent::EventStateChanged)
        .StaticField("EventSignal", &NetEvent::EventSignal)
        .StaticField("EventHandshakeDone", &NetEvent::EventHandshakeDone)
        .StaticField("EventHelloDone", &NetEvent::EventHelloDone)
        .StaticField("Kind0", &NetEvent::Kind0)
        .StaticField("Kind1", &NetEvent::Kind1)
        .StaticField("Kind2", &NetEvent::Kind2)
        .StaticField("Kind3", &NetEvent::Kind3)
        .StaticField("Kind4", &NetEvent::Kind4)
        .StaticField("Kind5", &NetEvent::Kind5)
        .StaticField("Kind6", &NetEvent::Kind6)
        .StaticField("Reason0", &NetEvent::Reason0)
        .StaticField("Reason1", &NetEvent::Reason1)
        .StaticField("Reason2", &NetEvent::Reason2)
        .StaticField("Reason3", &NetEvent::Reason3)
        .StaticField("Reason4", &NetEvent::Reason4)
        .StaticField("Reason5", &NetEvent::Reason5)
        .StaticField("Reason6", &NetEvent::Reason6)
        .StaticField("Reason7", &NetEvent::Reason7)
        .StaticField("Reason8", &NetEvent::Reason8)
        .StaticField("Reason9", &NetEvent::Reason9)
        .StaticField("Reason10", &NetEvent::Reason10);
}

NetEventQueue::NetEventQueue() : items(ro2ded::New<System::Collections::Generic::Queue<NetEvent*>>()) {}

void NetEventQueue::Enqueue(NetEvent* item)
{
    std::lock_guard<std::mutex> hold(lock);
    items->Enqueue(item);
}

NetEvent* NetEventQueue::Dequeue()
{
    std::lock_guard<std::mutex> hold(lock);
    // Test and removal share one lock, so another consumer cannot take the last item in between.
    // Callers should rely on the null result rather than on an earlier get_Count, which may be out
    // of date by then.
    return items->get_Count() > 0 ? items->Dequeue() : nullptr;
}

int32_t NetEventQueue::get_Count()
{
    std::lock_guard<std::mutex> hold(lock);
    return items->get_Count();
}

void NetEventQueue::Clear()
{
    std::lock_guard<std::mutex> hold(lock);
    items->Clear();
}

System::ArrayOf<NetEvent*>* NetEventQueue::Snapshot()
{
    std::lock_guard<std::mutex> hold(lock);
    // The array is a copy of the queue's order at this moment, but its elements are the same event
    // objects that remain queued.
    return items->ToArray();
}

void NetEventQueue::DefineClass(ro2ded::ClassBuilder<NetEventQueue>& c)
{
    c.Name("Assembly-CSharp.dll", "", "NetEventQueue")
        .Method("Enqueue", &NetEventQueue::Enqueue)
        .Method("Dequeue", &NetEventQueue::Dequeue)
        .Method("get_Count", &NetEventQueue::get_Count)
        .Method("Clear", &NetEventQueue::Clear);
}

// The watch already runs from construction, so Restart has to come at the start of each pump;
// otherwise the time since then counts and soon only minEvents get through.
FrameBudget::FrameBudget(NetClient* owner) : client(owner), watch(System::Diagnostics::Stopwatch::StartNew()) {}

bool FrameBudget::Continue(int32_t handled)
{
    // Either condition suffices. With the defaults of 2 events and 3 ms, a pump at 5 ms goes on
    // after 1 handled event but stops after 2, and at 2 ms it goes on even after 10.
    return watch->get_ElapsedMilliseconds() < maxMilliseconds || handled < minEvents;
}

void FrameBudget::DefineClass(ro2ded::ClassBuilder<FrameBudget>& c)
{
    c.Name("Assembly-CSharp.dll", "", "FrameBudget")
        .Field("client", &FrameBudget::client)
        .Field("minEvents", &FrameBudget::minEvents)
        .Field("maxMilliseconds", &FrameBudget::maxMilliseconds)
        .Field("watch", &FrameBudget::watch)
        .Method("Restart", &FrameBudget::Restart)
        .Method("Continue", &FrameBudget::Continue);
}
