// State machine blending: a controller playable of two layers whose two
// states cross-fade into each other for ever over clips of 50 dense curves,
// updated and evaluated once per 1/60 s frame, in evaluations per second,
// against a plain loop that evaluates the same four clips' 50 curves with the
// engine's curve evaluation and weights them the same way (each layer's
// cross-fade, then the second layer over the first at its weight) in the
// same run.
//   ./build/bench/bench_animation --benchmark_filter=StateMachine --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/Director/DirectorManager.h"
#include "tests/support/BlendingController.h"
#include "tests/support/ObjectWorld.h"

namespace StateMachineBlendingBench
{
const UInt32 kCurves = 50;
const float kFrameStep = 1.0f / 60.0f;

struct World
{
    World()
    {
        StartObjectWorld([](TypeRegistry&) {});
        CreateDirectorManager();
        graph = GetDirectorManager().CreateGraph();
        blend = std::make_unique<blending_controller::BlendingController>(kCurves);
        playable = graph->CreatePlayable<AnimatorControllerPlayable>();
        playable->SetAnimatorController(&blend->Controller());
    }
    ~World()
    {
        DestroyDirectorManager();
        blend.reset();
        StopObjectWorld();
    }
    PlayableGraph* graph = nullptr;
    std::unique_ptr<blending_controller::BlendingController> blend;
    AnimatorControllerPlayable* playable = nullptr;
};

void BM_StateMachineBlending(benchmark::State& state)
{
    World world;
    // A second of frames first: both layers must cross-fade and write.
    int fading = 0;
    for (int frame = 0; frame < 60; ++frame)
    {
        world.blend->Run(*world.playable, kFrameStep);
        fading += world.playable->IsInTransition(0) && world.playable->IsInTransition(1) ? 1 : 0;
    }
    if (fading == 0 || world.blend->Output().mask->m_FloatValues[kCurves - 1] == 0)
    {
        state.SkipWithError("the layers do not cross-fade into the output");
        return;
    }
    for (auto _ : state)
    {
        world.blend->Run(*world.playable, kFrameStep);
        benchmark::DoNotOptimize(world.blend->Output().values->m_FloatValues[kCurves - 1]);
    }
    state.SetItemsProcessed(state.iterations());
}

// The baseline: per frame, the four clips' curves at the states' times, the
// current and next states of each layer weighted by the cross-fade's
// progress, the second layer laid over the first at half weight.
void BM_StateMachinePlainCurveLoop(benchmark::State& state)
{
    World world;
    const blending_controller::BlendingController& blend = *world.blend;
    std::vector<AnimationCurve::Cache> caches(blending_controller::kClipCount * kCurves);
    std::vector<float> layers[2] = {std::vector<float>(kCurves), std::vector<float>(kCurves)};
    std::vector<float> values(kCurves);
    float time = 0.0f;
    for (auto _ : state)
    {
        time += kFrameStep;
        // A 1-second state fades for 0.5 s after 0.5 s: the same cycle as the
        // controller's.
        const float phase = time - std::floor(time);
        const float progress = phase < 0.5f ? 0.0f : (phase - 0.5f) * 2.0f;
        for (UInt32 layer = 0; layer < 2; ++layer)
        {
            const UInt32 from = 2 * layer, to = 2 * layer + 1;
            for (UInt32 c = 0; c < kCurves; ++c)
            {
                const float a = blend.Curve(from, c).Evaluate(phase, &caches[from * kCurves + c]);
                const float b = blend.Curve(to, c).Evaluate(phase - 0.5f, &caches[to * kCurves + c]);
                layers[layer][c] = a * (1.0f - progress) + b * progress;
            }
        }
        for (UInt32 c = 0; c < kCurves; ++c)
            values[c] = layers[0][c] * 0.5f + layers[1][c] * 0.5f;
        benchmark::DoNotOptimize(values[kCurves - 1]);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_StateMachinePlainCurveLoop)->Name("StateMachinePlainCurveLoop");
BENCHMARK(BM_StateMachineBlending)->Name("StateMachineBlending");
} // namespace StateMachineBlendingBench
