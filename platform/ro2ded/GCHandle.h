#pragma once

#include <cstdint>

#include "platform/ro2ded/Ro2DedObject.h"

// GC handles: how native code holds a managed reference beyond one call. A
// strong (normal or pinned) handle keeps its target alive; a weak handle
// reads null once its target has been collected. Handles are small integers
// (0 is never a valid handle) and may be used from any thread.

namespace ro2ded
{
// The managed GCHandleType numbers.
enum GCHandleType : uint32_t
{
    kGCHandleWeak = 0,
    // Weak, but cleared only after the target's finalizer ran.
    kGCHandleWeakTrackResurrection = 1,
    kGCHandleNormal = 2,
    // Objects never move, so a pinned handle is a normal one.
    kGCHandlePinned = 3,
};

uint32_t GCHandleNew(Ro2DedObject* obj, bool pinned = false);
uint32_t GCHandleNewWeak(Ro2DedObject* obj, bool trackResurrection = false);
// The target; null for a collected weak target, for handle 0 and for a freed
// or unknown handle.
Ro2DedObject* GCHandleGetTarget(uint32_t handle);
void GCHandleSetTarget(uint32_t handle, Ro2DedObject* obj);
GCHandleType GCHandleGetType(uint32_t handle);
// Frees the handle; 0 is ignored.
void GCHandleFree(uint32_t handle);
int GCHandleCountInUse();
} // namespace ro2ded
