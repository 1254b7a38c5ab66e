// World steps of stacked scenes: a 20-row pyramid of 210 boxes, a 10-box
// stack on a static ground, and stacks of 10 boxes side by side, 10, 100 and
// 1,000 boxes, whose step times show how the cost grows with the bodies and
// their contacts (a world step has no plain equivalent to compare with).
// Bodies never sleep, so every step does the full work. 210 free-falling
// boxes that never touch show the cost of a step without contacts.
//   ./build/bench/bench_physics2dsolver --benchmark_filter=WorldStep

#include <benchmark/benchmark.h>

#include <memory>

#include "Runtime/Physics2DSolver/b2Shape.h"
#include "Runtime/Physics2DSolver/b2World.h"

namespace world_step_bench
{

constexpr float32 kStep = 1.0f / 60.0f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

b2Body* AddBox(b2World* world, b2BodyType type, b2Vec2 position, float32 hx, float32 hy)
{
    b2BodyDef def;
    def.type = type;
    def.position = position;
    def.allowSleep = false;
    b2Body* body = world->CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(hx, hy);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.density = type == b2_dynamicBody ? 1.0f : 0.0f;
    fd.friction = 0.6f;
    body->CreateFixture(&fd, true);
    return body;
}

std::unique_ptr<b2World> Pyramid(int rows)
{
    auto world = std::make_unique<b2World>(b2Vec2(0.0f, -10.0f));
    AddBox(world.get(), b2_staticBody, b2Vec2(0.0f, -0.5f), 40.0f, 0.5f);
    for (int row = 0; row < rows; ++row)
    {
        int count = rows - row;
        float32 x0 = -0.5f * (count - 1) * 1.05f;
        for (int i = 0; i < count; ++i)
            AddBox(world.get(), b2_dynamicBody, b2Vec2(x0 + 1.05f * i, 0.5f + 1.0f * row), 0.5f, 0.5f);
    }
    return world;
}

// One row: the boxes fall side by side, so even their fat boxes, stretched
// along the fall, never overlap.
std::unique_ptr<b2World> FreeFall(int count)
{
    auto world = std::make_unique<b2World>(b2Vec2(0.0f, -10.0f));
    for (int i = 0; i < count; ++i)
        AddBox(world.get(), b2_dynamicBody, b2Vec2(3.0f * i, 0.0f), 0.5f, 0.5f);
    return world;
}

void RunSteps(benchmark::State& state, b2World* world)
{
    // Settle first so the measured steps are the resting contact work.
    for (int i = 0; i < 120; ++i)
        world->Step(kStep, kVelocityIterations, kPositionIterations);
    for (auto _ : state)
    {
        world->Step(kStep, kVelocityIterations, kPositionIterations);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["contacts"] = world->GetContactCount();
}

void BM_WorldStepPyramid(benchmark::State& state)
{
    auto world = Pyramid(20);
    RunSteps(state, world.get());
}
BENCHMARK(BM_WorldStepPyramid);

void BM_WorldStepStack(benchmark::State& state)
{
    auto world = Pyramid(0);
    for (int i = 0; i < 10; ++i)
        AddBox(world.get(), b2_dynamicBody, b2Vec2(0.0f, 0.5f + 1.0f * i), 0.5f, 0.5f);
    RunSteps(state, world.get());
}
BENCHMARK(BM_WorldStepStack);

// Stacks of 10 boxes 2 units apart on one ground: every box rests on the one
// below, so contacts grow with the boxes (about one per box).
void BM_WorldStepStacks(benchmark::State& state)
{
    const int boxes = int(state.range(0));
    auto world = std::make_unique<b2World>(b2Vec2(0.0f, -10.0f));
    AddBox(world.get(), b2_staticBody, b2Vec2(0.0f, -0.5f), float(boxes / 10) + 2.0f, 0.5f);
    for (int i = 0; i < boxes; ++i)
        AddBox(world.get(), b2_dynamicBody,
               b2Vec2(2.0f * float(i / 10) - float(boxes / 10), 0.5f + 1.0f * float(i % 10)), 0.5f, 0.5f);
    RunSteps(state, world.get());
    state.counters["boxes"] = boxes;
}
BENCHMARK(BM_WorldStepStacks)->Arg(10)->Arg(100)->Arg(1000);

void BM_WorldStepFreeFall(benchmark::State& state)
{
    auto world = FreeFall(210);
    RunSteps(state, world.get());
}
BENCHMARK(BM_WorldStepFreeFall);

} // namespace world_step_bench
