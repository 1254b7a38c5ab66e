// One recast tile of 128 x 128 voxels built from a fixed scene (a height
// field of 64 x 64 quads and 20 boxes): voxelizing, filtering, regions,
// contours, triangulation, welding and node links, against a plain
// rasterization of the same triangles into a dense column array (each
// triangle over its voxel bounding box, the column keeping the highest
// point). Compare the two times of one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/pathfinding/BenchRuntime.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/recast/RecastGraph.h"

namespace tile_build_bench
{
using namespace Pathfinding;
using DazazEngine::Matrix4x4;
using DazazEngine::Vector3;

struct Scene
{
    AstarPath* astar = nullptr;
    RecastGraph* graph = nullptr;
    System::Collections::Generic::List<ExtraMesh>* meshes = nullptr;

    Scene()
    {
        pathfinding_bench::StartRuntime();
        astar = ro2ded::New<AstarPath>();
        AstarPath::active = astar;
        astar->data = ro2ded::New<GraphData>();
        astar->data->FindGraphTypes();
        graph = static_cast<RecastGraph*>(astar->data->AddGraphOfType(System::Type::Of<RecastGraph>()));
        // One tile of 128 voxels of 0.5: 64 x 64 world units.
        graph->boundsCenter = Vector3{32, 5, 32};
        graph->boundsSize = Vector3{64, 20, 64};
        graph->useTiles = true;
        graph->tileSize = 128;
        graph->scanEmpty = true;
        graph->ScanInternal(nullptr);
        TriangleMeshNode::SetNavmeshHolder(0, graph);

        meshes = ro2ded::New<System::Collections::Generic::List<ExtraMesh>>();
        // Rolling ground: 65 x 65 samples one unit apart.
        std::vector<float> heights(65 * 65);
        for (int32_t r = 0; r < 65; r++)
            for (int32_t c = 0; c < 65; c++)
                heights[r * 65 + c] = 0.5f + 0.25f * std::sin(c * 0.2f) * std::cos(r * 0.15f);
        meshes->Add(RecastGraph::TerrainMesh(heights.data(), 65, 65, 1, Vector3{1, 1, 1}, Vector3{64, 2, 64},
                                             Vector3{0, 0, 0}));
        // Twenty boxes 2 x 3 x 2 on a loose grid.
        for (int32_t i = 0; i < 20; i++)
        {
            const Vector3 centre{4.0f + (i % 5) * 12.5f, 1.5f, 5.0f + (i / 5) * 15.0f};
            const Vector3 half{1, 1.5f, 1};
            ExtraMesh box(graph->boxVertices, graph->boxTriangles, DazazEngine::Bounds{centre, half},
                          Matrix4x4::Matrix4x4FromTRS(centre, DazazEngine::Quaternion::QuaternionGetIdentity(), half));
            meshes->Add(box);
        }
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_RecastBuildTileMesh(benchmark::State& state)
{
    Scene& scene = TheScene();
    RecastGraph* graph = scene.graph;
    auto* vox = ro2ded::New<Voxelizer>(graph->cellHeight, graph->cellSize, graph->maxClimb, graph->agentHeight,
                                       graph->maxSlope);
    vox->inputMeshes = scene.meshes;
    vox->maxEdgeLength = graph->maxEdgeLength;
    int64_t triangles = 0;
    for (auto _ : state)
    {
        graph->BuildTileMesh(vox, 0, 0);
        state.PauseTiming();
        NavmeshTile* tile = graph->tiles->At(0);
        triangles = tile->nodes->get_Length();
        for (TriangleMeshNode* node : *tile->nodes)
            node->Dispose();
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(triangles);
}
BENCHMARK(BM_RecastBuildTileMesh)->Unit(benchmark::kMillisecond);

// The same triangles, in the voxelizer's cell space, into one height per
// column: no spans, filters or regions.
void BM_PlainTileRasterize(benchmark::State& state)
{
    Scene& scene = TheScene();
    RecastGraph* graph = scene.graph;
    const int32_t border = static_cast<int32_t>(std::ceil(graph->agentRadius / graph->cellSize)) + 3;
    const int32_t width = graph->tileSizeX + 2 * border, depth = graph->tileSizeZ + 2 * border;
    const Vector3 origin = graph->GetBounds().get_min() - Vector3{1, 0, 1} * (border * graph->cellSize);
    const float inverse = 1.0f / graph->cellSize, inverseHeight = 1.0f / graph->cellHeight;
    std::vector<float> columns(static_cast<size_t>(width) * depth);
    std::vector<Vector3> cell;
    for (auto _ : state)
    {
        std::fill(columns.begin(), columns.end(), -1.0f);
        for (int32_t m = 0; m < scene.meshes->get_Count(); m++)
        {
            const ExtraMesh& mesh = scene.meshes->At(m);
            cell.resize(static_cast<size_t>(mesh.vertices->get_Length()));
            for (int32_t i = 0; i < mesh.vertices->get_Length(); i++)
            {
                const Vector3 w = mesh.matrix.Matrix4x4MultiplyPoint3x4(mesh.vertices->Data()[i]) - origin;
                cell[i] = Vector3{w.x * inverse, w.y * inverseHeight, w.z * inverse};
            }
            const int32_t* t = mesh.triangles->Data();
            for (int32_t i = 0; i + 2 < mesh.triangles->get_Length(); i += 3)
            {
                const Vector3 a = cell[t[i]], b = cell[t[i + 1]], c = cell[t[i + 2]];
                const int32_t x0 = std::max(0, static_cast<int32_t>(std::floor(std::min({a.x, b.x, c.x}))));
                const int32_t x1 = std::min(width - 1, static_cast<int32_t>(std::ceil(std::max({a.x, b.x, c.x}))));
                const int32_t z0 = std::max(0, static_cast<int32_t>(std::floor(std::min({a.z, b.z, c.z}))));
                const int32_t z1 = std::min(depth - 1, static_cast<int32_t>(std::ceil(std::max({a.z, b.z, c.z}))));
                const float top = std::max({a.y, b.y, c.y});
                for (int32_t z = z0; z <= z1; z++)
                    for (int32_t x = x0; x <= x1; x++)
                    {
                        float& column = columns[static_cast<size_t>(z) * width + x];
                        column = std::max(column, top);
                    }
            }
        }
        benchmark::DoNotOptimize(columns.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainTileRasterize)->Unit(benchmark::kMillisecond);
} // namespace tile_build_bench
