/*
 * Bakes the scene's walkable grid into bytes and puts the pathfinding library's managed components
 * on the scene's game objects. A registration made at static initialisation leads to
 * RegisterWriter, which hands WriteSamplePathComponents to the data builder. That writer walks the
 * nodes in order, calls BakeSamplePathGrid for the grid's node and stores the bytes on the manager
 * it adds there, then sets up avoidance and seekers. Baking and reading both work under a
 * temporary ScratchManager, because the library finds its active manager through a static, and
 * both need the managed runtime to be running.
 */
#include "tools/SamplePathData/SamplePathGraph.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/Object.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/GridGraph.h"
#include "plugins/pathfinding/GridNode.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/RVOController.h"
#include "plugins/pathfinding/RVOSimulator.h"
#include "plugins/pathfinding/SeekerModifier.h"
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"
#include "tools/SampleDataBuilder/builder/SampleDataWriter.h"

namespace sample_path_graph
{
using namespace Pathfinding;

// The manager's stored settings: searches run in the player loop, one whole
// search a frame whatever the machine's load (a small grid's search takes
// microseconds; a wall-clock slice would make runs differ), and a point
// further than this from every cell has no node.
constexpr float kFrameBudgetMs = 10000.0f;
constexpr float kMaxNearestDistance = 2.0f;

// A manager object made only to own the graph while it is baked or read;
// the active one is put back afterwards.
class ScratchManager
{
public:
    // The initialisers save both statics before the body replaces the active manager, so the
    // destructor can put back what was there, a null included.
    ScratchManager() : m_Previous(AstarPath::active), m_PostScan(AstarPath::postScanCallback)
    {
        m_Manager = ro2ded::New<AstarPath>();
        AstarPath::active = m_Manager;
        m_Manager->data = ro2ded::New<GraphData>();
        m_Manager->data->FindGraphTypes();
    }
    // Clears the graphs while the scratch manager is still the active one, and restores the
    // statics last. A managed exception is swallowed here because one that left a destructor would
    // end the process, and because the statics must be restored in either case.
    ~ScratchManager()
    {
        // The graphs leave the static node tables they registered in.
        try
        {
            m_Manager->data->ClearGraphs();
        }
        catch (const ro2ded::ManagedException&)
        {
        }
        AstarPath::active = m_Previous;
        AstarPath::postScanCallback = m_PostScan;
    }
    AstarPath* Get() const { return m_Manager; }

private:
    AstarPath* m_Manager = nullptr;
    AstarPath* m_Previous;
    OnScanDelegate* m_PostScan;
};

// The bake compares node positions directly as world coordinates, which holds for nodes at depth 0
// but not for a child placed relative to its parent. On failure the message names the node and the
// attribute given in key.
bool IsTopLevel(const std::vector<SampleSceneNode>& nodes, size_t index, const char* key, std::string& error)
{
    if (nodes[index].depth == 0)
        return true;
    error = SampleNodeWhere(nodes[index]) + "'" + key + "' is placed in the world: the object must not have a parent";
    return false;
}

// Copies the managed array into memory that outlives the scratch manager. A null array becomes an
// empty vector, which the bake then reports as a grid that could not be stored.
std::vector<uint8_t> CopyBytes(System::ArrayOf<uint8_t>* bytes)
{
    if (bytes == nullptr)
        return {};
    return std::vector<uint8_t>(bytes->Data(), bytes->Data() + bytes->get_Length());
}

// One managed component of the pathfinding library on the game object.
System::Object* AddPathComponent(GameObject& go, const char* className, std::vector<Object*>& scripts,
                                 std::vector<std::pair<SInt64, Object*>>& entries, const char* nameSpace = "")
{
    MonoScript* script = CreateSampleObject<MonoScript>();
    script->Init(className, nameSpace, kPathfindingAssembly, false);
    script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    scripts.push_back(script);
    MonoBehaviour* behaviour = CreateSampleObject<MonoBehaviour>();
    go.AddComponentNoAwake(behaviour);
    // The script is set before the instance is asked for below. Callers cast that instance with As
    // and take a null result to mean that the class was not found.
    behaviour->SetScript(PPtr<MonoScript>(script));
    // Ids follow the list's length, counted before the push: with an empty list the script gets 1
    // and the behaviour 2, and the next component's pair gets 3 and 4. Entries must therefore only
    // be appended, or ids would repeat.
    entries.push_back({SInt64(entries.size() + 1), script});
    entries.push_back({SInt64(entries.size() + 1), behaviour});
    return static_cast<System::Object*>(behaviour->GetInstance());
}
} // namespace sample_path_graph

