#pragma once

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"

namespace Pathfinding
{
// A path request and its result. Finished paths are chained through next
// while they wait on a LockedPathStack. Owners claim a path; once the last
// one lets go (and at least one did so loudly) it goes back to PathPool.
struct Path : System::Object
{
    Path* next = nullptr;
    System::Collections::Generic::List<System::Object*>* claims = nullptr;
    // A non-silent release happened since the last reset.
    bool releasedLoudly = false;
    // True while the path waits in PathPool.
    bool pooled = false;
    bool hasBeenReset = false;

    Path();

    // Raises ArgumentNullException for no owner, ArgumentException for an
    // owner that already claims the path.
    void AddClaim(System::Object* owner);
    // Drops owner's claim; raises ArgumentException when it has none.
    void Release(System::Object* owner, bool silent);

    // Called by PathPool before it hands the path out again, and when it
    // takes the path back; path types extend them.
    static inline ro2ded::VirtualSlot<void()> ResetForReuseSlot;
    static inline ro2ded::VirtualSlot<void()> OnPooledSlot;
    void ResetForReuse() { ResetForReuseSlot(this); }
    void OnPooled() { OnPooledSlot(this); }
    void ResetForReuseImpl();
    void OnPooledImpl() {}

    static void DefineClass(ro2ded::ClassBuilder<Path>& c);
};
} // namespace Pathfinding
