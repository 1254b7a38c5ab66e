// The managed math value types against the engine's own math types doing the
// same work over the same large arrays in the same run: vector arithmetic,
// rotation products and rotating vectors. The results read as ratios.
//   ./build/bench/bench_engine --benchmark_filter=Array --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"
#include "managed/engine/ValueTypes.h"

namespace MathValueBenchDetail
{
// 65,536 elements, used for the inputs and outputs alike, so the index kCount - 1 - i in the
// product loops stays in range.
constexpr size_t kCount = 1 << 16;

// V is built from three floats in braces, so both vector types get identical numbers. For i = 100
// and seed 0.5 the remainders are 3, 7 and 9, which gives (0.53, 0.86, 0.9). y never falls below
// 0.4, so the sums normalised later have a length above zero.
template <typename V> std::vector<V> MakeVectors(float seed)
{
    std::vector<V> values(kCount);
    for (size_t i = 0; i < kCount; ++i)
        values[i] = V{seed + float(i % 97) * 0.01f, 1.0f - float(i % 31) * 0.02f, float(i % 13) * 0.1f};
    return values;
}
// Q needs a default constructor for the sized vector and one taking four floats in parentheses.
template <typename Q> std::vector<Q> MakeRotations()
{
    std::vector<Q> values(kCount);
    for (size_t i = 0; i < kCount; ++i)
    {
        // Runs from 0 to 0.88. For i = 100 the remainder is 11, so the element is (0.11, 0.39,
        // 0.25, 0.8).
        const float a = float(i % 89) * 0.01f;
        values[i] = Q(a, 0.5f - a, 0.25f, 0.8f);
    }
    return values;
}

// Gives the managed quaternion the two constructors MakeRotations calls. It adds no fields, and
// its elements go to the base type's product and rotation as they are.
struct ManagedQuaternion : DazazEngine::Quaternion
{
    ManagedQuaternion() : DazazEngine::Quaternion{0.0f, 0.0f, 0.0f, 1.0f} {}
    ManagedQuaternion(float x, float y, float z, float w) : DazazEngine::Quaternion{x, y, z, w} {}
};

// out = a * s + b, then normalised.
void ManagedVector3Array(benchmark::State& state)
{
    // The inputs are made before the timed loop. Element 0 is (0.5, 1, 0) here and (1.5, 1, 0) in
    // b, so the first sum is (1.75, 1.5, 0) before it is normalised.
    const auto a = MakeVectors<DazazEngine::Vector3>(0.5f);
    const auto b = MakeVectors<DazazEngine::Vector3>(1.5f);
    std::vector<DazazEngine::Vector3> out(kCount);
    for (auto _ : state)
    {
        for (size_t i = 0; i < kCount; ++i)
            out[i] = DazazEngine::Vector3::Vector3NormalizeOf(a[i] * 0.5f + b[i]);
        // Exposes the output buffer, and the clobber after it makes the compiler treat that memory
        // as read. Without the pair the stores, and the loop with them, could be dropped.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // An item is one array element, so an iteration counts 65,536 of them.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kCount));
}
void EngineVector3Array(benchmark::State& state)
{
    const auto a = MakeVectors<Vector3f>(0.5f);
    const auto b = MakeVectors<Vector3f>(1.5f);
    std::vector<Vector3f> out(kCount);
    for (auto _ : state)
    {
        for (size_t i = 0; i < kCount; ++i)
            out[i] = NormalizeSafe(a[i] * 0.5f + b[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kCount));
}

void ManagedQuaternionArray(benchmark::State& state)
{
    const auto a = MakeRotations<ManagedQuaternion>();
    const auto b = MakeRotations<ManagedQuaternion>();
    std::vector<DazazEngine::Quaternion> out(kCount);
    for (auto _ : state)
    {
        // a and b hold the same values, so b is read from its end to pair different rotations:
        // a[0] meets b[65535], whose remainder by 89 is 31, giving (0.31, 0.19, 0.25, 0.8).
        for (size_t i = 0; i < kCount; ++i)
            out[i] = DazazEngine::Quaternion::QuaternionMultiply(a[i], b[kCount - 1 - i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kCount));
}
void EngineQuaternionArray(benchmark::State& state)
{
    const auto a = MakeRotations<Quaternionf>();
    const auto b = MakeRotations<Quaternionf>();
    std::vector<Quaternionf> out(kCount);
    for (auto _ : state)
    {
        for (size_t i = 0; i < kCount; ++i)
            out[i] = a[i] * b[kCount - 1 - i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kCount));
}

void ManagedRotateVectorArray(benchmark::State& state)
{
    const auto q = MakeRotations<ManagedQuaternion>();
    const auto v = MakeVectors<DazazEngine::Vector3>(0.5f);
    std::vector<DazazEngine::Vector3> out(kCount);
    for (auto _ : state)
    {
        // The operator comes from the base quaternion and returns the turned vector; the engine
        // side makes the same turn through RotateVectorByQuat.
        for (size_t i = 0; i < kCount; ++i)
            out[i] = q[i] * v[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kCount));
}
void EngineRotateVectorArray(benchmark::State& state)
{
    const auto q = MakeRotations<Quaternionf>();
    const auto v = MakeVectors<Vector3f>(0.5f);
    std::vector<Vector3f> out(kCount);
    for (auto _ : state)
    {
        for (size_t i = 0; i < kCount; ++i)
            out[i] = RotateVectorByQuat(q[i], v[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kCount));
}

BENCHMARK(ManagedVector3Array);
BENCHMARK(EngineVector3Array);
BENCHMARK(ManagedQuaternionArray);
BENCHMARK(EngineQuaternionArray);
BENCHMARK(ManagedRotateVectorArray);
BENCHMARK(EngineRotateVectorArray);
} // namespace MathValueBenchDetail