bool BakeSamplePathGrid(const std::vector<SampleSceneNode>& nodes, size_t gridNode, std::vector<uint8_t>& bytes,
                        std::string& error)
{
    using namespace Pathfinding;
    // Cleared before the first check and filled at the very end, so a caller that gets false finds
    // no bytes of an earlier bake.
    bytes.clear();
    if (gridNode >= nodes.size() || !nodes[gridNode].hasPathGrid)
    {
        error = "no object of the scene carries 'pathGrid'";
        return false;
    }
    if (!sample_path_graph::IsTopLevel(nodes, gridNode, "pathGrid", error))
        return false;
    const SampleSceneNode& owner = nodes[gridNode];
    const SamplePathGrid& settings = owner.pathGrid;
    const float cellsX = settings.width / settings.nodeSize;
    const float cellsZ = settings.depth / settings.nodeSize;
    // Written as a negated conjunction so that a NaN, which fails every comparison, is refused as
    // well. A 4 by 4 ground with cells of 8 gives 0.5 cells a side and is refused here, before the
    // graph is made.
    if (!(cellsX >= 1.0f && cellsZ >= 1.0f && cellsX <= float(GridGraph::kMaxCellsPerSide) &&
          cellsZ <= float(GridGraph::kMaxCellsPerSide)))
    {
        error = SampleNodeWhere(owner) + "'pathGrid' gives " + std::to_string(cellsX) + " x " + std::to_string(cellsZ) +
                " cells: each side needs 1 to " + std::to_string(GridGraph::kMaxCellsPerSide);
        return false;
    }
    try
    {
        sample_path_graph::ScratchManager scratch;
        auto* grid = static_cast<GridGraph*>(scratch.Get()->data->AddGraphOfType(System::Type::Of<GridGraph>()));
        grid->center = {owner.position[0], owner.position[1], owner.position[2]};
        grid->unclampedSize = {settings.width, settings.depth};
        grid->nodeSize = settings.nodeSize;
        // The quay is flat and the obstacles are known boxes: no ground or
        // obstacle probes through physics.
        grid->collision->collisionEnabled = false;
        grid->collision->heightEnabled = false;
        // Lays out the nodes from the centre, size and cell size set above, so those must come
        // first. The check below makes sure there is one node for each cell before the loops index
        // them.
        grid->ScanInternal(nullptr);
        if (grid->nodes == nullptr || grid->nodes->get_Length() != grid->width * grid->depth)
        {
            error = SampleNodeWhere(owner) + "the grid graph could not be made";
            return false;
        }
        // Looks through the whole scene, so obstacles may be listed before or after the grid's
        // node.
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            const SampleSceneNode& obstacle = nodes[i];
            if (!obstacle.hasPathObstacle)
                continue;
            if (!sample_path_graph::IsTopLevel(nodes, i, "pathObstacle", error))
                return false;
            // Half the box's size plus the clearance, measured from its centre to a cell's centre;
            // the box's height, at index 1, plays no part. With cell centres at -1.5, -0.5, 0.5
            // and 1.5 and a box at 0.5 of half size 0.5, a reach of 0.5 blocks one column, while a
            // clearance of 0.6 makes the reach 1.1 and blocks three. The comparison is strict, so
            // a centre exactly at the reach stays free.
            const float reachX = obstacle.pathObstacle[0] + settings.clearance;
            const float reachZ = obstacle.pathObstacle[2] + settings.clearance;
            int covered = 0;
            for (int32_t n = 0; n < grid->nodes->get_Length(); ++n)
            {
                GridNode* node = grid->nodes->At(n);
                const DazazEngine::Vector3 at = Int3::ToVector3(node->position);
                if (std::fabs(at.x - obstacle.position[0]) < reachX && std::fabs(at.z - obstacle.position[2]) < reachZ)
                {
                    // A cell that another box has already blocked is counted again, so overlapping
                    // obstacles do not fail the test for covering nothing.
                    node->SetWalkable(false);
                    ++covered;
                }
            }
            // An obstacle that misses every cell centre, because it is off the grid or too small,
            // fails the bake instead of being left out silently.
            if (covered == 0)
            {
                error = SampleNodeWhere(obstacle) + "the obstacle covers no cell of the grid";
                return false;
            }
        }
        // Links are worked out after all obstacles have marked their cells, since they depend on
        // which neighbours are walkable; done earlier, they could still lead into blocked cells.
        // Nodes lie row by row, so cell (x, z) is at z * width + x.
        for (int32_t z = 0; z < grid->depth; ++z)
            for (int32_t x = 0; x < grid->width; ++x)
                grid->CalculateConnections(x, z, grid->nodes->At(z * grid->width + x));
        bytes = sample_path_graph::CopyBytes(scratch.Get()->data->SerializeGraphsWith(GraphSerializerOptions::All()));
    }
    catch (const ro2ded::ManagedException& e)
    {
        // The scratch manager has already been destroyed by the time this handler runs, so the
        // previous active manager is back in place.
        error = SampleNodeWhere(owner) + "the grid graph could not be baked: " + e.what();
        return false;
    }
    if (bytes.empty())
    {
        error = SampleNodeWhere(owner) + "the grid graph could not be stored";
        return false;
    }
    return true;
}

