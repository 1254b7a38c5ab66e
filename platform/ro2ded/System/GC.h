#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"

namespace System
{
// System.GC.
// A static class.
struct GC : Object
{
    // A full collection. Queued finalizers run at the next finalizer pump,
    // not here.
    static void Collect();
    static void SuppressFinalize(Object* obj);
    // Runs the queued finalizers when called on the main thread; elsewhere it
    // does nothing (finalizers run on the main thread only).
    static int64_t GetTotalMemory(bool forceFullCollection);
    static int32_t CollectionCount(int32_t generation);

    static void DefineClass(ro2ded::ClassBuilder<GC>& c);
};

// System.WeakReference, over a weak GC handle (freed by its finalizer).
struct WeakReference : Object
{
    uint32_t m_handle = 0;
    bool m_trackResurrection = false;

    WeakReference() = default;
    explicit WeakReference(Object* target, bool trackResurrection = false);

    Object* get_Target();
    void set_Target(Object* target);
    bool get_IsAlive() { return get_Target() != nullptr; }
    bool get_TrackResurrection() { return m_trackResurrection; }
    void FinalizeImpl();

    static void DefineClass(ro2ded::ClassBuilder<WeakReference>& c);
};
} // namespace System
