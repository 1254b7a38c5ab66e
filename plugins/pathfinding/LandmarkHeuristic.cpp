/*
 * Floods the graphs from a few landmark nodes, keeps the cost from each landmark to each node in
 * one flat table, and turns the differences between two nodes' rows into a lower bound for the
 * search. RecomputeDistances picks landmarks if there are none, sizes the table and starts the
 * floods; each flood records its column in OnLandmarkCalculated, and the last one to return
 * triggers the grid pass for unwalkable cells. The row width is landmarkCount, so it has to be set
 * before anything is stored or looked up. Recording and growing take tableLock, while GetBound
 * reads the table without it.
 */
#include "plugins/pathfinding/LandmarkHeuristic.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GL.h"
#include "managed/engine/Object.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/Threading/Monitor.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/FloodPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/GridGraph.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/MeshNode.h"
#include "plugins/pathfinding/NavigationGraph.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"
#include "plugins/pathfinding/PathNode.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/SearchContext.h"

namespace Pathfinding
{
typedef System::Collections::Generic::List<GraphNode*> NodeList;

namespace
{
[[noreturn]] void RaiseLandmarkError(const std::string& message)
{
    ro2ded::Raise(ro2ded::New<System::Exception>(System::String::New(message)));
}

// Visits the graphs of the active manager with their index. Empty graph slots are skipped, and
// without a manager, its data or its graph array there is simply nothing to visit.
template <typename F> void ForEachGraph(F&& visit)
{
    AstarPath* astar = AstarPath::active;
    if (astar == nullptr || astar->data == nullptr || astar->data->graphs == nullptr)
        return;
    System::ArrayOf<NavigationGraph*>* graphs = astar->data->graphs;
    for (int32_t g = 0; g < graphs->get_Length(); ++g)
        if (graphs->At(g) != nullptr)
            visit(graphs->At(g), g);
}
} // namespace

// The table starts with 8 entries rather than null, so ReserveEntries and GetBound can ask for its
// length straight away.
LandmarkHeuristic::LandmarkHeuristic()
    : distances(System::ArrayOf<uint32_t>::New(8)), tableLock(ro2ded::New<System::Object>())
{
}

// A linear congruential step in unsigned arithmetic, which wraps modulo 2^32. The sequence depends
// on randomState alone: from state 0 the first value is 1140671485.
uint32_t LandmarkHeuristic::NextRandom()
{
    randomState = randomState * 12820163u + 1140671485u;
    return randomState;
}

// Makes the given entry a usable index; it is an index, not a count. OnLandmarkCalculated calls
// this while it already holds tableLock, so the lock has to let its owner enter again.
void LandmarkHeuristic::ReserveEntries(int32_t entry)
{
    if (reservedEntries >= entry)
        return;
    ro2ded::Lock hold(tableLock);
    // Asked again under the lock, because another thread may have reserved the entry while this
    // one waited.
    if (reservedEntries >= entry)
        return;
    System::ArrayOf<uint32_t>* table = distances;
    if (table->get_Length() <= entry)
    {
        const int32_t slots = landmarks != nullptr ? landmarks->get_Length() : 0;
        // Doubling keeps growth rare. The table is never shorter than 8, so an entry that gets
        // here is at least 8 and twice that lies past it: entry 8 gives 16 slots.
        const int64_t length = std::max<int64_t>(2 * static_cast<int64_t>(entry), 2 * static_cast<int64_t>(slots));
        if (length > 0x7FFFFFFF)
            RaiseLandmarkError("The landmark distance table cannot grow that far");
        System::ArrayOf<uint32_t>* grown = System::ArrayOf<uint32_t>::New(static_cast<int32_t>(length));
        // Copied before the new reference is stored with release order, so a thread that picks up
        // the new table finds the old entries in it.
        std::memcpy(grown->Data(), table->Data(), sizeof(uint32_t) * static_cast<size_t>(table->get_Length()));
        // Readers take the reference once: the old or the new table.
        std::atomic_ref<System::ArrayOf<uint32_t>*>(distances).store(grown, std::memory_order_release);
    }
    // Moves up even when the table was already long enough. OnLandmarkCalculated divides it by the
    // row width to learn how many nodes to consider.
    reservedEntries = entry;
}

// Takes two node indices and compares their rows landmark by landmark. The answer 0, meaning no
// estimate, comes back when there are no landmarks or an index is negative.
uint32_t LandmarkHeuristic::GetBound(int32_t a, int32_t b)
{
    const int32_t count = landmarkCount;
    if (count <= 0 || a < 0 || b < 0)
        return 0;
    // With 2 landmarks, nodes 3 and 5 have rows starting at 6 and 10, and the last entry needed is
    // 11. The products are 64-bit because two large 32-bit factors could overflow.
    const int64_t i = static_cast<int64_t>(a) * count, j = static_cast<int64_t>(b) * count;
    const int64_t last = std::max(i, j) + count - 1;
    System::ArrayOf<uint32_t>* table = std::atomic_ref<System::ArrayOf<uint32_t>*>(distances).load();
    if (last >= table->get_Length())
    {
        // ReserveEntries doubles the index, and twice 0x3FFFFFFF still fits a signed 32-bit
        // length; beyond that the bound is given up.
        if (last > 0x3FFFFFFF)
            return 0;
        ReserveEntries(static_cast<int32_t>(last));
        // The reference is taken again because growing replaces the table; the one read above may
        // be the short one.
        table = std::atomic_ref<System::ArrayOf<uint32_t>*>(distances).load();
    }
    const uint32_t* data = table->Data();
    uint32_t result = 0;
    for (int32_t k = 0; k < count; ++k)
    {
        // Unsigned subtraction read back as signed gives the direction: 5 - 9 wraps and reads as
        // -4, magnitude 4. Negating in 64 bits keeps the most negative value from overflowing.
        const int32_t diff = static_cast<int32_t>(data[i + k] - data[j + k]);
        const uint32_t magnitude = diff < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(diff)) : diff;
        // Each landmark gives a bound of its own, and the largest is the tightest.
        result = std::max(result, magnitude);
    }
    return result;
}

