#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/Text/StringBuilder.h"
#include "plugins/pathfinding/OpenListHeap.h"
#include "plugins/pathfinding/PathNode.h"

namespace Pathfinding
{
struct GraphNode;
struct Path;
typedef System::ArrayOf<PathNode> PathNodeBlock;

// One worker's search state: a record per graph node in blocks of 1024
// (each block one array), the open list and the id of the running search.
struct SearchContext : System::Object
{
    static constexpr int32_t kBlockSize = 1024;
    static constexpr int32_t kBlockShift = 10;

    uint16_t pathId = 0;
    int32_t workerIndex = 0;
    int32_t workerCount = 0;
    OpenListHeap* openList = nullptr;
    // Null until a node of that block exists.
    System::ArrayOf<PathNodeBlock*>* blocks = nullptr;
    System::ArrayOf<bool>* blockIsNew = nullptr;
    System::ArrayOf<bool>* blockCreated = nullptr;
    // Blocks kept for reuse: the first spareCount entries.
    System::ArrayOf<PathNodeBlock*>* spareBlocks = nullptr;
    int32_t spareCount = 0;
    int32_t blockCount = 0;
    System::Text::StringBuilder* debugText = nullptr;
    // How far in memory the last expanded grid node's neighbours lay from
    // it, by direction (wrapping differences): prefetch hints only.
    uintptr_t gridNeighbourSpans[8] = {};

    SearchContext(int32_t workerIndex, int32_t workerCount);

    // The node's record; a context made after the node makes it here.
    PathNode& GetPathNode(const GraphNode* node);
    // The same for a node whose index the caller has read.
    PathNode& GetPathNodeOf(const GraphNode* node, int32_t index)
    {
        PathNode* record = FindPathNodeByIndex(index);
        if (__builtin_expect(record != nullptr && record->node == node, 1))
            return *record;
        return AddMissingRecord(node);
    }
    // The record at an index this context holds; IndexOutOfRangeException
    // for one it never held.
    PathNode& GetPathNodeByIndex(int32_t index)
    {
        PathNode* record = FindPathNodeByIndex(index);
        if (__builtin_expect(record == nullptr, 0))
            RaiseNoRecord(index);
        return *record;
    }
    // The record at index, or null where no block holds one: for indices a
    // caller guessed, which may lie anywhere.
    PathNode* FindPathNodeByIndex(int32_t index) const
    {
        const uint32_t b = static_cast<uint32_t>(index) >> kBlockShift;
        if (b >= static_cast<uint32_t>(blocks->get_Length()))
            return nullptr;
        PathNodeBlock* block = blocks->Data()[b];
        return block != nullptr ? &block->Data()[index & (kBlockSize - 1)] : nullptr;
    }
    // A hint only: an index without a record is ignored.
    void PrefetchPathNode(int32_t index) const
    {
        if (const PathNode* record = FindPathNodeByIndex(index))
            __builtin_prefetch(record);
    }
    uint16_t GetPathId() const { return pathId; }
    bool IsOpenListEmpty() const { return openList->count <= 0; }
    PathNode* PopOpen() { return openList->PopMin(); }
    bool PushOpen(PathNode& record) { return openList->Push(&record); }

    // Runs the node kind's re-costing of record and then of each record it
    // hands back (through GraphNode::RecomputeGSubtree) in the order a
    // recursive walk would, with the pending records on the heap: a search
    // tree may be as deep as the graph is large.
    void RecomputeSubtree(GraphNode* node, Path* path, PathNode& record);

    void InitializeNode(GraphNode* node);
    void DestroyNode(GraphNode* node);
    void ClearPathIds();
    void InitializeForPath(Path* path);

    int32_t BlockArrayLength() const { return blocks->get_Length(); }
    bool HasBlock(int32_t b) const { return b < blocks->get_Length() && blocks->Data()[b] != nullptr; }

    static void DefineClass(ro2ded::ClassBuilder<SearchContext>& c);

private:
    // The walk of RecomputeSubtree in progress, null when none.
    std::vector<std::pair<GraphNode*, PathNode*>>* subtreePending = nullptr;

    PathNode& AddMissingRecord(const GraphNode* node);
    [[noreturn]] static void RaiseNoRecord(int32_t index);
};
} // namespace Pathfinding
