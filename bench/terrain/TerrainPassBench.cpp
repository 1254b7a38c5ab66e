// The per-camera terrain pass over a 2 x 2 grid of 1025 x 1025 terrains
// (level choice, neighbour links and the one-level constraint, the draw walk
// with one patch renderer per material), against a plain walk of the same
// quad trees doing only the distance test, in the same run. The camera flies
// a fixed path, one position per iteration.
//   ./build/bench/bench_terrain --benchmark_filter=Pass

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainPatchTree.h"
#include "tests/support/ObjectWorld.h"

namespace
{
// Both benchmarks take their trees from one grid and their camera from one closed path, so
// iteration n of either sees the same view. The terrain pass sets parameters on the live trees,
// links them, constrains their levels and collects renderers in a list that is emptied after each
// frame. The reference first copies patch bounds and errors out of those trees, then recurses over
// the copies. Each reports its average output per frame as a counter, to show how much work the
// time stands for.
constexpr int kLevels = 6; // (16 << 6) + 1 = 1025 samples a side
constexpr float kSide = 1024.0f;
constexpr int kPathPoints = 64;
constexpr float kPixelError = 5.0f;
constexpr float kSplatDistance = 400.0f;

// A circle of radius 700 around (1024, 1024), the corner where the four terrains meet, so the
// camera stays above the grid. It closes after 64 steps: i = 0 and i = 64 both give x = 1724, z =
// 1024.
TerrainLodCamera PathPoint(int i)
{
    const float t = float(i % kPathPoints) / kPathPoints * 6.2831853f;
    return TerrainLodCamera{Vector3f(kSide + 700.0f * std::cos(t), 150.0f, kSide + 700.0f * std::sin(t)), 0.3f, 60.0f,
                            1080.0f};
}

struct Grid
{
    std::vector<TerrainData*> data;
    std::vector<std::unique_ptr<TerrainPatchTree>> trees;
    IntermediateRenderers list;
    InstanceID passes[2] = {101, 102};
    TerrainRenderContext context;

    Grid()
    {
        // The object world has to be running before the first CreateObject below.
        StartObjectWorld([](TypeRegistry&) {});
        for (int k = 0; k < 4; ++k)
        {
            TerrainData* terrain = CreateObject<TerrainData>();
            Heightmap& map = terrain->GetHeightmap();
            map.SetScale(Vector3f(1, 600, 1));
            map.SetResolution(kLevels);
            const int side = map.GetWidth();
            const float ox = float(k % 2) * kSide, oz = float(k / 2) * kSide;
            // Heights are sampled at grid-wide coordinates, so neighbours agree along their shared
            // edge: x = 1024 of terrain 0 and x = 0 of terrain 1 get the same value.
            for (int x = 0; x < side; ++x)
                for (int z = 0; z < side; ++z)
                    map.SetRawHeight(x, z,
                                     SInt16(16000 + 12000 * std::sin((ox + x) * 0.01f) * std::cos((oz + z) * 0.013f)));
            map.UpdatePatches(0, 0, side, side, false);
            data.push_back(terrain);
            trees.push_back(std::make_unique<TerrainPatchTree>(terrain->GetInstanceID(), Vector3f(ox, 0, oz)));
        }
        // The context points into this Grid, so a Grid must stay at its address while the context
        // is in use.
        context.passMaterials = passes;
        context.passMaterialCount = 2;
        context.baseMapMaterial = 103;
        context.layer = 0;
    }
    TerrainPatchTree& At(int x, int z) { return *trees[size_t(z * 2 + x)]; }
};

// Kept to the end of the process: the object world outlives every run.
Grid& GetGrid()
{
    static Grid* grid = new Grid();
    return *grid;
}

void BM_TerrainPassGrid2x2(benchmark::State& state)
{
    Grid& grid = GetGrid();
    int frame = 0;
    size_t renderers = 0;
    for (auto _ : state)
    {
        const TerrainLodCamera camera = PathPoint(frame++);
        // One loop per stage: each tree has its parameters for this camera, and its links, before
        // the level constraint looks across terrain borders, and drawing comes last.
        for (auto& tree : grid.trees)
            TerrainManager::SetLodParameters(*tree, camera, 0, kPixelError, kSplatDistance);
        // Trees on the outer edge get null on the sides without a neighbour.
        for (int z = 0; z < 2; ++z)
            for (int x = 0; x < 2; ++x)
                grid.At(x, z).SetNeighbors(x == 1 ? &grid.At(0, z) : nullptr, x == 0 ? &grid.At(1, z) : nullptr,
                                           z == 0 ? &grid.At(x, 1) : nullptr, z == 1 ? &grid.At(x, 0) : nullptr);
        for (auto& tree : grid.trees)
            tree->EnforceNeighborLevels(*tree->GetRoot());
        for (auto& tree : grid.trees)
            TerrainManager::DrawPatchTree(*tree, grid.context, &grid.list);
        // Counted before the list is cleared; without the clear, each frame would count the
        // earlier ones again.
        renderers += size_t(grid.list.GetCount());
        grid.list.Clear(0);
    }
    state.counters["renderers/frame"] = double(renderers) / double(state.iterations());
}
BENCHMARK(BM_TerrainPassGrid2x2)->Unit(benchmark::kMicrosecond);

// The same trees' patch errors and bounds in plain arrays, walked from the
// root with the distance test alone.
struct PlainTree
{
    struct Node
    {
        AABB bounds;
        float error;
    };
    std::vector<std::vector<Node>> levels; // finest first
    int levelCount = 0;