// Fills a pooled list according to mode and copies it into landmarks. The early exits in this
// method hand the list back to the pool first. When SpreadOut finds no walkable node, landmarks
// keeps the value it had.
void LandmarkHeuristic::SelectLandmarks()
{
    if (mode == None)
    {
        // A row width of 0 makes GetBound answer 0 for every pair.
        landmarkCount = 0;
        landmarks = nullptr;
        return;
    }
    // Restarting from the seed makes the random picks repeat, as long as the graphs list the same
    // nodes in the same order.
    randomState = static_cast<uint32_t>(seed);
    NodeList* list = ListPool<GraphNode*>::Claim();
    switch (mode)
    {
    case RandomNodes:
        PickRandomNodes(requestedCount, list);
        break;
    case SpreadOut:
    {
        if (DazazEngine::Object::ObjectToBool(reinterpret_cast<DazazEngine::Object*>(landmarkRoot)))
            CollectFromTransforms(landmarkRoot, list);
        // Spreading needs a starting point: without a root, or with no walkable node near its
        // children, one walkable node from the graphs serves.
        if (list->get_Count() == 0)
        {
            GraphNode* first = FirstWalkableNode();
            if (first == nullptr)
            {
                GameLog::LogError(System::String::New("No walkable node to spread landmarks out from"));
                ListPool<GraphNode*>::Release(list);
                return;
            }
            list->Add(first);
        }
        // Empty slots are places still to be chosen. With requestedCount 4 and one start the list
        // is the node and three nulls, and OnLandmarkCalculated fills the next null from the
        // distances found so far.
        while (list->get_Count() < requestedCount)
            list->Add(nullptr);
        break;
    }
    case FromTransforms:
        if (!DazazEngine::Object::ObjectToBool(reinterpret_cast<DazazEngine::Object*>(landmarkRoot)))
        {
            ListPool<GraphNode*>::Release(list);
            RaiseLandmarkError("Landmarks taken from transforms need a root transform");
        }
        CollectFromTransforms(landmarkRoot, list);
        break;
    default:
        ListPool<GraphNode*>::Release(list);
        RaiseLandmarkError("Invalid landmark selection mode " + std::to_string(mode));
    }
    landmarks = list->ToArray();
    ListPool<GraphNode*>::Release(list);
}

