#pragma once

#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Threading/Monitor.h"

// Adds a handler to an event field or removes it without a lock: the field
// is swapped by compare-and-swap, retried until nothing changed it between.
template <typename D> void SwapEventHandler(D*& field, System::Delegate* handler, bool add)
{
    for (;;)
    {
        D* seen = field;
        D* next =
            static_cast<D*>(add ? System::Delegate::Combine(seen, handler) : System::Delegate::Remove(seen, handler));
        if (System::Threading::Interlocked::CompareExchange(field, next, seen) == seen)
            return;
    }
}

// add_<name> and remove_<name> accessors of an event field.
#define ATOMIC_EVENT_ACCESSORS(Type, name)                                                                             \
    void add_##name(Type* handler)                                                                                     \
    {                                                                                                                  \
        SwapEventHandler(name, handler, true);                                                                         \
    }                                                                                                                  \
    void remove_##name(Type* handler)                                                                                  \
    {                                                                                                                  \
        SwapEventHandler(name, handler, false);                                                                        \
    }
