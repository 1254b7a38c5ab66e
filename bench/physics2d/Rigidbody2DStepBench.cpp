// Fixed steps of the 20-row pyramid (210 boxes on a static floor) as game
// objects with a Rigidbody2D and a BoxCollider2D, stepped through the 2D
// manager (solver step, write-back by depth, listener and messages), against
// the solver stepping the same pyramid built directly, in the same run.
// Bodies never sleep on either side, so every step does the full work.
//   ./build/bench/bench_physics2d --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <memory>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/tests/Physics2DSettingsInSlot.h"
#include "Runtime/Physics2DSolver/b2Shape.h"
#include "Runtime/Physics2DSolver/b2World.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SceneWorld.h"

namespace rigidbody2d_step_bench
{
constexpr int kRows = 20;
constexpr int kSettleSteps = 120;

Vector2f BoxCentre(int row, int i)
{
    const int count = kRows - row;
    return Vector2f(-0.5f * float(count - 1) * 1.05f + 1.05f * float(i), 0.5f + 1.0f * float(row));
}

struct World2D
{
    World2D()
    {
        InitializePhysics2DModule();
        StartObjectWorld([](TypeRegistry&) {});
        settings = StartPhysics2DSettings();
    }
    ~World2D()
    {
        StopPhysics2DSettings(settings);
        StopObjectWorld();
        CleanupPhysics2DModule();
    }
    Physics2DSettings* settings = nullptr;
};

// The pyramid as engine game objects, made before the timing.
struct EnginePyramid
{
    GameObjectFactory objects;

    EnginePyramid()
    {
        GameObject* floor = objects.Make("floor");
        floor->GetTransform()->SetPosition(Vector3f(0, -0.5f, 0));
        BoxCollider2D* ground = CreateObject<BoxCollider2D>();
        ground->Reset();
        floor->AddComponentInternal(ground);
        ground->SetSize(Vector2f(80, 1));
        for (int row = 0; row < kRows; ++row)
            for (int i = 0; i < kRows - row; ++i)
            {
                GameObject* go = objects.Make("box");
                const Vector2f c = BoxCentre(row, i);
                go->GetTransform()->SetPosition(Vector3f(c.x, c.y, 0));
                Rigidbody2D* body = CreateObject<Rigidbody2D>();
                body->Reset();
                go->AddComponentInternal(body);
                body->SetSleepMode(kRigidbodySleepNever);
                BoxCollider2D* box = CreateObject<BoxCollider2D>();
                box->Reset();
                go->AddComponentInternal(box);
            }
    }
    ~EnginePyramid() { objects.DeleteAll(); }
};

// The same pyramid in a solver world of its own, with the 2D settings'
// gravity, friction and iteration counts.
std::unique_ptr<b2World> DirectPyramid(const Physics2DSettings& settings)
{
    auto world = std::make_unique<b2World>(b2Vec2(settings.GetGravity().x, settings.GetGravity().y));
    auto add = [&](b2BodyType type, const Vector2f& p, float hx, float hy)
    {
        b2BodyDef def;
        def.type = type;
        def.position.Set(p.x, p.y);
        def.allowSleep = false;
        b2Body* body = world->CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(hx, hy);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = 1.0f;
        fd.friction = 0.4f;
        body->CreateFixture(&fd, true);
    };
    add(b2_staticBody, Vector2f(0, -0.5f), 40, 0.5f);
    for (int row = 0; row < kRows; ++row)
        for (int i = 0; i < kRows - row; ++i)
            add(b2_dynamicBody, BoxCentre(row, i), 0.5f, 0.5f);
    return world;
}

void BM_ManagerStepPyramid(benchmark::State& state)
{
    World2D world;
    {
        EnginePyramid pyramid;
        Physics2DManager& manager = *GetPhysics2DManager();
        for (int i = 0; i < kSettleSteps; ++i)
            manager.Simulate();
        for (auto _ : state)
            manager.Simulate();
        state.SetItemsProcessed(state.iterations());
        state.counters["contacts"] = GetWorld2D()->GetContactCount();
    }
}
BENCHMARK(BM_ManagerStepPyramid);

// The baseline of BM_ManagerStepPyramid: the solver alone.
void BM_DirectStepPyramid(benchmark::State& state)
{
    World2D world;
    auto direct = DirectPyramid(*world.settings);
    const float dt = TimeManager::kDefaultFixedTimestep;
    const int velocity = world.settings->GetVelocityIterations(), position = world.settings->GetPositionIterations();
    for (int i = 0; i < kSettleSteps; ++i)
        direct->Step(dt, velocity, position);
    for (auto _ : state)
    {
        direct->Step(dt, velocity, position);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["contacts"] = direct->GetContactCount();
}
BENCHMARK(BM_DirectStepPyramid);
} // namespace rigidbody2d_step_bench
