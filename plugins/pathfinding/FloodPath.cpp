/*
 * Searches outward from one start with no target, keeps the parents of expanded nodes in a table,
 * and answers later routes by walking that table. A flood is set up, PrepareOwn settles its start
 * node, InitializeOwn seeds the search and CalculateStepOwn runs it in slices until the open list
 * is empty. A trace takes a returned flood, has its start limited to nodes in the table, and
 * copies the parent chain into its own path when initialized. It reads the table through the flood
 * pointer then, so the flood must not be reset earlier.
 */
#include "plugins/pathfinding/FloodPath.h"

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/PathPool.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/SearchContext.h"

namespace Pathfinding
{
FloodSearchPath* FloodSearchPath::Construct(DazazEngine::Vector3 start, OnPathDelegate* cb)
{
    FloodSearchPath* path = PathPool::GetPath<FloodSearchPath>();
    path->Setup(start, cb);
    return path;
}

void FloodSearchPath::Setup(DazazEngine::Vector3 start, OnPathDelegate* cb)
{
    callback = cb;
    requestedStartPoint = startPoint = start;
    // A flood has no target whose distance could be estimated.
    heuristic = NoHeuristic;
}

FloodSearchPath* FloodSearchPath::ConstructFromNode(GraphNode* start, OnPathDelegate* cb)
{
    if (start == nullptr)
        ro2ded::RaiseArgumentNullException("start");
    FloodSearchPath* path = PathPool::GetPath<FloodSearchPath>();
    path->SetupFromNode(start, cb);
    return path;
}

// Setting startNode here makes PrepareOwn skip its nearest-node lookup and take this node as
// given, so the constraint and enabledTags play no part in choosing it.
void FloodSearchPath::SetupFromNode(GraphNode* start, OnPathDelegate* cb)
{
    callback = cb;
    requestedStartPoint = startPoint = Int3::ToVector3(ro2ded::NullCheck(start)->position);
    startNode = start;
    heuristic = NoHeuristic;
}

// True only for nodes in the table: a node still waiting on the open list of an unfinished flood
// is not there yet. With keepParents off, the start node is the only entry.
bool FloodSearchPath::HasPathTo(GraphNode* node)
{
    return parents != nullptr && parents->ContainsKey(node);
}

// The start node yields null, as its entry is stored with a null parent. Ask HasPathTo first,
// since a node the flood did not reach has no entry.
GraphNode* FloodSearchPath::GetParent(GraphNode* node)
{
    return ro2ded::NullCheck(parents)->get_Item(node);
}

void FloodSearchPath::ResetForReuseOwn()
{
    ResetForReuseImpl();
    requestedStartPoint = startPoint = DazazEngine::Vector3{};
    startNode = nullptr;
    // A new table instead of a cleared one: whoever still holds the old table keeps its entries.
    parents = ro2ded::New<ParentTable>();
    keepParents = true;
}

void FloodSearchPath::PrepareOwn()
{
    if (startNode != nullptr)
        startPoint = Int3::ToVector3(startNode->position);
    else
    {
        AstarPath* astar = AstarPath::active;
        if (astar == nullptr)
            ro2ded::RaiseNullReferenceException("No active pathfinding manager");
        // The tags have to be on the constraint before the query that is filtered by it.
        ro2ded::NullCheck(nearestNodeConstraint)->allowedTags = enabledTags;
        const NNInfo start = astar->GetNearest(requestedStartPoint, nearestNodeConstraint, nullptr);
        // requestedStartPoint keeps the point as it was asked for, and traces take that one as
        // their end point.
        startPoint = start.clampedPosition;
        startNode = start.node;
    }
    if (startNode == nullptr)
    {
        Fail();
        RecordError(System::String::New("No node close to the start point was found"));
    }
    else if (!startNode->IsWalkable())
    {
        Fail();
        RecordError(System::String::New("The node closest to the start point is not walkable"));
    }
}

void FloodSearchPath::InitializeOwn()
{
    SearchContext* context = searchContext;
    PathNode& start = context->GetPathNode(startNode);
    start.node = startNode;
    start.pathId = context->GetPathId();
    start.parent = nullptr;
    start.SetCost(0);
    start.G = GetTagPenalty(startNode);
    start.H = CalculateHScore(startNode);
    // This null parent ends the chains that TraceFrom walks. It is stored whatever keepParents
    // says.
    parents->set_Item(startNode, nullptr);
    startNode->Expand(this, start, context);
    ++searchedNodes;
    if (!SearchStillSound())
        return;
    // Expanding the start opened nothing, so the flood is complete with one node.
    if (context->IsOpenListEmpty())
    {
        SetCompletion(Complete);
        return;
    }
    // From here on, current is a node that is popped but not yet expanded. CalculateStepOwn
    // expects that on entry and leaves the same state behind when its time runs out, so the next
    // call resumes without losing a node.
    current = context->PopOpen();
}

void FloodSearchPath::CalculateStepOwn(int64_t targetTick)
{
    SearchContext* context = searchContext;
    int32_t counter = 0;
    while (GetCompletion() == NotCalculated)
    {
        ++searchedNodes;
        current->node->Expand(this, *current, context);
        if (!SearchStillSound())
            return;
        // Recorded when the node is expanded, not when it is opened, because a cheaper route found
        // in between can still change its parent. A flood running from A to B to C leaves A with
        // null, B with A and C with B.
        if (keepParents)
            parents->set_Item(current->node, current->parent != nullptr ? current->parent->node : nullptr);
        if (context->IsOpenListEmpty())
        {
            SetCompletion(Complete);
            return;
        }
        current = context->PopOpen();
        // The clock is read only once more than kTimeCheckInterval steps have passed, which keeps
        // its cost off the single step. The counter starts at 0 in each call, so a call makes
        // progress even when targetTick already lies in the past.
        if (counter > kTimeCheckInterval)
        {
            if (System::DateTime::get_UtcNow().get_Ticks() >= targetTick)
                return;
            counter = 0;
            if (!SearchStillSound())
                return;
        }
        ++counter;
    }
}

void FloodSearchPath::DefineClass(ro2ded::ClassBuilder<FloodSearchPath>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "FloodSearchPath")
        .Parent<Path>()
        .Field("requestedStartPoint", &FloodSearchPath::requestedStartPoint)
        .Field("startPoint", &FloodSearchPath::startPoint)
        .Field("startNode", &FloodSearchPath::startNode)
        .Field("keepParents", &FloodSearchPath::keepParents)
        .Field("parents", &FloodSearchPath::parents)
        .Constructor<>()
        .Method("Construct", &FloodSearchPath::Construct)
        .Method("Setup", &FloodSearchPath::Setup)
        .Method("ConstructFromNode", &FloodSearchPath::ConstructFromNode)
        .Method("SetupFromNode", &FloodSearchPath::SetupFromNode)
        .Method("HasPathTo", &FloodSearchPath::HasPathTo)
        .Method("GetParent", &FloodSearchPath::GetParent)
        .Override(ResetForReuseSlot, &FloodSearchPath::ResetForReuseOwn)
        .Override(IsFloodingSlot, &FloodSearchPath::IsFloodingOwn)
        .Override(PrepareSlot, &FloodSearchPath::PrepareOwn)
        .Override(InitializeSlot, &FloodSearchPath::InitializeOwn)
        .Override(CalculateStepSlot, &FloodSearchPath::CalculateStepOwn);
}