// Walks the hierarchy depth first. The root's own position is not used, only those of its
// descendants, and two children near the same node add it twice.
void LandmarkHeuristic::CollectFromTransforms(DazazEngine::Transform* root, NodeList* into)
{
    const int32_t children = root->get_childCount();
    for (int32_t c = 0; c < children; ++c)
    {
        DazazEngine::Transform* child = root->GetChild(c);
        GraphNode* node = ro2ded::NullCheck(AstarPath::active)
                              ->GetNearest(child->TransformGetPosition(), NearestNodeConstraint::Default())
                              .node;
        // A child without a walkable node adds no landmark, but its own children are still visited
        // below.
        if (node != nullptr && node->IsWalkable())
            into->Add(node);
        CollectFromTransforms(child, into);
    }
}

// Reservoir sampling: one pass over the nodes, whose number need not be known. The n-th eligible
// node is accepted with a chance of about k in n and, once the list is full, replaces a randomly
// chosen earlier pick. Fewer than k eligible nodes give a shorter list.
void LandmarkHeuristic::PickRandomNodes(int32_t k, NodeList* into)
{
    int32_t count = 0;
    ForEachGraph(
        [&](NavigationGraph* graph, int32_t)
        {
            graph->ForEachNode(
                [&](GraphNode* node)
                {
                    if (node->IsDisposed() || !node->IsWalkable())
                        return;
                    ++count;
                    // For k = 2 the first two nodes always pass, since a remainder by 1 or 2 is
                    // below 2, and the third passes on remainder 0 or 1 of 3. Cutting k at 0 keeps
                    // a negative one from turning into a huge unsigned number.
                    if (NextRandom() % static_cast<uint32_t>(count) < static_cast<uint32_t>(std::max(k, 0)))
                    {
                        // When the list is full it holds at least one node, because k is positive
                        // here, so the remainder below never divides by 0.
                        if (into->get_Count() < k)
                            into->Add(node);
                        else
                            into->At(static_cast<int32_t>(NextRandom() % static_cast<uint32_t>(into->get_Count()))) =
                                node;
                    }
                });
        });
}

GraphNode* LandmarkHeuristic::FirstWalkableNode()
{
    GraphNode* result = nullptr;
    ForEachGraph(
        [&](NavigationGraph* graph, int32_t)
        {
            graph->GetNodes(NodeVisitorCancelable::FromLambda(
                [&](GraphNode* node)
                {
                    if (!node->IsWalkable())
                        return true;
                    result = node;
                    // False ends the walk through this graph; true asks for its next node.
                    return false;
                }));
        });
    return result;
}

