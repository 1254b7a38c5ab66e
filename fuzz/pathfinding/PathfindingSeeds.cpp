// Writes the seed corpus of the graph data fuzzer: archives saved by the
// collection itself (settings only and with node data, an empty slot
// between two graphs, linked nodes, a node array with an empty slot, grid
// graphs scanned without physics, with and without their node blocks, a
// layered grid beside them, a navmesh of two triangles and recast graphs of
// stitched tiles, one of them two cells wide), and the recast graphs' tile
// data alone for the recast tile fuzzer.
//   fuzz_pathfinding_seeds <root>  ->  <root>/graph_data/*, <root>/recast_tiles/*
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "fuzz/FuzzManagedRuntime.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/BinaryStreams.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/GridGraph.h"
#include "plugins/pathfinding/LayeredGridGraph.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/recast/RecastGraph.h"

namespace pathfinding_seeds
{
using namespace Pathfinding;

// Builds small graph collections in memory and saves their serialized bytes as seed files. main
// starts the managed runtime and a single AstarPath, then points astar->data at one GraphData
// after another: points first, then a navmesh, grids and recast graphs. The helpers add a graph to
// the collection they are given, and Save writes out the bytes the serializers return. Archives
// saved from the same GraphData build on each other, so moving a step changes the seeds that
// follow it. Recast graphs are also written without the archive around them, through TileBytes.
void Save(const std::string& path, System::ArrayOf<uint8_t>* bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        return;
    fwrite(bytes->Data(), 1, static_cast<size_t>(bytes->get_Length()), f);
    fclose(f);
}

// Adds a chain of count nodes, each linked to the one before it. Node i sits at (i * 1500, (i % 3)
// * 400, -i * 700), so node 4 would be at (6000, 400, -2800).
PointGraph* AddPoints(GraphData* data, int count, bool lookup)
{
    auto* graph = static_cast<PointGraph*>(data->AddGraphOfType(System::Type::Of<PointGraph>()));
    graph->useCellLookup = lookup;
    graph->axisLimits = DazazEngine::Vector3{5, 5, 5};
    // Comes after the switch and limits are set and before the first AddNode, so the nodes enter a
    // graph already set up for the chosen lookup mode.
    graph->RebuildCellLookup();
    PointNode* previous = nullptr;
    for (int i = 0; i < count; ++i)
    {
        PointNode* node = graph->AddNode(Int3(i * 1500, (i % 3) * 400, -i * 700));
        if (previous != nullptr)
        {
            // The link is added from both ends at the same cost, so both nodes have a connection
            // to save.
            node->AddConnection(previous, 1658);
            previous->AddConnection(node, 1658);
        }
        previous = node;
    }
    return graph;
}
// Tiles of one triangle each on a grid of xCount x zCount one-unit tiles;
// with wide, tile (0, 0) spans two cells.
RecastGraph* AddRecast(GraphData* data, int32_t xCount, int32_t zCount, bool wide)
{
    auto* graph = static_cast<RecastGraph*>(data->AddGraphOfType(System::Type::Of<RecastGraph>()));
    // Half the size as the centre puts the lower x and z corner at the origin: 3 x 2 tiles give
    // centre (1.5, 0, 1) and span 0 to 3 by 0 to 2. The tile vertices below count on that.
    graph->boundsCenter = DazazEngine::Vector3{xCount * 0.5f, 0, zCount * 0.5f};
    graph->boundsSize = DazazEngine::Vector3{static_cast<float>(xCount), 4, static_cast<float>(zCount)};
    graph->cellSize = 1;
    graph->useTiles = true;
    graph->tileSize = 1;
    // The scan only has to lay out the tile grid; the loop below then fills graph->tiles with
    // handmade tiles.
    graph->scanEmpty = true;
    graph->ScanInternal(nullptr);
    // Registers the graph under its index before any tile is made; the caller clears the entry
    // once it is done with the graph.
    TriangleMeshNode::SetNavmeshHolder(static_cast<int32_t>(graph->graphIndex), graph);
    for (int32_t z = 0; z < zCount; z++)
        for (int32_t x = wide && z == 0 ? 1 : 0; x < xCount; x++)
        {
            VoxelMesh mesh;
            // The wide tile is made at x = 1, as the loop skips x = 0 in the first row. There w is
            // 2, left is (1 + 1 - 2) * 1000 = 0 and the right edge is 2000, so it covers cells 0
            // and 1. This needs xCount to be at least 2.
            const int32_t w = wide && z == 0 && x == 1 ? 2 : 1;
            const int32_t left = (x + 1 - w) * 1000;
            mesh.verts = System::ArrayOf<Int3>::New(3);
            mesh.verts->Data()[0] = Int3(left, 0, z * 1000);
            mesh.verts->Data()[1] = Int3((x + 1) * 1000, 0, z * 1000);
            mesh.verts->Data()[2] = Int3(left, 0, (z + 1) * 1000);
            mesh.triangles = System::ArrayOf<int32_t>::New(3);
            for (int32_t i = 0; i < 3; i++)
                mesh.triangles->Data()[i] = i;
            // x + 1 - w is the leftmost cell, 0 for the wide tile and x for the others. CreateTile
            // is not given a width, so w is set afterwards.
            NavmeshTile* tile = graph->CreateTile(nullptr, mesh, x + 1 - w, z);
            tile->w = w;
            // The nodes must carry the same index the graph was registered under as holder above.
            for (TriangleMeshNode* node : *tile->nodes)
                node->SetGraphIndex(graph->graphIndex);
            // A wide tile is stored in every slot it covers, so slots 0 and 1 hold the same
            // pointer.
            for (int32_t cx = tile->x; cx < tile->x + w; cx++)
                graph->tiles->Data()[cx + z * xCount] = tile;
        }
    // Stitching waits until all slots are filled, since each tile is joined to its right and upper
    // neighbours, which are made later than itself.
    for (int32_t z = 0; z < zCount; z++)
        for (int32_t x = 0; x < xCount; x++)
        {
            NavmeshTile* tile = graph->tiles->Data()[x + z * xCount];
            // Two slots of the wide tile hold one pointer, and the comparison keeps it from being
            // joined to itself. In the 3 x 2 case slot 0 is skipped and slot 1 joins the wide tile
            // to tile (2, 0).
            if (x + 1 < xCount && graph->tiles->Data()[x + 1 + z * xCount] != tile)
                graph->ConnectTiles(tile, graph->tiles->Data()[x + 1 + z * xCount]);
            // No pointer check is needed here, because no tile spans two rows. The wide tile is
            // joined upwards twice, once to (0, 1) and once to (1, 1).
            if (z + 1 < zCount)
                graph->ConnectTiles(tile, graph->tiles->Data()[x + (z + 1) * xCount]);
        }
    return graph;
}

// A graph's tile data alone, as its extra entry holds it.
System::ArrayOf<uint8_t>* TileBytes(RecastGraph* graph)
{
    // Only the writer is set on the context, the counterpart of the reader the recast tile fuzzer
    // sets before calling DeserializeExtraInfo.
    auto* stream = ro2ded::New<System::IO::MemoryStream>();
    auto* ctx = ro2ded::New<GraphBinaryContext>();
    ctx->writer = ro2ded::New<System::IO::BinaryWriter>(static_cast<System::IO::Stream*>(stream));
    graph->SerializeExtraInfo(ctx);
    return stream->ToArray();
}
} // namespace pathfinding_seeds

