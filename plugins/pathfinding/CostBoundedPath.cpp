/*
 * Runs a search outwards from one point and collects the nodes it expands until an ending
 * condition stops it or the open list runs dry. Setup stores the request, PrepareOwn turns the
 * point into a node, InitializeOwn expands that node, and CalculateStepOwn then works through the
 * open list in time slices, with the next record waiting in current between calls. Node records
 * live in the shared search context, so CleanupOwn has to unmark what the search marked while
 * reachedNodes is still there, before OnPooledOwn gives the list back.
 */
#include "plugins/pathfinding/CostBoundedPath.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/EndingCondition.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/PathPool.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/SearchContext.h"

namespace Pathfinding
{
CostBoundedPath* CostBoundedPath::Construct(DazazEngine::Vector3 start, int32_t maxGScore, OnPathDelegate* cb)
{
    CostBoundedPath* path = PathPool::GetPath<CostBoundedPath>();
    path->Setup(maxGScore, cb, start);
    return path;
}

// Must come after ResetForReuseOwn, which clears the condition and both start points set here.
void CostBoundedPath::Setup(int32_t maxGScore, OnPathDelegate* cb, DazazEngine::Vector3 start)
{
    callback = cb;
    startPoint = requestedStartPoint = start;
    endingCondition = ro2ded::New<CostLimitCondition>(static_cast<Path*>(this), maxGScore);
}

void CostBoundedPath::ResetForReuseOwn()
{
    ResetForReuseImpl();
    // The list comes from a pool and is held until OnPooledOwn, so code that wants the nodes for
    // longer has to copy them.
    reachedNodes = ListPool<GraphNode*>::Claim();
    endingCondition = nullptr;
    startPoint = requestedStartPoint = DazazEngine::Vector3{};
    startNode = nullptr;
    // There is no target to estimate a distance to. Set after the base reset, so this value is the
    // one that stays.
    heuristic = NoHeuristic;
}

void CostBoundedPath::OnPooledOwn()
{
    OnPooledImpl();
    if (reachedNodes != nullptr)
        ListPool<GraphNode*>::Release(reachedNodes);
    // Dropped because the released list may be claimed by another path.
    reachedNodes = nullptr;
}

void CostBoundedPath::PrepareOwn()
{
    AstarPath* astar = AstarPath::active;
    if (astar == nullptr)
        ro2ded::RaiseNullReferenceException("No active pathfinding manager");
    // The tags go into the constraint before the lookup, so that the start node is picked under
    // this path's own tag rules.
    ro2ded::NullCheck(nearestNodeConstraint)->allowedTags = enabledTags;
    startNode = astar->GetNearest(startPoint, nearestNodeConstraint, nullptr).node;
    if (startNode == nullptr)
    {
        Fail();
        RecordError(System::String::New("No node close to the start point was found"));
    }
}

// Needs the startNode found by PrepareOwn. The start node is listed without being put to the
// ending condition, so even a maxGScore of 0 yields a list with that one node.
void CostBoundedPath::InitializeOwn()
{
    SearchContext* context = searchContext;
    PathNode& start = context->GetPathNode(startNode);
    start.node = startNode;
    // Ties the record to this search; the record is reached through the context and may hold
    // values from another one.
    start.pathId = context->GetPathId();
    start.parent = nullptr;
    start.SetCost(0);
    start.G = GetTagPenalty(startNode);
    start.H = CalculateHScore(startNode);
    startNode->Expand(this, start, context);
    ++searchedNodes;
    // Mark1 means "already in reachedNodes"; CalculateStepOwn tests it before adding a node.
    start.SetMark1(true);
    reachedNodes->Add(startNode);
    if (!SearchStillSound())
        return;
    // Nothing to go on to from the start node: the search is complete with just that node, not
    // failed.
    if (context->IsOpenListEmpty())
    {
        SetCompletion(Complete);
        return;
    }
    current = context->PopOpen();
}

// Each round tests the record first, then lists and expands it, so the record that meets the
// condition is left out. With a limit of 100 and records popped at 40, 80 and 120, the first two
// are listed and the third ends the search.
void CostBoundedPath::CalculateStepOwn(int64_t targetTick)
{
    SearchContext* context = searchContext;
    int32_t counter = 0;
    while (GetCompletion() == NotCalculated)
    {
        ++searchedNodes;
        // A path started without Setup has no condition to end it by.
        if (ro2ded::NullCheck(endingCondition)->IsTarget(*current))
        {
            SetCompletion(Complete);
            return;
        }
        // A record that comes off the open list again is expanded again but not listed twice.
        if (!current->GetMark1())
        {
            reachedNodes->Add(current->node);
            current->SetMark1(true);
        }
        current->node->Expand(this, *current, context);
        if (!SearchStillSound())
            return;
        if (context->IsOpenListEmpty())
        {
            SetCompletion(Complete);
            return;
        }
        current = context->PopOpen();
        // The clock is read once per batch of nodes rather than for each one.
        if (counter > kTimeCheckInterval)
        {
            // Leaves with current popped but not yet handled; the next call starts with exactly
            // that record, so no node is lost between slices.
            if (System::DateTime::get_UtcNow().get_Ticks() >= targetTick)
                return;
            counter = 0;
            if (!SearchStillSound())
                return;
        }
        ++counter;
    }
}

void CostBoundedPath::CleanupOwn()
{
    if (reachedNodes == nullptr)
        return;
    // A mark left set would make a later search over the same records leave these nodes out of its
    // list.
    for (int32_t i = 0; i < reachedNodes->get_Count(); ++i)
        searchContext->GetPathNode(reachedNodes->At(i)).SetMark1(false);
}

// The Override entries connect the Own methods to the slots of Path; without its entry a method
// would not be reached through its slot.
void CostBoundedPath::DefineClass(ro2ded::ClassBuilder<CostBoundedPath>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "CostBoundedPath")
        .Parent<Path>()
        .Field("startNode", &CostBoundedPath::startNode)
        .Field("startPoint", &CostBoundedPath::startPoint)
        .Field("requestedStartPoint", &CostBoundedPath::requestedStartPoint)
        .Field("reachedNodes", &CostBoundedPath::reachedNodes)
        .Field("endingCondition", &CostBoundedPath::endingCondition)
        .Constructor<>()
        .Method("Construct", &CostBoundedPath::Construct)
        .Method("Setup", &CostBoundedPath::Setup)
        .Override(ResetForReuseSlot, &CostBoundedPath::ResetForReuseOwn)
        .Override(OnPooledSlot, &CostBoundedPath::OnPooledOwn)
        .Override(IsFloodingSlot, &CostBoundedPath::IsFloodingOwn)
        .Override(PrepareSlot, &CostBoundedPath::PrepareOwn)
        .Override(InitializeSlot, &CostBoundedPath::InitializeOwn)
        .Override(CalculateStepSlot, &CostBoundedPath::CalculateStepOwn)
        .Override(CleanupSlot, &CostBoundedPath::CleanupOwn);
}
} // namespace Pathfinding
