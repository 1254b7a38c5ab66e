// Rays against 1,000 static boxes: the engine's scene queries, Bullet's own
// ray test on the same boxes built directly, and the managed Physics.Raycast
// through its internal call, in one run so the results read as ratios.
//   ./build/bench/bench_dynamics --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "managed/engine/Physics.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SceneWorld.h"

namespace PhysicsQueryBenchDetail
{
constexpr int kBoxCount = 1000;
constexpr int kRayCount = 64;

class BenchAssemblyManager : public ScriptingManager
{
public:
    int GetAssemblyCount() const override { return 1; }
    ScriptingImagePtr GetAssemblyImage(int index) const override
    {
        return index == 0 ? ro2ded::OpenAssembly("DazazEngine.dll") : nullptr;
    }
};

// Box i: a unit box on a 10 x 10 x 10 grid, 3 units apart.
Vector3f BoxPosition(int i)
{
    return Vector3f(3.0f * (i % 10), 3.0f * ((i / 10) % 10), 3.0f * (i / 100));
}

// Rays along +Z through grid columns, each meeting ten boxes.
Ray RayNumber(int i)
{
    const int column = i % 100;
    return Ray(Vector3f(3.0f * (column % 10) + 0.1f, 3.0f * (column / 10) - 0.1f, -5.0f), Vector3f(0, 0, 1));
}

// The runtime, the engine assembly, the physics world with the boxes as
// colliders, and the same boxes in a plain Bullet collision world.
struct World
{
    GameObjectFactory objects;
    PhysicsManager* manager = nullptr;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    std::unique_ptr<btCollisionWorld> bullet;
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> bulletBoxes;
    std::vector<GameObject*> boxes;

    World()
    {
        const char* argv[] = {"bench_dynamics"};
        GetInitCleanupRegistry().RunInitializers();
        InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv);
        ro2ded::OpenAssembly("DazazEngine.dll");
        StartObjectWorld([](TypeRegistry&) {});
        SetScriptingManager(new BenchAssemblyManager());
        GetScriptingManager()->RebuildNativeTypeTables();
        manager = CreateObject<PhysicsManager>();
        SetManagerPtrInContext(kPhysicsManager, manager);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        for (int i = 0; i < kBoxCount; ++i)
        {
            GameObject* go = objects.Make("box");
            go->GetTransform()->SetPosition(BoxPosition(i));
            go->AddComponentInternal(CreateObject<BoxCollider>());
            boxes.push_back(go);
        }
        bullet = std::make_unique<btCollisionWorld>(&dispatcher, &broadphase, &configuration);
        for (int i = 0; i < kBoxCount; ++i)
        {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(&boxShape);
            btTransform pose;
            pose.setIdentity();
            const Vector3f p = BoxPosition(i);
            pose.setOrigin(btVector3(p.x, p.y, p.z));
            object->setWorldTransform(pose);
            bullet->addCollisionObject(object.get());
            bulletBoxes.push_back(std::move(object));
        }
        bullet->updateAabbs();
    }
};

World& GetWorld()
{
    static World world;
    return world;
}

// The step benchmarks share the scene: they take the query boxes out while
// they run, so both sides of their ratio step the same bodies alone.
void SetQueryBoxesActive(bool active)
{
    for (GameObject* go : GetWorld().boxes)
        go->SetActive(active);
}

