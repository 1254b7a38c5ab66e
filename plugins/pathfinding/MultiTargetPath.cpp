/*
 * Runs one search from a single start point to many targets and keeps a separate route for each.
 * SetupMulti stores the request, PrepareMulti turns points into nodes and creates the per-target
 * arrays, InitializeMulti marks the target nodes, and CalculateStepMulti expands nodes until no
 * target remains. OnTargetReached files each finished route, CleanupMulti picks the cheapest, and
 * ReturnResults reports them through the callbacks. The per-target arrays share one index, and
 * remainingTargets counts the entries of targetFound that are still false while all targets are
 * sought.
 */
#include "plugins/pathfinding/MultiTargetPath.h"

#include <algorithm>
#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"
#include "plugins/pathfinding/OpenListHeap.h"
#include "plugins/pathfinding/PathNode.h"
#include "plugins/pathfinding/PathPool.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/SearchContext.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

MultiTargetPath* MultiTargetPath::Construct(Vector3 start, System::ArrayOf<Vector3>* targets,
                                            System::ArrayOf<OnPathDelegate*>* callbacks, OnPathDelegate* cb)
{
    MultiTargetPath* path = PathPool::GetPath<MultiTargetPath>();
    path->SetupMulti(start, targets, callbacks, cb);
    return path;
}

// The search still spreads from the one shared point, so target is passed as the start and starts
// as the targets; TraceMulti later turns each route round. The flag has to be set after Construct,
// because SetupMulti clears it.
MultiTargetPath* MultiTargetPath::ConstructReversed(System::ArrayOf<Vector3>* starts, Vector3 target,
                                                    System::ArrayOf<OnPathDelegate*>* callbacks, OnPathDelegate* cb)
{
    MultiTargetPath* path = Construct(target, starts, callbacks, cb);
    path->reversed = true;
    return path;
}

// targetPoints refers to the caller's own array, and PrepareMulti overwrites its entries with
// clamped positions. requestedTargetPoints is therefore a separate copy that keeps the points as
// they were asked for.
void MultiTargetPath::SetupMulti(Vector3 start, System::ArrayOf<Vector3>* targets,
                                 System::ArrayOf<OnPathDelegate*>* callbacks, OnPathDelegate* cb)
{
    reversed = false;
    callback = cb;
    targetCallbacks = callbacks;
    targetPoints = ro2ded::NullCheck(targets);
    requestedStartPoint = startPoint = start;
    startIntPoint = Int3::FromVector3(start);
    // An empty list ends the path with an error here, before element 0 is read for endPoint.
    if (targets->get_Length() == 0)
    {
        SetCompletion(Error);
        RecordError(System::String::New("A multi-target path was given no targets"));
        return;
    }
    endPoint = targets->Data()[0];
    requestedTargetPoints = System::ArrayOf<Vector3>::New(targets->get_Length());
    for (int32_t i = 0; i < targets->get_Length(); ++i)
        requestedTargetPoints->Data()[i] = targets->Data()[i];
}

// Puts the search options back to their defaults: seek all targets, aim at the farthest first. A
// bestTarget of -1 means that no route has been chosen. The value given to reversed lasts only
// until setup, since SetupMulti writes it again for each request.
void MultiTargetPath::ResetForReuseMulti()
{
    ResetForReuseOwn();
    targetCallbacks = nullptr;
    targetNodes = nullptr;
    remainingTargets = 0;
    targetFound = nullptr;
    targetPoints = requestedTargetPoints = nullptr;
    targetVectorPaths = nullptr;
    targetNodePaths = nullptr;
    searchAllTargets = true;
    bestTarget = -1;
    sequentialTarget = 0;
    targetHeuristicMode = FarthestFirst;
    reversed = true;
}