// Loads the bytes under a scratch manager and copies out plain flags, so no graph object leaves
// the function. The flags are cleared at once, but the two cell counts are written only after a
// grid has been found and keep the caller's values otherwise.
bool ReadSamplePathGridWalkable(const std::vector<uint8_t>& bytes, int& cellsX, int& cellsZ,
                                std::vector<bool>& walkable, std::string& error)
{
    using namespace Pathfinding;
    walkable.clear();
    try
    {
        sample_path_graph::ScratchManager scratch;
        auto* data = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), data->Data());
        scratch.Get()->data->DeserializeGraphs(data);
        GraphData* graphs = scratch.Get()->data;
        // A missing graph list, a count other than one and a graph of another type all end as null
        // here and share the message below.
        GridGraph* grid = graphs->graphs != nullptr && graphs->graphs->get_Length() == 1
                              ? ro2ded::As<GridGraph>(graphs->graphs->At(0))
                              : nullptr;
        if (grid == nullptr || grid->nodes == nullptr)
        {
            error = "the stored graphs hold no grid with nodes";
            return false;
        }
        cellsX = grid->width;
        cellsZ = grid->depth;
        // Keeps the graph's node order, so the flag of cell (x, z) is at z * cellsX + x.
        for (int32_t n = 0; n < grid->nodes->get_Length(); ++n)
            walkable.push_back(grid->nodes->At(n)->IsWalkable());
    }
    catch (const ro2ded::ManagedException& e)
    {
        error = std::string("the stored graphs cannot be read: ") + e.what();
        return false;
    }
    return true;
}

