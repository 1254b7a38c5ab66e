/*
 * Declares the data layout and the entry points for running a mixer. A constant holds groups,
 * effects and snapshots in one block whose parts refer to each other by self-relative links, so
 * the block can be loaded at any address. CreateMemory takes such a constant and returns an
 * AudioMixerMemory, which the other calls then receive, mostly with the same constant beside it.
 * DestroyMemory ends that life and needs the allocator as well, since the memory struct has no
 * destructor of its own.
 */
#pragma once

// The live side of an audio mixer: turns the mixer's read-only constant into
// kit channel groups and DSP units and drives them every frame from the
// snapshot transition and the exposed parameters, pushing only what changed.
#include <cstddef>
#include <cstdint>

#include "Runtime/Audio/mixer/AudioMixerEffects.h"

namespace FMOD
{
class ChannelGroup;
class System;
} // namespace FMOD

// A self-relative link inside a relocatable block (0 = null).
template <typename T> class MixerOffsetPtr
{
public:
    T* Get() const
    {
        // The offset counts from the address of this very field: a link at 0x100 holding 0x20
        // leads to 0x120. Copying a link alone to another address therefore changes its target;
        // the whole block has to move together.
        return m_Offset == 0
                   ? nullptr
                   : reinterpret_cast<T*>(reinterpret_cast<char*>(const_cast<MixerOffsetPtr*>(this)) + m_Offset);
    }
    void Set(T* target)
    {
        // Both ends must lie in the same block, or the distance stops being right once the block
        // is moved.
        m_Offset = target == nullptr ? 0 : reinterpret_cast<char*>(target) - reinterpret_cast<char*>(this);
    }
    // There is no null or range check here, so the caller compares the index with the matching
    // count first.
    T& operator[](size_t i) const { return Get()[i]; }

private:
    int64_t m_Offset = 0;
};

constexpr uint32_t kMixerNoIndex = 0xFFFFFFFFu;

struct AudioMixerGroupConstant
{
    int32_t parentIndex;
    uint32_t volumeIndex;
    uint32_t pitchIndex;
    bool mute;
    bool solo;
    bool bypassEffects;
};

// Negative values and values from 1000 up share one signed field, AudioMixerEffectConstant::type,
// so that field must stay signed.
enum
{
    kMixerEffectDuckVolume = -5,
    kMixerEffectReceive = -4,
    kMixerEffectSend = -3,
    kMixerEffectEmbeddedFader = -2,
    kMixerEffectBuiltInMixer = -1,
    kMixerEffectFirstPlugin = 1000,
};

struct AudioMixerEffectConstant
{
    int32_t type;
    uint32_t groupIndex;
    uint32_t sendTargetEffectIndex;
    uint32_t wetMixLevelIndex;
    uint32_t prevEffectIndex;
    bool bypass;
    uint32_t parameterCount;
    MixerOffsetPtr<uint32_t> parameterIndices;
};

struct AudioMixerSnapshotConstant
{
    uint32_t nameHash;
    uint32_t valueCount;
    MixerOffsetPtr<float> values;
    uint32_t transitionType;
    uint32_t overrideCount;
    MixerOffsetPtr<uint32_t> overrideTransitionTypes;
    MixerOffsetPtr<uint32_t> overrideIndices;
};

struct AudioMixerConstant
{
    uint32_t groupCount;
    MixerOffsetPtr<AudioMixerGroupConstant> groups;
    MixerOffsetPtr<uint32_t> groupGUIDs; // four words per group
    uint32_t effectCount;
    MixerOffsetPtr<AudioMixerEffectConstant> effects;
    uint32_t sideChainBufferCount;
    uint32_t snapshotCount;
    MixerOffsetPtr<AudioMixerSnapshotConstant> snapshots;
    MixerOffsetPtr<char> groupNames;
    MixerOffsetPtr<char> effectNames;
    uint32_t exposedParameterCount;
    MixerOffsetPtr<uint32_t> exposedParameterIndices;
};

// Where the runtime's memory comes from.
struct AudioMixerAllocator
{
    // Both functions receive user as their last argument, which lets an allocator carry state
    // without globals. Deallocation gets no size, so an allocator that needs one has to record it
    // itself.
    void* (*allocate)(size_t size, size_t alignment, void* user);
    void (*deallocate)(void* pointer, void* user);
    void* user;
};

struct AudioMixerMemory
{
    FMOD::ChannelGroup** channelGroups;
    FMOD::DSP** vuUnits;
    FaderState* embeddedFaders;
    FaderState* vuFaders;
    EffectMemory* effects;
    uint64_t valueCount;
    float* startValues;
    float* evaluatedValues;
    float* appliedValues;
    uint8_t* changed;
    float* exposedValues;
    float transitionProgress;
    float transitionTime;
    float* targetValues;
    bool directTarget;
    uint32_t targetSnapshot;
    uint8_t* groupMuted;
    FMOD::ChannelGroup* muteGroup;
    float* sideChainBlock;
    // A plain pointer that keeps nothing alive: the constant must outlive any use made of it
    // through this field.
    const AudioMixerConstant* constant;
};

namespace AudioMixerRuntime
{
// -80 dB or less is silence; otherwise the mixer's power-of-two estimate.
float DecibelToGain(float decibels);
// The k of a transition of that type at progress p (0 = start, 1 = goal).
float TransitionWeight(uint32_t type, float progress);

AudioMixerMemory* CreateMemory(const AudioMixerConstant& constant, FMOD::System* system,
                               const AudioMixerAllocator& allocator, int32_t startSnapshot, bool suspendWhenSilent);
void Update(const AudioMixerConstant& constant, AudioMixerMemory& memory, FMOD::System* system, float deltaTime,
            float suspendThreshold);
void SetSuspended(AudioMixerMemory& memory, bool suspend);
bool HasPlayingChannels(FMOD::ChannelGroup* group);
// As a parameter, guid[4] is just a pointer, so the compiler does not check that four words are
// really there.
uint32_t FindGroupIndex(const AudioMixerConstant& constant, const uint32_t guid[4]);
FMOD::ChannelGroup* GetGroupChannelGroup(const AudioMixerConstant& constant, const AudioMixerMemory& memory,
                                         const uint32_t guid[4]);
void ConnectOutput(AudioMixerMemory& memory, FMOD::ChannelGroup* output);
void SetGroupMuted(const AudioMixerConstant& constant, AudioMixerMemory& memory, uint32_t group, bool muted);
void UpdateEffectBypass(const AudioMixerConstant& constant, AudioMixerMemory& memory);
void DestroyMemory(AudioMixerMemory* memory, const AudioMixerConstant& constant, FMOD::System* system,
                   const AudioMixerAllocator& allocator);
} // namespace AudioMixerRuntime
