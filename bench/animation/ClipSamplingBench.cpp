// Clip sampling: a 200-curve clip in streamed, dense and constant forms,
// sampled forward in 1/60 s steps and at random times, in curve values per
// second, against a plain loop evaluating the same 200 curves from their keys
// (a binary search for the segment and the cubic Hermite formula, no engine
// code) in the same run.
//   ./build/bench/bench_animation --benchmark_filter=Clip --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Animation/ossira/animation/Clip.h"
#include "Runtime/math/AnimationCurve.h"

namespace ClipSamplingBench
{
const UInt32 kCurves = 200;
const UInt32 kKeys = 101; // every 0.1 s over 10 s
const float kKeyStep = 0.1f;
// Equals (kKeys - 1) * kKeyStep: 101 keys bound 100 segments, the last ending at 10 s. Change
// these together, or samples run past the keys or leave some unused.
const float kLength = 10.0f;
const float kFrameStep = 1.0f / 60.0f;

// A curve's keys as plain arrays.
struct PlainCurve
{
    std::vector<float> times, values, inSlopes, outSlopes;
};

// The curve's value at a time, clamped to its keys: the segment's cubic
// Hermite polynomial through its two keys' values and slopes.
float EvaluatePlainCurve(const PlainCurve& curve, float time)
{
    const std::vector<float>& times = curve.times;
    // The curve needs at least one key, in ascending time order. These two clamps leave only times
    // strictly between the first and last keys, so keys k and k + 1 both exist below.
    if (time <= times.front())
        return curve.values.front();
    if (time >= times.back())
        return curve.values.back();
    // The first key later than time ends the segment and the one before it starts it, so dt is
    // above zero. With keys every 0.1 s, time 0.25 finds key 3, giving k = 2 and s = 0.5.
    const size_t k = size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
    const float dt = times[k + 1] - times[k];
    const float s = (time - times[k]) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Slopes are per second while s runs from 0 to 1, hence the factor dt. A segment leaves its
    // first key by outSlope and reaches its second by inSlope.
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * curve.values[k] + (s3 - 2.0f * s2 + s) * dt * curve.outSlopes[k] +
           (-2.0f * s3 + 3.0f * s2) * curve.values[k + 1] + (s3 - s2) * dt * curve.inSlopes[k + 1];
}

// Owns the sample data for every benchmark here. The clips hold raw pointers into stream, dense
// and constants, so those vectors must not grow after the constructor, and a copied fixture would
// still point into the original.
struct ClipFixture
{
    std::vector<PlainCurve> plainCurves;
    ossira::memory::OssiraAllocator allocator{kMemAnimation};
    std::vector<AnimationCurve> curves;
    std::vector<UInt32> stream;
    std::vector<float> dense;
    std::vector<float> constants;
    ossira::Clip streamed, denseClip, constantClip;
    std::vector<float> randomTimes;

    void PushFloat(float v)
    {
        // The stream mixes integers and floats in 32-bit words, so the float's bits are copied. A
        // conversion would turn 0.5 into 0.
        UInt32 w;
        std::memcpy(&w, &v, 4);
        stream.push_back(w);
    }

    ClipFixture()
    {
        curves.resize(kCurves);
        UInt32 seed = 12345;
        auto next = [&seed]
        {
            // The fixed seed and unsigned wraparound repeat the same sequence each run. The top 24
            // bits fit a float exactly, and the result lies in [-1, 1).
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1 << 24) * 2.0f - 1.0f;
        };
        for (AnimationCurve& curve : curves)
        {
            for (UInt32 k = 0; k < kKeys; ++k)
                curve.GetKeysForReading().push_back(AnimationCurve::Keyframe(k * kKeyStep, next(), next(), next()));
            // The keys were appended directly to the curve's own array, so anything the curve
            // cached before that is dropped.
            curve.InvalidateCache();
            PlainCurve plain;
            for (UInt32 k = 0; k < kKeys; ++k)
            {
                const AnimationCurve::Keyframe& key = curve.GetKey(k);
                plain.times.push_back(key.time);
                plain.values.push_back(key.value);
                plain.inSlopes.push_back(key.inSlope);
                plain.outSlopes.push_back(key.outSlope);
            }
            plainCurves.push_back(std::move(plain));
        }
        // One frame per key time with a cubic segment for every curve.
        for (UInt32 k = 0; k + 1 < kKeys; ++k)
        {
            // A frame is its time, a curve count, then five words per curve: the index and four
            // coefficients, cubic term first. That makes 2 + 200 * 5 = 1002 words.
            PushFloat(k * kKeyStep);
            stream.push_back(kCurves);
            for (UInt32 c = 0; c < kCurves; ++c)
            {
                const AnimationCurve::Keyframe& a = curves[c].GetKey(k);
                const AnimationCurve::Keyframe& b = curves[c].GetKey(k + 1);
                const float dt = b.time - a.time;
                const float dv = b.value - a.value;
                stream.push_back(c);
                // The Hermite segment rewritten as a polynomial in seconds since the frame's time.
                // With zero slopes, dv = 1 and dt = 0.1, the coefficients are -2000, 300, 0 and
                // a.value, which at 0.1 s adds -2 + 3 = 1.
                PushFloat((a.outSlope + b.inSlope - 2.0f * dv / dt) / (dt * dt));
                PushFloat((3.0f * dv / dt - 2.0f * a.outSlope - b.inSlope) / dt);
                PushFloat(a.outSlope);
                PushFloat(a.value);
            }
        }
        // A closing frame without curves, at a time no finite sample reaches, so the last real
        // segment stays in force to the end of the clip.
        PushFloat(std::numeric_limits<float>::infinity());
        stream.push_back(0);
        // Taken only after the last push, since growth can move the buffer. The size counts 32-bit
        // words, not bytes.
        streamed.m_StreamedClip.dataSize = UInt32(stream.size());
        streamed.m_StreamedClip.data = stream.data();
        streamed.m_StreamedClip.curveCount = kCurves;

