/*
 * Implements the managed GC and WeakReference classes as thin layers over the ro2ded heap and
 * handle functions. The GC methods are stateless: they check their arguments, then forward. A
 * WeakReference stores a handle number instead of a pointer, so reading the target goes through
 * the handle each time and the reference does not keep the object alive.
 */
#include "platform/ro2ded/System/GC.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Threads.h"

namespace System
{
void GC::Collect()
{
    ro2ded::CollectGarbage();
}

void GC::SuppressFinalize(Object* obj)
{
    if (obj == nullptr)
        ro2ded::RaiseArgumentNullException("obj");
    ro2ded::SuppressFinalize(obj);
}

int64_t GC::GetTotalMemory(bool forceFullCollection)
{
    if (forceFullCollection)
        ro2ded::CollectGarbage();
    return ro2ded::GetUsedHeapBytes();
}

int32_t GC::CollectionCount(int32_t generation)
{
    if (generation < 0)
        ro2ded::RaiseArgumentOutOfRangeException("generation");
    // Every collection is counted under generation 0; 1 and above report 0 instead of raising.
    return generation == 0 ? static_cast<int32_t>(ro2ded::GetCollectionCount()) : 0;
}

void GC::DefineClass(ro2ded::ClassBuilder<GC>& c)
{
    c.Name("mscorlib.dll", "System", "GC")
        .Abstract()
        .Sealed()
        .Method("Collect", &GC::Collect)
        .Method("SuppressFinalize", &GC::SuppressFinalize)
        .Method("GetTotalMemory", &GC::GetTotalMemory)
        .Method("CollectionCount", &GC::CollectionCount);
}

WeakReference::WeakReference(Object* target, bool trackResurrection)
    : m_handle(ro2ded::GCHandleNewWeak(target, trackResurrection)), m_trackResurrection(trackResurrection)
{
}

Object* WeakReference::get_Target()
{
    return static_cast<Object*>(ro2ded::GCHandleGetTarget(m_handle));
}

void WeakReference::set_Target(Object* target)
{
    // The default constructor leaves the handle at 0, so the first set creates it, with the stored
    // resurrection mode.
    if (m_handle == 0)
        m_handle = ro2ded::GCHandleNewWeak(target, m_trackResurrection);
    else
        ro2ded::GCHandleSetTarget(m_handle, target);
}

void WeakReference::FinalizeImpl()
{
    ro2ded::GCHandleFree(m_handle);
    // With 0 here, a later set_Target makes a new handle instead of writing through the freed one.
    m_handle = 0;
}

void WeakReference::DefineClass(ro2ded::ClassBuilder<WeakReference>& c)
{
    c.Name("mscorlib.dll", "System", "WeakReference")
        .Constructor<Object*>()
        .Constructor<Object*, bool>()
        .Method("get_Target", &WeakReference::get_Target)
        .Method("set_Target", &WeakReference::set_Target)
        .Method("get_IsAlive", &WeakReference::get_IsAlive)
        .Method("get_TrackResurrection", &WeakReference::get_TrackResurrection)
        .Override(Object::FinalizeSlot, &WeakReference::FinalizeImpl);
}
} // namespace System
