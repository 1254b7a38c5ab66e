// Forward light assignment of 10,000 objects against 8 lights (a main
// directional light and 7 point lights): each object's light list is scored
// and ranked, then its pixel, vertex and SH lights are chosen. The baseline
// computes the same object-to-light squared distances in a plain loop in the
// same process. Both report objects per second; the ratio is the figure to
// watch.
//   ./build/bench/bench_lighting --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Runtime/Lighting/ForwardLightAssignment.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace forward_light_assignment_bench
{
// Builds one fixed scene of lights and object centres, then runs two loops over it: the engine's
// scoring, sorting and assignment, and a bare distance computation. Each benchmark constructs its
// own Scene before its timed loop, so setup cost stays out of the figures. The first loop reads
// the light records and the retained list, while the second takes only light positions and
// centres. Both count one item per object, which is what lets the two rates be divided.
const int kObjects = 10000;
// Index 0 is the directional light, so loops over the lights run to i <= kPointLights and visit
// eight.
const int kPointLights = 7;

struct Scene
{
    std::vector<SharedLightData*> lights;
    CameraLightList list;
    std::vector<Vector3f> centres;

    Scene()
    {
        for (int i = 0; i <= kPointLights; ++i)
        {
            // The scene keeps each light's pointer in lights and gives up its reference in the
            // destructor.
            SharedLightData* light = NewWithLabel<SharedLightData>(kMemRenderer, kMemRenderer);
            light->m_Type = i == 0 ? kLightDirectional : kLightPoint;
            light->m_Range = 12.0f;
            // Positions wrap inside a 40 by 40 square: light 3 lands at (21, 0, 39).
            light->m_LocalToWorld.SetTranslate(Vector3f(float(i * 7 % 40), float(i % 3), float(i * 13 % 40)));
            light->Precalc();
            lights.push_back(light);
            CameraLightRecord record;
            if (i == 0)
                FillDirectionalLightRecord(*light, record);
            else
            {
                // The position is read back from the matrix's fourth column, where SetTranslate
                // put it.
                const Vector3f p(light->m_LocalToWorld.Get(0, 3), light->m_LocalToWorld.Get(1, 3),
                                 light->m_LocalToWorld.Get(2, 3));
                const Rectf rects[2];
                LightCullParameters params;
                LightCullCameraInputs camera;
                FillLightCullParameters(camera, params);
                FillLocalLightRecord(params, camera, *light, Sphere(p, light->m_Range), rects, false, true, record,
                                     1.0f);
            }
            list.AddRetained(record);
        }
        // These totals are set by hand and must agree with the loop above: record 0 is the
        // directional main light, records 1 to 7 are points.
        list.hasMainLight = true;
        list.directionalCount = 1;
        list.visiblePointCount = kPointLights;
        // A 100 by 100 grid with 0.4 spacing covers the square the lights lie in; object 1234 sits
        // at (13.6, 2, 4.8).
        for (int i = 0; i < kObjects; ++i)
            centres.push_back(Vector3f(float(i % 100) * 0.4f, float(i % 7), float(i / 100) * 0.4f));
    }
    ~Scene()
    {
        // The list is emptied while the lights its records were filled from still exist.
        list.Clear();
        for (SharedLightData* light : lights)
            ThreadSharedObject::Release(light, light->m_Label);
    }
};

void BM_ForwardLightAssignment(benchmark::State& state)
{
    Scene scene;
    dynamic_array<UInt8> buffer(kMemRenderer);
    dynamic_array<ObjectLightEntry> entries(kMemRenderer);
    ObjectLightingInputs settings;
    settings.pixelLightLimit = 2;
    settings.probes.ambientSH.SetZero();
    ObjectLightingNode node;
    const CameraLightRecord* records = scene.list.records.data();
    for (auto _ : state)
    {
        // Cleared once per iteration, so the output of all 10,000 objects gathers in one buffer;
        // entries starts afresh for each object.
        buffer.clear();
        for (int i = 0; i < kObjects; ++i)
        {
            entries.clear();
            const Vector3f& centre = scene.centres[i];
            for (int l = 0; l <= kPointLights; ++l)
                AddObjectLight(records, centre, l, entries);
            // Highest score first; the sorted entries are what AssignObjectLights receives.
            std::sort(entries.begin(), entries.end(),
                      [](const ObjectLightEntry& a, const ObjectLightEntry& b) { return a.score > b.score; });
            node.worldBounds = AABB(centre, Vector3f(0.5f, 0.5f, 0.5f));
            AssignObjectLights(buffer, entries.data(), int(entries.size()), scene.list, node, false, settings, 0.0f);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ForwardLightAssignment)->Unit(benchmark::kMicrosecond);

void BM_ObjectLightDistancesBaseline(benchmark::State& state)
{
    Scene scene;
    // One slot per object and light, 80,000 in all, allocated before timing so the loop only
    // computes and stores.
    std::vector<float> distances(size_t(kObjects) * (kPointLights + 1));
    std::vector<Vector3f> positions;
    for (SharedLightData* light : scene.lights)
        positions.push_back(Vector3f(light->m_LocalToWorld.Get(0, 3), light->m_LocalToWorld.Get(1, 3),
                                     light->m_LocalToWorld.Get(2, 3)));
    for (auto _ : state)
    {
        float* out = distances.data();
        for (int i = 0; i < kObjects; ++i)
            for (const Vector3f& p : positions)
                *out++ = SqrMagnitude(scene.centres[i] - p);
        benchmark::DoNotOptimize(distances.data());
        // Forces the stored distances to count as observed, so the compiler can't drop the writes.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ObjectLightDistancesBaseline)->Unit(benchmark::kMicrosecond);
} // namespace forward_light_assignment_bench
