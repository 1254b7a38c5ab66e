// One simulation step of a default system's 100k particles (gravity,
// ageing, the kill scan, bounds), against a plain structure-of-arrays loop
// over the same streams in the same run.
//   ./build/bench/bench_particles --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "tests/support/ObjectWorld.h"

namespace
{
// Measures ParticleSystem::UpdateImmediate on a hand-filled system, then a reference loop with the
// same particle count, time step and starting values. BenchSystem owns the object world for one
// benchmark run: its constructor starts it and its destructor takes it down again. State carries
// over between iterations, so particles keep speeding up and ageing for as long as the run lasts.
constexpr size_t kParticles = 100000;
constexpr float kStep = 0.01f;

// A playing default system without emission or shape, filled with resting
// particles that outlive the run.
struct BenchSystem
{
    BenchSystem()
    {
        StartObjectWorld([](TypeRegistry&) {});
        // Set before any step, so the gravity warning counts as already logged.
        InitialModuleGravityWarningLogged() = true;
        go = CreateObject<GameObject>();
        go->AddComponentInternal(CreateObject<Transform>());
        system = CreateObject<ParticleSystem>();
        go->AddComponentInternal(system);
        ParticleSystemModules& m = system->GetModules();
        // With emission off, the particle count is set only by the Resize below.
        m.emission.SetEnabled(false);
        m.shape.SetEnabled(false);
        m.initial.gravityModifier.Reset(kMinMaxCurveConstant, 1.0f);
        m.initial.maxNumParticles = SInt32(kParticles);
        // The play state is written directly, and the restart and first-step flags are cleared
        // before the first timed step.
        system->GetState().playState = 1;
        system->GetState().needsRestart = 0;
        system->GetState().firstStepPending = 0;
        ParticleBuffer& p = system->GetParticles();
        p.Reserve(kParticles + 32);
        p.Resize(kParticles);
        for (size_t i = 0; i < kParticles; ++i)
        {
            for (int a = 0; a < 3; ++a)
                p.position[a][i] = p.velocity[a][i] = p.animatedVelocity[a][i] = 0.0f;
            p.agePercent[i] = 0.0f;
            // Corresponds to a lifetime of ten million seconds. By the reference loop's formula a
            // step adds 0.01 * 100 * 1e-7 = 1e-7 percent, so 100 percent is about a billion steps
            // away.
            p.invStartLifetime[i] = 1e-7f;
            p.size[0][i] = 1.0f;
        }
    }
    ~BenchSystem()
    {
        // Components go first, then the game object, and the object world stops last because the
        // deletions still need it.
        go->BeginDestroyComponents();
        while (go->GetComponentCount() != 0)
        {
            // The pointer is fetched before removal, since the index no longer refers to this
            // component afterwards. Working from the end leaves the other indices unchanged.
            Dazaz::Component* component = go->GetComponentPtrAtIndex(go->GetComponentCount() - 1);
            go->RemoveComponentAtIndex(go->GetComponentCount() - 1);
            Object::Delete(component);
        }
        Object::Delete(go);
        StopObjectWorld();
    }
    GameObject* go;
    ParticleSystem* system;
};

void BM_ParticleSystemStep100k(benchmark::State& state)
{
    BenchSystem bench;
    for (auto _ : state)
    {
        bench.system->UpdateImmediate(0, kStep);
        benchmark::DoNotOptimize(bench.system->GetParticles().position[1][0]);
    }
    state.SetItemsProcessed(state.iterations() * SInt64(kParticles));
}
BENCHMARK(BM_ParticleSystemStep100k);

// Reference: position += velocity dt, velocity += g dt, age += dt / lifetime.
void BM_PlainSoAStep100k(benchmark::State& state)
{
    std::vector<float> pos[3], vel[3], age(kParticles, 0.0f), inv(kParticles, 1e-7f);
    for (int a = 0; a < 3; ++a)
    {
        pos[a].assign(kParticles, 0.0f);
        vel[a].assign(kParticles, 0.0f);
    }
    const float g[3] = {0.0f, -9.81f, 0.0f};
    for (auto _ : state)
    {
        for (int a = 0; a < 3; ++a)
        {
            float* p = pos[a].data();
            float* v = vel[a].data();
            for (size_t i = 0; i < kParticles; ++i)
            {
                // Position uses the velocity from before this step. From rest, the first step
                // moves nothing and leaves y velocity at -0.0981; the second moves y by -0.000981.
                p[i] += v[i] * kStep;
                v[i] += g[a] * kStep;
            }
        }
        float* ages = age.data();
        // Age is a percentage, hence the factor 100. This loop neither tests for expired particles
        // nor computes bounds.
        for (size_t i = 0; i < kParticles; ++i)
            ages[i] += kStep * 100.0f * inv[i];
        benchmark::DoNotOptimize(pos[1][0]);
    }
    state.SetItemsProcessed(state.iterations() * SInt64(kParticles));
}
BENCHMARK(BM_PlainSoAStep100k);
} // namespace