FloodTracePath* FloodTracePath::Construct(DazazEngine::Vector3 start, FloodSearchPath* source, OnPathDelegate* cb)
{
    FloodTracePath* path = PathPool::GetPath<FloodTracePath>();
    path->SetupTrace(source, cb, start);
    return path;
}

// The flood has to be finished, because until then its table may lack nodes that are still to be
// expanded. Its requested start becomes the end point here, as that is where the parent chain
// leads.
void FloodTracePath::SetupTrace(FloodSearchPath* source, OnPathDelegate* cb, DazazEngine::Vector3 start)
{
    flood = source;
    if (source == nullptr || source->GetStage() < kPathReturned)
        ro2ded::RaiseArgumentException("A trace needs a flood path that has been returned to its caller", "flood");
    Setup(start, source->requestedStartPoint, cb, nullptr);
    // With this constraint the lookup of the start considers only nodes the flood reached, so a
    // start beside unreached ground can still snap to a node that has a route.
    nearestNodeConstraint = ro2ded::New<FloodReachConstraint>(source);
}

void FloodTracePath::ResetForReuseTrace()
{
    ResetForReuseOwn();
    flood = nullptr;
}

void FloodTracePath::InitializeTrace()
{
    // Tested again although the constraint asks the same, because the flood may have been given a
    // new table since the start node was chosen.
    if (startNode != nullptr && flood->HasPathTo(startNode))
    {
        TraceFrom(startNode);
        // A broken parent chain has already failed the path.
        if (GetCompletion() == NotCalculated)
            SetCompletion(Complete);
    }
    else
    {
        Fail();
        RecordError(System::String::New("The start node was not reached by the flood"));
    }
}