void MultiTargetPath::OnPooledMulti()
{
    // SetResultTarget makes vectorPath and nodePath refer to lists that the per-target arrays hold
    // as well. Clearing such a shared reference before the release keeps OnPooledImpl from meeting
    // a list that has already gone back to the pool. A list found only in vectorPath or nodePath
    // is left for OnPooledImpl.
    if (targetVectorPaths != nullptr)
        for (int32_t i = 0; i < targetVectorPaths->get_Length(); ++i)
            if (targetVectorPaths->Data()[i] != nullptr)
            {
                // The last result is usually the visible one too.
                if (targetVectorPaths->Data()[i] == vectorPath)
                    vectorPath = nullptr;
                ListPool<Vector3>::Release(targetVectorPaths->Data()[i]);
            }
    if (targetNodePaths != nullptr)
        for (int32_t i = 0; i < targetNodePaths->get_Length(); ++i)
            if (targetNodePaths->Data()[i] != nullptr)
            {
                if (targetNodePaths->Data()[i] == nodePath)
                    nodePath = nullptr;
                ListPool<GraphNode*>::Release(targetNodePaths->Data()[i]);
            }
    targetVectorPaths = nullptr;
    targetNodePaths = nullptr;
    OnPooledImpl();
}

// Finds the start node and one node per target, and settles which targets the search can reach at
// all. A failure at the start node returns before the per-target arrays are created, which is why
// ReturnResults also tests targetNodePaths for null.
void MultiTargetPath::PrepareMulti()
{
    AstarPath* astar = AstarPath::active;
    if (astar == nullptr)
        ro2ded::RaiseNullReferenceException("No active pathfinding manager");
    ro2ded::NullCheck(nearestNodeConstraint)->allowedTags = enabledTags;
    const NNInfo s = astar->GetNearest(startPoint, nearestNodeConstraint, startHint);
    startNode = s.node;
    if (startNode == nullptr)
    {
        RecordError(System::String::New("No node close to the start point was found"));
        SetCompletion(Error);
        return;
    }
    if (!startNode->IsWalkable())
    {
        RecordError(System::String::New("The start node is not walkable"));
        SetCompletion(Error);
        return;
    }
    // The same constraint object serves the target queries below, so an area constraint must learn
    // the start node after it is found and before the first target is looked up.
    if (StartAreaConstraint* area = ro2ded::As<StartAreaConstraint>(nearestNodeConstraint))
        area->SetStart(startNode);

    const int32_t count = targetPoints->get_Length();
    targetVectorPaths = System::ArrayOf<PointList*>::New(count);
    targetNodePaths = System::ArrayOf<NodeList*>::New(count);
    targetNodes = System::ArrayOf<GraphNode*>::New(count);
    targetFound = System::ArrayOf<bool>::New(count);
    remainingTargets = count;
    bool anyEnd = false, anyWalkable = false, anyInArea = false;
    for (int32_t i = 0; i < count; ++i)
    {
        const NNInfo t = astar->GetNearest(targetPoints->Data()[i], nearestNodeConstraint, nullptr);
        targetNodes->Data()[i] = t.node;
        targetPoints->Data()[i] = t.clampedPosition;
        bool reachable = false;
        if (t.node != nullptr)
        {
            // endNode is left at the last target that has a node, reachable or not;
            // SetResultTarget replaces it when a forward path is reported.
            endNode = t.node;
            anyEnd = true;
            anyWalkable = anyWalkable || t.node->IsWalkable();
            const bool inArea = t.node->GetArea() == startNode->GetArea();
            anyInArea = anyInArea || inArea;
            reachable = t.node->IsWalkable() && inArea;
        }
        // A target without a node, not walkable or in another area counts as found but gets no
        // route, so the search does not flood the whole area looking for it. With three targets,
        // one of them in another area, remainingTargets is 2 and the search ends after two
        // arrivals. ReturnResults later reports an Error for the entry whose route is null.
        if (!reachable)
        {
            targetFound->Data()[i] = true;
            --remainingTargets;
        }
    }
    startPoint = s.clampedPosition;
    startIntPoint = Int3::FromVector3(startPoint);
    // The flags are gathered over all targets together, so they tell which requirement no target
    // met, not whether a single target met them all. The checks run from the most basic failure to
    // the most specific, so the message names the first one that applies.
    const char* problem = nullptr;
    if (!anyEnd)
        problem = "A start node was found, but no node close to any target point";
    else if (!anyWalkable)
        problem = "No target node is walkable";
    else if (!anyInArea)
        problem = "No target lies in the start node's area";
    if (problem != nullptr)
    {
        RecordError(System::String::New(problem));
        SetCompletion(Error);
        return;
    }
    UpdateHeuristicTarget(true);
}

