/*
 * Searches outward from a start node without a goal and picks the end at random from the nodes
 * whose cost reaches a target. Setup stores the request, the prepare step finds the start node,
 * the initialize step opens its neighbours, and the calculate step pops records until the cost
 * band is passed, the open list is empty or its time is up. The chosen record is then traced, and
 * the end point is filled in just before the callback. The escape variant changes only the setup,
 * placing the aim point on the far side of the start from a point to avoid.
 */
#include "plugins/pathfinding/RandomEndPath.h"

#include <chrono>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"
#include "plugins/pathfinding/PathNode.h"
#include "plugins/pathfinding/PathPool.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/SearchContext.h"

namespace Pathfinding
{
RandomEndPath::RandomEndPath()
{
    // The remainder lies in 0 .. 2147483645, so adding 1 gives exactly the permitted range.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    // The generator's state must be in 1 .. 2^31 - 2.
    rngState = static_cast<uint32_t>(static_cast<uint64_t>(ms) % 2147483646u) + 1u;
}

float RandomEndPath::NextRandom()
{
    // A multiplicative generator: state 0 would yield 0 forever, and a nonzero state below the
    // prime modulus never becomes 0. The product needs 64 bits, since 48271 times a 31-bit state
    // overflows 32. State 1 becomes 48271, which gives about 0.0000225.
    rngState = static_cast<uint32_t>((static_cast<uint64_t>(rngState) * 48271u) % 2147483647u);
    return static_cast<float>(static_cast<double>(rngState - 1) / 2147483646.0);
}

RandomEndPath* RandomEndPath::Construct(DazazEngine::Vector3 start, int32_t searchLength, OnPathDelegate* cb)
{
    RandomEndPath* path = PathPool::GetPath<RandomEndPath>();
    path->SetupRandom(start, searchLength, cb);
    return path;
}

// Sets the lower edge of the cost band only; costSpread keeps its value, so a caller who wants
// another width sets it separately.
void RandomEndPath::SetupRandom(DazazEngine::Vector3 start, int32_t searchLength, OnPathDelegate* cb)
{
    callback = cb;
    targetCost = searchLength;
    requestedStartPoint = startPoint = start;
    // The end is unknown until the search is done. Zero holds the place until InvokeCallbackRandom
    // writes the position of the last node.
    requestedEndPoint = endPoint = DazazEngine::Vector3{};
    startIntPoint = Int3::FromVector3(start);
}

void RandomEndPath::ResetForReuseRandom()
{
    // The base state is reset first, then the fields added here return to their declared defaults,
    // so a reused path does not inherit the previous request's band or aim.
    ResetForReuseOwn();
    targetCost = 5000;
    costSpread = 5000;
    aimWeight = 0.0f;
    // Records left from an earlier search would otherwise count as an already chosen end, and
    // candidateCount would skew the odds of the next choice.
    chosenRecord = farthestRecord = nullptr;
    farthestG = 0;
    aimPoint = DazazEngine::Vector3{};
    candidateCount = 0;
}

void RandomEndPath::PrepareRandom()
{
    AstarPath* astar = AstarPath::active;
    if (astar == nullptr)
        ro2ded::RaiseNullReferenceException("No active pathfinding manager");
    // The constraint must carry this path's tags before the query, because the nearest node is
    // looked up through it.
    ro2ded::NullCheck(nearestNodeConstraint)->allowedTags = enabledTags;
    const NNInfo nn = astar->GetNearest(startPoint, nearestNodeConstraint, startHint);
    // The clamped position replaces the requested one before the integer start is derived from it,
    // so both describe the same point.
    startPoint = endPoint = nn.clampedPosition;
    startIntPoint = Int3::FromVector3(startPoint);
    heuristicTarget = Int3::FromVector3(aimPoint);
    startNode = endNode = nn.node;
    if (startNode != nullptr && startNode->IsWalkable())
    {
        // The aim point acts through the heuristic, scaled by aimWeight. At the default of 0 the
        // scale is 0 as well.
        heuristicScale = aimWeight;
        return;
    }
    RecordError(System::String::New(startNode == nullptr ? "No node close to the start point was found"
                                                         : "The node closest to the start point is not walkable"));
    Fail();
}

void RandomEndPath::InitializeRandom()
{
    SearchContext* context = searchContext;
    PathNode& start = context->GetPathNode(startNode);
    start.node = startNode;
    // The record joins this search before any trace: a trace follows only
    // records of its own search.
    start.pathId = context->GetPathId();
    start.parent = nullptr;
    // Summed in 64 bits: the band's top must not wrap.
    if (static_cast<int64_t>(targetCost) + costSpread < 1)
    {
        SetCompletion(Complete);
        Trace(start);
        return;
    }
    start.SetCost(0);
    start.G = GetTagPenalty(startNode);
    start.H = CalculateHScore(startNode);
    startNode->Expand(this, start, context);
    ++searchedNodes;
    // Checked straight after the expansion, before the open list is read.
    if (!SearchStillSound())
        return;
    if (context->IsOpenListEmpty())
    {
        RecordError(System::String::New("The start node opened no nodes"));
        Fail();
        return;
    }
    // The first popped record is handed to CalculateStepRandom through current, which that method
    // expects to be set on entry.
    current = context->PopOpen();
}

// Runs in slices. Everything a later call needs is kept in the path: current, the chosen and
// farthest records and the candidate count. Each record is judged by its G before it is expanded.
void RandomEndPath::CalculateStepRandom(int64_t targetTick)
{
    SearchContext* context = searchContext;
    const int64_t bandTop = static_cast<int64_t>(targetCost) + costSpread;
    int32_t counter = 0;
    while (GetCompletion() == NotCalculated)
    {
        ++searchedNodes;
        const int64_t g = static_cast<int64_t>(current->G);
        if (g < targetCost)
        {
            // Below the band only the costliest record so far is remembered, as a fallback. The
            // strict comparison keeps the first of equals and passes over records of cost 0. The
            // narrowing is exact because g is below the 32-bit targetCost.
            if (g > farthestG)
            {
                farthestG = static_cast<int32_t>(g);
                farthestRecord = current;
            }
        }
        else
        {
            // Keeps one candidate without storing a list: the k-th replaces the choice with
            // probability 1/k, which leaves all of them equally likely. Of three, the first
            // survives with 1/2 times 2/3, or 1/3.
            ++candidateCount;
            if (chosenRecord == nullptr)
                chosenRecord = current;
            else if (NextRandom() <= 1.0f / static_cast<float>(candidateCount))
                chosenRecord = current;
            // The record that reaches the top has already been counted as a candidate, so
            // chosenRecord is set here. With the defaults the search stops at the first G of 10000
            // or more.
            if (g >= bandTop)
            {
                SetCompletion(Complete);
                break;
            }
        }
        current->node->Expand(this, *current, context);
        if (!SearchStillSound())
            return;
        if (context->IsOpenListEmpty())
        {
            // The reachable area ran out before the top of the band. A candidate is preferred;
            // without one the path ends at the costliest node found below the band.
            if (chosenRecord == nullptr)
                chosenRecord = farthestRecord;
            if (chosenRecord == nullptr)
            {
                RecordError(System::String::New("No node was reached away from the start"));
                Fail();
                break;
            }
            SetCompletion(Complete);
            break;
        }
        current = context->PopOpen();
        if (counter > kTimeCheckInterval)
        {
            // The clock is read only once in a run of steps. Returning here leaves the completion
            // state open and the record just popped in current, so the next call goes on with it
            // and loses nothing.
            if (System::DateTime::get_UtcNow().get_Ticks() >= targetTick)
                return;
            if (!SearchStillSound())
                return;
            counter = 0;
        }
        ++counter;
    }
    // Failure also leaves the loop, so the state is tested again. Both branches above that set
    // Complete have a chosenRecord.
    if (GetCompletion() == Complete)
        Trace(*chosenRecord);
}

void RandomEndPath::InvokeCallbackRandom()
{
    // The end is written before the base runs the callback, so a listener reads the real end
    // point. A path without nodes keeps the end it had.
    if (nodePath != nullptr && nodePath->get_Count() > 0)
    {
        endNode = nodePath->At(nodePath->get_Count() - 1);
        endPoint = requestedEndPoint = Int3::ToVector3(endNode->position);
        heuristicTarget = endNode->position;
    }
    InvokeCallbackImpl();
}

void RandomEndPath::DefineClass(ro2ded::ClassBuilder<RandomEndPath>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "RandomEndPath")
        .Parent<PointToPointPath>()
        .Field("targetCost", &RandomEndPath::targetCost)
        .Field("costSpread", &RandomEndPath::costSpread)
        .Field("aimWeight", &RandomEndPath::aimWeight)
        .Field("farthestG", &RandomEndPath::farthestG, ro2ded::kFieldPrivate)
        .Field("aimPoint", &RandomEndPath::aimPoint)
        .Field("candidateCount", &RandomEndPath::candidateCount, ro2ded::kFieldPrivate)
        .Field("rng", &RandomEndPath::rngState, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("Construct", &RandomEndPath::Construct)
        .Method("Setup", &RandomEndPath::SetupRandom)
        .Override(IsFloodingSlot, &RandomEndPath::IsFloodingRandom)
        .Override(HasEndPointSlot, &RandomEndPath::HasEndPointRandom)
        .Override(ResetForReuseSlot, &RandomEndPath::ResetForReuseRandom)
        .Override(PrepareSlot, &RandomEndPath::PrepareRandom)
        .Override(InitializeSlot, &RandomEndPath::InitializeRandom)
        .Override(CalculateStepSlot, &RandomEndPath::CalculateStepRandom)
        .Override(InvokeCallbackSlot, &RandomEndPath::InvokeCallbackRandom);
}

EscapePath* EscapePath::Construct(DazazEngine::Vector3 start, DazazEngine::Vector3 avoid, int32_t searchLength,
                                  OnPathDelegate* cb)
{
    EscapePath* path = PathPool::GetPath<EscapePath>();
    path->SetupEscape(start, avoid, searchLength, cb);
    return path;
}

void EscapePath::SetupEscape(DazazEngine::Vector3 start, DazazEngine::Vector3 avoid, int32_t searchLength,
                             OnPathDelegate* cb)
{
    SetupRandom(start, searchLength, cb);
    // Start minus ten times the offset to the avoided point. With start.x 2 and avoid.x 5 the aim
    // is at 2 - 30 = -28. aimWeight is left as it is, so the strength of the pull is up to the
    // caller.
    aimPoint = DazazEngine::Vector3{start.x - (avoid.x - start.x) * 10.0f, start.y - (avoid.y - start.y) * 10.0f,
                                    start.z - (avoid.z - start.z) * 10.0f};
}

void EscapePath::DefineClass(ro2ded::ClassBuilder<EscapePath>& c)
{
    // No slot is overridden here: preparing, searching and the callback are inherited from the
    // parent class.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "EscapePath")
        .Parent<RandomEndPath>()
        .Constructor<>()
        .Method("Construct", &EscapePath::Construct)
        .Method("Setup", &EscapePath::SetupEscape);
}
} // namespace Pathfinding