// InitializeTrace leaves the path either complete or failed, so there is no work for a step, and
// being called with an open path counts as an error.
void FloodTracePath::CalculateStepTrace(int64_t)
{
    if (GetCompletion() == NotCalculated)
    {
        Fail();
        RecordError(System::String::New("A trace is finished when it starts; it was asked to search"));
    }
}

// No cap on the length: a chain is as long as the flood's routes. A chain
// with more links than the table has entries runs in a loop, and the path
// fails instead of reporting a cut route.
void FloodTracePath::TraceFrom(GraphNode* from)
{
    FloodSearchPath::ParentTable* table = ro2ded::NullCheck(flood->parents);
    // Lists are claimed from the pool only when missing; ones the path already holds are added to.
    if (nodePath == nullptr)
        nodePath = ListPool<GraphNode*>::Claim();
    if (vectorPath == nullptr)
        vectorPath = ListPool<DazazEngine::Vector3>::Claim();
    int32_t steps = 0;
    for (GraphNode* c = from; c != nullptr;)
    {
        // With 3 entries in the table a sound chain has at most 3 nodes and stays below the limit,
        // while a loop fails on its fifth visit, when steps is 4.
        if (steps++ > table->get_Count())
        {
            Fail();
            RecordError(System::String::New("The flood's parent chain runs in a loop"));
            return;
        }
        // Nodes go in from the trace's start toward the flood's start, which is walking order.
        // Those added before a failure stay in the lists.
        nodePath->Add(c);
        AppendVectorPoint(Int3::ToVector3(c->position));
        GraphNode* parent = nullptr;
        if (!table->TryGetValue(c, parent))
        {
            Fail();
            RecordError(System::String::New("The flood's parent chain is broken"));
            return;
        }
        c = parent;
    }
}

void FloodTracePath::DefineClass(ro2ded::ClassBuilder<FloodTracePath>& c)
{
    // Two managed names differ from the C++ ones: Setup reaches SetupTrace, and Trace reaches
    // TraceFrom.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "FloodTracePath")
        .Parent<PointToPointPath>()
        .Field("flood", &FloodTracePath::flood)
        .Constructor<>()
        .Method("Construct", &FloodTracePath::Construct)
        .Method("Setup", &FloodTracePath::SetupTrace)
        .Method("Trace", &FloodTracePath::TraceFrom)
        .Override(HasEndPointSlot, &FloodTracePath::HasEndPointTrace)
        .Override(ResetForReuseSlot, &FloodTracePath::ResetForReuseTrace)
        .Override(InitializeSlot, &FloodTracePath::InitializeTrace)
        .Override(CalculateStepSlot, &FloodTracePath::CalculateStepTrace);
}

// A null flood brings only a warning here; SuitableReach then turns down every node.
FloodReachConstraint::FloodReachConstraint(FloodSearchPath* source) : flood(source)
{
    if (source == nullptr)
        GameLog::LogWarning(System::String::New("A flood-reach constraint was made without a flood path"));
}

bool FloodReachConstraint::SuitableReach(GraphNode* node)
{
    return SuitableImpl(node) && flood != nullptr && flood->HasPathTo(node);
}

void FloodReachConstraint::DefineClass(ro2ded::ClassBuilder<FloodReachConstraint>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "FloodReachConstraint")
        .Parent<NearestNodeConstraint>()
        .Field("flood", &FloodReachConstraint::flood)
        .Constructor<FloodSearchPath*>()
        .Override(SuitableSlot, &FloodReachConstraint::SuitableReach);
}
} // namespace Pathfinding