void PhysicsQueryRaycast(benchmark::State& state)
{
    GetWorld();
    PhysicsQuery& query = GetPhysicsQuery();
    int i = 0, hits = 0;
    for (auto _ : state)
    {
        RaycastHit hit;
        hits += query.Raycast(RayNumber(i++ % kRayCount), hit, -5, 0, INFINITY) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(PhysicsQueryRaycast);

void PhysicsQueryRaycastAll(benchmark::State& state)
{
    GetWorld();
    PhysicsQuery& query = GetPhysicsQuery();
    int i = 0;
    size_t hits = 0;
    for (auto _ : state)
        hits += query.RaycastAll(RayNumber(i++ % kRayCount), -5, 0, INFINITY).size();
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(PhysicsQueryRaycastAll);

// Bullet's closest-hit ray test over the same boxes: the baseline of
// PhysicsQueryRaycast. Both find the same hits (checked over the rays first:
// the same first box, the same point within 1e-3). The engine's query asks
// Bullet's broad phase only for the boxes whose bounds the ray crosses and
// tests each with the analytic ray-box (slab) test; Bullet's own ray test
// runs its general convex ray cast (an iterative GJK-based cast) on each of
// them, which is where the difference goes.
void BulletRayTestClosest(benchmark::State& state)
{
    World& world = GetWorld();
    PhysicsQuery& query = GetPhysicsQuery();
    int differing = 0;
    for (int r = 0; r < kRayCount; ++r)
    {
        const Ray ray = RayNumber(r);
        RaycastHit hit;
        const bool engineHit = query.Raycast(ray, hit, -5, 0, INFINITY);
        const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
        const btVector3 to = from + btVector3(ray.direction.x, ray.direction.y, ray.direction.z) * 1e7f;
        btCollisionWorld::ClosestRayResultCallback callback(from, to);
        world.bullet->rayTest(from, to, callback);
        if (engineHit != callback.hasHit() ||
            (engineHit && (std::fabs(hit.point.z - callback.m_hitPointWorld.z()) > 1e-3f ||
                           std::fabs(hit.point.x - callback.m_hitPointWorld.x()) > 1e-3f)))
            ++differing;
    }
    if (differing != 0)
    {
        state.SkipWithError("the engine's and Bullet's ray tests find different hits");
        return;
    }
    int i = 0, hits = 0;
    for (auto _ : state)
    {
        const Ray ray = RayNumber(i++ % kRayCount);
        const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
        const btVector3 to = from + btVector3(ray.direction.x, ray.direction.y, ray.direction.z) * 1e7f;
        btCollisionWorld::ClosestRayResultCallback callback(from, to);
        world.bullet->rayTest(from, to, callback);
        hits += callback.hasHit() ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BulletRayTestClosest);

// Bullet's all-hits ray test: the baseline of PhysicsQueryRaycastAll; both
// find the same number of hits on every ray (checked first).
void BulletRayTestAll(benchmark::State& state)
{
    World& world = GetWorld();
    PhysicsQuery& query = GetPhysicsQuery();
    for (int r = 0; r < kRayCount; ++r)
    {
        const Ray ray = RayNumber(r);
        const size_t engineHits = query.RaycastAll(ray, -5, 0, INFINITY).size();
        const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
        const btVector3 to = from + btVector3(ray.direction.x, ray.direction.y, ray.direction.z) * 1e7f;
        btCollisionWorld::AllHitsRayResultCallback callback(from, to);
        world.bullet->rayTest(from, to, callback);
        if (engineHits != size_t(callback.m_collisionObjects.size()))
        {
            state.SkipWithError("the engine's and Bullet's ray tests find different hits");
            return;
        }
    }
    int i = 0;
    size_t hits = 0;
    for (auto _ : state)
    {
        const Ray ray = RayNumber(i++ % kRayCount);
        const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
        const btVector3 to = from + btVector3(ray.direction.x, ray.direction.y, ray.direction.z) * 1e7f;
        btCollisionWorld::AllHitsRayResultCallback callback(from, to);
        world.bullet->rayTest(from, to, callback);
        hits += static_cast<size_t>(callback.m_collisionObjects.size());
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BulletRayTestAll);

// Scripts' Physics.Raycast: the managed overload, its internal call and the
// conversion of the hit.
void ManagedPhysicsRaycast(benchmark::State& state)
{
    GetWorld();
    int i = 0, hits = 0;
    for (auto _ : state)
    {
        const Ray ray = RayNumber(i++ % kRayCount);
        DazazEngine::RaycastHit hit{};
        hits += DazazEngine::Physics::RaycastHitDefault({ray.origin.x, ray.origin.y, ray.origin.z},
                                                        {ray.direction.x, ray.direction.y, ray.direction.z}, hit)
                    ? 1
                    : 0;
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(ManagedPhysicsRaycast);
} // namespace PhysicsQueryBenchDetail
