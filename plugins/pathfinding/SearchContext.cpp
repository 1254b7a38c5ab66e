/*
 * Keeps one worker's search records, a PathNode for each graph node, in blocks addressed by node
 * index. InitializeNode creates blocks as indexes appear and binds a record to its node;
 * DestroyNode undoes the binding. InitializeForPath has to run before each search, to take over
 * the path's id and empty the open list. During a search RecomputeSubtree passes changed costs
 * down the tree of records, using a list of pending work in place of deep recursion.
 */
#include "plugins/pathfinding/SearchContext.h"

#include <algorithm>
#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
// The records carry interior pointers (parent) the class record cannot
// describe; leaving the value bytes undescribed keeps the blocks scanned.
void PathNode::DefineClass(ro2ded::ClassBuilder<PathNode>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "PathNode")
        .Field("pathId", &PathNode::pathId)
        .Field("G", &PathNode::G)
        .Field("H", &PathNode::H)
        .Method("GetCost", &PathNode::GetCost)
        .Method("GetF", &PathNode::GetF);
}

// The block arrays start empty; InitializeNode grows them on demand.
SearchContext::SearchContext(int32_t worker, int32_t workers)
    : workerIndex(worker), workerCount(workers), openList(ro2ded::New<OpenListHeap>(128)),
      blocks(System::ArrayOf<PathNodeBlock*>::New(0)), blockIsNew(System::ArrayOf<bool>::New(0)),
      blockCreated(System::ArrayOf<bool>::New(0)), spareBlocks(System::ArrayOf<PathNodeBlock*>::New(0)),
      debugText(ro2ded::New<System::Text::StringBuilder>())
{
}

PathNode& SearchContext::GetPathNode(const GraphNode* node)
{
    return GetPathNodeOf(node, ro2ded::NullCheck(node)->index);
}

PathNode& SearchContext::AddMissingRecord(const GraphNode* node)
{
    // Contexts made after a node was created (a manager woken later, a
    // thread added) never saw it: its record is made on first use.
    const int32_t index = ro2ded::NullCheck(node)->index;
    // A negative index would give a negative block number, which passes the length test in
    // InitializeNode and would reach in front of the arrays.
    if (index < 0)
        RaiseNoRecord(index);
    InitializeNode(const_cast<GraphNode*>(node));
    // The result can be dereferenced because the call above has just made sure that the block
    // exists.
    return *FindPathNodeByIndex(index);
}

void SearchContext::RaiseNoRecord(int32_t index)
{
    ro2ded::RaiseIndexOutOfRangeException(
        ("The search context holds no record for node index " + std::to_string(index)).c_str());
}

// The high bits of the index select the block and the low bits the record in it, which needs
// kBlockSize to be the power of two that matches kBlockShift. With a shift of 4 and a size of 16,
// index 37 would be record 5 of block 2.
void SearchContext::InitializeNode(GraphNode* node)
{
    const int32_t index = ro2ded::NullCheck(node)->index;
    const int32_t b = index >> kBlockShift;
    const int32_t length = blocks->get_Length();
    if (b >= length)
    {
        // Grows by half, but by at least 2 and far enough for b: length 0 with b 0 gives 2, length
        // 10 with b 10 gives 15, length 4 with b 20 gives 21.
        const int32_t n = std::max(std::max(length * 3 / 2, b + 1), length + 2);
        auto* newBlocks = System::ArrayOf<PathNodeBlock*>::New(n);
        auto* newIsNew = System::ArrayOf<bool>::New(n);
        auto* newCreated = System::ArrayOf<bool>::New(n);
        for (int32_t i = 0; i < length; ++i)
        {
            // Only block pointers are copied, so references to records and the parent pointers
            // between them stay valid. The three arrays share one length, as b indexes them all.
            newBlocks->Data()[i] = blocks->Data()[i];
            newIsNew->Data()[i] = blockIsNew->Data()[i];
            newCreated->Data()[i] = blockCreated->Data()[i];
        }
        blocks = newBlocks;
        blockIsNew = newIsNew;
        blockCreated = newCreated;
    }
    // Bound after the growth; a reference taken earlier would write into the replaced array.
    PathNodeBlock*& block = blocks->Data()[b];
    if (block == nullptr)
    {
        if (spareCount > 0)
            block = spareBlocks->Data()[--spareCount];
        else
            block = PathNodeBlock::New(kBlockSize);
        // Marks a position as new only the first time it gets a block; a block supplied there
        // again leaves the flag alone.
        if (!blockCreated->Data()[b])
        {
            blockIsNew->Data()[b] = true;
            blockCreated->Data()[b] = true;
        }
        ++blockCount;
    }
    // Sets only the node; the other fields of a reused record keep their values.
    block->Data()[index & (kBlockSize - 1)].node = node;
}

