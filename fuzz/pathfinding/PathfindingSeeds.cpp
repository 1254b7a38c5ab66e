// Writes the seed corpus of the graph data fuzzer: archives saved by the
// collection itself (settings only and with node data, an empty slot
// between two graphs, linked nodes, a node array with an empty slot, grid
// graphs scanned without physics, with and without their node blocks, a
// layered grid beside them and a navmesh of two triangles).
//   fuzz_pathfinding_seeds <root>  ->  <root>/graph_data/*
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "fuzz/FuzzManagedRuntime.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/GridGraph.h"
#include "plugins/pathfinding/LayeredGridGraph.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/SearchContext.h"

namespace pathfinding_seeds
{
using namespace Pathfinding;

void Save(const std::string& path, System::ArrayOf<uint8_t>* bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        return;
    fwrite(bytes->Data(), 1, static_cast<size_t>(bytes->get_Length()), f);
    fclose(f);
}

PointGraph* AddPoints(GraphData* data, int count, bool lookup)
{
    auto* graph = static_cast<PointGraph*>(data->AddGraphOfType(System::Type::Of<PointGraph>()));
    graph->useCellLookup = lookup;
    graph->axisLimits = DazazEngine::Vector3{5, 5, 5};
    graph->RebuildCellLookup();
    PointNode* previous = nullptr;
    for (int i = 0; i < count; ++i)
    {
        PointNode* node = graph->AddNode(Int3(i * 1500, (i % 3) * 400, -i * 700));
        if (previous != nullptr)
        {
            node->AddConnection(previous, 1658);
            previous->AddConnection(node, 1658);
        }
        previous = node;
    }
    return graph;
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
    data->FindGraphTypes();

    Save(folder + "/empty", data->SerializeGraphs());
    AddPoints(data, 4, false);
    Save(folder + "/settings", data->SerializeGraphs());
    Save(folder + "/nodes", data->SerializeGraphsWith(GraphSerializerOptions::All()));
    data->AddGraphOfType(System::Type::Of<PointGraph>());
    PointGraph* last = AddPoints(data, 6, true);
    data->RemoveGraph(data->graphs->Data()[1]);
    Save(folder + "/gap", data->SerializeGraphsWith(GraphSerializerOptions::All()));
    last->nodes->Data()[2] = nullptr;
    GraphSerializerOptions* pretty = GraphSerializerOptions::All();
    pretty->prettyPrint = true;
    Save(folder + "/empty-node-slot", data->SerializeGraphsWith(pretty));

    // A navmesh of two triangles sharing an edge, with its vertices and links.
    auto* meshes = ro2ded::New<GraphData>();
    astar->data = meshes;
    meshes->FindGraphTypes();
    auto* navmesh = static_cast<NavmeshGraph*>(meshes->AddGraphOfType(System::Type::Of<NavmeshGraph>()));
    auto* corners = System::ArrayOf<DazazEngine::Vector3>::New(4);
    corners->Data()[1] = DazazEngine::Vector3{0, 0, 1};
    corners->Data()[2] = DazazEngine::Vector3{1, 0, 0};
    corners->Data()[3] = DazazEngine::Vector3{1, 0, 1};
    auto* triangles = System::ArrayOf<int32_t>::New(6);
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
    grid->collision->heightEnabled = false;
    grid->collision->collisionEnabled = false;
    grid->erodeIterations = 1;
    grid->ScanInternal(nullptr);
    Save(folder + "/grid-settings", grids->SerializeGraphs());
    Save(folder + "/grid-nodes", grids->SerializeGraphsWith(GraphSerializerOptions::All()));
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
    Save(folder + "/grid-layered", grids->SerializeGraphsWith(GraphSerializerOptions::All()));

    printf("graph_data: 10 seeds\n");
    return 0;
}
