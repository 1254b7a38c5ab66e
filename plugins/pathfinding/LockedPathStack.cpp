#include "plugins/pathfinding/LockedPathStack.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
LockedPathStack::LockedPathStack() : lockObject(ro2ded::New<System::Object>()) {}

// Push and PopAll are one atomic step each on `head`: a path thread's push
// never waits for the main thread (or the other path threads), and a wait on
// the monitor would put the pushing thread to sleep. A stack that is only
// pushed and emptied whole has no ABA hazard.
void LockedPathStack::Push(Path* path)
{
    ro2ded::NullCheck(path);
    Path* top = __atomic_load_n(&head, __ATOMIC_RELAXED);
    do
        path->next = top;
    while (!__atomic_compare_exchange_n(&head, &top, path, true, __ATOMIC_RELEASE, __ATOMIC_RELAXED));
}

Path* LockedPathStack::PopAll()
{
    // The main thread asks every frame, mostly of an empty stack: a plain
    // load answers that without a write to the shared line.
    if (__atomic_load_n(&head, __ATOMIC_ACQUIRE) == nullptr)
        return nullptr;
    return __atomic_exchange_n(&head, static_cast<Path*>(nullptr), __ATOMIC_ACQUIRE);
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
