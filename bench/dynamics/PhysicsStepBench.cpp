// Fixed steps of falling boxes: a stack of 10 and a pile of 200 game objects
// with a Rigidbody and a BoxCollider on a static floor, stepped through the
// physics manager's step (simulation, write-back by depth, messages), against
// Bullet stepping the same boxes built directly with the same solver count.
//   ./build/bench/bench_dynamics --benchmark_filter=Step --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <cmath>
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

namespace PhysicsStepBenchDetail
{
constexpr float kStep = 0.02f;
constexpr int kSteps = 200;
// Far from the query benchmark's grid of static boxes, which shares the scene.
constexpr float kSiteX = 1000.0f;
constexpr float kFloorTop = 0.0f;

// Box i of a column of count boxes (count <= 10) or of a pile (5 x 5 layers,
// each layer shifted a little so the pile tumbles as it settles).
Vector3f BoxPosition(int i, int count)
{
    if (count <= 10)
        return Vector3f(kSiteX, kFloorTop + 0.5f + 1.05f * i, 0);
    const int layer = i / 25, inLayer = i % 25;
    const float shift = 0.3f * (layer % 2);
    return Vector3f(kSiteX + 1.2f * (inLayer % 5) + shift, kFloorTop + 0.5f + 1.1f * layer,
                    1.2f * (inLayer / 5) + shift);
}

// The boxes as engine game objects, made before the timing and deleted after.
struct EngineBoxes
{
    GameObjectFactory objects;

    explicit EngineBoxes(int count)
    {
        GameObject* floor = objects.Make("floor");
        floor->GetTransform()->SetPosition(Vector3f(kSiteX, kFloorTop - 0.5f, 0));
        BoxCollider* ground = CreateObject<BoxCollider>();
        floor->AddComponentInternal(ground);
        ground->SetSize(Vector3f(100, 1, 100));
        for (int i = 0; i < count; ++i)
        {
            GameObject* go = objects.Make("box");
            go->GetTransform()->SetPosition(BoxPosition(i, count));
            go->AddComponentInternal(CreateObject<BoxCollider>());
            go->AddComponentInternal(CreateObject<Rigidbody>());
        }
    }
    ~EngineBoxes() { objects.DeleteAll(); }
};

// The same boxes in a plain Bullet dynamics world, with the engine's body
// settings: its default material (friction 0.6, no bounce; Bullet multiplies
// the two bodies' values), sleep threshold (0.005 per unit mass, 0.1 m/s)
// and angular drag (0.05, which the engine applies as w / (1 + dt drag)).
// The deactivation time is Bullet's global, which the engine's scene set.
struct BulletBoxes
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape floorShape{btVector3(50, 0.5f, 50)};
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    float friction = 0;
    float angularDamping = 0;

    explicit BulletBoxes(int count)
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        // The engine's default position and velocity iterations (6 + 1).
        world.getSolverInfo().m_numIterations = 7;
        // The engine's combined friction and a per-step drag of the same size.
        friction = std::sqrt(0.6f);
        angularDamping = 1.0f - std::pow(1.0f / (1.0f + kStep * 0.05f), 1.0f / kStep);
        Add(floorShape, btVector3(kSiteX, kFloorTop - 0.5f, 0), 0);
        for (int i = 0; i < count; ++i)
        {
            const Vector3f p = BoxPosition(i, count);
            Add(boxShape, btVector3(p.x, p.y, p.z), 1);
        }
    }
    ~BulletBoxes()
    {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
    void Add(btBoxShape& shape, const btVector3& position, float mass)
    {
        btVector3 inertia(0, 0, 0);
        if (mass > 0)
            shape.calculateLocalInertia(mass, inertia);
        btTransform pose;
        pose.setIdentity();
        pose.setOrigin(position);
        states.push_back(std::make_unique<btDefaultMotionState>(pose));
        btRigidBody::btRigidBodyConstructionInfo info(mass, states.back().get(), &shape, inertia);
        info.m_friction = friction;
        info.m_restitution = 0;
        info.m_angularDamping = angularDamping;
        info.m_linearSleepingThreshold = 0.1f;
        info.m_angularSleepingThreshold = 0.1f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
};

void EngineStep(benchmark::State& state)
{
    PhysicsQueryBenchDetail::SetQueryBoxesActive(false);
    {
        EngineBoxes boxes(static_cast<int>(state.range(0)));
        PhysicsManager& manager = GetPhysicsManager();
        for (auto _ : state)
            manager.Simulate(kStep);
        state.SetItemsProcessed(state.iterations());
    }
    PhysicsQueryBenchDetail::SetQueryBoxesActive(true);
}
// Both sides step the same 4 s from a fresh pile: a pile asleep costs
// little, so equal iteration counts keep the ratio about the same work.
BENCHMARK(EngineStep)->Arg(10)->Arg(200)->Iterations(kSteps);

// The baseline of EngineStep: the same boxes stepped by Bullet alone.
void BulletStep(benchmark::State& state)
{
    BulletBoxes boxes(static_cast<int>(state.range(0)));
    for (auto _ : state)
        boxes.world.stepSimulation(kStep, 0, kStep);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BulletStep)->Arg(10)->Arg(200)->Iterations(kSteps);
} // namespace PhysicsStepBenchDetail
