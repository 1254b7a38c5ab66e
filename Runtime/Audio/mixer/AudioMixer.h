#pragma once

// The engine side of one audio mixer around its runtime: made on first use,
// mute and solo turned into muted groups, the master connected to its output
// (a group of another mixer, else the manager's effect group), woken up its
// output chain, updated every audio frame and released at kit shut-down.
// No mixer asset class is registered in this player: mixers are made by
// native code only, each under the instance id its groups' mixer reference
// names.
#include <cstdint>

#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/CoreString.h"

class AudioMixerGroup;

class AudioMixer
{
public:
    AudioMixer(const char* name, const AudioMixerConstant& constant, const AudioMixerAllocator& allocator);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    bool EnsureInitialized();
    void Update(float deltaTime);
    void ConnectToOutput();
    void ConnectOutputChain();
    void UpdateMuteSolo();
    void UpdateEffectBypass();
    FMOD::ChannelGroup* GetGroupChannelGroup(const uint32_t guid[4]);
    void WakeUp();
    void ReleaseRuntime();

    // The runtime's threshold: 0 when suspension is off, else the decibels
    // as a power ratio.
    float GetLinearSuspendThreshold() const;
    // Whether each group is muted by the mute and solo flags of the constant.
    static void ComputeMutedGroups(const AudioMixerConstant& constant, bool* muted);

    const char* GetName() const { return m_Name.c_str(); }
    AudioMixerMemory* GetMemory() const { return m_Memory; }

    // The mixer a group belongs to, found by its mixer reference among the
    // audio manager's mixers; null when that mixer is gone.
    static AudioMixer* GetMixerOfGroup(const AudioMixerGroup& group);
    // The group an instance id names; null when it is none or not a group.
    static AudioMixerGroup* GetGroup(InstanceID group);

    // The id a group's mixer reference names this mixer by.
    InstanceID m_InstanceID = kInstanceIDNone;
    // The group of another mixer receiving the master; none: the device. It
    // is held by id and resolved at each use, so a destroyed mixer leaves no
    // pointer behind.
    PPtr<AudioMixerGroup> m_OutputGroup;
    int32_t m_StartSnapshot = 0;
    float m_SuspendThreshold = -80.0f;
    bool m_EnableSuspend = true;
    // 0: scaled frame time; otherwise real frame time.
    int32_t m_UpdateMode = 0;
    ListNode<AudioMixer> m_Node{this};

private:
    core::string m_Name;
    const AudioMixerConstant& m_Constant;
    AudioMixerAllocator m_Allocator;
    AudioMixerMemory* m_Memory = nullptr;
};