        // The extra frame puts a sample at 10 s itself: 601 frames. Values are stored frame by
        // frame, so curve c of frame f is at f * 200 + c.
        const UInt32 frames = UInt32(kLength * 60.0f) + 1;
        for (UInt32 f = 0; f < frames; ++f)
            for (UInt32 c = 0; c < kCurves; ++c)
                dense.push_back(curves[c].Evaluate(f * kFrameStep));
        denseClip.m_DenseClip.m_FrameCount = SInt32(frames);
        denseClip.m_DenseClip.m_CurveCount = kCurves;
        denseClip.m_DenseClip.m_SampleRate = 60.0f;
        denseClip.m_DenseClip.m_SampleArraySize = UInt32(dense.size());
        denseClip.m_DenseClip.m_SampleArray = dense.data();

        constants.assign(kCurves, 0.5f);
        constantClip.m_ConstantClip.dataSize = kCurves;
        constantClip.m_ConstantClip.data = constants.data();

        // Drawn in advance to keep the generator out of the timed loops. Mapping [-1, 1) to [0, 1)
        // first keeps each time within the clip.
        for (UInt32 i = 0; i < 4096; ++i)
            randomTimes.push_back((next() * 0.5f + 0.5f) * kLength);
    }
};

ClipFixture& Fixture()
{
    static ClipFixture fixture;
    return fixture;
}

template <bool kForward> float SampleTime(UInt32 i)
{
    // Steps from 0 to 599 / 60 s, about 9.98, then jumps back to the start.
    if (kForward)
        return float(i % 600) * kFrameStep;
    const std::vector<float>& times = Fixture().randomTimes;
    return times[i % times.size()];
}

template <bool kForward> void SampleClip(benchmark::State& state, const ossira::Clip& clip)
{
    ClipFixture& f = Fixture();
    // Created once outside the timed loop, so allocation is not measured and the same memory
    // carries over from each sample to the next, as in playback.
    ossira::ClipMemory* memory = ossira::CreateClipMemory(&clip, f.allocator);
    ossira::ClipOutput* output = ossira::CreateClipOutput(&clip, f.allocator);
    UInt32 i = 0;
    for (auto _ : state)
    {
        const float time = SampleTime<kForward>(i++);
        ossira::EvaluateClip(&clip, time, memory, output);
        benchmark::DoNotOptimize(output->m_Values[kCurves - 1]);
    }
    // One iteration yields 200 values, so the reported item rate is curve values per second, as in
    // the plain loop.
    state.SetItemsProcessed(state.iterations() * kCurves);
    ossira::DestroyClipOutput(output, f.allocator);
    ossira::DestroyClipMemory(memory, f.allocator);
}

template <bool kForward> void BM_ClipStreamed(benchmark::State& state)
{
    SampleClip<kForward>(state, Fixture().streamed);
}
template <bool kForward> void BM_ClipDense(benchmark::State& state)
{
    SampleClip<kForward>(state, Fixture().denseClip);
}
template <bool kForward> void BM_ClipConstant(benchmark::State& state)
{
    SampleClip<kForward>(state, Fixture().constantClip);
}

// The baseline: each curve evaluated on its own from its keys by plain code.
template <bool kForward> void BM_ClipPlainCurveLoop(benchmark::State& state)
{
    ClipFixture& f = Fixture();
    // Before timing, checks that the baseline computes the engine's values: at the first key,
    // inside segments 3 and 50, and in the last segment. A mismatch skips the benchmark.
    for (UInt32 c = 0; c < kCurves; ++c)
        for (float time : {0.0f, 0.37f, 5.05f, 9.99f})
            if (std::abs(EvaluatePlainCurve(f.plainCurves[c], time) - f.curves[c].Evaluate(time)) > 1e-3f)
            {
                state.SkipWithError("the plain loop's values differ from the curves'");
                return;
            }
    std::vector<float> values(kCurves);
    UInt32 i = 0;
    for (auto _ : state)
    {
        const float time = SampleTime<kForward>(i++);
        for (UInt32 c = 0; c < kCurves; ++c)
            values[c] = EvaluatePlainCurve(f.plainCurves[c], time);
        benchmark::DoNotOptimize(values[kCurves - 1]);
    }
    state.SetItemsProcessed(state.iterations() * kCurves);
}

// The template argument picks forward or random times.
BENCHMARK_TEMPLATE(BM_ClipPlainCurveLoop, true)->Name("ClipPlainCurveLoop/Forward");
BENCHMARK_TEMPLATE(BM_ClipStreamed, true)->Name("ClipStreamed/Forward");
BENCHMARK_TEMPLATE(BM_ClipDense, true)->Name("ClipDense/Forward");
BENCHMARK_TEMPLATE(BM_ClipConstant, true)->Name("ClipConstant/Forward");
BENCHMARK_TEMPLATE(BM_ClipPlainCurveLoop, false)->Name("ClipPlainCurveLoop/Random");
BENCHMARK_TEMPLATE(BM_ClipStreamed, false)->Name("ClipStreamed/Random");
BENCHMARK_TEMPLATE(BM_ClipDense, false)->Name("ClipDense/Random");
BENCHMARK_TEMPLATE(BM_ClipConstant, false)->Name("ClipConstant/Random");
} // namespace ClipSamplingBench