    explicit PlainTree(TerrainPatchTree& tree) : levelCount(tree.GetLevelCount())
    {
        levels.resize(size_t(levelCount) + 1);
        for (int level = 0; level <= levelCount; ++level)
        {
            // The coarsest level has one node and each finer one four times as many: with
            // levelCount 6, level 6 has 1 and level 0 has 64 x 64. Rows are stored one after
            // another, as the index in Walk expects.
            const int n = 1 << (levelCount - level);
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                {
                    const TerrainPatch& patch = *TerrainPatchTree::FindPatch(&tree, x, y, level);
                    levels[size_t(level)].push_back(Node{patch.bounds, patch.error});
                }
        }
    }
    size_t Walk(const Vector3f& camera, float factor, int x, int y, int level) const
    {
        const Node& node = levels[size_t(level)][size_t(y) * (size_t(1) << (levelCount - level)) + size_t(x)];
        // Squares are compared to spare a root. A patch farther away than its reach is drawn
        // whole; a nearer one is split until level 0.
        const float d2 = SqrDistancePointAABB(camera, node.bounds);
        const float reach = factor * node.error;
        if (d2 > reach * reach || level == 0)
            return 1;
        size_t drawn = 0;
        // Bit 0 of c picks the x half and bit 1 the y half: node (1, 0) splits into (2, 0), (3,
        // 0), (2, 1) and (3, 1) one level finer.
        for (int c = 0; c < 4; ++c)
            drawn += Walk(camera, factor, 2 * x + (c & 1), 2 * y + (c >> 1), level - 1);
        return drawn;
    }
};

void BM_PlainQuadTreeDistanceWalk2x2(benchmark::State& state)
{
    Grid& grid = GetGrid();
    std::vector<PlainTree> plain;
    for (auto& tree : grid.trees)
        plain.emplace_back(*tree);
    int frame = 0;
    size_t drawn = 0;
    for (auto _ : state)
    {
        const TerrainLodCamera camera = PathPoint(frame++);
        const float halfFov = camera.fieldOfView * 0.5f / 360.0f * 2.0f * 3.14159265f;
        // For 60 degrees, 1080 pixels and an error of 5 this is 1.732 / (10 / 1080), about 187: a
        // patch with error 1 is split within 187 units.
        const float factor = 1.0f / std::tan(halfFov) / ((kPixelError + kPixelError) / camera.viewportHeight);
        for (const PlainTree& tree : plain)
            drawn += tree.Walk(camera.position, factor, 0, 0, tree.levelCount);
        benchmark::DoNotOptimize(drawn);
    }
    state.counters["patches/frame"] = double(drawn) / double(state.iterations());
}
BENCHMARK(BM_PlainQuadTreeDistanceWalk2x2)->Unit(benchmark::kMicrosecond);
} // namespace
