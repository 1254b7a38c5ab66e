/*
 * Hands paths from pushing threads to receivers through a linked list, with one monitor guarding
 * the state and one manual-reset event, the gate, on which receivers sleep. A receiver that finds
 * the list empty marks the queue starving and shuts the gate; the next push clears the mark and
 * opens the gate unless the queue is blocked. Block and Unblock work the same gate, so a receiver
 * takes a path only when neither flag is set. Termination opens the gate so that sleepers wake and
 * get an exception instead of a path.
 */
#include "plugins/pathfinding/BlockingPathQueue.h"

#include <string>

#include "Runtime/core/threads/PrefetchForWrite.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Threading/Monitor.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
QueueTerminatedException::QueueTerminatedException() = default;

void QueueTerminatedException::DefineClass(ro2ded::ClassBuilder<QueueTerminatedException>& c)
{
    // An exception like any other to handlers that catch every exception.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "QueueTerminatedException")
        .Parent<System::Exception>()
        .Constructor<>();
}

// The gate starts open; Block or a receiver that finds nothing to take shuts it.
BlockingPathQueue::BlockingPathQueue(int32_t receivers)
    : lockObject(ro2ded::New<System::Object>()), receiverCount(receivers),
      gate(ro2ded::New<System::Threading::ManualResetEvent>(true))
{
}

void BlockingPathQueue::Block()
{
    ro2ded::Lock lock(lockObject);
    // Pairs with the acquire load in AllReceiversBlocked, which looks at the flag before it takes
    // the lock.
    __atomic_store_n(&blocked, true, __ATOMIC_RELEASE);
    gate->Reset();
}

void BlockingPathQueue::Unblock()
{
    ro2ded::Lock lock(lockObject);
    __atomic_store_n(&blocked, false, __ATOMIC_RELEASE);
    // Opens the gate even if the list is empty: a woken receiver then marks the queue starving,
    // which shuts it again.
    gate->Set();
}

void BlockingPathQueue::Lock()
{
    System::Threading::Monitor::Enter(lockObject);
}

void BlockingPathQueue::Unlock()
{
    System::Threading::Monitor::Exit(lockObject);
}

bool BlockingPathQueue::AllReceiversBlocked()
{
    // Asked every frame: while the queue is open the answer needs no lock
    // (and taking it would stall the receivers' pops).
    if (!__atomic_load_n(&blocked, __ATOMIC_ACQUIRE))
        return false;
    ro2ded::Lock lock(lockObject);
    // The flag is read again because the queue may have been unblocked before the lock was taken.
    // With 3 receivers, 2 waiting and 1 gone for good add up to 3, so the answer is true.
    return blocked && blockedReceivers == receiverCount;
}

void BlockingPathQueue::PushFront(Path* path)
{
    ro2ded::Lock lock(lockObject);
    // Once terminating, a path is dropped silently: it is not linked and the caller is not told.
    if (terminating)
        return;
    if (tail == nullptr)
    {
        ro2ded::NullCheck(path)->next = nullptr;
        __atomic_store_n(&head, path, __ATOMIC_RELEASE);
        tail = path;
        // While blocked, only the starving mark is cleared and the gate stays shut; Unblock opens
        // it later.
        if (starving && !blocked)
            gate->Set();
        starving = false;
        return;
    }
    // The list is not empty here, so an earlier push has already cleared the starving mark and no
    // wake-up is needed.
    ro2ded::NullCheck(path)->next = head;
    __atomic_store_n(&head, path, __ATOMIC_RELEASE);
}

void BlockingPathQueue::Push(Path* path)
{
    ro2ded::Lock lock(lockObject);
    if (terminating)
        return;
    // A link left from an earlier chain would splice other paths in.
    ro2ded::NullCheck(path)->next = nullptr;
    if (tail != nullptr)
    {
        tail->next = path;
        tail = path;
        return;
    }
    __atomic_store_n(&head, path, __ATOMIC_RELEASE);
    tail = path;
    if (starving && !blocked)
        gate->Set();
    starving = false;
}

// Call with the lock held and the list empty. Flag and gate change together under the lock, so a
// later push sees the flag and reopens the gate.
void BlockingPathQueue::MarkStarving()
{
    starving = true;
    gate->Reset();
}

// Needs the lock and a non-empty list. The taken path keeps its old next link, which is why both
// pushes set it anew.
Path* BlockingPathQueue::TakeHead()
{
    Path* path = head;
    if (path->next == nullptr)
        tail = nullptr;
    __atomic_store_n(&head, path->next, __ATOMIC_RELEASE);
    return path;
}

void BlockingPathQueue::RaiseIfTooManyWaiting()
{
    // Equal counts are the normal state of a fully held queue; with 2 receivers, only a third one
    // counted as waiting raises.
    if (blockedReceivers > receiverCount)
    {
        std::string text = "More receivers are waiting on the path queue than it was made for (" +
                           std::to_string(blockedReceivers) + " waiting, " + std::to_string(receiverCount) +
                           " receivers)";
        ro2ded::RaiseInvalidOperationException(text.c_str());
    }
}

