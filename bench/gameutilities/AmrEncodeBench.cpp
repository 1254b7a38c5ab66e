// AMR encoding of 60 s of speech-like audio through the codec against bare
// library calls on copies of the same frames, in the same run so the results
// read as a ratio (the codec's goal: at most 1.2 times the bare calls).
//   ./build/bench/bench_gameutilities --benchmark_filter=Amr --benchmark_min_time=0.2

#include <benchmark/benchmark.h>
#include <opencore-amrnb/interf_enc.h>

#include <cmath>
#include <vector>

#include "Runtime/core/memory/MemorySystem.h"
#include "game/Utilities/AmrCodec.h"
#include "platform/ro2ded/System/Array.h"
#include "tests/support/ScriptWorld.h"

namespace amr_encode_bench
{
constexpr int32_t kSamples = 60 * 8000;

// Voiced bursts: a few harmonics under a syllable-rate envelope with a
// little noise, so the encoder does speech-like work.
std::vector<float> Speech()
{
    std::vector<float> samples(kSamples);
    uint32_t noise = 12345;
    for (int32_t i = 0; i < kSamples; ++i)
    {
        double t = i / 8000.0;
        double pitch = 120.0 + 30.0 * std::sin(2.0 * M_PI * 0.7 * t);
        double voice = 0;
        for (int h = 1; h <= 5; ++h)
            voice += std::sin(2.0 * M_PI * pitch * h * t) / h;
        double envelope = 0.5 + 0.5 * std::sin(2.0 * M_PI * 4.0 * t);
        noise = noise * 1664525u + 1013904223u;
        samples[i] = static_cast<float>(0.3 * envelope * voice + 0.02 * ((noise >> 8) / 16777216.0 - 0.5));
    }
    return samples;
}

struct Input
{
    System::ArrayOf<float>* managed = nullptr;
    std::vector<short> pcm;
    Input()
    {
        GetMemorySystem().InitializeMainThreadAllocators();
        ScriptWorld::StartRuntime("bench_gameutilities");
        std::vector<float> samples = Speech();
        managed = System::ArrayOf<float>::New(kSamples);
        std::copy(samples.begin(), samples.end(), managed->Data());
        for (float s : samples)
            pcm.push_back(AmrCodec::SampleToPcm(s));
    }
};

Input& Shared()
{
    static Input input;
    return input;
}

void BM_AmrCodecEncode60s(benchmark::State& state)
{
    Input& input = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(AmrCodec::Encode(input.managed, kSamples, true));
    state.SetItemsProcessed(state.iterations() * (kSamples / 160));
}

void BM_AmrBareEncoderInterfaceEncode60s(benchmark::State& state)
{
    Input& input = Shared();
    std::vector<uint8_t> out;
    for (auto _ : state)
    {
        out.clear();
        void* encoder = Encoder_Interface_init(0);
        short block[160];
        unsigned char frame[256];
        for (int32_t f = 0; f < kSamples / 160; ++f)
        {
            std::copy(input.pcm.begin() + f * 160, input.pcm.begin() + (f + 1) * 160, block);
            int written = Encoder_Interface_Encode(encoder, MR122, block, frame, 0);
            out.insert(out.end(), frame, frame + written);
        }
        Encoder_Interface_exit(encoder);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * (kSamples / 160));
}

BENCHMARK(BM_AmrCodecEncode60s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmrBareEncoderInterfaceEncode60s)->Unit(benchmark::kMillisecond);
} // namespace amr_encode_bench
