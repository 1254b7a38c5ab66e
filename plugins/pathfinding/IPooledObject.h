#pragma once

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

namespace Pathfinding
{
// Implemented by the classes an ObjectPool recycles: OnEnterPool runs just
// before the pool stores an object, which resets itself for its next use.
struct IPooledObject : System::Object
{
    static inline ro2ded::VirtualSlot<void()> OnEnterPoolSlot;
    void OnEnterPool() { OnEnterPoolSlot(this); }

    static void DefineClass(ro2ded::ClassBuilder<IPooledObject>& c);
};
} // namespace Pathfinding
