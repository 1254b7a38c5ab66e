#pragma once

#include <vector>

#include "Runtime/BaseClasses/transform/TransformHierarchy.h"

// A node given in depth-first pre-order with the slot of its parent (-1 for
// the root, which comes first).
struct TestNode
{
    SInt32 parent;
    Vector3f t;
    Quaternionf q;
    Vector3f s;
};

// Fills a fresh hierarchy the way the building code does: slots 0 .. n - 1 in
// depth-first order, subtree sizes summed up the parent chain.
inline TransformHierarchy* BuildTestHierarchy(const std::vector<TestNode>& nodes, UInt32 extraCapacity = 0)
{
    TransformHierarchy* h = CreateTransformHierarchy(UInt32(nodes.size()) + extraCapacity);
    h->TakeLeadingSlots(UInt32(nodes.size()));
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const SInt32 k = SInt32(i);
        h->parentIndices[k] = nodes[i].parent;
        SetNodeTRS(*h, k, nodes[i].t, nodes[i].q, nodes[i].s);
        h->AddToDeepChildCount(k, 1);
    }
    return h;
}
