#pragma once

#include <atomic>

#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemorySystem.h"

// Base of reference-counted blocks shared between threads. The last Release
// destroys the object.
class ThreadSharedObject
{
public:
    ThreadSharedObject() : m_RefCount(1) {}
    virtual ~ThreadSharedObject() {}

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    SInt32 GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    // Drops one reference; at zero the object is destroyed with delete.
    static void Release(ThreadSharedObject* object)
    {
        if (object != nullptr && object->m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
            delete object;
    }

    // Drops one reference; at zero the object is destroyed and its memory
    // freed under the label it was allocated with.
    static void Release(ThreadSharedObject* object, MemoryLabel label)
    {
        if (object != nullptr && object->m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
            DeleteWithLabel(object, label);
    }

private:
    std::atomic<SInt32> m_RefCount;
};
