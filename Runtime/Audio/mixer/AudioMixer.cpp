/*
 * Builds a mixer's runtime on first use and keeps its routing, muting and suspension in step with
 * the settings. Most public calls go through EnsureInitialized, which creates the memory and then
 * applies mute, solo and effect bypass; applying mute also connects the outputs, so one mixer's
 * start can start the mixer it feeds. Groups and mixers are looked up by instance id at each use,
 * through the audio manager, so no pointer to another mixer is stored. After ReleaseRuntime the
 * next use builds the runtime again.
 */
#include "Runtime/Audio/mixer/AudioMixer.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/mixer/AudioMixerGroup.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/log/LogMessage.h"
#include "platform/audio/AudioKit.h"

namespace
{
// Stricter than AudioMixerAudioDisabled: audio may be enabled while the kit is not running, and
// then there is no system to build on yet.
FMOD::System* AudioMixerKitSystem()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->m_DisableAudio || !manager->IsKitRunning())
        return nullptr;
    return manager->GetFMODSystem();
}

bool AudioMixerAudioDisabled()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->m_DisableAudio;
}
} // namespace

// The constant is held by reference and must outlive the mixer, while the allocator is held by
// value. No runtime is made here, so a mixer can be constructed before the kit runs.
AudioMixer::AudioMixer(const char* name, const AudioMixerConstant& constant, const AudioMixerAllocator& allocator)
    : m_Name(name != nullptr ? name : ""), m_Constant(constant), m_Allocator(allocator)
{
}

// The runtime goes first, while the constant and allocator it was made with are still at hand;
// then the mixer leaves whatever list holds it.
AudioMixer::~AudioMixer()
{
    ReleaseRuntime();
    m_Node.Unlink();
}

bool AudioMixer::EnsureInitialized()
{
    if (AudioMixerAudioDisabled())
        return false;
    if (m_Memory != nullptr)
        return true;
    FMOD::System* system = AudioMixerKitSystem();
    if (system == nullptr)
        return false;
    m_Memory = AudioMixerRuntime::CreateMemory(m_Constant, system, m_Allocator, m_StartSnapshot, m_EnableSuspend);
    if (m_Memory == nullptr)
        return false;
    // m_Memory must already be set here. UpdateMuteSolo does nothing without it, and it leads
    // through ConnectOutputChain back into EnsureInitialized, which then returns at the memory
    // check. That also ends the recursion when mixers feed each other in a loop.
    UpdateMuteSolo();
    UpdateEffectBypass();
    return true;
}

float AudioMixer::GetLinearSuspendThreshold() const
{
    if (!m_EnableSuspend)
        return 0.0f;
    // Ten to the power of dB/10 is written as a power of two, the last factor being roughly
    // log2(10). The default of -80 gives an exponent near -26.58, a ratio of about 0.00000001.
    return MixerFastExp2(m_SuspendThreshold * 0.1f * 3.322996f);
}

void AudioMixer::Update(float deltaTime)
{
    if (AudioMixerAudioDisabled())
        return;
    if (!EnsureInitialized())
    {
        ErrorString("Mixer is not initialized");
        return;
    }
    AudioMixerRuntime::Update(m_Constant, *m_Memory, AudioMixerKitSystem(), deltaTime, GetLinearSuspendThreshold());
}

AudioMixerGroup* AudioMixer::GetGroup(InstanceID group)
{
    if (group == kInstanceIDNone)
        return nullptr;
    return PPtr<AudioMixerGroup>::FromInstanceID(group).Get();
}

AudioMixer* AudioMixer::GetMixerOfGroup(const AudioMixerGroup& group)
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->FindMixer(group.GetAudioMixer().GetInstanceID()) : nullptr;
}

void AudioMixer::ConnectToOutput()
{
    if (AudioMixerAudioDisabled())
        return;
    if (!EnsureInitialized())
    {
        ErrorString("Mixer is not initialized");
        return;
    }
    // Dereferenced without a check because AudioMixerAudioDisabled has already returned true for a
    // missing manager.
    AudioManager& manager = *GetAudioManagerPtr();
    // The fallback target, kept when no output group is set or when the group cannot be resolved
    // to a channel group.
    FMOD::ChannelGroup* target = manager.GetChannelGroup_FX_UseVolume();
    if (AudioMixerGroup* output = GetGroup(m_OutputGroup.GetInstanceID()))
    {
        // The output's mixer may have been destroyed since the group was
        // set: it is then no longer among the manager's mixers.
        AudioMixer* outputMixer = GetMixerOfGroup(*output);
        FMOD::ChannelGroup* group =
            outputMixer != nullptr ? outputMixer->GetGroupChannelGroup(output->GetGroupID().data) : nullptr;
        if (group != nullptr)
            target = group;
        else
        {
            char message[512];
            std::snprintf(message, sizeof(message),
                          "Invalid AudioMixerGroup output for mixer: %s, routing directly to device output.",
                          m_Name.c_str());
            ErrorString(message);
        }
    }
    AudioMixerRuntime::ConnectOutput(*m_Memory, target);

    // Active sources playing into this mixer are routed again after the output is connected. The
    // test against kInstanceIDNone keeps a mixer without an id from claiming groups that have no
    // mixer reference.
    dynamic_array<AudioSource*> sources(kMemTempAlloc);
    manager.CollectActiveSources(sources);
    for (AudioSource* source : sources)
    {
        AudioMixerGroup* group = GetGroup(source->m_OutputAudioMixerGroup.GetInstanceID());
        if (group != nullptr && group->GetAudioMixer().GetInstanceID() == m_InstanceID &&
            m_InstanceID != kInstanceIDNone)
            source->UpdateRouting();
    }
}

