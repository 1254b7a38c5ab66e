/*
 * Gives connected walkable nodes a common area number, so that a search between different areas
 * can be rejected early. The full fill resets all nodes to 0, then starts a region at each
 * walkable node still at 0; the seeded fills renumber just the region around one node. Both go
 * through FillRegion and share one stack, so two fills must not run at once. Work items ask for a
 * full fill through a flag, which is acted on later. The two log methods at the end filter
 * messages by the active manager's log mode.
 */
#include <string>

// Search records first: the graph header's delegates need them complete.
#include "plugins/pathfinding/PathNode.h"
#include "plugins/pathfinding/SearchContext.h"

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/BlockingPathQueue.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/NavigationGraph.h"

namespace Pathfinding
{
// Area 131071 is both the last real number and the shared overflow area.
constexpr uint32_t kFloodOverflowArea = GraphNode::kMaxArea;

// One stack serves all fills, so its grown capacity is kept. It is emptied on each request because
// a fill that raised midway would leave nodes behind.
System::Collections::Generic::Stack<GraphNode*>* AstarPath::ClearedFloodStack()
{
    if (floodStack == nullptr)
    {
        floodStack = ro2ded::New<System::Collections::Generic::Stack<GraphNode*>>();
        floodStack->_array = System::ArrayOf<GraphNode*>::New(1024);
    }
    floodStack->Clear();
    return floodStack;
}

// Works without recursion, so a large region cannot exhaust the call stack. FillArea receives the
// stack to add further nodes to; the loop ends once nothing is left on it. A null size means that
// the caller needs no count.
void AstarPath::FillRegion(GraphNode* seed, uint32_t area, int32_t* size)
{
    System::Collections::Generic::Stack<GraphNode*>* stack = ClearedFloodStack();
    stack->Push(seed);
    seed->SetArea(area);
    while (stack->get_Count() > 0)
    {
        if (size != nullptr)
            ++*size;
        stack->Pop()->FillArea(stack, area);
    }
}

void AstarPath::FloodFill()
{
    // Cleared before the early return, so a request made while there are no graphs is dropped, not
    // kept.
    floodFillPending = false;
    if (data == nullptr || data->graphs == nullptr)
        return;
    uint32_t counter = 0;
    lastAreaIndex = 0;
    ClearedFloodStack();
    System::ArrayOf<NavigationGraph*>* graphs = data->graphs;
    // Area 0 marks a node as not yet filled. All graphs are reset before the first fill, since a
    // reset made later could wipe numbers already given out.
    for (int32_t i = 0; i < graphs->get_Length(); ++i)
        if (NavigationGraph* graph = graphs->Data()[i])
            graph->ForEachNode([](GraphNode* node) { node->SetArea(0); });

    int32_t mergedSmallAreas = 0;
    bool tooManyAreas = false;
    System::Collections::Generic::List<GraphNode*>* smallAreas = ListPool<GraphNode*>::Claim();
    for (int32_t i = 0; i < graphs->get_Length(); ++i)
    {
        NavigationGraph* graph = graphs->Data()[i];
        if (graph == nullptr)
            continue;
        graph->ForEachNode(
            [&](GraphNode* node)
            {
                if (!node->IsWalkable() || node->GetArea() != 0)
                    return;
                uint32_t area;
                // Fresh numbers run from 1 to 131071. After that a small region pays for the new
                // one: if the last small region holds 40, its nodes move to 131071 and the new
                // region becomes 40. If that one is small too, it is listed below and can give up
                // 40 in turn.
                if (counter < kFloodOverflowArea)
                {
                    area = ++counter;
                }
                else if (smallAreas->get_Count() > 0)
                {
                    // The small region gives up its number and joins the
                    // overflow area.
                    const int32_t last = smallAreas->get_Count() - 1;
                    GraphNode* small = smallAreas->At(last);
                    smallAreas->RemoveAt(last);
                    area = small->GetArea();
                    FillRegion(small, kFloodOverflowArea, nullptr);
                    ++mergedSmallAreas;
                }
                else
                {
                    area = kFloodOverflowArea;
                    tooManyAreas = true;
                }
                // Counts the seed twice: the region's node count plus one.
                int32_t size = 1;
                FillRegion(node, area, &size);
                // With minAreaSize 10, a fill that pops 8 nodes gives 9 and is listed as small;
                // one that pops 9 gives 10 and keeps its number.
                if (size < minAreaSize)
                    smallAreas->Add(node);
            });
    }
    lastAreaIndex = counter;
    if (tooManyAreas)
    {
        GameLog::LogError(System::String::New(
            "Too many separate areas in the graphs: more than " + std::to_string(kFloodOverflowArea) +
            " areas; the remaining ones share one area number, so searches between them are not rejected early"));
    }
    if (mergedSmallAreas > 0)
    {
        Log(System::String::New(std::to_string(mergedSmallAreas) + " small areas (fewer than " +
                                std::to_string(minAreaSize) + " nodes) were merged into area " +
                                std::to_string(kFloodOverflowArea) + " to free area numbers"));
    }
    ListPool<GraphNode*>::Release(smallAreas);
}

void AstarPath::FloodFill(GraphNode* seed)
{
    // The index moves on only after the fill returns, so a fill that raises leaves the number for
    // the next one.
    FloodFill(seed, lastAreaIndex + 1);
    ++lastAreaIndex;
}

void AstarPath::FloodFill(GraphNode* seed, uint32_t area)
{
    if (area > kFloodOverflowArea)
    {
        GameLog::LogError(System::String::New("Area numbers go up to " + std::to_string(kFloodOverflowArea)));
        return;
    }
    FillRegion(ro2ded::NullCheck(seed), area, nullptr);
}

// Only sets the flag, so several requests within one batch of work cost a single fill. A manager
// without a queue is refused as well.
void AstarPath::QueueFloodFill()
{
    if (pathQueue == nullptr || !pathQueue->AllReceiversBlocked())
        ro2ded::RaiseInvalidOperationException(
            "A flood fill may only be queued while the path threads are held, from inside a work item");
    floodFillPending = true;
}

void AstarPath::FloodFillIfQueued()
{
    if (floodFillPending)
        FloodFill();
}

void AstarPath::Log(System::String* text)
{
    if (active == nullptr)
    {
        GameLog::Log(System::String::Concat(System::String::New("Pathfinding: "), text));
        return;
    }
    if (active->pathLogMode == kLogNone || active->pathLogMode == kLogErrorsOnly)
        return;
    GameLog::Log(text);
}

// Only kLogNone silences an error, while Log is also silent in the errors-only mode.
void AstarPath::LogError(System::String* text)
{
    // Without a manager an error is still an error.
    if (active == nullptr)
    {
        GameLog::LogError(System::String::Concat(System::String::New("Pathfinding: "), text));
        return;
    }
    if (active->pathLogMode == kLogNone)
        return;
    GameLog::LogError(text);
}
} // namespace Pathfinding