Path* BlockingPathQueue::Pop()
{
    // The list ends, the lock and the head path were last written on other
    // threads (the other receivers, the pushing thread). Fetch them for
    // writing together rather than one after another, each first shared
    // and then once more to own it. The head path's base fields are what
    // the receiver reads and writes next. A stale head costs nothing: a
    // prefetch never faults.
    PrefetchForWrite(&head);
    ro2ded::PrefetchLock(lockObject);
    if (Path* first = __atomic_load_n(&head, __ATOMIC_RELAXED))
        PrefetchRangeForWrite(first, sizeof(Path));
    ro2ded::Lock lock(lockObject);
    if (terminating)
    {
        // This receiver will take no more paths, so it is counted as waiting and
        // AllReceiversBlocked can still reach its total.
        ++blockedReceivers;
        ro2ded::Raise(ro2ded::New<QueueTerminatedException>());
    }
    if (head == nullptr)
        MarkStarving();
    // A loop, since the gate wakes every sleeper: after a single push the first to get the lock
    // takes the path, and the others find the list empty and sleep again.
    while (blocked || starving)
    {
        ++blockedReceivers;
        RaiseIfTooManyWaiting();
        // The lock must be free during the wait, because whoever opens the gate takes it first. A
        // Set that falls between Exit and WaitOne is not lost, as a manual-reset event stays open.
        System::Threading::Monitor::Exit(lockObject);
        gate->WaitOne(-1);
        System::Threading::Monitor::Enter(lockObject);
        // Already counted before the wait, so the receiver leaves without a second increment.
        if (terminating)
            ro2ded::Raise(ro2ded::New<QueueTerminatedException>());
        --blockedReceivers;
        if (head == nullptr)
            MarkStarving();
    }
    return TakeHead();
}

// After a null result the caller is counted as waiting and must pass true next time; after a path
// it must pass false. Passing false twice in a row while held would count one receiver twice.
Path* BlockingPathQueue::PopNoBlock(bool wasBlocked)
{
    ro2ded::Lock lock(lockObject);
    if (terminating)
    {
        ++blockedReceivers;
        ro2ded::Raise(ro2ded::New<QueueTerminatedException>());
    }
    if (head == nullptr)
        MarkStarving();
    if (!blocked && !starving)
    {
        if (wasBlocked)
            --blockedReceivers;
        return TakeHead();
    }
    if (!wasBlocked)
    {
        ++blockedReceivers;
        if (terminating)
            ro2ded::Raise(ro2ded::New<QueueTerminatedException>());
        RaiseIfTooManyWaiting();
    }
    return nullptr;
}

void BlockingPathQueue::TerminateReceivers()
{
    ro2ded::Lock lock(lockObject);
    __atomic_store_n(&terminating, true, __ATOMIC_RELEASE);
    // Done even while blocked, so that held receivers wake too; Pop tests terminating before it
    // looks at the other flags again.
    gate->Set();
}

void BlockingPathQueue::ReceiverTerminated()
{
    ro2ded::Lock lock(lockObject);
    ++blockedReceivers;
}

void BlockingPathQueue::DefineClass(ro2ded::ClassBuilder<BlockingPathQueue>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "BlockingPathQueue")
        .Field("head", &BlockingPathQueue::head, ro2ded::kFieldPrivate)
        .Field("tail", &BlockingPathQueue::tail, ro2ded::kFieldPrivate)
        .Field("lockObject", &BlockingPathQueue::lockObject, ro2ded::kFieldPrivate)
        .Field("receiverCount", &BlockingPathQueue::receiverCount, ro2ded::kFieldPrivate)
        .Field("blocked", &BlockingPathQueue::blocked, ro2ded::kFieldPrivate)
        .Field("blockedReceivers", &BlockingPathQueue::blockedReceivers, ro2ded::kFieldPrivate)
        .Field("starving", &BlockingPathQueue::starving, ro2ded::kFieldPrivate)
        .Field("terminating", &BlockingPathQueue::terminating, ro2ded::kFieldPrivate)
        .Field("gate", &BlockingPathQueue::gate, ro2ded::kFieldPrivate)
        .Constructor<int32_t>()
        .Method("IsEmpty", &BlockingPathQueue::IsEmpty)
        .Method("IsTerminating", &BlockingPathQueue::IsTerminating)
        .Method("Block", &BlockingPathQueue::Block)
        .Method("Unblock", &BlockingPathQueue::Unblock)
        .Method("Lock", &BlockingPathQueue::Lock)
        .Method("Unlock", &BlockingPathQueue::Unlock)
        .Method("AllReceiversBlocked", &BlockingPathQueue::AllReceiversBlocked)
        .Method("PushFront", &BlockingPathQueue::PushFront)
        .Method("Push", &BlockingPathQueue::Push)
        .Method("Pop", &BlockingPathQueue::Pop)
        .Method("PopNoBlock", &BlockingPathQueue::PopNoBlock)
        .Method("TerminateReceivers", &BlockingPathQueue::TerminateReceivers)
        .Method("ReceiverTerminated", &BlockingPathQueue::ReceiverTerminated);
}
} // namespace Pathfinding
