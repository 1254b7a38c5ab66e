/*
 * Dispatches Dispose through a virtual slot, so a caller holding an IDisposable reaches the
 * object's own implementation.
 */
#pragma once

#include "platform/ro2ded/System/Object.h"

namespace System
{
// System.IDisposable.
struct IDisposable : Object
{
    static inline ro2ded::VirtualSlot<void()> DisposeSlot;
    void Dispose() { DisposeSlot(this); }

    static void DefineClass(ro2ded::ClassBuilder<IDisposable>& c);
};
} // namespace System
