#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"

namespace Pathfinding
{
struct GraphNode;

// Search costs stop at the largest value instead of wrapping: a wrapped sum
// would look cheap, and a route that looks cheaper than the one it extends
// turns parent links into a cycle.
inline uint32_t AddCosts(uint32_t a, uint32_t b)
{
    uint32_t sum;
    return __builtin_add_overflow(a, b, &sum) ? UINT32_MAX : sum;
}
inline uint32_t AddCosts(uint32_t a, uint32_t b, uint32_t c)
{
    return AddCosts(AddCosts(a, b), c);
}

// One node's bookkeeping in one worker's search. Records live in blocks of
// 1024 owned by the worker's SearchContext; a record counts for the current
// search only while its pathId is the context's.
struct PathNode
{
    static constexpr uint32_t kCostMask = 0x0FFFFFFFu;
    static constexpr uint32_t kMark1 = 1u << 28;
    static constexpr uint32_t kMark2 = 1u << 29;

    GraphNode* node = nullptr;
    PathNode* parent = nullptr;
    uint16_t pathId = 0;
    uint32_t costAndMarks = 0;
    uint32_t G = 0;
    uint32_t H = 0;

    uint32_t GetCost() const { return costAndMarks & kCostMask; }
    // A cost past the field is held at its largest value (stored links are
    // clamped with a line where they are made; costs worked out during a
    // search, such as a point path's exact end cost, come here unclamped).
    void SetCost(uint32_t value)
    {
        costAndMarks = (costAndMarks & ~kCostMask) | (value > kCostMask ? kCostMask : value);
    }
    bool GetMark1() const { return (costAndMarks & kMark1) != 0; }
    void SetMark1(bool value) { costAndMarks = value ? (costAndMarks | kMark1) : (costAndMarks & ~kMark1); }
    bool GetMark2() const { return (costAndMarks & kMark2) != 0; }
    void SetMark2(bool value) { costAndMarks = value ? (costAndMarks | kMark2) : (costAndMarks & ~kMark2); }
    uint32_t GetG() const { return G; }
    void SetG(uint32_t value) { G = value; }
    uint32_t GetH() const { return H; }
    void SetH(uint32_t value) { H = value; }
    uint32_t GetF() const { return AddCosts(G, H); }

    static void DefineClass(ro2ded::ClassBuilder<PathNode>& c);
};
} // namespace Pathfinding
