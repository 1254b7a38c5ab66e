// One frame of 100 spring-bone chains of 10 bones with 4 sphere colliders,
// against a plain Verlet loop doing the same steps over the chains' own
// particle arrays, in the same run so the results read as a ratio (the
// chain's goal: at most 2 times the plain loop).
//   ./build/bench/bench_gamemotion --benchmark_filter=Spring --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/core/memory/MemorySystem.h"
#include "game/Motion/SpringBoneChain.h"
#include "game/Motion/SpringBoneCollider.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/ScriptWorld.h"

namespace spring_bone_bench
{
using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector3;

constexpr int kChains = 100;
constexpr int kBones = 10;
constexpr int kColliders = 4;

struct ChainWorld
{
    ScriptWorld scripting;
    std::vector<SpringBoneChain*> chains;
    std::vector<SpringBoneCollider*> colliders;

    ChainWorld()
    {
        GetMemorySystem().InitializeMainThreadAllocators();
        ScriptWorld::StartRuntime("bench_gamemotion");
        scripting.Start();
        auto* shared = ro2ded::New<SpringBoneChain::Colliders>();
        for (int c = 0; c < kColliders; ++c)
        {
            auto* go = ro2ded::New<GameObject>(System::String::New("collider"));
            go->get_transform()->TransformSetPosition({float(c) * 2.0f, -1.0f, 0.5f});
            auto* collider = go->AddComponent<SpringBoneCollider>();
            collider->radius = 0.6f;
            colliders.push_back(collider);
            shared->Add(collider);
        }
        for (int i = 0; i < kChains; ++i)
        {
            auto* body = ro2ded::New<GameObject>(System::String::New("body"));
            body->get_transform()->TransformSetPosition({0.0f, 0.0f, float(i) * 0.01f});
            Transform* parent = body->get_transform();
            Transform* root = nullptr;
            for (int b = 0; b < kBones; ++b)
            {
                Transform* bone = ro2ded::New<GameObject>(System::String::New("bone"))->get_transform();
                bone->SetParent(parent, false);
                bone->TransformSetLocalPosition({b == 0 ? 0.0f : 0.5f, 0.0f, 0.0f});
                root = root != nullptr ? root : bone;
                parent = bone;
            }
            auto* chain = body->AddComponent<SpringBoneChain>();
            chain->root = root;
            chain->force = {0.0f, -0.01f, 0.0f};
            chain->radius = 0.1f;
            chain->colliders = shared;
            chain->SetupParticles();
            chains.push_back(chain);
        }
    }
};

ChainWorld& GetWorld()
{
    static ChainWorld world;
    return world;
}

void SpringBoneChainsOneFrame(benchmark::State& state)
{
    ChainWorld& world = GetWorld();
    for (auto _ : state)
        for (SpringBoneChain* chain : world.chains)
        {
            chain->InitTransforms();
            benchmark::DoNotOptimize(chain->UpdateParticlesFrame(1.0f / 60.0f));
        }
}
BENCHMARK(SpringBoneChainsOneFrame);

// The same step over the same particles with everything a chain reads from
// its transforms taken once, up front: integrate, pull back, collide, keep
// the length.
void PlainVerletOneFrame(benchmark::State& state)
{
    ChainWorld& world = GetWorld();
    struct Plain
    {
        Vector3 position, previous, rest;
        int parent;
        float restLength;
    };
    std::vector<std::vector<Plain>> chains;
    for (SpringBoneChain* chain : world.chains)
    {
        std::vector<Plain> plain;
        for (int i = 0; i < chain->particles->get_Count(); ++i)
        {
            SpringBoneParticle* p = chain->particles->get_Item(i);
            const float length = i == 0 ? 0.0f : 0.5f;
            plain.push_back({p->position, p->prevPosition, p->position, p->parentIndex, length});
        }
        chains.push_back(plain);
    }
    std::vector<Vector3> centres;
    for (SpringBoneCollider* c : world.colliders)
        centres.push_back(c->get_transform()->TransformGetPosition());
    const Vector3 force{0.0f, -0.01f, 0.0f};
    for (auto _ : state)
        for (std::vector<Plain>& chain : chains)
        {
            for (size_t i = 1; i < chain.size(); ++i)
            {
                Plain& p = chain[i];
                const Vector3 v = p.position - p.previous;
                p.previous = p.position;
                p.position = p.position + v * 0.9f + force;
            }
            for (size_t i = 1; i < chain.size(); ++i)
            {
                Plain& p = chain[i];
                const Plain& p0 = chain[p.parent];
                p.position = p.position + (p.rest - p.position) * 0.1f;
                for (const Vector3& c : centres)
                    SpringBoneCollider::PushOutSphere(p.position, 0.1f, c, 0.6f);
                const Vector3 dd = p0.position - p.position;
                const float len = dd.Vector3Length();
                if (len > 0.0f)
                    p.position = p.position + dd * ((len - p.restLength) / len);
            }
            benchmark::DoNotOptimize(chain.data());
        }
}
BENCHMARK(PlainVerletOneFrame);
} // namespace spring_bone_bench
