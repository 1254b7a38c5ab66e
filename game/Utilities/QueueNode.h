#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"

// Element of the pathfinding heaps: smaller Priority first. QueueIndex is
// the node's 1-based heap slot, kept by the queue.
struct QueueNode : System::Object
{
    float Priority = 0.0f;
    int32_t QueueIndex = 0;

    float GetPriority() { return Priority; }
    void SetPriority(float v) { Priority = v; }
    int32_t GetQueueIndex() { return QueueIndex; }
    void SetQueueIndex(int32_t v) { QueueIndex = v; }

    // The order the queues keep.
    static bool Precedes(const QueueNode* a, const QueueNode* b) { return a->Priority < b->Priority; }

    static void DefineClass(ro2ded::ClassBuilder<QueueNode>& c);
};

// Equal priorities leave in the order they were enqueued.
struct StableQueueNode : QueueNode
{
    int64_t InsertionIndex = 0;

    int64_t GetInsertionIndex() { return InsertionIndex; }
    void SetInsertionIndex(int64_t v) { InsertionIndex = v; }

    static bool Precedes(const StableQueueNode* a, const StableQueueNode* b)
    {
        if (a->Priority != b->Priority)
            return a->Priority < b->Priority;
        return a->InsertionIndex < b->InsertionIndex;
    }

    static void DefineClass(ro2ded::ClassBuilder<StableQueueNode>& c);
};
