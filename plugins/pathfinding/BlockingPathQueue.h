#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/Threading/EventWaitHandle.h"
#include "plugins/pathfinding/Path.h"

namespace Pathfinding
{
// Raised to a receiver once the queue is shutting down; a normal end.
struct QueueTerminatedException : System::Exception
{
    QueueTerminatedException();

    static void DefineClass(ro2ded::ClassBuilder<QueueTerminatedException>& c);
};

// Carries path requests from the main thread to a fixed number of receivers
// and is the gate the manager holds them at while graphs change: once
// blocked and every receiver counts as waiting, no search touches graph data.
// Paths are chained through their own next links: nothing is allocated per
// element.
struct BlockingPathQueue : System::Object
{
    Path* head = nullptr;
    // Receivers move head, the pushing thread moves tail: apart, a push does
    // not take the line a receiver's next pop reads from it.
    char headGap[64] = {};
    Path* tail = nullptr;
    // The list ends change with every push and pop; the fields below are
    // read as often (the main thread asks whether the receivers are held
    // every frame) but change seldom. Apart, they stay in every reader's
    // cache while the ends move between the threads.
    char listEndsGap[64] = {};
    System::Object* lockObject = nullptr;
    int32_t receiverCount = 0;
    bool blocked = false;
    // Receivers waiting now, plus those that left for good.
    int32_t blockedReceivers = 0;
    bool starving = false;
    bool terminating = false;
    System::Threading::ManualResetEvent* gate = nullptr;
    char fieldsEnd[64] = {};

    explicit BlockingPathQueue(int32_t receiverCount);

    // Read without the lock: hints only.
    bool IsEmpty() const { return __atomic_load_n(&head, __ATOMIC_ACQUIRE) == nullptr; }
    bool IsTerminating() const { return __atomic_load_n(&terminating, __ATOMIC_ACQUIRE); }
    // The path a receiver would take next, read without the lock: a hint
    // for loading it early, never for taking it.
    Path* UpcomingHint() const { return __atomic_load_n(&head, __ATOMIC_RELAXED); }

    void Block();
    void Unblock();
    // Holds the queue's lock until Unlock; the lock is re-entrant.
    void Lock();
    void Unlock();
    bool AllReceiversBlocked();
    void PushFront(Path* path);
    void Push(Path* path);
    // Waits while blocked or empty; raises QueueTerminatedException once
    // terminating.
    Path* Pop();
    // The coroutine's form: never waits. wasBlocked says whether the caller
    // is still counted as waiting from its previous call.
    Path* PopNoBlock(bool wasBlocked);
    void TerminateReceivers();
    // A receiver that leaves for good keeps counting as blocked.
    void ReceiverTerminated();

    static void DefineClass(ro2ded::ClassBuilder<BlockingPathQueue>& c);

private:
    void MarkStarving();
    Path* TakeHead();
    void RaiseIfTooManyWaiting();
};
} // namespace Pathfinding