// Checks the landmarks, sizes the table and starts the floods. Landmarks that already exist are
// kept, so a new choice needs landmarks to be null or SelectLandmarks to be called first. The
// distances arrive later through the callbacks.
void LandmarkHeuristic::RecomputeDistances()
{
    if (landmarks == nullptr)
        SelectLandmarks();
    if (mode == None || landmarks == nullptr)
        return;
    // Bounds are switched off while the landmarks are checked; if a check raises, GetBound goes on
    // answering 0.
    landmarkCount = 0;
    const int32_t slots = landmarks->get_Length();
    for (int32_t i = 0; i < slots; ++i)
    {
        GraphNode* node = landmarks->At(i);
        if (node == nullptr)
        {
            // Only SpreadOut may have empty slots at this point, since its floods choose the nodes
            // for them.
            if (mode != SpreadOut)
                RaiseLandmarkError("Landmark " + std::to_string(i) + " is empty");
            continue;
        }
        if (node->IsDisposed() || !node->IsWalkable())
            RaiseLandmarkError("Landmark " + std::to_string(i) + " is invalid: disposed or unwalkable");
    }
    if (slots == 0)
        return;
    GameLog::Log(System::String::New("Computing distances from " + std::to_string(slots) + " landmarks"));
    // Set before any reservation or flood: it is the row width for every entry written and read
    // from here on.
    landmarkCount = slots;
    finished = 0;
    // Sized before any flood runs: no worker replaces the table while
    // another one records into it.
    AstarPath* astar = AstarPath::active;
    if (astar != nullptr)
    {
        // One row per node index: 1000 indices and 4 landmarks reserve entry 4000. A product
        // outside the range is not reserved here, and the table then grows while the floods
        // record.
        const int64_t entries = static_cast<int64_t>(astar->nextNodeIndex) * slots;
        if (entries > 0 && entries < 0x3FFFFFFF)
            ReserveEntries(static_cast<int32_t>(entries));
    }
    // Choosing the next landmark needs the distances of the earlier ones, so SpreadOut starts a
    // single flood and OnLandmarkCalculated starts the following one. In the other modes all
    // landmarks are known and all floods are queued at once.
    if (mode == SpreadOut)
        StartLandmarkSearch(0);
    else
        for (int32_t i = 0; i < slots; ++i)
            StartLandmarkSearch(i);
    // Cleared once the floods are started, not when they have finished.
    dirty = false;
}

void LandmarkHeuristic::StartLandmarkSearch(int32_t i)
{
    FloodSearchPath* path = FloodSearchPath::ConstructFromNode(
        landmarks->At(i), OnPathDelegate::Create(this, &LandmarkHeuristic::OnLandmarkReturned));
    // Two callbacks share the work: this one copies the search records into the table, the one
    // given at construction counts finished floods. It is set before StartPath so that the search
    // cannot complete without it, and i is captured by value because the call comes later.
    path->immediateCallback =
        OnPathDelegate::FromLambda([this, i](Path* calculated) { OnLandmarkCalculated(i, calculated); });
    AstarPath::StartPath(path, true);
}

// Copies one flood's costs into column i of the table, then, when spreading out, picks the next
// landmark. The claim on the path is paired with a release on both ways out, including the one by
// exception.
void LandmarkHeuristic::OnLandmarkCalculated(int32_t i, Path* path)
{
    path->AddClaim(this);
    try
    {
        GraphNode* landmark = landmarks->At(i);
        // A mesh landmark's costs are lowered by its largest connection cost. With an offset of
        // 300 a node whose parent has G 1000 stores 700, and one whose parent has G 200 stores 0
        // instead of wrapping around.
        uint32_t offset = 0;
        if (auto* mesh = ro2ded::As<MeshNode>(landmark); mesh != nullptr && mesh->connectionCosts != nullptr)
            for (int32_t c = 0; c < mesh->connectionCosts->get_Length(); ++c)
                offset = std::max(offset, mesh->connectionCosts->At(c));
        SearchContext* context = path->GetSearchContext();
        const uint16_t id = path->GetPathId();
        const int32_t count = landmarkCount;
        {
            // Recorded under the lock: a table grown meanwhile by another
            // worker never drops these entries.
            ro2ded::Lock hold(tableLock);
            System::ArrayOf<NavigationGraph*>* graphs = AstarPath::active->data->graphs;
            for (int32_t g = graphs->get_Length() - 1; g >= 0; --g)
            {
                if (graphs->At(g) == nullptr)
                    continue;
                graphs->At(g)->ForEachNode(
                    [&](GraphNode* node)
                    {
                        const int32_t e = i + node->GetIndex() * count;
                        ReserveEntries(e);
                        PathNode& record = context->GetPathNode(node);
                        uint32_t value = 0;
                        // A record with another path id was left by a different search: this flood
                        // did not reach the node, and its entry becomes 0.
                        if (record.pathId == id)
                        {
                            if (offset == 0)
                                value = record.G;
                            else if (record.parent != nullptr)
                                value = record.parent->G > offset ? record.parent->G - offset : 0;
                        }
                        // Read through the field after ReserveEntries, which may just have
                        // replaced the table.
                        distances->At(e) = value;
                    });
            }
        }
        if (mode == SpreadOut && i + 1 < landmarks->get_Length() && landmarks->At(i + 1) == nullptr)
        {
            // Number of rows to look at: 4000 reserved entries at 4 per row are 1000 node indices.
            const int32_t m = reservedEntries / count;
            GraphNode* best = nullptr;
            uint32_t bestScore = 0;
            for (int32_t x = 1; x < m; ++x)
            {
                // A candidate scores the distance to its nearest landmark so far, and the highest
                // score wins. Distances 900 and 200 score 200, so a node with 500 and 450 is
                // preferred. Nodes a flood did not reach score 0.
                uint32_t score = 0x40000000u;
                for (int32_t j = 0; j <= i; ++j)
                    score = std::min(score, distances->At(x * count + j));
                // The table may have rows for indices this search context has no storage for, so
                // the block is checked before its node is read.
                if (x >= context->BlockArrayLength() << SearchContext::kBlockShift ||
                    !context->HasBlock(x >> SearchContext::kBlockShift))
                    continue;
                GraphNode* node = context->GetPathNodeByIndex(x).node;
                if (node == nullptr || node->IsDisposed() || !node->IsWalkable())
                    continue;
                // The null test accepts the first usable node even at score 0; after that only a
                // strictly higher score replaces it.
                if (best == nullptr || score > bestScore)
                {
                    best = node;
                    bestScore = score;
                }
            }
            if (best != nullptr)
            {
                // Stored before the search starts, because StartLandmarkSearch reads its start
                // node from this slot.
                landmarks->At(i + 1) = best;
                StartLandmarkSearch(i + 1);
            }
            else
                GameLog::LogError(System::String::New("No node left to place the next landmark at"));
        }
    }
    catch (...)
    {
        path->Release(this, false);
        throw;
    }
    path->Release(this, false);
}