// Has to run while the node still has its index, the only way to its record. The comparison with
// node protects a record that now belongs to another node with the same index.
void SearchContext::DestroyNode(GraphNode* node)
{
    // A context made after the node holds no record of it (maybe no block
    // at its index): there is nothing to clear, and nothing else's to touch.
    PathNode* record = FindPathNodeByIndex(ro2ded::NullCheck(node)->index);
    if (record == nullptr || record->node != node)
        return;
    record->node = nullptr;
    record->parent = nullptr;
}

// The outermost call owns the walk. Calls made from within RecomputeGSubtreeSlot only append to
// its list, so a long chain of nodes does not deepen the call stack. The path of the outermost
// call is used throughout.
void SearchContext::RecomputeSubtree(GraphNode* node, Path* path, PathNode& record)
{
    if (subtreePending != nullptr)
    {
        // A node kind handing back a record below the one it re-costs.
        subtreePending->emplace_back(node, &record);
        return;
    }
    std::vector<std::pair<GraphNode*, PathNode*>> pending;
    // Resets subtreePending on every exit, exceptions included; otherwise it would point to a
    // destroyed vector and later calls would append to that.
    struct Walk
    {
        SearchContext* context;
        ~Walk() { context->subtreePending = nullptr; }
    } walk{this};
    subtreePending = &pending;
    pending.emplace_back(node, &record);
    while (!pending.empty())
    {
        // Copied before the pop, since records handed back during the call can overwrite the entry
        // or reallocate the vector.
        const std::pair<GraphNode*, PathNode*> next = pending.back();
        pending.pop_back();
        // Marks where this step's additions begin. If it hands back a, b, c, they are reversed to
        // c, b, a, so a is popped next and its whole subtree is done before b.
        const size_t handedBackFrom = pending.size();
        GraphNode::RecomputeGSubtreeSlot(next.first, path, *next.second, this);
        // The first record handed back is walked first, with all below it.
        std::reverse(pending.begin() + std::ptrdiff_t(handedBackFrom), pending.end());
    }
}

void SearchContext::ClearPathIds()
{
    for (PathNodeBlock* block : *blocks)
    {
        // Positions can be empty, because a high index may create its block before lower ones
        // exist.
        if (block == nullptr)
            continue;
        for (PathNode& record : *block)
            record.pathId = 0;
    }
}

// Leaves the records untouched, so starting a path does not cost more in a larger graph.
void SearchContext::InitializeForPath(Path* path)
{
    pathId = ro2ded::NullCheck(path)->pathId;
    openList->Clear();
}

void SearchContext::DefineClass(ro2ded::ClassBuilder<SearchContext>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "SearchContext")
        .Field("pathId", &SearchContext::pathId)
        .Field("workerIndex", &SearchContext::workerIndex)
        .Field("workerCount", &SearchContext::workerCount)
        .Field("openList", &SearchContext::openList)
        .Field("blockCount", &SearchContext::blockCount, ro2ded::kFieldPrivate)
        .Field("debugText", &SearchContext::debugText)
        .Constructor<int32_t, int32_t>()
        .Method("GetPathId", &SearchContext::GetPathId)
        .Method("IsOpenListEmpty", &SearchContext::IsOpenListEmpty)
        .Method("InitializeNode", &SearchContext::InitializeNode)
        .Method("DestroyNode", &SearchContext::DestroyNode)
        .Method("ClearPathIds", &SearchContext::ClearPathIds)
        .Method("InitializeForPath", &SearchContext::InitializeForPath);
}
} // namespace Pathfinding
