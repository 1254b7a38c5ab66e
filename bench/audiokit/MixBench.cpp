// Mixing resampled stereo voices into 1024-frame blocks through the channel
// group graph, against a plain loop doing the same per-voice work (linear
// resampling, volume and pan, summing) in the same run.
//   ./build/bench/bench_audiokit --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/audio/AudioKit.h"

namespace
{
// Mixes many pitched, panned voices of one looping noise sound, first through the FMOD interface
// and then in a hand-written loop. Both take their samples from StereoNoise with the same seed and
// their pitches from VoicePitch, and pan follows the same formula. Items are voice-frames, voices
// times 1024 per iteration, so the rates compare directly.
const int kSoundRate = 44100;
const unsigned int kSoundFrames = kSoundRate; // one second, looping
const unsigned int kBlock = 1024;

std::vector<float> StereoNoise(unsigned int seed)
{
    std::vector<float> frames(size_t(kSoundFrames) * 2);
    for (float& v : frames)
    {
        // Unsigned overflow wraps, so a given seed yields the same noise on each run. The top 24
        // bits fit a float exactly and map to -0.5 up to, but not including, 0.5.
        seed = seed * 1664525u + 1013904223u;
        v = float(seed >> 8) / float(1 << 24) - 0.5f;
    }
    return frames;
}

// Spreads pitches over seven steps from 0.9 to 1.1; v = 3 gives 1.0.
float VoicePitch(int v)
{
    return 0.9f + 0.2f * float(v % 7) / 6.0f;
}

void BM_KitMixVoices(benchmark::State& state)
{
    const int voices = int(state.range(0));
    FMOD::System* system = nullptr;
    FMOD::System_Create(&system);
    system->setSoftwareChannels(voices);
    system->init(voices, 0, nullptr);
    FMOD::ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    FMOD::ChannelGroup* groups[4] = {};
    for (int g = 0; g < 4; ++g)
    {
        system->createChannelGroup("bench", &groups[g]);
        // Groups 1 and 3 become children of 0 and 2, so the graph is two levels deep below the
        // master.
        if (g % 2 == 1)
            groups[g - 1]->addGroup(groups[g]);
        groups[g]->setVolume(0.9f);
    }
    std::vector<float> data = StereoNoise(7);
    FMOD_CREATESOUNDEXINFO info{};
    // Length is in bytes, not frames: 44100 * 2 * 4 = 352800. Raw data has no header, so the
    // format fields here must describe it.
    info.length = unsigned(data.size() * sizeof(float));
    info.numchannels = 2;
    info.defaultfrequency = kSoundRate;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    FMOD::Sound* sound = nullptr;
    system->createSound(reinterpret_cast<const char*>(data.data()), FMOD_OPENMEMORY | FMOD_OPENRAW | FMOD_LOOP_NORMAL,
                        &info, &sound);
    for (int v = 0; v < voices; ++v)
    {
        FMOD::Channel* channel = nullptr;
        // Starts paused so that group, volume, pan and pitch are set before the voice can sound.
        system->playSound(-1, sound, true, &channel);
        channel->setChannelGroup(groups[v % 4]);
        channel->setVolume(0.5f);
        channel->setPan(float(v % 5) / 2.0f - 1.0f);
        channel->setPitch(VoicePitch(v));
        channel->setPaused(false);
    }
    for (auto _ : state)
        system->MixBlocks(1);
    state.SetItemsProcessed(int64_t(state.iterations()) * voices * kBlock);
    system->release();
}
BENCHMARK(BM_KitMixVoices)->Arg(32)->Arg(128);

struct PlainVoice
{
    double position, step;
    float left, right;
};

void BM_PlainMixVoices(benchmark::State& state)
{
    const int voices = int(state.range(0));
    std::vector<float> data = StereoNoise(7);
    // One extra silent frame lets interpolation at the last frame, 44099, read its right-hand
    // neighbour inside the vector.
    data.resize(data.size() + 2, 0.0f);
    std::vector<PlainVoice> list;
    for (int v = 0; v < voices; ++v)
    {
        const float pan = float(v % 5) / 2.0f - 1.0f;
        // Pitch 0.9 steps 0.826875 source frames per output frame. Pan 0.5 halves only the left
        // side, giving gains 0.225 and 0.45.
        list.push_back({0.0, VoicePitch(v) * double(kSoundRate) / 48000.0, 0.5f * 0.9f * std::fmin(1.0f, 1.0f - pan),
                        0.5f * 0.9f * std::fmin(1.0f, 1.0f + pan)});
    }
    std::vector<float> mix(kBlock * 2);
    for (auto _ : state)
    {
        std::fill(mix.begin(), mix.end(), 0.0f);
        for (PlainVoice& voice : list)
        {
            double pos = voice.position;
            for (unsigned int j = 0; j < kBlock; ++j, pos += voice.step)
            {
                // One subtraction is enough because a step is barely above 1 at most. It must come
                // before the index is taken.
                if (pos >= kSoundFrames)
                    pos -= kSoundFrames;
                const size_t i = size_t(pos);
                const float f = float(pos - double(i));
                const float* a = &data[i * 2];
                mix[j * 2] += (a[0] + (a[2] - a[0]) * f) * voice.left;
                mix[j * 2 + 1] += (a[1] + (a[3] - a[1]) * f) * voice.right;
            }
            voice.position = pos;
        }
        benchmark::DoNotOptimize(mix.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * voices * kBlock);
}
BENCHMARK(BM_PlainMixVoices)->Arg(32)->Arg(128);
} // namespace
