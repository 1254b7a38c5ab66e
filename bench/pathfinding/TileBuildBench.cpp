// One recast tile of 128 x 128 voxels built from a fixed scene (a height
// field of 64 x 64 quads and 20 boxes): voxelizing, filtering, regions,
// contours, triangulation, welding and node links, against the first of
// those steps done plainly (each triangle clipped to its cells, the height
// ranges merged into span columns: the same spans the voxelizer makes).
// Compare the two times of one run; the steps after the first have no plain
// counterpart, so the ratio is the whole build over its first step.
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

// The build's first step done plainly: the same triangles, in the
// voxelizer's cell space, each clipped to every cell of its box (a
// polygon clip per plane, all three coordinates kept) and its height range
// merged into the cell's column, kept in a dense array of a few spans per
// column, with the walkable slope and the climb rule of the merge. The rest
// of the build (filters, open field, erosion, distance field, regions,
// contours, triangulation, tile nodes) has no plain counterpart here.
namespace
{
struct PlainSpan
{
    uint32_t bottom, top;
    int32_t area;
};
constexpr int32_t kPlainSpansPerColumn = 8;
constexpr int32_t kPlainClipCapacity = 12;

// Sutherland-Hodgman against the half-space sign * p[axis] + offset >= 0:
// poly ends up at the kept polygon (left as it is when wholly inside).
int32_t PlainClip(const float*& poly, int32_t n, float* out, float sign, float offset, int32_t axis)
{
    const float* in = poly;
    float d[kPlainClipCapacity];
    int32_t inside = 0;
    for (int32_t i = 0; i < n; i++)
    {
        d[i] = sign * in[i * 3 + axis] + offset;
        inside += d[i] >= 0;
    }
    if (inside == n)
        return n;
    if (inside == 0)
        return 0;
    int32_t m = 0;
    for (int32_t i = 0, j = n - 1; i < n; j = i++)
    {
        const bool inJ = d[j] >= 0, inI = d[i] >= 0;
        if (inJ != inI)
        {
            const float t = d[j] / (d[j] - d[i]);
            for (int32_t k = 0; k < 3; k++)
                out[m * 3 + k] = in[j * 3 + k] + (in[i * 3 + k] - in[j * 3 + k]) * t;
            m++;
        }
        if (inI)
        {
            for (int32_t k = 0; k < 3; k++)
                out[m * 3 + k] = in[i * 3 + k];
            m++;
        }
    }
    poly = out;
    return m;
}

int32_t PlainClamp(float v, int32_t lo, int32_t hi)
{
    return !(v > static_cast<float>(lo)) ? lo : !(v < static_cast<float>(hi)) ? hi : static_cast<int32_t>(v);
}

// Merges [bottom, top) into the column's spans, kept sorted from below;
// a span that would not fit is counted in dropped.
void PlainAddSpan(PlainSpan* column, uint8_t& count, PlainSpan span, int32_t climb, int64_t& dropped)
{
    int32_t first = 0;
    while (first < count && column[first].top < span.bottom)
        first++;
    int32_t last = first;
    while (last < count && column[last].bottom <= span.top)
    {
        const PlainSpan& c = column[last];
        span.bottom = std::min(span.bottom, c.bottom);
        span.top = std::max(span.top, c.top);
        if (std::abs(static_cast<int64_t>(span.top) - c.top) <= climb)
            span.area = std::max(span.area, c.area);
        last++;
    }
    const int32_t newCount = count - (last - first) + 1;
    if (newCount > kPlainSpansPerColumn)
    {
        dropped++;
        return;
    }
    std::copy(column + last, column + count, column + first + 1);
    column[first] = span;
    count = static_cast<uint8_t>(newCount);
}
} // namespace

