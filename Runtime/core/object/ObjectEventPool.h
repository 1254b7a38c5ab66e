#pragma once

#include <atomic>

#include "Runtime/core/Types.h"
#include "Runtime/core/object/Object.h"

// One registered event callback of an object. Nodes come from a fixed-block
// pool ("EventManager": 32-byte blocks, 4096-byte bubbles, label Manager),
// not the general heap. The count lets a node that a callback removes during
// Object::InvokeEvent survive until the walk has passed it.
struct ObjectEventNode
{
    void* userData;
    ObjectEventNode* next;
    ObjectEventCallback callback;
    std::atomic<SInt32> referenceCount;
};
static_assert(sizeof(ObjectEventNode) == 32, "event nodes fill the pool's 32-byte blocks");

// The pool is created at engine start-up (or on the first event) and released
// at shutdown. It has no lock: events are changed by the thread owning the
// object.
void CreateObjectEventPool();
void DestroyObjectEventPool();

// A node with reference count 1.
ObjectEventNode* AllocateObjectEventNode(ObjectEventCallback callback, void* userData);
void RetainObjectEventNode(ObjectEventNode* node);
// Returns the node to the pool when its count reaches 0.
void ReleaseObjectEventNode(ObjectEventNode* node);
