// Delta-packing the state of 1,000 transforms (position, rotation, scale)
// against the previous state, where a third of them moved, next to writing
// the same floats raw into a byte buffer in the same run. Bytes out per
// second are reported for both; read them as a ratio.
//   ./build/bench/bench_networking --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Networking/StateDeltaPacker.h"
#include "platform/net/BitStream.h"

namespace
{
constexpr int kTransforms = 1000;
constexpr float kTolerance = 0.001f;

struct TransformState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
};

std::vector<TransformState> MakeStates(int frame)
{
    std::vector<TransformState> states(kTransforms);
    for (int i = 0; i < kTransforms; ++i)
    {
        // Every third transform moves each frame.
        const float move = (i % 3 == 0) ? float(frame) * 0.1f : 0.0f;
        states[i].position = Vector3f(float(i) + move, float(i % 7), move);
        states[i].rotation = Quaternionf(0.0f, move * 0.01f, 0.0f, 1.0f);
        states[i].scale = Vector3f(1.0f, 1.0f, 1.0f);
    }
    return states;
}

void PackAll(StateDeltaPacker& packer, std::vector<TransformState>& states)
{
    for (TransformState& s : states)
    {
        packer.Serialize(s.position, kTolerance);
        packer.Serialize(s.rotation, kTolerance);
        packer.Serialize(s.scale, kTolerance);
    }
}

void BM_DeltaPackAgainstBase(benchmark::State& state)
{
    std::vector<TransformState> previous = MakeStates(0);
    std::vector<TransformState> current = MakeStates(1);
    dynamic_array<UInt8> base(kMemTempAlloc);
    {
        net::BitStream first;
        StateDeltaPacker packer(first, &base, nullptr, 0, false);
        PackAll(packer, previous);
    }
    dynamic_array<UInt8> output(kMemTempAlloc);
    size_t bytes = 0;
    for (auto _ : state)
    {
        net::BitStream stream;
        output.clear();
        StateDeltaPacker packer(stream, &output, base.data(), int(base.size()), false);
        PackAll(packer, current);
        bytes += stream.GetNumberOfBytesUsed();
        benchmark::DoNotOptimize(stream.GetData());
    }
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_DeltaPackAgainstBase);

// Reference: the same floats copied raw, network order, into a byte buffer.
void BM_RawFloatsIntoBuffer(benchmark::State& state)
{
    std::vector<TransformState> current = MakeStates(1);
    std::vector<UInt8> buffer;
    size_t bytes = 0;
    for (auto _ : state)
    {
        buffer.clear();
        for (const TransformState& s : current)
        {
            const float values[10] = {s.position.x, s.position.y, s.position.z, s.rotation.x, s.rotation.y,
                                      s.rotation.z, s.rotation.w, s.scale.x,    s.scale.y,    s.scale.z};
            for (float v : values)
            {
                UInt32 bits;
                std::memcpy(&bits, &v, 4);
                buffer.push_back(UInt8(bits >> 24));
                buffer.push_back(UInt8(bits >> 16));
                buffer.push_back(UInt8(bits >> 8));
                buffer.push_back(UInt8(bits));
            }
        }
        bytes += buffer.size();
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_RawFloatsIntoBuffer);
} // namespace
