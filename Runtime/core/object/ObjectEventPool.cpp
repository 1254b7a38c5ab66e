/*
 * Hands out reference-counted event nodes from one shared pool, which is created on demand by the
 * first allocation if start-up has not done so. A node starts with one reference, held by the
 * object's list, and InvokeEvent adds another while it walks.
 */
#include "Runtime/core/object/ObjectEventPool.h"

#include "Runtime/core/memory/MemoryPool.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace
{
// The pool of event nodes: fixed 32-byte blocks from 4096-byte bubbles.
MemoryPool* gEventPool = nullptr;
} // namespace

void CreateObjectEventPool()
{
    if (gEventPool == nullptr)
        gEventPool = NewWithLabel<MemoryPool>(kMemManager, kMemManager, false, "EventManager",
                                              static_cast<int>(sizeof(ObjectEventNode)), 4096);
}

void DestroyObjectEventPool()
{
    DeleteWithLabel(gEventPool, kMemManager);
    gEventPool = nullptr;
}

ObjectEventNode* AllocateObjectEventNode(ObjectEventCallback callback, void* userData)
{
    CreateObjectEventPool();
    void* memory = gEventPool != nullptr ? gEventPool->Allocate() : nullptr;
    if (memory == nullptr)
        return nullptr;
    ObjectEventNode* node = static_cast<ObjectEventNode*>(memory);
    node->userData = userData;
    node->next = nullptr;
    node->callback = callback;
    // The pool returns raw memory, so the atomic count has to be constructed in place.
    new (&node->referenceCount) std::atomic<SInt32>(1);
    return node;
}

void RetainObjectEventNode(ObjectEventNode* node)
{
    node->referenceCount.fetch_add(1, std::memory_order_relaxed);
}

void ReleaseObjectEventNode(ObjectEventNode* node)
{
    // fetch_sub returns the old count, so 1 means this was the last reference.
    if (node->referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1 && gEventPool != nullptr)
        gEventPool->Deallocate(node);
}
