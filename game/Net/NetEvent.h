#pragma once

#include <cstdint>
#include <mutex>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/Generic/Queue.h"
#include "platform/ro2ded/System/Diagnostics/Stopwatch.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}
struct NetClient;
struct NetMessage52Entry;

using NetEntryList = System::Collections::Generic::List<NetMessage52Entry*>;

enum NetEventKind : int32_t
{
    kNetEventNone = -1,
    kNetEventDisconnected = 0,
    kNetEventLoginComplete = 1,
    kNetEventServerNotice = 2,
    kNetEventData = 3,
    kNetEventEntryList = 4,
    kNetEventStateChanged = 5,
    kNetEventSignal = 6,
    kNetEventHandshakeDone = 7,
    kNetEventHelloDone = 8,
};

// What the connection's threads hand to the main thread: a kind by name
// and the fields that kind carries.
struct NetEvent : System::Object
{
    System::String* name = nullptr;
    System::Object* payload = nullptr;
    NetEntryList* entries = nullptr;
    System::String* text = nullptr;
    int32_t code = 0;
    bool flag = false;

    static inline System::String* EventDisconnected = nullptr;
    static inline System::String* EventLoginComplete = nullptr;
    static inline System::String* EventServerNotice = nullptr;
    static inline System::String* EventData = nullptr;
    static inline System::String* EventEntryList = nullptr;
    static inline System::String* EventStateChanged = nullptr;
    static inline System::String* EventSignal = nullptr;
    static inline System::String* EventHandshakeDone = nullptr;
    static inline System::String* EventHelloDone = nullptr;

    // The event kinds 0 to 6 and the disconnect reasons 0 to 10, for scripts.
    static inline int32_t Kind0 = 0, Kind1 = 1, Kind2 = 2, Kind3 = 3, Kind4 = 4, Kind5 = 5, Kind6 = 6;
    static inline int32_t Reason0 = 0, Reason1 = 1, Reason2 = 2, Reason3 = 3, Reason4 = 4, Reason5 = 5, Reason6 = 6,
                          Reason7 = 7, Reason8 = 8, Reason9 = 9, Reason10 = 10;

    explicit NetEvent(System::String* name);
    // An event of a kind, by its fixed name.
    static NetEvent* Make(NetEventKind kind);

    // The kind of a name (exact comparison), kNetEventNone for null or an
    // unknown text.
    static NetEventKind KindOf(System::String* name);
    static System::String* NameOf(NetEventKind kind);

    static void DefineClass(ro2ded::ClassBuilder<NetEvent>& c);
};

// First in, first out, one lock around each single operation.
struct NetEventQueue : System::Object
{
    System::Collections::Generic::Queue<NetEvent*>* items = nullptr;
    std::mutex lock;

    NetEventQueue();

    void Enqueue(NetEvent* item);
    // Null when empty.
    NetEvent* Dequeue();
    int32_t get_Count();
    void Clear();
    System::ArrayOf<NetEvent*>* Snapshot();
    // Removes the events for which drop is true, keeping the others in order.
    template <typename F> void RemoveWhere(F drop)
    {
        std::lock_guard<std::mutex> hold(lock);
        System::ArrayOf<NetEvent*>* all = items->ToArray();
        items->Clear();
        for (int32_t n = 0; n < all->get_Length(); ++n)
            if (!drop(all->Data()[n]))
                items->Enqueue(all->Data()[n]);
    }

    static void DefineClass(ro2ded::ClassBuilder<NetEventQueue>& c);
};

// The pump's per-frame limit in time-budget mode: at least minEvents, then
// on while less than maxMilliseconds have passed since the frame's pump
// began.
struct FrameBudget : System::Object
{
    NetClient* client = nullptr;
    int32_t minEvents = 2;
    int64_t maxMilliseconds = 3;
    System::Diagnostics::Stopwatch* watch = nullptr;

    explicit FrameBudget(NetClient* owner);

    void Restart() { watch->Restart(); }
    bool Continue(int32_t handled);

    static void DefineClass(ro2ded::ClassBuilder<FrameBudget>& c);
};