// Opens the search at the start node, using the heuristic aim that PrepareMulti set. The null
// parent marks the root of every route. Target nodes get a mark on their record, so the main loop
// tests one flag per node and scans the target list only on a hit. Targets that lie on the start
// node are finished here at once, each with its own route.
void MultiTargetPath::InitializeMulti()
{
    SearchContext* context = searchContext;
    PathNode& r = context->GetPathNode(startNode);
    r.node = startNode;
    r.pathId = context->GetPathId();
    r.parent = nullptr;
    r.SetCost(0);
    r.G = GetTagPenalty(startNode);
    r.H = CalculateHScore(startNode);
    for (int32_t i = 0; i < targetNodes->get_Length(); ++i)
    {
        GraphNode* node = targetNodes->Data()[i];
        if (node == startNode)
            OnTargetReached(r, i);
        else if (node != nullptr)
            context->GetPathNode(node).SetMark1(true);
    }
    // True when all reachable targets lie on the start node, or when the first hit was enough;
    // there is then nothing to expand.
    if (remainingTargets < 1)
    {
        SetCompletion(Complete);
        return;
    }
    startNode->Expand(this, r, context);
    ++searchedNodes;
    if (!SearchStillSound())
        return;
    if (context->IsOpenListEmpty())
    {
        RecordError(System::String::New("The start node opened no nodes"));
        SetCompletion(Error);
        return;
    }
    // Taken here because CalculateStepMulti expects current to hold a node that is popped but not
    // yet expanded.
    current = context->PopOpen();
}

// Can be called repeatedly until the completion state changes. Running out of time returns with
// the state still NotCalculated and current already popped but not expanded, so the next call goes
// on with exactly that node. The clock is read only after more than kTimeCheckInterval nodes, and
// counter starts at zero on each call, so even a deadline already past lets a batch of nodes
// through.
void MultiTargetPath::CalculateStepMulti(int64_t targetTick)
{
    SearchContext* context = searchContext;
    int32_t counter = 0;
    while (GetCompletion() == NotCalculated)
    {
        ++searchedNodes;
        if (current->GetMark1())
        {
            // Several targets may share one node, so the scan goes on after a match and gives each
            // its own route. It stops early once the completion state changes, as it does after
            // the first hit when not all targets are wanted.
            for (int32_t j = 0; j < targetNodes->get_Length() && GetCompletion() == NotCalculated; ++j)
                if (!targetFound->Data()[j] && targetNodes->Data()[j] == current->node)
                    OnTargetReached(*current, j);
            if (remainingTargets < 1)
                break;
        }
        current->node->Expand(this, *current, context);
        if (!SearchStillSound())
            return;
        // An empty open list is not an error here: the path becomes Complete below, and
        // ReturnResults judges each target by whether it has a route.
        if (context->IsOpenListEmpty())
            break;
        current = context->PopOpen();
        if (counter > kTimeCheckInterval)
        {
            if (System::DateTime::get_UtcNow().get_Ticks() >= targetTick)
                return;
            if (!SearchStillSound())
                return;
            counter = 0;
        }
        ++counter;
    }
    if (GetCompletion() == NotCalculated)
        SetCompletion(Complete);
}

