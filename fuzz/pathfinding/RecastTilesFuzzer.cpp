// Feeds bytes to a recast graph's stored tiles: the grid, each slot's tile
// coordinates and size, triangle and vertex lists and node records. A
// refusal is a managed exception; a loaded graph must answer every corner
// of every node.
#include <cstddef>
#include <cstdint>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "fuzz/FuzzManagedRuntime.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/BinaryStreams.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/recast/RecastGraph.h"

namespace recast_tiles_fuzzer
{
// Loads one input as a recast graph's tile data and reads the corners of every node that comes
// out. World sets up the managed runtime and the active AstarPath once for the whole process,
// while each input gets its own stream, context and graph. The static holder table is shared
// between inputs, so each run ends by disposing its nodes and clearing the entry.
struct World
{
    Pathfinding::AstarPath* astar = nullptr;

    World()
    {
        GetInitCleanupRegistry().RunInitializers();
        fuzz_managed_runtime::Start();
        using namespace Pathfinding;
        astar = ro2ded::New<AstarPath>();
        astar->data = ro2ded::New<GraphData>();
        AstarPath::active = astar;
        AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
        AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, ro2ded::New<SearchContext>(0, 1));
        astar->data->FindGraphTypes();
    }
};
} // namespace recast_tiles_fuzzer

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    using namespace Pathfinding;
    static recast_tiles_fuzzer::World world;
    System::ArrayOf<uint8_t>* input = fuzz_managed_runtime::InputBytes(bytes, size);
    if (input == nullptr)
        return 0;
    auto* stream = ro2ded::New<System::IO::MemoryStream>(input, false);
    auto* ctx = ro2ded::New<GraphBinaryContext>();
    ctx->reader = ro2ded::New<System::IO::BinaryReader>(static_cast<System::IO::Stream*>(stream));
    auto* graph = ro2ded::New<RecastGraph>();
    // The graph is never added to a GraphData, so its manager is set by hand.
    graph->manager = world.astar;
    try
    {
        graph->DeserializeExtraInfo(ctx);
        // Stays inside the try, so a managed exception from GetVertex counts as a refusal too.
        graph->ForEachNode(
            [](GraphNode* node)
            {
                for (int32_t i = 0; i < 3; i++)
                    static_cast<TriangleMeshNode*>(node)->GetVertex(i);
            });
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    // Runs after a refused load as well, disposing whatever nodes the graph holds by then.
    graph->ForEachNode([](GraphNode* node) { node->Dispose(); });
    // Comes last, so the entry is still there while the nodes are disposed.
    TriangleMeshNode::SetNavmeshHolder(0, nullptr);
    return 0;
}
