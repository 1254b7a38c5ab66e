/*
 * Runs an A* search between two points in stages that share the path's fields and the node records
 * of its search context. PrepareOwn turns the points into nodes, InitializeOwn opens the start
 * node, CalculateStepOwn expands one node after another within a time limit, and CleanupOwn takes
 * back the marks left on the two end records. The stages must run in that order, since each uses
 * nodes, points or records set by the one before. The completion state steers the flow: the search
 * loop runs only while it is NotCalculated, and a failed search can still end as Partial.
 */
#include "plugins/pathfinding/PointToPointPath.h"

#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"
#include "plugins/pathfinding/PathPool.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/VectorMath.h"

namespace Pathfinding
{
PointToPointPath* PointToPointPath::Construct(DazazEngine::Vector3 start, DazazEngine::Vector3 end, OnPathDelegate* cb,
                                              PointSource* source)
{
    PointToPointPath* path = PathPool::GetPath<PointToPointPath>();
    path->Setup(start, end, cb, source);
    return path;
}

void PointToPointPath::Setup(DazazEngine::Vector3 start, DazazEngine::Vector3 end, OnPathDelegate* cb,
                             PointSource* source)
{
    callback = cb;
    SetStartAndEnd(start, end, source);
}

// Stores each point twice: the requested copy keeps what the caller asked for, while the working
// copy is moved onto the graph in PrepareOwn. The heuristic target set here stays in force when
// HasEndPoint answers false, because PrepareOwn then leaves it alone.
void PointToPointPath::SetStartAndEnd(DazazEngine::Vector3 start, DazazEngine::Vector3 end, PointSource* source)
{
    requestedStartPoint = startPoint = start;
    requestedEndPoint = endPoint = end;
    startIntPoint = Int3::FromVector3(start);
    heuristicTarget = Int3::FromVector3(end);
    startPointSource = source;
}

// Objects come from a pool, so a field missed here would carry over into the next request. That
// matters most for the node pointers and for partialBestTarget, which points into a search
// context's records.
void PointToPointPath::ResetForReuseOwn()
{
    ResetForReuseImpl();
    startNode = endNode = startHint = endHint = nullptr;
    requestedStartPoint = requestedEndPoint = startPoint = endPoint = DazazEngine::Vector3{};
    calculatePartial = false;
    partialBestTarget = nullptr;
    startIntPoint = Int3();
    heuristicTarget = Int3();
    startPointSource = nullptr;
}

// Gives the vector from the point to the far end of the nearest route segment. With a route
// (0,0,0), (10,0,0), (10,0,10) and the point (4,0,1), the squared distances are 1 and 36, so the
// first segment wins and the result is (6,0,-1). The length is not normalised. An empty route
// gives zero, and a single point is aimed at directly.
DazazEngine::Vector3 PointToPointPath::GetMovementVector(DazazEngine::Vector3 point)
{
    if (vectorPath == nullptr || vectorPath->get_Count() == 0)
        return DazazEngine::Vector3{};
    if (vectorPath->get_Count() == 1)
        return vectorPath->At(0) - point;
    float best = INFINITY;
    int32_t bestIndex = 0;
    for (int32_t i = 0; i + 1 < vectorPath->get_Count(); ++i)
    {
        const DazazEngine::Vector3 closest =
            VectorMath::ClosestPointOnSegment(vectorPath->At(i), vectorPath->At(i + 1), point);
        const DazazEngine::Vector3 d = closest - point;
        const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
        // Squared distances are enough for comparing. The strict test keeps the earlier segment on
        // a tie.
        if (distance < best)
        {
            best = distance;
            bestIndex = i;
        }
    }
    return vectorPath->At(bestIndex + 1) - point;
}

void PointToPointPath::PrepareOwn()
{
    // The source is asked only now, so the search starts from where it points at preparation time,
    // and the start passed to Setup is replaced.
    if (startPointSource != nullptr)
        requestedStartPoint = startPoint = startPointSource->Invoke();
    AstarPath* astar = AstarPath::active;
    if (astar == nullptr)
        ro2ded::RaiseNullReferenceException("No active pathfinding manager");
    // Must come before both lookups, so that they search under this path's tags.
    ro2ded::NullCheck(nearestNodeConstraint)->allowedTags = enabledTags;

    const NNInfo start = astar->GetNearest(startPoint, nearestNodeConstraint, startHint);
    // The start node has to be handed over before the end lookup, which uses the same constraint
    // object and can then take the start's area into account.
    if (StartAreaConstraint* area = ro2ded::As<StartAreaConstraint>(nearestNodeConstraint))
        area->SetStart(start.node);
    startPoint = start.clampedPosition;
    startIntPoint = Int3::FromVector3(startPoint);
    startNode = start.node;

    const bool hasEnd = HasEndPoint();
    if (hasEnd)
    {
        const NNInfo end = astar->GetNearest(endPoint, nearestNodeConstraint, endHint);
        endPoint = end.clampedPosition;
        heuristicTarget = Int3::FromVector3(endPoint);
        heuristicTargetNode = endNode = end.node;
    }

    // The order of the tests matters: both null cases come first, so the later ones can call
    // methods on the nodes. Only the first problem found is reported. Without an end point, the
    // start node alone is judged.
    const char* problem = nullptr;
    // Declared outside the branch because problem may point into its buffer, which has to live
    // until the managed string is made.
    std::string areaText;
    if (startNode == nullptr && hasEnd && endNode == nullptr)
        problem = "No node close to the start point or to the end point was found";
    else if (startNode == nullptr)
        problem = "No node close to the start point was found";
    else if (hasEnd && endNode == nullptr)
        problem = "No node close to the end point was found";
    else if (!startNode->IsWalkable())
        problem = "The start node is not walkable";
    else if (hasEnd && !endNode->IsWalkable())
        problem = "The end node is not walkable";
    else if (hasEnd && startNode->GetArea() != endNode->GetArea())
    {
        areaText = "No route joins the two areas (start area " + std::to_string(startNode->GetArea()) + ", end area " +
                   std::to_string(endNode->GetArea()) + ")";
        problem = areaText.c_str();
    }
    if (problem != nullptr)
    {
        Fail();
        RecordError(System::String::New(problem));
    }
}

// Handles a start and an end that fall on the same node, where no search is needed.
void PointToPointPath::CompleteIfStartIsTargetImpl()
{
    if (HasEndPoint() && startNode == endNode)
    {
        Trace(searchContext->GetPathNode(startNode));
        // A state that was set while tracing is kept, so an error is not overwritten with
        // Complete.
        if (GetCompletion() == NotCalculated)
            SetCompletion(Complete);
    }
}

void PointToPointPath::InitializeOwn()
{
    SearchContext* context = searchContext;
    // The marks sit on records of the search context, not on this path, so CleanupOwn has to clear
    // them again.
    if (startNode != nullptr)
        context->GetPathNode(startNode).SetMark2(true);
    if (endNode != nullptr)
        context->GetPathNode(endNode).SetMark2(true);

    // The start record is filled by hand because no other node opens it. It has no parent, so the
    // route begins here, and its G holds just the node's own tag penalty, as no link was crossed.
    PathNode& start = context->GetPathNode(startNode);
    start.node = startNode;
    start.pathId = context->GetPathId();
    start.parent = nullptr;
    start.SetCost(0);
    start.G = GetTagPenalty(startNode);
    start.H = CalculateHScore(startNode);

    CompleteIfStartIsTarget();
    if (GetCompletion() == Complete || GetCompletion() == Error)
        return;

    // The start is expanded here, outside the main loop, so that the loop always begins with a
    // node taken from the open list.
    startNode->Expand(this, start, context);
    ++searchedNodes;
    // Gives the comparison in CalculateStepOwn a first candidate, so a partial result falls back
    // to the start itself when no node has a lower H.
    partialBestTarget = &start;
    if (!SearchStillSound())
        return;

    // PopOpen needs a node to take. With nothing opened, a partial request ends with a route
    // traced from the start record, and any other request fails.
    if (context->IsOpenListEmpty())
    {
        if (calculatePartial)
        {
            SetCompletion(Partial);
            Trace(*partialBestTarget);
        }
        else
        {
            Fail();
            RecordError(System::String::New("The start node opened no nodes"));
        }
        return;
    }
    current = context->PopOpen();
}

// Can be called repeatedly for one search. On a time-out it returns with current already popped
// but not yet expanded, and the next call picks up at that node, so none is lost or counted twice.
void PointToPointPath::CalculateStepOwn(int64_t targetTick)
{
    SearchContext* context = searchContext;
    int32_t counter = 0;
    while (GetCompletion() == NotCalculated)
    {
        ++searchedNodes;
        // The end counts as reached when its record is popped, not when a neighbour first opens
        // it, so a cheaper way found in between can still replace the first one.
        if (current->node == endNode)
        {
            SetCompletion(Complete);
            break;
        }
        // H estimates the distance left, so the lowest H marks the node that seems closest to the
        // end. Ties keep the node found earlier.
        if (current->H < partialBestTarget->H)
            partialBestTarget = current;
        current->node->Expand(this, *current, context);
        if (!SearchStillSound())
            return;
        // Everything reachable was searched: a failure, unless the closest
        // route so far is asked for (FinishSearch).
        if (context->IsOpenListEmpty())
        {
            Fail();
            RecordError(System::String::New("Every reachable node was searched without reaching the end node"));
            break;
        }
        current = context->PopOpen();
        // The clock is read only once in a while, as asking for it on each node would add cost to
        // the loop. The deadline can therefore be overrun by a batch of nodes.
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
    FinishSearch();
}

// Turns the outcome into a route. On Complete, current is the end node's record. Otherwise a
// partial request changes the error state of an exhausted search to Partial and traces from the
// best record.
void PointToPointPath::FinishSearch()
{
    if (GetCompletion() == Complete)
        Trace(*current);
    else if (calculatePartial && partialBestTarget != nullptr)
    {
        SetCompletion(Partial);
        Trace(*partialBestTarget);
    }
}

void PointToPointPath::CleanupOwn()
{
    if (startNode != nullptr)
        searchContext->GetPathNode(startNode).SetMark2(false);
    if (endNode != nullptr)
        searchContext->GetPathNode(endNode).SetMark2(false);
}

// Connections touching the start or end node are costed from the exact
// points. Two nodes at one position have no length to scale by: their cost
// stays as it is.
uint32_t PointToPointPath::GetConnectionSpecialCostOwn(GraphNode* a, GraphNode* b, uint32_t cost)
{
    // The link is measured between exact points where it touches the start or end node, and
    // between node positions elsewhere. A link that joins the two directly runs from exact start
    // to exact end.
    Int3 from, to;
    if (startNode != nullptr && endNode != nullptr)
    {
        if (a == startNode)
        {
            from = startIntPoint;
            to = b == endNode ? heuristicTarget : b->position;
        }
        else if (b == startNode)
        {
            from = startIntPoint;
            to = a == endNode ? heuristicTarget : a->position;
        }
        else if (a == endNode)
        {
            from = heuristicTarget;
            to = b->position;
        }
        else if (b == endNode)
        {
            from = heuristicTarget;
            to = a->position;
        }
        else
            return cost;
    }
    else if (a == startNode)
    {
        from = startIntPoint;
        to = b->position;
    }
    else if (b == startNode)
    {
        from = startIntPoint;
        to = a->position;
    }
    else
        return cost;
    const int32_t base = Int3::Subtract(a->position, b->position).get_costMagnitude();
    if (base == 0)
        return cost;
    const int32_t distance = Int3::Subtract(from, to).get_costMagnitude();
    // Scales the cost by length, which keeps any surcharge in proportion: a cost of 3000 over a
    // base of 2000 with an exact distance of 1000 gives 1500. Doubles keep the product from
    // overflowing 32 bits, and the cast drops the fraction.
    return static_cast<uint32_t>(static_cast<double>(cost) / static_cast<double>(base) * static_cast<double>(distance));
}

System::String* PointToPointPath::DebugStringOwn(int32_t logMode)
{
    const bool failed = GetCompletion() == Error;
    if (logMode == AstarPath::kLogNone || (logMode == AstarPath::kLogErrorsOnly && !failed))
        return System::String::Empty();
    System::Text::StringBuilder* text = ro2ded::NullCheck(searchContext)->debugText;
    // The builder belongs to the search context and is used again, so it is cleared before each
    // report. The method therefore needs a context whenever it writes anything.
    text->Clear();
    DebugStringPrefix(text, logMode);
    if (logMode == AstarPath::kLogVerbose && !failed)
    {
        text->Append(System::String::New("\nsteps: "))->Append(searchIterations);
        if (HasEndPoint() && endNode != nullptr)
        {
            PathNode& record = searchContext->GetPathNode(endNode);
            text->Append(System::String::New("\nend node G: "))->Append(static_cast<int64_t>(record.G));
            text->Append(System::String::New(", H: "))->Append(static_cast<int64_t>(record.H));
            text->Append(System::String::New(", F: "))->Append(static_cast<int64_t>(record.GetF()));
            text->Append(System::String::New("\nend point: "))->Append(ro2ded::Box(endPoint)->ToString());
            text->Append(System::String::New(", graph: "))->Append(static_cast<int64_t>(endNode->GetGraphIndex()));
        }
        if (startNode != nullptr)
        {
            text->Append(System::String::New("\nstart point: "))->Append(ro2ded::Box(startPoint)->ToString());
            text->Append(System::String::New(", graph: "))->Append(static_cast<int64_t>(startNode->GetGraphIndex()));
        }
        else
            text->Append(System::String::New("\nstart node: none"));
    }
    DebugStringSuffix(text, logMode);
    return text->ToString();
}

// Virtual opens the two slots this type introduces, and Override fills slots inherited from its
// base. The search stages are reached through those slots.
void PointToPointPath::DefineClass(ro2ded::ClassBuilder<PointToPointPath>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "PointToPointPath")
        .Parent<Path>()
        .Field("startNode", &PointToPointPath::startNode)
        .Field("endNode", &PointToPointPath::endNode)
        .Field("startHint", &PointToPointPath::startHint)
        .Field("endHint", &PointToPointPath::endHint)
        .Field("requestedStartPoint", &PointToPointPath::requestedStartPoint)
        .Field("startPointSource", &PointToPointPath::startPointSource)
        .Field("requestedEndPoint", &PointToPointPath::requestedEndPoint)
        .Field("startPoint", &PointToPointPath::startPoint)
        .Field("endPoint", &PointToPointPath::endPoint)
        .Field("startIntPoint", &PointToPointPath::startIntPoint)
        .Field("calculatePartial", &PointToPointPath::calculatePartial)
        .Constructor<>()
        .Method("Construct", &PointToPointPath::Construct)
        .Method("Setup", &PointToPointPath::Setup)
        .Method("GetMovementVector", &PointToPointPath::GetMovementVector)
        .Virtual("HasEndPoint", HasEndPointSlot, &PointToPointPath::HasEndPointImpl)
        .Virtual("CompleteIfStartIsTarget", CompleteIfStartIsTargetSlot, &PointToPointPath::CompleteIfStartIsTargetImpl)
        .Override(ResetForReuseSlot, &PointToPointPath::ResetForReuseOwn)
        .Override(PrepareSlot, &PointToPointPath::PrepareOwn)
        .Override(InitializeSlot, &PointToPointPath::InitializeOwn)
        .Override(CalculateStepSlot, &PointToPointPath::CalculateStepOwn)
        .Override(CleanupSlot, &PointToPointPath::CleanupOwn)
        .Override(GetConnectionSpecialCostSlot, &PointToPointPath::GetConnectionSpecialCostOwn)
        .Override(DebugStringSlot, &PointToPointPath::DebugStringOwn);
}
} // namespace Pathfinding