// Trace writes the route into vectorPath and nodePath, whose lists then pass to entry i. Fresh
// lists are claimed at once, or the next trace would write into the route just stored.
void MultiTargetPath::OnTargetReached(PathNode& record, int32_t i)
{
    record.SetMark1(false);
    Trace(record);
    targetVectorPaths->Data()[i] = vectorPath;
    targetNodePaths->Data()[i] = nodePath;
    vectorPath = ListPool<Vector3>::Claim();
    nodePath = ListPool<GraphNode*>::Claim();
    // Must come before UpdateHeuristicTarget, which reads targetFound to leave out finished
    // targets and to see whether the one it aimed at has been reached.
    targetFound->Data()[i] = true;
    --remainingTargets;
    // One route is enough in this mode, so the count is forced to zero to stop the loops that
    // called this.
    if (!searchAllTargets)
    {
        SetCompletion(Complete);
        remainingTargets = 0;
    }
    else if (remainingTargets > 0)
        UpdateHeuristicTarget(false);
    else
        SetCompletion(Complete);
}

// Chooses the point that the heuristic aims at, from the targets still without a route.
// PrepareMulti calls it with firstTime true, before any node is open; OnTargetReached calls it
// again after each arrival while targets remain.
void MultiTargetPath::UpdateHeuristicTarget(bool firstTime)
{
    // Without a heuristic, nodes leave the open list in order of cost alone, so the first target
    // reached is also the cheapest one.
    if (!searchAllTargets)
    {
        heuristic = Pathfinding::NoHeuristic;
        heuristicScale = 0.0f;
        return;
    }
    const int32_t count = targetNodes->get_Length();
    auto candidate = [&](int32_t i) { return !targetFound->Data()[i] && targetNodes->Data()[i] != nullptr; };
    switch (targetHeuristicMode)
    {
    case NoHeuristic:
        heuristic = Pathfinding::NoHeuristic;
        heuristicScale = 0.0f;
        break;
    case MeanOnce:
    case MeanUpdated:
    {
        // The aim stays as it was, so the scores in the open list still hold and the rebuild at
        // the end is skipped.
        if (targetHeuristicMode == MeanOnce && !firstTime)
            return;
        // Averages the node positions of the open targets. Targets at x = 2 and x = 6 give 4; once
        // the one at 2 is reached, MeanUpdated moves the aim to 6, while MeanOnce stays at 4.
        Vector3 sum{};
        int32_t n = 0;
        for (int32_t i = 0; i < count; ++i)
            if (candidate(i))
            {
                sum = sum + Int3::ToVector3(targetNodes->Data()[i]->position);
                ++n;
            }
        if (n == 0)
            ro2ded::RaiseInvalidOperationException("No remaining target to aim at");
        heuristicTarget = Int3::FromVector3(sum / static_cast<float>(n));
        break;
    }
    case BoxCentreOnce:
    case BoxCentreUpdated:
    {
        if (targetHeuristicMode == BoxCentreOnce && !firstTime)
            return;
        // Takes the middle of the extremes, so a cluster of targets does not pull the aim towards
        // itself: x = 0, 1 and 11 give 5.5, where the mean would be 4. The infinities make the
        // first candidate set both corners.
        Vector3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
        for (int32_t i = 0; i < count; ++i)
            if (candidate(i))
            {
                const Vector3 p = Int3::ToVector3(targetNodes->Data()[i]->position);
                lo = Vector3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = Vector3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
        heuristicTarget = Int3::FromVector3((lo + hi) * 0.5f);
        break;
    }
    case FarthestFirst:
    {
        // The aim is held until that very target is reached; arrivals at others change nothing.
        // With targets at distances 3, 9 and 5 from the start, the search aims at 9 first. If 5 is
        // found on the way, the next aim is 3.
        if (!firstTime && !targetFound->Data()[sequentialTarget])
            return;
        float best = 0.0f;
        for (int32_t l = 0; l < count; ++l)
        {
            if (!candidate(l))
                continue;
            const Int3 a = targetNodes->Data()[l]->position;
            const Int3 b = startNode->position;
            // Coordinate differences can exceed the int32 range and their squares the int64 range,
            // hence double. Squared distances are enough, as they are only compared with each
            // other.
            const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y,
                         dz = static_cast<double>(a.z) - b.z;
            const float d = static_cast<float>(dx * dx + dy * dy + dz * dz);
            if (d > best)
            {
                heuristicTarget = Int3::FromVector3(targetPoints->Data()[l]);
                sequentialTarget = l;
                best = d;
            }
        }
        break;
    }
    default:
        break;
    }
    // Open entries still carry H for the old aim. Mixing them with nodes scored for the new one
    // would spoil the order in which nodes are popped, so each H and score is computed again, with
    // G untouched, before the heap is reordered. On the first call nothing is open yet.
    if (!firstTime)
    {
        OpenListHeap* open = searchContext->openList;
        for (int32_t i = 0; i < open->count; ++i)
        {
            PathNode* record = open->NodeAt(i);
            record->H = CalculateHScore(record->node);
            open->SetScoreAt(i, record->GetF());
        }
        open->ReorderAll();
    }
}

// Compares the routes by the G of their target node, which ends a forward route and begins a
// reversed one. G is read from the search context, so this has to run while its records still
// belong to this search.
void MultiTargetPath::CleanupMulti()
{
    bestTarget = -1;
    uint32_t best = 2147483647u;
    for (int32_t i = 0; i < targetNodePaths->get_Length(); ++i)
    {
        NodeList* list = targetNodePaths->Data()[i];
        if (list == nullptr || list->get_Count() == 0)
            continue;
        GraphNode* n = reversed ? list->At(0) : list->At(list->get_Count() - 1);
        const uint32_t g = searchContext->GetPathNode(n).G;
        // The test for -1 lets the first route win even if its G is not below the starting limit.
        // On a tie the lower index stays: costs 400, 250 and 250 choose entry 1.
        if (g < best || bestTarget == -1)
        {
            bestTarget = i;
            best = g;
        }
    }
    // Targets that were not reached still carry their mark. The records belong to the context and
    // not to this path, so a mark left behind could show up as a target hit in another search that
    // uses them.
    for (int32_t i = 0; i < targetNodes->get_Length(); ++i)
        if (targetNodes->Data()[i] != nullptr)
            searchContext->GetPathNode(targetNodes->Data()[i]).SetMark1(false);
}

// TraceImpl yields the route in search order, from the shared point outwards. A reversed path has
// to end at that point, so nodes and points are swapped end for end in place: A B C D becomes D C
// B A after two swaps, and with an odd count the middle one stays put.
void MultiTargetPath::TraceMulti(PathNode& from)
{
    TraceImpl(from);
    if (reversed && nodePath->get_Count() >= 2)
    {
        const int32_t n = nodePath->get_Count();
        for (int32_t j = 0; j < n / 2; ++j)
            std::swap(nodePath->At(j), nodePath->At(n - 1 - j));
        const int32_t m = vectorPath->get_Count();
        for (int32_t j = 0; j < n / 2; ++j)
        {
            const Vector3 a = vectorPath->At(j);
            SetVectorPoint(j, vectorPath->At(m - 1 - j));
            SetVectorPoint(m - 1 - j, a);
        }
    }
}

// Shows target i through the fields of an ordinary single path. In a reversed path the targets are
// the places where routes begin, so the start fields change and the end fields stay. The index is
// not checked, so the caller must pass a valid one.
void MultiTargetPath::SetResultTarget(int32_t i)
{
    nodePath = targetNodePaths->Data()[i];
    vectorPath = targetVectorPaths->Data()[i];
    if (reversed)
    {
        startNode = targetNodes->Data()[i];
        startPoint = targetPoints->Data()[i];
        requestedStartPoint = requestedTargetPoints->Data()[i];
    }
    else
    {
        endNode = targetNodes->Data()[i];
        endPoint = targetPoints->Data()[i];
        requestedEndPoint = requestedTargetPoints->Data()[i];
    }
}

// Reports per target first, then once for the whole path. Each callback gets this same object,
// with its fields and completion state set for one target, so it has to take what it needs before
// it returns; the next target overwrites them.
void MultiTargetPath::ReturnResults()
{
    auto targetCallback = [&](int32_t i) -> OnPathDelegate*
    { return targetCallbacks != nullptr && i < targetCallbacks->get_Length() ? targetCallbacks->Data()[i] : nullptr; };
    // When the search as a whole failed, each target callback still runs and sees the Error state,
    // so no listener is left waiting.
    if (GetCompletion() == Error || targetNodePaths == nullptr)
    {
        if (targetCallbacks != nullptr)
            for (int32_t i = 0; i < targetCallbacks->get_Length(); ++i)
                if (targetCallbacks->Data()[i] != nullptr)
                    targetCallbacks->Data()[i]->Invoke(this);
    }
    else
    {
        // The shared point was searched from as the start but is the end of each reversed route.
        // It must move to the end fields before SetResultTarget overwrites the start fields.
        if (reversed)
        {
            endPoint = startPoint;
            endNode = startNode;
            requestedEndPoint = requestedStartPoint;
        }
        bool any = false;
        for (int32_t i = 0; i < targetNodePaths->get_Length(); ++i)
        {
            const bool reached = targetNodePaths->Data()[i] != nullptr;
            any = any || reached;
            SetCompletion(reached ? Complete : Error);
            if (OnPathDelegate* each = targetCallback(i))
            {
                SetResultTarget(i);
                each->Invoke(this);
                // The callback may have put another list in vectorPath. Storing it back makes the
                // final report show that list and lets OnPooledMulti release it.
                targetVectorPaths->Data()[i] = vectorPath;
            }
        }
        // The loop leaves the state of the last target behind, so it is set anew: one route is
        // enough for Complete, and the best one is then shown to the path's own callback.
        if (any)
        {
            SetCompletion(Complete);
            SetResultTarget(bestTarget);
        }
        else
            SetCompletion(Error);
    }
    InvokeCallbackImpl();
}

// Builds the log text in the context's shared builder, which is cleared first because it may hold
// earlier text. A failed path gets only the common prefix and suffix; the details per target
// appear in verbose mode alone.
System::String* MultiTargetPath::DebugStringMulti(int32_t logMode)
{
    const bool failed = GetCompletion() == Error;
    if (logMode == AstarPath::kLogNone || (logMode == AstarPath::kLogErrorsOnly && !failed))
        return System::String::Empty();
    System::Text::StringBuilder* text = ro2ded::NullCheck(searchContext)->debugText;
    text->Clear();
    DebugStringPrefix(text, logMode);
    if (!failed)
    {
        text->Append(System::String::New("\nbest target route: "));
        NodeList* best = bestTarget >= 0 && targetNodePaths != nullptr && bestTarget < targetNodePaths->get_Length()
                             ? targetNodePaths->Data()[bestTarget]
                             : nullptr;
        if (bestTarget == -1)
            text->Append(System::String::New("none"));
        else
            text->Append(best != nullptr ? best->get_Count() : 0);
        text->Append(System::String::New(" nodes"));
        if (logMode == AstarPath::kLogVerbose)
        {
            // The arrays are tested for null because they exist only once PrepareMulti has got
            // past the start node; without them the list shows 0 targets.
            const int32_t targets = targetFound != nullptr ? targetFound->get_Length() : 0;
            text->Append(System::String::New("\ntargets: "))->Append(targets)->Append(System::String::New(":"));
            for (int32_t i = 0; i < targets; ++i)
            {
                text->Append(System::String::New("\n  target "))->Append(i)->Append(System::String::New(" found: "));
                text->Append(System::String::New(targetFound->Data()[i] ? "true" : "false"));
                NodeList* route = targetNodePaths != nullptr && i < targetNodePaths->get_Length()
                                      ? targetNodePaths->Data()[i]
                                      : nullptr;
                if (route == nullptr)
                    continue;
                text->Append(System::String::New(", route nodes: "))->Append(route->get_Count());
                if (route->get_Count() == 0 || route->At(route->get_Count() - 1) == nullptr)
                    continue;
                // The record shown is the path's end node's, the same for
                // every target.
                if (endNode == nullptr)
                {
                    text->Append(System::String::New(", end node: none"));
                    continue;
                }
                PathNode& record = searchContext->GetPathNode(endNode);
                text->Append(System::String::New(", end node G: "))->Append(static_cast<int64_t>(record.G));
                text->Append(System::String::New(", H: "))->Append(static_cast<int64_t>(record.H));
                text->Append(System::String::New(", F: "))->Append(static_cast<int64_t>(record.GetF()));
                text->Append(System::String::New(", end point: "))->Append(ro2ded::Box(endPoint)->ToString());
                text->Append(System::String::New(", graph: "))->Append(static_cast<int64_t>(endNode->GetGraphIndex()));
            }
            text->Append(System::String::New("\nstart point: "))->Append(ro2ded::Box(startPoint)->ToString());
            text->Append(System::String::New(", start graph: "));
            if (startNode != nullptr)
                text->Append(static_cast<int64_t>(startNode->GetGraphIndex()));
            else
                text->Append(System::String::New("none"));
            text->Append(System::String::New("\nopen list entries: "));
            if (searchContext->openList != nullptr)
                text->Append(searchContext->openList->count - 2);
            else
                text->Append(System::String::New("none"));
            text->AppendLine();
        }
    }
    DebugStringSuffix(text, logMode);
    return text->ToString();
}

// ReturnResults takes the callback slot, so the per-target callbacks run wherever the base class
// asks for the single one. SetupMulti is registered under the name Setup.
void MultiTargetPath::DefineClass(ro2ded::ClassBuilder<MultiTargetPath>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "MultiTargetPath")
        .Parent<PointToPointPath>()
        .Field("targetCallbacks", &MultiTargetPath::targetCallbacks)
        .Field("targetNodes", &MultiTargetPath::targetNodes)
        .Field("remainingTargets", &MultiTargetPath::remainingTargets)
        .Field("targetFound", &MultiTargetPath::targetFound)
        .Field("targetPoints", &MultiTargetPath::targetPoints)
        .Field("requestedTargetPoints", &MultiTargetPath::requestedTargetPoints)
        .Field("targetVectorPaths", &MultiTargetPath::targetVectorPaths)
        .Field("targetNodePaths", &MultiTargetPath::targetNodePaths)
        .Field("searchAllTargets", &MultiTargetPath::searchAllTargets)
        .Field("bestTarget", &MultiTargetPath::bestTarget)
        .Field("sequentialTarget", &MultiTargetPath::sequentialTarget)
        .Field("targetHeuristicMode", &MultiTargetPath::targetHeuristicMode)
        .Field("reversed", &MultiTargetPath::reversed)
        .Constructor<>()
        .Method("Construct", &MultiTargetPath::Construct)
        .Method("ConstructReversed", &MultiTargetPath::ConstructReversed)
        .Method("Setup", &MultiTargetPath::SetupMulti)
        .Method("SetResultTarget", &MultiTargetPath::SetResultTarget)
        .Override(ResetForReuseSlot, &MultiTargetPath::ResetForReuseMulti)
        .Override(OnPooledSlot, &MultiTargetPath::OnPooledMulti)
        .Override(PrepareSlot, &MultiTargetPath::PrepareMulti)
        .Override(InitializeSlot, &MultiTargetPath::InitializeMulti)
        .Override(CalculateStepSlot, &MultiTargetPath::CalculateStepMulti)
        .Override(CleanupSlot, &MultiTargetPath::CleanupMulti)
        .Override(TraceSlot, &MultiTargetPath::TraceMulti)
        .Override(InvokeCallbackSlot, &MultiTargetPath::ReturnResults)
        .Override(DebugStringSlot, &MultiTargetPath::DebugStringMulti);
}
} // namespace Pathfinding
