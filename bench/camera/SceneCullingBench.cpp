// The culling tests over 100k objects against the six planes of a camera
// frustum: boxes through the scene culling range filter, spheres through the
// packed sphere test culling groups use. Each runs beside a plain SSE loop
// doing the same plane tests over the same arrays in the same run; all
// report objects per second, so the ratio reads directly (engine / plain).
//   ./build/bench/bench_camera --benchmark_filter=Culling --benchmark_min_time=0.2

#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <cmath>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/tests/CullingTestFrustum.h"
#include "Runtime/Geometry/Intersection.h"

namespace scene_culling_bench
{
// Measures plane tests on boxes and spheres, with an engine and a plain SSE version of each. All
// four benchmarks read one scene built on first use and write the indices of the visible objects
// into its shared index array, so they must not run at the same time. The plain versions take the
// planes in packed groups of four and reject an object as soon as the combined mask shows it
// wholly behind some plane.
const int kObjectCount = 100000;

// The objects come from fixed formulas, so every run and every benchmark tests the same data.
struct CullingScene
{
    CullingParameters params;
    std::vector<AABB> boxes;
    std::vector<Sphere> spheres;
    std::vector<int> indices;
    // Six planes need two groups of four. The plain loops get the number of groups as packedCount
    // / 4, so the count must include the padding: 8 gives 2 groups, whereas 6 would give 1 and
    // drop two planes.
    PackedPlanes packed[2];
    int packedCount = 0;

    CullingScene()
    {
        culling_test::SetLookDownZPlanes(params, 60.0f, 1.5f, 0.3f, 200.0f);
        packedCount = PackPlanes(params.cullingPlanes, 6, packed);
        // Objects on a spiral through and around the frustum: about half
        // are visible.
        for (int i = 0; i < kObjectCount; ++i)
        {
            // The angle drives x and y while z cycles separately from -20 to 229, so neighbours in
            // the array differ in depth and in result.
            const float a = 0.0137f * float(i);
            const Vector3f c(120.0f * std::sin(a), 60.0f * std::cos(a * 1.7f), float(i % 250) - 20.0f);
            boxes.push_back(AABB(c, Vector3f(0.5f + float(i % 3), 0.5f, 1.0f)));
            spheres.push_back(Sphere(c, 0.5f + float(i % 4)));
        }
        // Room for every object, so the loops can store indices without a bounds check even if all
        // are visible.
        indices.resize(size_t(kObjectCount));
    }
};

CullingScene& Scene()
{
    static CullingScene scene;
    return scene;
}

// Four planes at a time: the reach of the box along each plane's normal.
inline bool PlainBoxInPlanes(const AABB& box, const PackedPlanes* packed, int groups)
{
    // -0.0f has only the sign bit set, so the andnot below clears that bit and yields the absolute
    // value of each normal component.
    const __m128 signMask = _mm_set1_ps(-0.0f);
    const __m128 cx = _mm_set1_ps(box.m_Center.x), cy = _mm_set1_ps(box.m_Center.y), cz = _mm_set1_ps(box.m_Center.z);
    const __m128 ex = _mm_set1_ps(box.m_Extent.x), ey = _mm_set1_ps(box.m_Extent.y), ez = _mm_set1_ps(box.m_Extent.z);
    int outside = 0;
    for (int g = 0; g < groups; ++g)
    {
        const __m128 nx = _mm_loadu_ps(packed[g].nx), ny = _mm_loadu_ps(packed[g].ny), nz = _mm_loadu_ps(packed[g].nz);
        // Signed distance of the box's centre from four planes at once; the next steps add the
        // box's reach. With nx = -0.6 and an x extent of 2.5, the x axis adds 1.5.
        __m128 r = _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, cx), _mm_mul_ps(ny, cy)),
                              _mm_add_ps(_mm_mul_ps(nz, cz), _mm_loadu_ps(packed[g].d)));
        r = _mm_add_ps(r, _mm_mul_ps(_mm_andnot_ps(signMask, nx), ex));
        r = _mm_add_ps(r, _mm_mul_ps(_mm_andnot_ps(signMask, ny), ey));
        r = _mm_add_ps(r, _mm_mul_ps(_mm_andnot_ps(signMask, nz), ez));
        // A negative sum means even the corner farthest along the normal is behind that plane. A
        // box that just touches a plane gives 0 and is kept. Padding lanes are tested as well, so
        // they must never come out negative.
        outside |= _mm_movemask_ps(_mm_cmplt_ps(r, _mm_setzero_ps()));
    }
    // A box outside the frustum but not fully behind any single plane still passes, so the test
    // can keep too much but never drops a box that reaches inside.
    return outside == 0;
}