// The two lists run in parallel: objects[i] is the game object made for nodes[i]. The first fault
// stops the walk with false and a message, and components added up to then stay in entries and
// madeObjects.
bool WriteSamplePathComponents(const std::vector<SampleSceneNode>& nodes, const std::vector<GameObject*>& objects,
                               std::vector<std::pair<SInt64, Object*>>& entries, std::vector<Object*>& madeObjects,
                               std::string& error)
{
    using namespace Pathfinding;
    // Found out before the walk, because the grid's node has to know whether to carry the
    // simulation even when the agents come after it in the scene.
    const bool agents =
        std::any_of(nodes.begin(), nodes.end(), [](const SampleSceneNode& node) { return node.hasPathAgent; });
    if (agents &&
        std::none_of(nodes.begin(), nodes.end(), [](const SampleSceneNode& node) { return node.hasPathGrid; }))
    {
        error = "level0.txt: 'pathAgent' needs the scene's 'pathGrid' object, which carries the avoidance simulation";
        return false;
    }
    size_t grids = 0;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const SampleSceneNode& node = nodes[i];
        if (node.hasPathGrid)
        {
            // Counted before baking, so a second grid is refused without a bake of its own and the
            // message names the second node.
            if (++grids > 1)
            {
                error = SampleNodeWhere(node) + "a second 'pathGrid': the scene has one pathfinding manager";
                return false;
            }
            std::vector<uint8_t> baked;
            // Baked before the manager component is added: the scratch manager is gone again by
            // then, and a failed bake leaves no manager on the object.
            if (!BakeSamplePathGrid(nodes, i, baked, error))
                return false;
            auto* astar = ro2ded::As<AstarPath>(
                sample_path_graph::AddPathComponent(*objects[i], "AstarPath", madeObjects, entries));
            if (astar == nullptr)
            {
                error = std::string("the pathfinding manager's class is not in ") + kPathfindingAssembly;
                return false;
            }
            astar->threadCountSetting = 0;
            // The bake sets the blocked cells by hand, outside the graph's own scan, so a scan at
            // startup would not reproduce them.
            astar->scanOnAwake = false;
            astar->frameBudgetMs = sample_path_graph::kFrameBudgetMs;
            astar->maxNearestDistance = sample_path_graph::kMaxNearestDistance;
            // The component gets its own graph data holding just the stored bytes; the scratch
            // manager's graphs are not shared with it.
            astar->data = ro2ded::New<GraphData>();
            auto* stored = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(baked.size()));
            std::copy(baked.begin(), baked.end(), stored->Data());
            astar->data->SetData(stored);
            if (agents)
            {
                auto* simulator = ro2ded::As<RVOSimulator>(sample_path_graph::AddPathComponent(
                    *objects[i], "RVOSimulator", madeObjects, entries, kPathfindingNamespace));
                if (simulator == nullptr)
                {
                    error = std::string("the avoidance simulation's class is not in ") + kPathfindingAssembly;
                    return false;
                }
                // Worker threads would finish their agents in any order; the
                // runs must play the same.
                simulator->workerThreads = 0;
            }
        }
        // Tested apart from the grid, as is the seeker below, so one node may carry several of
        // these components.
        if (node.hasPathAgent)
        {
            auto* controller = ro2ded::As<RVOController>(sample_path_graph::AddPathComponent(
                *objects[i], "RVOController", madeObjects, entries, kPathfindingNamespace));
            if (controller == nullptr)
            {
                error = std::string("the avoidance agent's class is not in ") + kPathfindingAssembly;
                return false;
            }
            controller->radius = node.pathAgent.radius;
            controller->maxSpeed = node.pathAgent.maxSpeed;
            controller->avoidsLayers = node.pathAgent.avoidsLayers;
            // The quay is flat at the object's feet: no ground ray, and the
            // agent's centre half its height above them. The figures are
            // drawn facing the camera, so the agent does not turn them.
            controller->groundMask.m_Mask = 0;
            // Uses the height the controller already has, as the scene gives none: a height of 2
            // would put the centre at 1.
            controller->center = {0.0f, controller->height * 0.5f, 0.0f};
            controller->enableRotation = false;
        }
        // The component is made inside the condition, and the short circuit keeps nodes without
        // the mark from getting one. A null result here means the class is missing.
        if (node.pathSeeker && ro2ded::As<Seeker>(sample_path_graph::AddPathComponent(*objects[i], "Seeker",
                                                                                      madeObjects, entries)) == nullptr)
        {
            error = std::string("the seeker's class is not in ") + kPathfindingAssembly;
            return false;
        }
    }
    return true;
}

namespace sample_path_graph
{
// Takes the registry's callback form; the pointer is not used, and the registration passes null
// for it.
void RegisterWriter(void*)
{
    SetSamplePathComponentWriter(&WriteSamplePathComponents);
}

// The constructor registers the callback during static initialisation, and nothing else here
// refers to this object. If the code goes into a static library, the linker has to be made to keep
// it, or the builder gets no pathfinding writer.
const InitCleanupRegistration kRegistration(&RegisterWriter, nullptr, 0);
} // namespace sample_path_graph
