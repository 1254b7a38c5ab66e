#pragma once

// A hand-made mixer constant for tests: a master with two groups ("Music"
// and "Sfx", identifiers 104.. and 108..), an embedded fader, a send into a
// ducking compressor and a built-in low-pass; and an allocator over the audio
// label.
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "platform/audio/AudioKit.h"

namespace audio_mixer_test
{
// Value indices of the fixture.
enum
{
    kMasterVolume,
    kMasterPitch,
    kMusicVolume,
    kMusicPitch,
    kSfxVolume,
    kSfxPitch,
    kSendLevel,
    kLowPassLevel,
    kLowPassCutoff,
    kValueCount
};
enum
{
    kFader,
    kDuck,
    kSend,
    kLowPass,
    kEffectCount
};

// A relocatable block built in place: parts are taken from one buffer and
// linked by self-relative offsets.
class ConstantBuilder
{
public:
    template <typename T> T* Take(size_t count)
    {
        m_Used = (m_Used + 15) & ~size_t(15);
        T* p = reinterpret_cast<T*>(m_Block + m_Used);
        m_Used += sizeof(T) * count;
        EXPECT_LE(m_Used, sizeof(m_Block));
        for (size_t i = 0; i < count; ++i)
            new (&p[i]) T();
        return p;
    }
    // The send's target is a ducking compressor, or the type given.
    AudioMixerConstant& Build(int32_t sendTargetType = kMixerEffectDuckVolume)
    {
        AudioMixerConstant& c = *Take<AudioMixerConstant>(1);
        c.groupCount = 3;
        AudioMixerGroupConstant* groups = Take<AudioMixerGroupConstant>(3);
        groups[0] = {-1, kMasterVolume, kMasterPitch, false, false, false};
        groups[1] = {0, kMusicVolume, kMusicPitch, false, false, false};
        groups[2] = {0, kSfxVolume, kSfxPitch, false, false, false};
        c.groups.Set(groups);
        uint32_t* guids = Take<uint32_t>(12);
        for (uint32_t i = 0; i < 12; ++i)
            guids[i] = 100 + i;
        c.groupGUIDs.Set(guids);
        c.effectCount = kEffectCount;
        AudioMixerEffectConstant* effects = Take<AudioMixerEffectConstant>(kEffectCount);
        effects[kFader] = {kMixerEffectEmbeddedFader, 1, kMixerNoIndex, kMixerNoIndex, kMixerNoIndex, false, 0, {}};
        effects[kDuck] = {sendTargetType, 2, kMixerNoIndex, kMixerNoIndex, kMixerNoIndex, false, 0, {}};
        effects[kSend] = {kMixerEffectSend, 1, kDuck, kSendLevel, kMixerNoIndex, false, 0, {}};
        effects[kLowPass] = {FMOD_DSP_TYPE_LOWPASS, 2, kMixerNoIndex, kLowPassLevel, kMixerNoIndex, false, 1, {}};
        uint32_t* lowPassParameters = Take<uint32_t>(1);
        lowPassParameters[0] = kLowPassCutoff;
        effects[kLowPass].parameterIndices.Set(lowPassParameters);
        c.effects.Set(effects);
        c.sideChainBufferCount = 1;
        // 0: all neutral; 1 and 2: music silent and high, the send off, the
        // low-pass lower (type 5 waits for the end, type 4 jumps).
        const float neutral[kValueCount] = {0, 1, 0, 1, 0, 1, 0, 0, 5000};
        const float quiet[kValueCount] = {-6, 1, -80, 1.5f, 0, 1, -80, 0, 1000};
        c.snapshotCount = 3;
        AudioMixerSnapshotConstant* snapshots = Take<AudioMixerSnapshotConstant>(3);
        const float* rows[] = {neutral, quiet, quiet};
        const uint32_t types[] = {0, 5, 4};
        for (int s = 0; s < 3; ++s)
        {
            float* values = Take<float>(kValueCount);
            std::memcpy(values, rows[s], sizeof(neutral));
            snapshots[s].valueCount = kValueCount;
            snapshots[s].values.Set(values);
            snapshots[s].transitionType = types[s];
        }
        c.snapshots.Set(snapshots);
        static const char kNames[] = "Master\0Music\0Sfx";
        char* names = Take<char>(sizeof(kNames));
        std::memcpy(names, kNames, sizeof(kNames));
        c.groupNames.Set(names);
        c.exposedParameterCount = 1;
        uint32_t* exposed = Take<uint32_t>(1);
        exposed[0] = kSfxPitch;
        c.exposedParameterIndices.Set(exposed);
        return c;
    }

private:
    alignas(16) unsigned char m_Block[4096] = {};
    size_t m_Used = 0;
};

inline void* MixerTestAllocate(size_t size, size_t alignment, void*)
{
    return AllocateWithLabelNoOptions(size, kMemAudio, static_cast<int>(alignment), __FILE__, __LINE__);
}
inline void MixerTestDeallocate(void* pointer, void*)
{
    FreeWithLabel(pointer, kMemAudio);
}

} // namespace audio_mixer_test