inline bool PlainSphereInPlanes(const Sphere& sphere, const PackedPlanes* packed, int groups)
{
    const __m128 cx = _mm_set1_ps(sphere.center.x), cy = _mm_set1_ps(sphere.center.y);
    // Negated once here so the loop compares the distance with it directly.
    const __m128 cz = _mm_set1_ps(sphere.center.z), nr = _mm_set1_ps(-sphere.radius);
    int outside = 0;
    for (int g = 0; g < groups; ++g)
    {
        const __m128 r = _mm_add_ps(
            _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(packed[g].nx), cx), _mm_mul_ps(_mm_loadu_ps(packed[g].ny), cy)),
            _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(packed[g].nz), cz), _mm_loadu_ps(packed[g].d)));
        // For a radius of 1.5, a centre at -1.2 is kept and one at -1.6 is rejected. This relies
        // on unit-length normals.
        outside |= _mm_movemask_ps(_mm_cmplt_ps(r, nr));
    }
    return outside == 0;
}

void BM_CullingBoxesEngine(benchmark::State& state)
{
    CullingScene& scene = Scene();
    for (auto _ : state)
    {
        // A new list of size 0 over the same storage, so each iteration starts empty and
        // overwrites the previous indices.
        IndexList list(scene.indices.data(), 0);
        // One call covers the whole range, while the sphere benchmark calls its test once per
        // object.
        CullNodeRangeByPlanes(list, scene.params, scene.boxes.data(), 0, kObjectCount);
        benchmark::DoNotOptimize(list.size);
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

void BM_CullingBoxesPlainSIMD(benchmark::State& state)
{
    CullingScene& scene = Scene();
    for (auto _ : state)
    {
        // Visible indices are packed to the front in ascending order, so the loop pays for storing
        // results as well as for testing.
        int count = 0;
        for (int i = 0; i < kObjectCount; ++i)
            if (PlainBoxInPlanes(scene.boxes[size_t(i)], scene.packed, scene.packedCount / 4))
                scene.indices[size_t(count++)] = i;
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

void BM_CullingSpheresEngine(benchmark::State& state)
{
    CullingScene& scene = Scene();
    for (auto _ : state)
    {
        int count = 0;
        // SphereInPackedPlanes takes the plane count itself, not the number of groups that the
        // plain test expects.
        for (int i = 0; i < kObjectCount; ++i)
            if (SphereInPackedPlanes(scene.spheres[size_t(i)], scene.packed, scene.packedCount))
                scene.indices[size_t(count++)] = i;
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

void BM_CullingSpheresPlainSIMD(benchmark::State& state)
{
    CullingScene& scene = Scene();
    for (auto _ : state)
    {
        int count = 0;
        for (int i = 0; i < kObjectCount; ++i)
            if (PlainSphereInPlanes(scene.spheres[size_t(i)], scene.packed, scene.packedCount / 4))
                scene.indices[size_t(count++)] = i;
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

// Registered in pairs, engine then plain, so the two figures of a ratio are reported next to each
// other.
BENCHMARK(BM_CullingBoxesEngine);
BENCHMARK(BM_CullingBoxesPlainSIMD);
BENCHMARK(BM_CullingSpheresEngine);
BENCHMARK(BM_CullingSpheresPlainSIMD);
} // namespace scene_culling_bench