void BM_PlainTileRasterize(benchmark::State& state)
{
    Scene& scene = TheScene();
    RecastGraph* graph = scene.graph;
    const int32_t border = static_cast<int32_t>(std::ceil(graph->agentRadius / graph->cellSize)) + 3;
    const int32_t width = graph->tileSizeX + 2 * border, depth = graph->tileSizeZ + 2 * border;
    const Vector3 origin = graph->GetBounds().get_min() - Vector3{1, 0, 1} * (border * graph->cellSize);
    const float inverse = 1.0f / graph->cellSize, inverseHeight = 1.0f / graph->cellHeight;
    const int32_t climb = static_cast<int32_t>(std::nearbyint(graph->maxClimb / graph->cellHeight));
    const float slopeLimit =
        std::cos(std::atan(std::tan(graph->maxSlope * 0.017453292f) * graph->cellSize / graph->cellHeight));
    const size_t columns = static_cast<size_t>(width) * depth;
    std::vector<PlainSpan> spans(columns * kPlainSpansPerColumn);
    std::vector<uint8_t> counts(columns);
    std::vector<Vector3> cell;
    int64_t dropped = 0, total = 0;
    for (auto _ : state)
    {
        std::fill(counts.begin(), counts.end(), 0);
        for (int32_t m = 0; m < scene.meshes->get_Count(); m++)
        {
            const ExtraMesh& mesh = scene.meshes->At(m);
            cell.resize(static_cast<size_t>(mesh.vertices->get_Length()));
            for (int32_t i = 0; i < mesh.vertices->get_Length(); i++)
            {
                const Vector3 w = mesh.matrix.Matrix4x4MultiplyPoint3x4(mesh.vertices->Data()[i]) - origin;
                // Cell centres at whole numbers.
                cell[i] = Vector3{w.x * inverse - 0.5f, w.y * inverseHeight, w.z * inverse - 0.5f};
            }
            const int32_t* t = mesh.triangles->Data();
            for (int32_t i = 0; i + 2 < mesh.triangles->get_Length(); i += 3)
            {
                const Vector3 a = cell[t[i]], b = cell[t[i + 1]], c = cell[t[i + 2]];
                const Vector3 n = Vector3::Vector3NormalizeOf(Vector3::Vector3Cross(b - a, c - a));
                const int32_t area = n.y < slopeLimit ? 0 : 1;
                const int32_t x0 = PlainClamp(std::min({a.x, b.x, c.x}), 0, width - 1);
                const int32_t x1 = PlainClamp(std::ceil(std::max({a.x, b.x, c.x})), 0, width - 1);
                const float tri[9] = {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
                float bufA[kPlainClipCapacity * 3], bufB[kPlainClipCapacity * 3], bufC[kPlainClipCapacity * 3],
                    bufD[kPlainClipCapacity * 3];
                for (int32_t x = x0; x <= x1; x++)
                {
                    const float fx = static_cast<float>(x);
                    const float* strip = tri;
                    int32_t nx = PlainClip(strip, 3, bufA, 1, 0.5f - fx, 0);
                    if (nx < 3)
                        continue;
                    nx = PlainClip(strip, nx, bufB, -1, fx + 0.5f, 0);
                    if (nx < 3)
                        continue;
                    // The rows that the column's strip of the triangle reaches.
                    float zmin = strip[2], zmax = zmin;
                    for (int32_t k = 1; k < nx; k++)
                    {
                        zmin = std::min(zmin, strip[k * 3 + 2]);
                        zmax = std::max(zmax, strip[k * 3 + 2]);
                    }
                    const int32_t z0 = PlainClamp(std::nearbyint(zmin), 0, depth - 1);
                    const int32_t z1 = PlainClamp(std::nearbyint(zmax), 0, depth - 1);
                    for (int32_t z = z0; z <= z1; z++)
                    {
                        const float fz = static_cast<float>(z);
                        const float* piece = strip;
                        int32_t nz = PlainClip(piece, nx, bufC, 1, 0.5f - fz, 2);
                        if (nz < 3)
                            continue;
                        nz = PlainClip(piece, nz, bufD, -1, fz + 0.5f, 2);
                        if (nz < 3)
                            continue;
                        float ymin = piece[1], ymax = ymin;
                        for (int32_t k = 1; k < nz; k++)
                        {
                            ymin = std::min(ymin, piece[k * 3 + 1]);
                            ymax = std::max(ymax, piece[k * 3 + 1]);
                        }
                        const float topF = std::ceil(ymax);
                        if (!(topF >= 0))
                            continue;
                        const int32_t bottom = PlainClamp(ymin, 0, INT32_MAX - 1);
                        const int32_t top = std::max(bottom + 1, PlainClamp(topF, 0, INT32_MAX));
                        const size_t column = static_cast<size_t>(z) * width + x;
                        PlainAddSpan(&spans[column * kPlainSpansPerColumn], counts[column],
                                     {static_cast<uint32_t>(bottom), static_cast<uint32_t>(top), area}, climb, dropped);
                    }
                }
            }
        }
        benchmark::DoNotOptimize(spans.data());
        benchmark::ClobberMemory();
    }
    for (uint8_t c : counts)
        total += c;
    state.counters["spans"] = static_cast<double>(total);
    state.counters["dropped"] = static_cast<double>(dropped);
}
BENCHMARK(BM_PlainTileRasterize)->Unit(benchmark::kMillisecond);
} // namespace tile_build_bench