int main(int argc, char** argv)
{
    using namespace pathfinding_seeds;
    if (argc < 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string folder = std::string(argv[1]) + "/graph_data";
    // mkdir creates one level at a time, so the root has to come before its subfolder. The results
    // are ignored, which lets a folder that already exists be reused.
    mkdir(argv[1], 0755);
    mkdir(folder.c_str(), 0755);

    GetInitCleanupRegistry().RunInitializers();
    fuzz_managed_runtime::Start();
    AstarPath* astar = ro2ded::New<AstarPath>();
    AstarPath::active = astar;
    AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
    AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, ro2ded::New<SearchContext>(0, 1));
    GraphData* data = ro2ded::New<GraphData>();
    astar->data = data;
    // Every GraphData here gets this call before its first AddGraphOfType.
    data->FindGraphTypes();

    Save(folder + "/empty", data->SerializeGraphs());
    AddPoints(data, 4, false);
    Save(folder + "/settings", data->SerializeGraphs());
    Save(folder + "/nodes", data->SerializeGraphsWith(GraphSerializerOptions::All()));
    data->AddGraphOfType(System::Type::Of<PointGraph>());
    PointGraph* last = AddPoints(data, 6, true);
    // Slot 1 holds the point graph without nodes, between the chains of four and six.
    data->RemoveGraph(data->graphs->Data()[1]);
    Save(folder + "/gap", data->SerializeGraphsWith(GraphSerializerOptions::All()));
    // Only the array slot is emptied. Nodes 1 and 3 keep their connections to the node that was
    // there.
    last->nodes->Data()[2] = nullptr;
    GraphSerializerOptions* pretty = GraphSerializerOptions::All();
    pretty->prettyPrint = true;
    Save(folder + "/empty-node-slot", data->SerializeGraphsWith(pretty));

    // A navmesh of two triangles sharing an edge, with its vertices and links.
    auto* meshes = ro2ded::New<GraphData>();
    // A new GraphData keeps the point graphs out of the navmesh seed.
    astar->data = meshes;
    meshes->FindGraphTypes();
    auto* navmesh = static_cast<NavmeshGraph*>(meshes->AddGraphOfType(System::Type::Of<NavmeshGraph>()));
    auto* corners = System::ArrayOf<DazazEngine::Vector3>::New(4);
    // Corner 0 is not written and counts on New returning zeroed elements, which puts it at the
    // origin.
    corners->Data()[1] = DazazEngine::Vector3{0, 0, 1};
    corners->Data()[2] = DazazEngine::Vector3{1, 0, 0};
    corners->Data()[3] = DazazEngine::Vector3{1, 0, 1};
    auto* triangles = System::ArrayOf<int32_t>::New(6);
    // Both triangles use edge 1-2, the first as 1 to 2 and the second as 2 to 1, so they wind the
    // same way.
    const int32_t list[6] = {0, 1, 2, 2, 1, 3};
    for (int32_t i = 0; i < 6; i++)
        triangles->Data()[i] = list[i];
    navmesh->GenerateNodes(corners, triangles);
    Save(folder + "/navmesh", meshes->SerializeGraphsWith(GraphSerializerOptions::All()));

    // A small grid on the plane: no physics, links from walkability alone.
    GraphData* grids = ro2ded::New<GraphData>();
    astar->data = grids;
    grids->FindGraphTypes();
    auto* grid = static_cast<GridGraph*>(grids->AddGraphOfType(System::Type::Of<GridGraph>()));
    grid->unclampedSize = DazazEngine::Vector2{4, 3};
    // With the height and collision tests off, the scan needs no physics scene.
    grid->collision->heightEnabled = false;
    grid->collision->collisionEnabled = false;
    grid->erodeIterations = 1;
    grid->ScanInternal(nullptr);
    Save(folder + "/grid-settings", grids->SerializeGraphs());
    Save(folder + "/grid-nodes", grids->SerializeGraphsWith(GraphSerializerOptions::All()));
    // The same grid is changed and scanned again, so this has to follow the two saves above.
    grid->neighbours = GridGraph::Six;
    grid->textureData->enabled = true;
    grid->ScanInternal(nullptr);
    Save(folder + "/grid-six", grids->SerializeGraphsWith(pretty));

    // A layered grid: one layer on the plane without physics.
    auto* layered = static_cast<LayeredGridGraph*>(grids->AddGraphOfType(System::Type::Of<LayeredGridGraph>()));
    layered->unclampedSize = DazazEngine::Vector2{3, 2};
    layered->collision->heightEnabled = false;
    layered->collision->collisionEnabled = false;
    layered->ScanInternal(nullptr);
    // The first grid is still in grids, with its six neighbours, so this archive holds both kinds.
    Save(folder + "/grid-layered", grids->SerializeGraphsWith(GraphSerializerOptions::All()));

    // Recast graphs: 2 x 2 stitched tiles, and 3 x 2 with a wide tile.
    const std::string tiles = std::string(argv[1]) + "/recast_tiles";
    mkdir(tiles.c_str(), 0755);
    const struct
    {
        const char* name;
        int32_t x, z;
        bool wide;
    } recasts[] = {{"recast", 2, 2, false}, {"recast-wide", 3, 2, true}};
    for (const auto& r : recasts)
    {
        auto* recastData = ro2ded::New<GraphData>();
        astar->data = recastData;
        recastData->FindGraphTypes();
        RecastGraph* recast = AddRecast(recastData, r.x, r.z, r.wide);
        Save(folder + "/" + r.name, recastData->SerializeGraphsWith(GraphSerializerOptions::All()));
        Save(tiles + "/" + r.name, TileBytes(recast));
        // The holder entry is static and outlives this round's GraphData, so it is cleared, but
        // only after both saves have used the graph.
        TriangleMeshNode::SetNavmeshHolder(static_cast<int32_t>(recast->graphIndex), nullptr);
    }
    Save(tiles + "/unscanned", TileBytes(ro2ded::New<RecastGraph>()));

    // The counts are fixed text and have to be changed by hand when a Save call is added or
    // removed.
    printf("graph_data: 12 seeds, recast_tiles: 3 seeds\n");
    return 0;
}