// The receiving mixer is connected before this one. Only one level is followed here; a receiver
// that has no runtime yet connects its own output while it initialises.
void AudioMixer::ConnectOutputChain()
{
    if (AudioMixerGroup* output = GetGroup(m_OutputGroup.GetInstanceID()))
    {
        if (AudioMixer* outputMixer = GetMixerOfGroup(*output))
            outputMixer->ConnectToOutput();
    }
    ConnectToOutput();
}

// Once any group is solo, mute flags are ignored and a group is heard only if it or an ancestor is
// solo. Take a chain where 2 is a child of 1 and 1 of root 0: solo on 1 leaves 1 and 2 heard and
// mutes 0, while mute on 1 without any solo mutes 1 and 2. The caller provides room for groupCount
// flags.
void AudioMixer::ComputeMutedGroups(const AudioMixerConstant& constant, bool* muted)
{
    bool anySolo = false;
    for (uint32_t g = 0; g < constant.groupCount; ++g)
        anySolo = anySolo || constant.groups[g].solo;
    for (uint32_t g = 0; g < constant.groupCount; ++g)
    {
        // Walk up to the root; a broken parent chain ends the walk.
        bool flagged = false;
        int32_t at = static_cast<int32_t>(g);
        // The index test stops at a negative parent or one beyond the table, and the step limit
        // stops a parent chain that loops.
        for (uint32_t steps = 0;
             at >= 0 && static_cast<uint32_t>(at) < constant.groupCount && steps <= constant.groupCount; ++steps)
        {
            const AudioMixerGroupConstant& group = constant.groups[at];
            if (anySolo ? group.solo : group.mute)
            {
                flagged = true;
                break;
            }
            at = group.parentIndex;
        }
        muted[g] = anySolo ? !flagged : flagged;
    }
}

void AudioMixer::UpdateMuteSolo()
{
    if (m_Memory == nullptr)
        return;
    dynamic_array<bool> muted(kMemTempAlloc);
    muted.resize_initialized(m_Constant.groupCount, false);
    ComputeMutedGroups(m_Constant, muted.data());
    for (uint32_t g = 0; g < m_Constant.groupCount; ++g)
        AudioMixerRuntime::SetGroupMuted(m_Constant, *m_Memory, g, muted[g]);
    // Runs after all groups have their new state, and on every mute update, not just the first.
    ConnectOutputChain();
}

void AudioMixer::UpdateEffectBypass()
{
    if (m_Memory != nullptr)
        AudioMixerRuntime::UpdateEffectBypass(m_Constant, *m_Memory);
}

// Initialises the mixer if needed, so asking for a group's channel can start the runtime.
// ConnectToOutput relies on this when it feeds another mixer.
FMOD::ChannelGroup* AudioMixer::GetGroupChannelGroup(const uint32_t guid[4])
{
    if (AudioMixerAudioDisabled())
        return nullptr;
    if (!EnsureInitialized())
    {
        ErrorString("Mixer is not initialized");
        return nullptr;
    }
    return AudioMixerRuntime::GetGroupChannelGroup(m_Constant, *m_Memory, guid);
}

void AudioMixer::WakeUp()
{
    if (AudioMixerAudioDisabled())
        return;
    // A cycle of outputs ends after every mixer could have been visited once.
    int budget = 1024;
    // Each mixer down the output chain is woken, since a suspended receiver would keep this one's
    // sound from the device. A mixer that cannot be initialised ends the walk, leaving those
    // before it awake.
    for (AudioMixer* mixer = this; mixer != nullptr && budget-- > 0;)
    {
        if (!mixer->EnsureInitialized())
        {
            ErrorString("Mixer is not initialized");
            return;
        }
        AudioMixerRuntime::SetSuspended(*mixer->m_Memory, false);
        AudioMixerGroup* output = GetGroup(mixer->m_OutputGroup.GetInstanceID());
        mixer = output != nullptr ? GetMixerOfGroup(*output) : nullptr;
    }
}

// Safe to repeat: with no memory it returns at once, so the destructor can call it after an
// earlier release. The system is passed as null when the manager is already gone.
void AudioMixer::ReleaseRuntime()
{
    if (m_Memory == nullptr)
        return;
    AudioManager* manager = GetAudioManagerPtr();
    AudioMixerRuntime::DestroyMemory(m_Memory, m_Constant, manager != nullptr ? manager->GetFMODSystem() : nullptr,
                                     m_Allocator);
    m_Memory = nullptr;
}
