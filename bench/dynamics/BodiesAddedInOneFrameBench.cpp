// Rigid bodies added in one frame: count game objects with a Rigidbody and a
// BoxCollider made, given one fixed step (every new body's pairs are filtered
// as it enters the scene) and deleted, apart from each other so that no pair
// touches. The work grows in proportion to the count: the row is 10000 over
// 1000 (about 10). BulletBodiesAddedInOneFrame does the same in a plain
// Bullet world, whose broad-phase tree alone grows faster than the count
// when the bodies come in spatial order.
//   ./build/bench/bench_dynamics --benchmark_filter=BodiesAddedInOneFrame

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "tests/support/SceneWorld.h"

namespace PhysicsQueryBenchDetail
{
void SetQueryBoxesActive(bool active);
} // namespace PhysicsQueryBenchDetail

namespace BodiesAddedBenchDetail
{
// Far from the other benchmarks' boxes, which share the scene.
constexpr float kSiteX = -5000.0f;
constexpr float kSpacing = 3.0f;
constexpr int kColumns = 100;

void BodiesAddedInOneFrame(benchmark::State& state)
{
    PhysicsQueryBenchDetail::SetQueryBoxesActive(false);
    const int count = static_cast<int>(state.range(0));
    PhysicsManager& manager = GetPhysicsManager();
    for (auto _ : state)
    {
        GameObjectFactory objects;
        for (int i = 0; i < count; ++i)
        {
            GameObject* go = objects.Make("body");
            go->GetTransform()->SetPosition(
                Vector3f(kSiteX + kSpacing * (i % kColumns), 100.0f, kSpacing * (i / kColumns)));
            go->AddComponentInternal(CreateObject<BoxCollider>());
            go->AddComponentInternal(CreateObject<Rigidbody>());
        }
        manager.Simulate(0.02f);
        objects.DeleteAll();
    }
    state.SetItemsProcessed(state.iterations() * count);
    PhysicsQueryBenchDetail::SetQueryBoxesActive(true);
}
BENCHMARK(BodiesAddedInOneFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BulletBodiesAddedInOneFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    btBoxShape shape(btVector3(0.5f, 0.5f, 0.5f));
    btVector3 inertia(0, 0, 0);
    shape.calculateLocalInertia(1, inertia);
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<btDefaultMotionState>> states;
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        for (int i = 0; i < count; ++i)
        {
            btTransform pose;
            pose.setIdentity();
            pose.setOrigin(btVector3(kSiteX + kSpacing * (i % kColumns), 100.0f, kSpacing * (i / kColumns)));
            states.push_back(std::make_unique<btDefaultMotionState>(pose));
            bodies.push_back(std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(1, states.back().get(), &shape, inertia)));
            world.addRigidBody(bodies.back().get());
        }
        world.stepSimulation(0.02f, 0, 0.02f);
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BulletBodiesAddedInOneFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);
} // namespace BodiesAddedBenchDetail
