// Rays and point overlaps against 1,000 box colliders (a 40 x 25 grid with
// gaps) through the managed Physics2D members and their internal calls,
// against the solver's own ray cast and AABB query on the same fixtures, in
// the same run. The managed side should reach at least half the direct rate.
//   ./build/bench/bench_physics2d --benchmark_filter=Query --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/tests/Physics2DSettingsInSlot.h"
#include "Runtime/Physics2DSolver/b2Body.h"
#include "Runtime/Physics2DSolver/b2Fixture.h"
#include "Runtime/Physics2DSolver/b2Shape.h"
#include "Runtime/Physics2DSolver/b2World.h"
#include "managed/engine/Physics2D.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"

namespace physics2d_query_bench
{
constexpr int kColumns = 40;
constexpr int kRowsOfBoxes = 25;
constexpr int kProbes = 64;

// One scripting world and the grid, made once and kept for every figure.
struct Grid
{
    Grid()
    {
        ScriptWorld::StartRuntime("bench_physics2d");
        InitializePhysics2DModule();
        world.Start();
        settings = StartPhysics2DSettings();
        for (int row = 0; row < kRowsOfBoxes; ++row)
            for (int column = 0; column < kColumns; ++column)
            {
                GameObject* go = objects.Make("box");
                go->GetTransform()->SetPosition(Vector3f(2.0f * float(column), 2.0f * float(row), 0));
                BoxCollider2D* box = CreateObject<BoxCollider2D>();
                box->Reset();
                go->AddComponentInternal(box);
            }
    }
    ScriptWorld world;
    Physics2DSettings* settings = nullptr;
    GameObjectFactory objects;
};

Grid& TheGrid()
{
    static Grid* grid = new Grid();
    return *grid;
}

// Probe k: a horizontal ray along row k % 25 from left of the grid, and a
// point inside box (k % 40, k % 25).
Vector2f RayOrigin(int k)
{
    return Vector2f(-3.0f, 2.0f * float(k % kRowsOfBoxes));
}
Vector2f ProbePoint(int k)
{
    return Vector2f(2.0f * float(k % kColumns) + 0.2f, 2.0f * float(k % kRowsOfBoxes) - 0.1f);
}
constexpr float kRayLength = 20.0f;

void BM_QueryManagedRaycast(benchmark::State& state)
{
    TheGrid();
    int k = 0, hits = 0;
    for (auto _ : state)
    {
        const Vector2f o = RayOrigin(k++ % kProbes);
        DazazEngine::RaycastHit2D hit = DazazEngine::Physics2D::RaycastMask(DazazEngine::Vector2{o.x, o.y},
                                                                            DazazEngine::Vector2{1, 0}, kRayLength, -1);
        hits += hit.m_Collider != nullptr;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_QueryManagedRaycast);

// Nearest hit from the solver: clip the ray at each report.
struct NearestRay : b2RayCastCallback
{
    b2Fixture* nearest = nullptr;
    float32 ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float32 fraction) override
    {
        nearest = fixture;
        return fraction;
    }
};

void BM_QueryDirectRayCast(benchmark::State& state)
{
    TheGrid();
    const b2World& world = *GetWorld2D();
    int k = 0, hits = 0;
    for (auto _ : state)
    {
        const Vector2f o = RayOrigin(k++ % kProbes);
        NearestRay ray;
        world.RayCast(&ray, b2Vec2(o.x, o.y), b2Vec2(o.x + kRayLength, o.y));
        hits += ray.nearest != nullptr;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_QueryDirectRayCast);

// The engine's ray never clips (every fixture on the line is filtered and
// reported): the solver's ray doing that same walk, for the cost split.
struct EveryFixture : b2RayCastCallback
{
    int count = 0;
    float32 ReportFixture(b2Fixture*, const b2Vec2&, const b2Vec2&, float32) override
    {
        ++count;
        return 1.0f;
    }
};

void BM_QueryDirectRayCastUnclipped(benchmark::State& state)
{
    TheGrid();
    const b2World& world = *GetWorld2D();
    int k = 0, hits = 0;
    for (auto _ : state)
    {
        const Vector2f o = RayOrigin(k++ % kProbes);
        EveryFixture ray;
        world.RayCast(&ray, b2Vec2(o.x, o.y), b2Vec2(o.x + kRayLength, o.y));
        hits += ray.count;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["fixtures"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_QueryDirectRayCastUnclipped);

void BM_QueryManagedOverlapPoint(benchmark::State& state)
{
    TheGrid();
    int k = 0, hits = 0;
    for (auto _ : state)
    {
        const Vector2f p = ProbePoint(k++ % kProbes);
        hits += DazazEngine::Physics2D::Physics2DOverlapPointMask(DazazEngine::Vector2{p.x, p.y}, -1) != nullptr;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_QueryManagedOverlapPoint);

// First fixture containing the point, from the broad phase's box query.
struct FirstContaining : b2QueryCallback
{
    b2Vec2 point;
    b2Fixture* found = nullptr;
    bool ReportFixture(b2Fixture* fixture) override
    {
        if (!fixture->GetShape()->TestPoint(fixture->GetBody()->GetTransform(), point))
            return true;
        found = fixture;
        return false;
    }
};

void BM_QueryDirectAABB(benchmark::State& state)
{
    TheGrid();
    const b2World& world = *GetWorld2D();
    int k = 0, hits = 0;
    for (auto _ : state)
    {
        const Vector2f p = ProbePoint(k++ % kProbes);
        FirstContaining query;
        query.point.Set(p.x, p.y);
        b2AABB box;
        box.lowerBound.Set(p.x - 1e-4f, p.y - 1e-4f);
        box.upperBound.Set(p.x + 1e-4f, p.y + 1e-4f);
        world.QueryAABB(&query, box);
        hits += query.found != nullptr;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_QueryDirectAABB);
} // namespace physics2d_query_bench
