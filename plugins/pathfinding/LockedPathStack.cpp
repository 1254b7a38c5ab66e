#include "plugins/pathfinding/LockedPathStack.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Threading/Monitor.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "Runtime/core/threads/PrefetchForWrite.h"

namespace Pathfinding
{
// Holds an object's monitor for one scope; released when an exception leaves.
struct MonitorScope
{
    explicit MonitorScope(System::Object* obj) : m_Object(obj) { System::Threading::Monitor::Enter(obj); }
    ~MonitorScope() { System::Threading::Monitor::Exit(m_Object); }
    MonitorScope(const MonitorScope&) = delete;
    MonitorScope& operator=(const MonitorScope&) = delete;

private:
    System::Object* m_Object;
};

LockedPathStack::LockedPathStack() : lockObject(ro2ded::New<System::Object>()) {}

void LockedPathStack::Push(Path* path)
{
    // head and the lock were last written by the thread that took the
    // chain: fetch both for writing at once rather than one after the
    // other.
    PrefetchForWrite(&head);
    ro2ded::PrefetchLock(lockObject);
    MonitorScope lock(lockObject);
    ro2ded::NullCheck(path)->next = head;
    __atomic_store_n(&head, path, __ATOMIC_RELEASE);
}

Path* LockedPathStack::PopAll()
{
    // The main thread asks every frame, mostly of an empty stack: an empty
    // answer needs no lock, and taking it would stall a path thread's push.
    if (__atomic_load_n(&head, __ATOMIC_ACQUIRE) == nullptr)
        return nullptr;
    MonitorScope lock(lockObject);
    Path* chain = head;
    head = nullptr;
    return chain;
}

void LockedPathStack::DefineClass(ro2ded::ClassBuilder<LockedPathStack>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "LockedPathStack")
        .Field("head", &LockedPathStack::head, ro2ded::kFieldPrivate)
        .Field("lockObject", &LockedPathStack::lockObject, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("Push", &LockedPathStack::Push)
        .Method("PopAll", &LockedPathStack::PopAll);
}
} // namespace Pathfinding