// Counts returned floods with a plain increment, so these callbacks must not run in parallel.
void LandmarkHeuristic::OnLandmarkReturned(Path*)
{
    ++finished;
    if (finished == landmarkCount)
    {
        GameLog::Log(System::String::New("Landmark distances computed"));
        // Waits for the last flood, since the pass copies whole rows of walkable neighbours and
        // needs all their columns filled.
        ApplyGridEndpointCase();
    }
}

// Floods stop at unwalkable cells, which leaves their rows without distances. Each such cell
// takes, per landmark, the lowest neighbour distance plus the cost of the step, so that a search
// starting or ending there still gets an estimate.
void LandmarkHeuristic::ApplyGridEndpointCase()
{
    const int32_t count = landmarkCount;
    if (count <= 0)
        return;
    const DazazEngine::Color blue{0, 0, 1, 1};
    ForEachGraph(
        [&](NavigationGraph* graph, int32_t)
        {
            // Kinds that keep their nodes elsewhere leave this array empty.
            auto* grid = ro2ded::As<GridGraph>(graph);
            if (grid == nullptr || grid->nodes == nullptr ||
                static_cast<int64_t>(grid->nodes->get_Length()) != static_cast<int64_t>(grid->width) * grid->depth)
                return;
            // Collects the directions the grid links in: the hexagon set for Six, the first four
            // for Four, otherwise all eight.
            int32_t directions[8];
            int32_t directionCount = 0;
            if (grid->neighbours == GridGraph::Six)
                for (int32_t dir : GridGraph::hexagonDirections)
                    directions[directionCount++] = dir;
            else
                for (int32_t dir = 0; dir < (grid->neighbours == GridGraph::Four ? 4 : 8); ++dir)
                    directions[directionCount++] = dir;
            for (int32_t z = 0; z < grid->depth; ++z)
                for (int32_t x = 0; x < grid->width; ++x)
                {
                    GridNode* u = grid->nodes->At(z * grid->width + x);
                    if (u == nullptr || u->IsWalkable())
                        continue;
                    const int32_t base = u->GetIndex() * count;
                    ReserveEntries(base + count - 1);
                    // The largest value marks "no neighbour seen", so that the first walkable
                    // neighbour always wins the minimum below.
                    for (int32_t k = 0; k < count; ++k)
                        distances->At(base + k) = 0xFFFFFFFFu;
                    for (int32_t i = 0; i < directionCount; ++i)
                    {
                        const int32_t dir = directions[i];
                        const int32_t nx = x + grid->neighbourXOffsets->At(dir);
                        const int32_t nz = z + grid->neighbourZOffsets->At(dir);
                        if (nx < 0 || nz < 0 || nx >= grid->width || nz >= grid->depth)
                            continue;
                        GridNode* w = grid->nodes->At(nz * grid->width + nx);
                        if (w == nullptr || !w->IsWalkable())
                            continue;
                        const int32_t other = w->GetIndex() * count;
                        ReserveEntries(other + count - 1);
                        // A neighbour at 3000 with step cost 1000 gives 4000, one at 2800 with
                        // step cost 1400 gives 4200; the cell keeps 4000.
                        for (int32_t k = 0; k < count; ++k)
                            distances->At(base + k) = std::min(
                                distances->At(base + k), distances->At(other + k) + grid->neighbourCosts->At(dir));
                        DazazEngine::Debug::DebugDrawLineDuration(Int3::ToVector3(u->position),
                                                                  Int3::ToVector3(w->position), blue, 1.0f);
                    }
                    // A cell enclosed by unwalkable ones goes back to 0, the value unreached nodes
                    // have, so the marker never stays in the table.
                    for (int32_t k = 0; k < count; ++k)
                        if (distances->At(base + k) == 0xFFFFFFFFu)
                            distances->At(base + k) = 0;
                }
        });
}

