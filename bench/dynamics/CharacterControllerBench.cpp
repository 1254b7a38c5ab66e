// A character controller walking across a floor with 100 boxes on it
// (CharacterController::Move: lift, slide, set down, hit records), against
// one plain capsule sweep of the same capsule through the kit stand-in per
// iteration, in one run so the result reads as the cost of a move in sweeps.
//   ./build/bench/bench_dynamics --benchmark_filter=Controller --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <cmath>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/PhysicsKitGlue.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "tests/support/SceneWorld.h"

namespace PhysicsQueryBenchDetail
{
void SetQueryBoxesActive(bool active);
} // namespace PhysicsQueryBenchDetail

namespace CharacterControllerBenchDetail
{
// Far from the query benchmark's grid and the step benchmark's site.
constexpr float kSiteX = -1000.0f;
constexpr int kBoxCount = 100;
constexpr int kPathSteps = 400;

// Box i: half-metre crates on a 10 x 10 grid, 2 units apart, some of them
// low enough to step onto.
Vector3f BoxPosition(int i)
{
    const float height = (i % 3 == 0) ? 0.1f : 0.5f;
    return Vector3f(kSiteX + 2.0f * (i % 10) - 9.0f, height * 0.5f, 2.0f * (i / 10) - 9.0f);
}
Vector3f BoxSize(int i)
{
    return Vector3f(0.5f, (i % 3 == 0) ? 0.1f : 0.5f, 0.5f);
}

// The walk: a circle across the grid, one step per iteration.
Vector3f PathStep(int i)
{
    const float angle = 6.2831853f * static_cast<float>(i % kPathSteps) / kPathSteps;
    return Vector3f(-std::sin(angle) * 0.12f, -0.05f, std::cos(angle) * 0.12f);
}

struct Site
{
    GameObjectFactory objects;
    CharacterController* controller = nullptr;

    Site()
    {
        PhysicsQueryBenchDetail::SetQueryBoxesActive(false);
        GameObject* floor = objects.Make("floor");
        floor->GetTransform()->SetPosition(Vector3f(kSiteX, -0.5f, 0));
        BoxCollider* ground = CreateObject<BoxCollider>();
        floor->AddComponentInternal(ground);
        ground->SetSize(Vector3f(60, 1, 60));
        for (int i = 0; i < kBoxCount; ++i)
        {
            GameObject* go = objects.Make("crate");
            go->GetTransform()->SetPosition(BoxPosition(i));
            BoxCollider* box = CreateObject<BoxCollider>();
            go->AddComponentInternal(box);
            box->SetSize(BoxSize(i));
        }
        GameObject* player = objects.Make("player");
        player->GetTransform()->SetPosition(Vector3f(kSiteX + 6.0f, 1.1f, 0));
        controller = CreateObject<CharacterController>();
        controller->SetRadius(0.4f);
        player->AddComponentInternal(controller);
    }
    ~Site()
    {
        objects.DeleteAll();
        PhysicsQueryBenchDetail::SetQueryBoxesActive(true);
    }
};

void ControllerMove(benchmark::State& state)
{
    Site site;
    int i = 0, grounded = 0;
    for (auto _ : state)
        grounded += site.controller->Move(PathStep(i++)) & 4;
    benchmark::DoNotOptimize(grounded);
}
BENCHMARK(ControllerMove);

// One sweep of the controller's kit capsule along the same walk, with no
// filter: the unit the move's cost is counted in.
void ControllerCapsuleSweep(benchmark::State& state)
{
    Site site;
    physx::PxScene& scene = *GetDynamicsScene();
    float r = 0, h = 0;
    site.controller->GetScaledRadiusAndHeight(r, h);
    const physx::PxCapsuleGeometry capsule(r, h * 0.5f);
    const physx::PxQuat upright(0, 0, 0.70710677f, 0.70710677f);
    const physx::PxExtendedVec3 start = site.controller->GetKitController()->getPosition();
    physx::PxVec3 position(static_cast<float>(start.x), static_cast<float>(start.y), static_cast<float>(start.z));
    int i = 0, hits = 0;
    for (auto _ : state)
    {
        const Vector3f step = PathStep(i++);
        const physx::PxVec3 move(step.x, 0, step.z);
        const float length = move.magnitude();
        physx::PxSweepBuffer buffer;
        hits +=
            scene.sweep(capsule, physx::PxTransform(position, upright), move * (1.0f / length), length, buffer) ? 1 : 0;
        position = position + move;
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(ControllerCapsuleSweep);
} // namespace CharacterControllerBenchDetail
