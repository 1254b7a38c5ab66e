#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"

// The node base of the game's intrusive priority heap: the heap reads and
// writes these three fields of every node it holds.
struct PriorityQueueNode : System::Object
{
    float Priority = 0.0f;
    // Slot the node occupies (1-based); meaningful only while queued.
    int32_t QueueIndex = 0;
    // Enqueue serial: breaks ties between equal priorities.
    int64_t InsertionIndex = 0;

    static void DefineClass(ro2ded::ClassBuilder<PriorityQueueNode>& c);
};
