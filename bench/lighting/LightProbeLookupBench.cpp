// Light probe lookup for 10,000 moving points through a 1,000-probe set (a
// 10 x 10 x 10 grid, each cube cut into six tetrahedra): each point walks
// from the cell it found last frame. The baseline searches the four nearest
// probes of every point by brute force over the same set in the same
// process. Both report lookups per second; the ratio is the figure to watch.
//   ./build/bench/bench_lighting --benchmark_filter=LightProbe --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "Runtime/Lighting/LightProbes.h"

namespace light_probe_lookup_bench
{
// Builds a tetrahedral mesh over a regular probe grid, links its cells through shared faces, and
// times point location in it against a full scan of the probes. The Scene constructor works in a
// fixed order: probe positions, then cells with their matrices, then neighbour links, then the
// query points. Each timed iteration first moves the points and then looks all of them up, so both
// benchmarks pay for the same movement. The lookup also keeps one cell index per point between
// iterations.
const int kGrid = 10;
const int kPoints = 10000;

// Writes the inverse of the matrix whose columns are a, b and c. The caller passes the edges from
// a cell's fourth corner to its other three, so applying the result to a point's offset from that
// corner gives the weights of the first three corners; the fourth weight is one minus their sum.
// The edges must not lie in one plane, or det is zero.
void SetInnerMatrix(Tetrahedron& cell, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const float m[3][3] = {{a.x, b.x, c.x}, {a.y, b.y, c.y}, {a.z, b.z, c.z}};
    const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                      m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                      m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    for (int r = 0; r < 3; ++r)
    {
        for (int col = 0; col < 3; ++col)
        {
            // Wrapping the indices cyclically gives each cofactor its sign without a separate
            // factor, and swapping row and column transposes them. For r = 0, col = 1 the product
            // is m[2][1] * m[0][2] - m[2][2] * m[0][1], already negated.
            const int r1 = (col + 1) % 3, r2 = (col + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            cell.Element(r, col) = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
        cell.Element(r, 3) = 0.0f;
    }
}

struct Scene
{
    LightProbeData data;
    std::vector<Vector3f> points;
    std::vector<int> cells;

    Scene()
    {
        // Must match the push order below, with x running fastest: probe (1, 2, 3) is number 321.
        auto index = [](int x, int y, int z) { return (z * kGrid + y) * kGrid + x; };
        for (int z = 0; z < kGrid; ++z)
            for (int y = 0; y < kGrid; ++y)
                for (int x = 0; x < kGrid; ++x)
                {
                    SerializedVector3f p;
                    p.Set(float(x), float(y), float(z));
                    data.m_Positions.push_back(p);
                }
        // Kuhn cut: corner 0, then one axis step at a time along each order.
        const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        // Maps a face, as its three probe indices in ascending order, to the first cell that has
        // it and the neighbour slot it fills there.
        std::map<std::array<int, 3>, std::pair<int, int>> faces;
        // This local name hides the member cells, which is why the member is reached through
        // this-> further down.
        dynamic_array<Tetrahedron>& cells = data.m_Tetrahedralization.m_Tetrahedra;
        for (int z = 0; z + 1 < kGrid; ++z)
            for (int y = 0; y + 1 < kGrid; ++y)
                for (int x = 0; x + 1 < kGrid; ++x)
                    for (const auto& order : orders)
                    {
                        int v[3] = {x, y, z};
                        int corners[4];
                        corners[0] = index(v[0], v[1], v[2]);
                        for (int k = 0; k < 3; ++k)
                        {
                            // In the cube at the origin, order {1, 0, 2} gives corners 0, 10, 11
                            // and 111. The six cells of a cube all share the diagonal from its
                            // lowest to its highest corner, and cubes that touch cut their common
                            // side the same way, so their faces match.
                            ++v[order[k]];
                            corners[k + 1] = index(v[0], v[1], v[2]);
                        }
                        Tetrahedron cell{};
                        for (int k = 0; k < 4; ++k)
                        {
                            cell.indices[k] = corners[k];
                            // The size before push_back is the index this cell is about to get.
                            cell.neighbors[k] = int(cells.size()); // hull faces lead back to the cell
                        }
                        const Vector3f& p3 = data.m_Positions[corners[3]];
                        SetInnerMatrix(cell, data.m_Positions[corners[0]] - p3, data.m_Positions[corners[1]] - p3,
                                       data.m_Positions[corners[2]] - p3);
                        cells.push_back(cell);
                    }
        for (int c = 0; c < int(cells.size()); ++c)
            for (int k = 0; k < 4; ++k)
            {
                // Face k is the one without corner k, so neighbors[k] is the cell reached by
                // crossing away from that corner. Sorting makes the key independent of each cell's
                // corner order.
                std::array<int, 3> face;
                for (int j = 0, n = 0; j < 4; ++j)
                    if (j != k)
                        face[n++] = cells[c].indices[j];
                std::sort(face.begin(), face.end());
                auto found = faces.find(face);
                if (found == faces.end())
                    faces[face] = {c, k};
                else
                {
                    // On the second sighting both cells are linked to each other. At most two
                    // cells share a face, so the entry is not needed again.
                    cells[c].neighbors[k] = found->second.first;
                    cells[found->second.first].neighbors[found->second.second] = c;
                }
            }
        // A fixed seed gives both benchmarks the same points.
        UInt32 seed = 12345;
        auto next = [&seed]()
        {
            // The top 24 bits divided by 2^24 fit a float exactly and stay below 1.
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1 << 24);
        };
        // Coordinates start between 0.5 and 8.5 in a grid spanning 0 to 9, which leaves room for
        // the 0.05 steps of Move.
        for (int i = 0; i < kPoints; ++i)
            points.emplace_back(0.5f + 8.0f * next(), 0.5f + 8.0f * next(), 0.5f + 8.0f * next());
        // No point has a cell yet; later lookups pass in the one kept here.
        this->cells.assign(kPoints, -1);
    }

    // Moves every point a little, back and forth.
    void Move(int frame)
    {
        // Even frames step one way and odd frames the other, so points return after two frames,
        // apart from rounding, and don't drift out of the grid.
        const float step = (frame & 1) != 0 ? 0.05f : -0.05f;
        for (Vector3f& p : points)
            p += Vector3f(step, step * 0.5f, -step);
    }
};

void BM_LightProbeTetrahedralLookup(benchmark::State& state)
{
    Scene scene;
    int frame = 0;
    float sum = 0.0f;
    int64_t outside = 0;
    for (auto _ : state)
    {
        scene.Move(frame++);
        for (int i = 0; i < kPoints; ++i)
        {
            float w[4];
            float t;
            scene.data.LocateCell(scene.points[i], scene.cells[i], w, t);
            sum += w[0];
            // A negative weight means the point lies beyond the face opposite that corner; the
            // small tolerance lets points on a face pass despite rounding.
            outside += (w[0] < -1e-4f || w[1] < -1e-4f || w[2] < -1e-4f || w[3] < -1e-4f) ? 1 : 0;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    // Lookups that did not end in the point's cell: must stay 0.
    state.counters["unsettled"] = double(outside);
}
BENCHMARK(BM_LightProbeTetrahedralLookup);

// The nearest four probes of each point, by a full scan.
void BM_LightProbeBruteForceNearestFour(benchmark::State& state)
{
    Scene scene;
    int frame = 0;
    int sum = 0;
    for (auto _ : state)
    {
        scene.Move(frame++);
        for (const Vector3f& p : scene.points)
        {
            // Kept in ascending order. The huge start values let the first four probes in.
            float best[4] = {1e30f, 1e30f, 1e30f, 1e30f};
            int bestIndex[4] = {0, 0, 0, 0};
            for (int probe = 0; probe < int(scene.data.m_Positions.size()); ++probe)
            {
                const float d = SqrMagnitude(p - scene.data.m_Positions[probe]);
                // Not nearer than the fourth best, so it can't enter; on a tie the earlier probe
                // stays.
                if (d >= best[3])
                    continue;
                // Insertion from the back: with best {1, 2, 3, 5} and d = 2.5, the 5 drops out, 3
                // moves to the last slot and 2.5 takes slot 2.
                int k = 3;
                while (k > 0 && best[k - 1] > d)
                {
                    best[k] = best[k - 1];
                    bestIndex[k] = bestIndex[k - 1];
                    --k;
                }
                best[k] = d;
                bestIndex[k] = probe;
            }
            sum += bestIndex[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_LightProbeBruteForceNearestFour);
} // namespace light_probe_lookup_bench