void LandmarkHeuristic::DrawGizmos()
{
    if (landmarks == nullptr)
        return;
    DazazEngine::Gizmos::set_color(DazazEngine::Color{159 / 255.0f, 94 / 255.0f, 194 / 255.0f, 0.8f});
    for (int32_t i = 0; i < landmarks->get_Length(); ++i)
    {
        GraphNode* node = landmarks->At(i);
        // Slots that are still empty while landmarks are being spread out, and nodes disposed
        // since, are not drawn.
        if (node != nullptr && !node->IsDisposed())
            DazazEngine::Gizmos::DrawCube(Int3::ToVector3(node->position), DazazEngine::Vector3{1, 1, 1});
    }
}

void LandmarkHeuristic::DefineClass(ro2ded::ClassBuilder<LandmarkHeuristic>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "LandmarkHeuristic")
        .Field("mode", &LandmarkHeuristic::mode)
        .Field("seed", &LandmarkHeuristic::seed)
        .Field("landmarkRoot", &LandmarkHeuristic::landmarkRoot)
        .Field("requestedCount", &LandmarkHeuristic::requestedCount)
        .Field("distances", &LandmarkHeuristic::distances)
        .Field("reservedEntries", &LandmarkHeuristic::reservedEntries)
        .Field("landmarkCount", &LandmarkHeuristic::landmarkCount)
        .Field("landmarks", &LandmarkHeuristic::landmarks)
        .Field("randomState", &LandmarkHeuristic::randomState)
        .Field("tableLock", &LandmarkHeuristic::tableLock)
        .Field("dirty", &LandmarkHeuristic::dirty)
        .Field("enabled", &LandmarkHeuristic::enabled)
        .Field("finished", &LandmarkHeuristic::finished)
        .Constructor<>()
        .Method("GetBound", &LandmarkHeuristic::GetBound)
        .Method("ReserveEntries", &LandmarkHeuristic::ReserveEntries)
        .Method("SelectLandmarks", &LandmarkHeuristic::SelectLandmarks)
        .Method("RecomputeDistances", &LandmarkHeuristic::RecomputeDistances)
        .Method("DrawGizmos", &LandmarkHeuristic::DrawGizmos)
        .Method("NextRandom", &LandmarkHeuristic::NextRandom);
}
} // namespace Pathfinding
