// AudioSource: starting, stopping, pausing and scheduling its voices, the
// playback position, its channel groups and routing, and its life as a
// behaviour.
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/EffectPluginHost.h"
#include "Runtime/Audio/VideoAudioChannel.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/mixer/AudioMixerGroup.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/ObjectMessages.h"
#include "platform/audio/AudioKit.h"

// Runs one source's voices: a main voice held in m_Channel, a list of one-shots and a list of
// video tracks, which play into a dry channel group that normally feeds a wet group and then a
// mixer group or one of the manager's groups. Play, PlayOneShot and AddVideoChannel call
// SetupGroups first, because the voices they make are put into the dry group. Stop, ForgetChannel
// and DetachFiltersWhenIdle take voices and filters away again, and ReleaseKitObjects drops the
// groups, which the next SetupGroups rebuilds. Kit calls can re-enter this class while a voice
// ends, so handles are asked again instead of keeping raw instance pointers across such calls.
#define AUDIO_SOURCE_PLAYBACK_CALL(expr)                                                                               \
    do                                                                                                                 \
    {                                                                                                                  \
        FMOD_RESULT audioSourcePlaybackResult = (expr);                                                                \
        if (audioSourcePlaybackResult != FMOD_OK)                                                                      \
            AudioManager::LogKitCallFailure(audioSourcePlaybackResult, "Runtime/Audio/AudioSource", __LINE__, #expr);  \
    } while (0)

namespace
{
// Gate for the paths that create voices or groups: null unless a manager exists, audio is enabled
// and the kit runs. Stopping, pausing and unscheduling ask GetAudioManagerPtr instead, so their
// bookkeeping still runs while audio is disabled.
AudioManager* PlayableAudioManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->m_DisableAudio || !manager->IsKitRunning())
        return nullptr;
    return manager;
}
} // namespace

AudioClip* AudioSource::GetAudioClip() const
{
    return m_audioClip;
}

// Starts or resumes the main voice; one-shots are left alone. A live voice that is paused only
// resumes, while one that is running is stopped and created anew. The start position comes from
// m_SamplePosition, and the time argument goes unchanged to the manager's ScheduleSource. If no
// voice can be made, the method returns with nothing scheduled.
void AudioSource::Play(double time)
{
    AudioManager* manager = PlayableAudioManager();
    if (manager == nullptr)
        return;
    if (!IsAddedToManager())
    {
        WarningString("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    // Has to come before any voice is touched, since m_dryGroup may not exist until this call
    // creates it.
    SetupGroups();
    AudioClip* clip = m_audioClip;
    if (clip != nullptr && !clip->GetSoundHandle().IsValid())
        clip->LoadAudioData();

    if (SoundChannelInstance* instance = m_Channel.GetInstance())
    {
        instance->setChannelGroup(m_dryGroup);
        if (instance->m_Paused)
        {
            // A paused voice resumes where it stood; the new time is ignored.
            ApplyParameters();
            // Only the script's pause is lifted here. UpdatePauseState combines it with the
            // manager's pause, so the voice stays silent if the listener is still paused.
            m_ScriptPaused = false;
            UpdatePauseState();
            return;
        }
        // Keeps the one-shots. If none are playing and there is no video track, this also detaches
        // the filters and removes the source from the manager; AttachFilters and ScheduleSource
        // below put both back.
        Stop(false);
    }

    if (clip != nullptr)
    {
        m_Channel = clip->CreateChannel(true, 0);
        if (SoundChannelInstance* instance = m_Channel.GetInstance())
            instance->m_Source = this;
    }
    else
    {
        // A source without a clip plays its first script filter; built-in
        // filters cannot be played.
        dynamic_array<FMOD::DSP*> dsps(kMemTempAlloc);
        // Units are created on demand, so false means there is no game object or no filter on it,
        // and there is nothing to play.
        if (!GetFilterDSPs(dsps, true))
            return;
        void* filter = nullptr;
        // The unit's user data holds its AudioCustomFilter, and null marks a built-in filter. Only
        // the first unit is looked at, so a built-in filter ahead of a custom one still ends in
        // the warning.
        dsps[0]->getUserData(&filter);
        if (filter == nullptr)
        {
            char message[512];
            GameObject* go = GetGameObjectPtr();
            std::snprintf(message, sizeof(message),
                          "Only custom filters can be played. Please add a custom filter or an audioclip to the "
                          "audiosource (%s).",
                          go != nullptr ? go->GetName() : "");
            WarningString(message, GetInstanceID());
            return;
        }
        AudioCustomFilter* custom = static_cast<AudioCustomFilter*>(filter);
        // Only a listener that still exists holds the unit.
        if (custom->HasLiveListener())
        {
            WarningString("GameObject has both an AudioSource and an AudioListener attached. While built-in filters "
                          "like lowpass are instantiated separately, the custom script DSP filter components may only "
                          "be used by either the AudioSource or AudioListener at a time. In this case it was attached "
                          "to the AudioListener first, so it remains connected to this.",
                          GetInstanceID());
            return;
        }
        if (!PlayCustomFilterVoice(*custom, dsps[0]))
            return;
    }

    // Both branches meet here. A clip may have given no voice, in which case the source stays
    // unscheduled.
    SoundChannelInstance* instance = m_Channel.GetInstance();
    if (instance == nullptr)
        return;
    instance->setChannelGroup(m_dryGroup);
    // Runs after m_PlayingDSP is set, so a unit that acts as the voice is skipped and not also
    // inserted as an effect in the wet group.
    AttachFilters();
    ApplyParameters();
    m_ScriptPaused = false;
    // Looked up again because a voice that ended during the calls above would leave the earlier
    // pointer dangling.
    instance = m_Channel.GetInstance();
    if (instance == nullptr)
        return;
    // Applies a position that was set while no voice existed. For a 48000 Hz clip, SetTime(0.5)
    // stored 24000, and the voice starts at that sample. The stored value does not follow
    // playback, so a later Play starts from the same place.
    instance->SetPositionPCM(m_SamplePosition);
    manager->ScheduleSource(*this, time);
}

// Turns a script filter's unit into the main voice, so the unit generates the sound instead of
// processing it. Returns true only when m_Channel holds a record wrapping the new kit channel; on
// false m_Channel is not left with a usable voice.
bool AudioSource::PlayCustomFilterVoice(AudioCustomFilter& filter, FMOD::DSP* dsp)
{
    AudioManager* manager = GetAudioManagerPtr();
    FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (system == nullptr)
        return false;
    filter.m_PlayingSource = this;
    m_PlayingDSP = dsp;
    // An earlier AttachFilters may have put the unit into the wet group's chain; it has to leave
    // that chain before it can serve as a sound source.
    AUDIO_SOURCE_PLAYBACK_CALL(m_PlayingDSP->remove());
    FMOD::Channel* channel = nullptr;
    // The third argument starts the channel paused, which leaves time to set mode, rate, group and
    // position before anything is heard.
    const FMOD_RESULT result = system->playDSP(-1, dsp, true, &channel);
    if (result == FMOD_ERR_CHANNEL_ALLOC)
    {
        WarningString("Ran out of virtual channels. Sound will not be played.", GetInstanceID());
        return false;
    }
    if (result != FMOD_OK || channel == nullptr)
    {
        char message[256];
        std::snprintf(message, sizeof(message), "Sound could not be played. FMOD Error: %s", FMOD_ErrorString(result));
        ErrorString(message, GetInstanceID());
        return false;
    }
    // The unit plays looping at the output's rate.
    FMOD::Channel* fmodChannel = channel;
    const UInt32 mode = FMOD_LOOP_NORMAL | FMOD_3D | FMOD_SOFTWARE;
    AUDIO_SOURCE_PLAYBACK_CALL(fmodChannel->setMode(mode));
    int samplerate = 0;
    AUDIO_SOURCE_PLAYBACK_CALL(
        GetAudioManager().GetFMODSystem()->getSoftwareFormat(&samplerate, NULL, NULL, NULL, NULL, NULL));
    AUDIO_SOURCE_PLAYBACK_CALL(fmodChannel->setFrequency(samplerate));
    // The sound handle is empty because no clip stands behind this voice; the unit itself is the
    // source.
    m_Channel = SoundChannel::Create(SoundHandle(), true);
    SoundChannelInstance* instance = m_Channel.GetInstance();
    // Out of memory (the allocator reported it): the voice is not kept.
    if (instance == nullptr)
    {
        // No record owns the kit channel yet, so it must be stopped directly or it would stay
        // allocated.
        channel->stop();
        return false;
    }
    instance->SetFMODChannel(channel);
    instance->m_Source = this;
    return true;
}

// Plays a clip as an extra voice beside the main one, with its own OneShot record in m_OneShots.
// It leaves m_Channel, m_SamplePosition and any scheduled start or end alone, and several calls
// may overlap. The record is freed by ForgetChannel or by Stop(true).
void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    AudioManager* manager = PlayableAudioManager();
    if (manager == nullptr)
        return;
    if (!IsAddedToManager())
    {
        WarningString("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    SetupGroups();
    if (!clip.GetSoundHandle().IsValid())
        clip.LoadAudioData();

    SoundChannel channel = clip.CreateChannel(true, 0);
    SoundChannelInstance* instance = channel.GetInstance();
    if (instance == nullptr)
        return;
    OneShot* shot = NewWithLabel<OneShot>(kMemAudio);
    // Out of memory (the allocator reported it): the shot does not play.
    if (shot == nullptr)
    {
        // Without a record Stop(true) could not find this voice later, so it is ended at once.
        instance->Stop();
        return;
    }
    shot->m_Channel = channel;
    // Flag and scale must be in the record before UpdateVolume, which takes no arguments and can
    // only read them from there.
    instance->m_UseVolumeScale = true;
    instance->m_VolumeScale = volumeScale;
    instance->UpdateVolume();
    // The record goes away only when the voice ends or all one-shots are stopped, so a looping
    // shot would keep the source busy without end.
    instance->SetLoop(false);
    instance->m_Source = this;
    AttachFilters();
    if (m_dryGroup != nullptr)
        instance->setChannelGroup(m_dryGroup);
    // Without a game object or transform the shot is placed at the origin. Its velocity starts at
    // zero either way.
    Vector3f position(0.0f, 0.0f, 0.0f);
    if (GameObject* go = GetGameObjectPtr())
    {
        if (Transform* transform = go->GetTransform())
            position = transform->GetPosition();
    }
    const FMOD_VECTOR pos{position.x, position.y, position.z};
    const FMOD_VECTOR vel{0.0f, 0.0f, 0.0f};
    instance->set3DAttributes(&pos, &vel);
    // Inserting before the list head appends, so the list keeps start order. The shot must be
    // linked before UpdatePauseState below, which reaches one-shots only through this list.
    shot->m_Node.InsertBefore(m_OneShots);
    ApplyParameters();
    if (SoundChannelInstance* live = shot->m_Channel.GetInstance())
        UpdateChannel3D(live);
    manager->AddPlayingSource(*this);
    // The script's pause belongs to the whole source, so a one-shot also resumes a main voice that
    // Pause had halted.
    m_ScriptPaused = false;
    UpdatePauseState();
}

// Ends the main voice, and the one-shots too if asked; video tracks are not stopped here. May be
// called with nothing playing. Detaching the filters comes last because it happens only once no
// voice is left.
void AudioSource::Stop(bool stopOneShots)
{
    m_HasScheduledStartDelay = false;
    m_HasScheduledEndDelay = false;
    if (m_Channel.GetInstance() != nullptr)
    {
        // The kit may end the voice inside stop() and re-enter through
        // ForgetChannel, which clears m_Channel: hold the record meanwhile.
        SoundChannel held = m_Channel;
        held->Stop();
        if (SoundChannelInstance* survivor = held.GetInstance())
        {
            // A voice still waiting for its sound outlives the stop request
            // (the sound manager ends it): it must not call back into this
            // source, and no handle reaches it any more.
            if (survivor->m_Source == this)
                survivor->m_Source = nullptr;
            held.GetSharedData()->m_Object = nullptr;
        }
        // ForgetChannel may already have cleared the handle and unscheduled the source during the
        // stop, so UnscheduleSource can run twice for one voice.
        m_Channel = SoundChannel();
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->UnscheduleSource(*this);
    }
    if (stopOneShots && m_OneShots.next != &m_OneShots)
    {
        // Stopping a one-shot may free its record through ForgetChannel:
        // walk a copy of the handles.
        // Each channel once, in list order; the set keeps that linear in the
        // number of one-shots.
        dynamic_array<SoundChannel> stopList(kMemTempAlloc);
        // Keyed by the shared data behind the handle, which identifies the voice even where two
        // records hold copies of the same handle.
        std::unordered_set<const void*> seen;
        for (ListNode<OneShot>* node = m_OneShots.next; node != &m_OneShots; node = node->next)
            if (seen.insert(node->owner->m_Channel.GetSharedData()).second)
                stopList.push_back(node->owner->m_Channel);
        for (SoundChannel& channel : stopList)
        {
            if (SoundChannelInstance* instance = channel.GetInstance())
                instance->Stop();
        }
        // Voices still waiting for their sound leave with their records.
        while (m_OneShots.next != &m_OneShots)
        {
            // The loop moves on only because deleting a record unlinks its node and thereby
            // changes m_OneShots.next.
            OneShot* shot = m_OneShots.next->owner;
            if (SoundChannelInstance* instance = shot->m_Channel.GetInstance())
            {
                if (instance->m_Source == this)
                    instance->m_Source = nullptr;
            }
            DeleteWithLabel(shot, kMemAudio);
        }
    }
    // Does not depend on a live voice: PlayCustomFilterVoice sets m_PlayingDSP before the kit
    // call, so it can be set although no voice came of it.
    if (m_PlayingDSP != nullptr)
    {
        AUDIO_SOURCE_PLAYBACK_CALL(m_PlayingDSP->remove());
        void* filter = nullptr;
        AUDIO_SOURCE_PLAYBACK_CALL(m_PlayingDSP->getUserData((void**)&filter));
        // Clears the filter's link back to this source. With m_PlayingDSP null as well,
        // AttachFilters treats the unit as an ordinary effect again.
        if (filter != nullptr)
            static_cast<AudioCustomFilter*>(filter)->m_PlayingSource = nullptr;
        m_PlayingDSP = nullptr;
    }
    // Passing false keeps the filters in place while a video track still plays through them.
    DetachFiltersWhenIdle(false);
}

// Records the script's wish only; UpdatePauseState merges it with the manager's pause and passes
// the result to the voices.
void AudioSource::Pause()
{
    m_ScriptPaused = true;
    UpdatePauseState();
}

// Voices do not resume while the manager still pauses this source, since either reason is enough
// to hold them.
void AudioSource::UnPause()
{
    m_ScriptPaused = false;
    UpdatePauseState();
}

// Moves the main voice's scheduled start and end later by the length of a pause, so the time left
// before them is kept. With a start at clock 96000 and a pause from 48000 to 72000, ticks is 24000
// and the start becomes 120000.
void AudioSource::ShiftScheduledDelays(UInt64 ticks)
{
    SoundChannelInstance* instance = m_Channel.GetInstance();
    if (instance == nullptr)
        return;
    // The two arrays run in parallel, and a delay that was never scheduled is left untouched.
    const bool flags[] = {m_HasScheduledStartDelay, m_HasScheduledEndDelay};
    const int types[] = {FMOD_DELAYTYPE_DSPCLOCK_START, FMOD_DELAYTYPE_DSPCLOCK_END};
    for (int i = 0; i < 2; ++i)
    {
        if (!flags[i])
            continue;
        UInt32 hi = 0, lo = 0;
        instance->getDelay(types[i], &hi, &lo);
        // The halves are joined before adding so that a carry reaches the high word: hi 0, lo
        // 0xFFFFFFFF plus 1 tick gives hi 1, lo 0.
        const UInt64 delay = ((UInt64(hi) << 32) | lo) + ticks;
        instance->setDelay(types[i], static_cast<UInt32>(delay >> 32), static_cast<UInt32>(delay));
    }
}

// Works out the pause from two sources, the manager's listener pause and m_ScriptPaused, and
// passes it to the main voice and the one-shots. Call it after either one changes. Without a
// manager only the script flag counts. Video tracks are not handled here.
void AudioSource::UpdatePauseState()
{
    AudioManager* manager = GetAudioManagerPtr();
    const bool paused = manager != nullptr && manager->ShouldSourcePause(m_IgnoreListenerPause);
    if (manager != nullptr)
    {
        // Zero in m_PauseStartClock means no listener pause is being timed. The first call during
        // a pause stores the clock, repeated calls keep that first value, and the first call after
        // it shifts the schedule and resets to zero. A script pause is not timed, so it does not
        // move scheduled times.
        if (paused && m_PauseStartClock == 0)
            m_PauseStartClock = manager->GetDSPClock();
        else if (!paused && m_PauseStartClock != 0)
        {
            if (m_HasScheduledStartDelay || m_HasScheduledEndDelay)
                ShiftScheduledDelays(manager->GetDSPClock() - m_PauseStartClock);
            m_PauseStartClock = 0;
        }
    }
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
    {
        instance->m_Paused = paused || m_ScriptPaused;
        instance->UpdatePauseState();
    }
    for (ListNode<OneShot>* node = m_OneShots.next; node != &m_OneShots;)
    {
        OneShot* shot = node->owner;
        // The next node is read first so the walk survives if this voice ends and ForgetChannel
        // frees its record.
        node = node->next;
        if (SoundChannelInstance* instance = shot->m_Channel.GetInstance())
        {
            instance->m_Paused = paused || m_ScriptPaused;
            instance->UpdatePauseState();
        }
    }
    UpdateEffectsActivity(false);
}

// A scheduled source or one with one-shots counts as playing unless the script paused it, even
// during a listener pause. A main voice alone is judged by its own m_Paused flag, which covers
// both kinds of pause.
bool AudioSource::IsPlaying() const
{
    if (m_ScheduledNode.IsLinked() && !m_ScriptPaused)
        return true;
    if (m_OneShots.next != &m_OneShots && !m_ScriptPaused)
        return true;
    SoundChannelInstance* instance = m_Channel.GetInstance();
    if (instance == nullptr || instance->m_Paused)
        return false;
    bool playing = false;
    if (instance->isPlaying(&playing) == FMOD_OK && playing)
        return true;
    // A voice still waiting for its sound is not reported as playing by the kit, yet it counts as
    // playing here.
    return instance->IsWaiting();
}

// True only if every live voice is virtual, so one audible one-shot beside a virtual main voice
// gives false. With no voices at all the answer is true.
bool AudioSource::IsVirtual() const
{
    bool isVirtual = true;
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
        instance->isVirtual(&isVirtual);
    for (const ListNode<OneShot>* node = m_OneShots.next; node != &m_OneShots; node = node->next)
    {
        if (SoundChannelInstance* instance = node->owner->m_Channel.GetInstance())
        {
            bool shotVirtual = true;
            instance->isVirtual(&shotVirtual);
            isVirtual = isVirtual && shotVirtual;
        }
    }
    // A video track playing through the source is one of its voices too.
    for (const ListNode<VideoAudioChannel>* node = m_VideoChannels.next; node != &m_VideoChannels; node = node->next)
    {
        if (SoundChannelInstance* instance = node->owner->channel.GetInstance())
        {
            bool videoVirtual = true;
            instance->isVirtual(&videoVirtual);
            isVirtual = isVirtual && videoVirtual;
        }
    }
    return isVirtual;
}

namespace
{
// Converts a time to a DSP clock value and hands it over as two 32-bit halves, so clock
// 0x100000005 becomes high 1 and low 5. The rate passed on is 0 when there is no manager or kit
// system, or when the query fails.
void SetAudioSourceScheduledDelay(SoundChannelInstance* instance, int type, double time)
{
    AudioManager* manager = GetAudioManagerPtr();
    int rate = 0;
    if (manager != nullptr && manager->GetFMODSystem() != nullptr &&
        manager->GetFMODSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr) != FMOD_OK)
        rate = 0;
    const UInt64 clock = AudioDSPClockAfter(manager != nullptr ? manager->GetAccumulatedPauseTicks() : 0, time,
                                            static_cast<double>(rate));
    instance->setDelay(type, static_cast<UInt32>(clock >> 32), static_cast<UInt32>(clock));
}
} // namespace

// Needs a live main voice; without one the call has no effect and is not remembered for a later
// Play. The flag makes ShiftScheduledDelays move this start after a listener pause.
void AudioSource::SetScheduledStartTime(double time)
{
    SoundChannelInstance* instance = m_Channel.GetInstance();
    if (instance == nullptr)
        return;
    m_HasScheduledStartDelay = true;
    SetAudioSourceScheduledDelay(instance, FMOD_DELAYTYPE_DSPCLOCK_START, time);
}

// Same precondition as the scheduled start. The end has its own flag, so it is shifted after a
// pause even if no start was scheduled.
void AudioSource::SetScheduledEndTime(double time)
{
    SoundChannelInstance* instance = m_Channel.GetInstance();
    if (instance == nullptr)
        return;
    m_HasScheduledEndDelay = true;
    SetAudioSourceScheduledDelay(instance, FMOD_DELAYTYPE_DSPCLOCK_END, time);
}

// A live voice reports milliseconds, so 1500 gives 1.5, and a failed query gives 0. Without a
// voice the stored sample position is divided by the clip's rate: 22050 at 44100 Hz gives 0.5.
float AudioSource::GetTime() const
{
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
    {
        UInt32 ms = 0;
        return instance->GetPositionMS(&ms) == FMOD_OK ? static_cast<float>(ms) * 0.001f : 0.0f;
    }
    AudioClip* clip = GetAudioClip();
    if (clip != nullptr && clip->GetFrequency() != 0)
        return static_cast<float>(m_SamplePosition) / static_cast<float>(clip->GetFrequency());
    return 0.0f;
}

// Sets the position for the live voice and for the next Play. At 44100 Hz, 1.5 seconds becomes
// sample 66150, with fractions cut off. Without a clip there is no rate to convert with, so the
// stored position is reset and a playing filter voice is not moved.
void AudioSource::SetTime(float seconds)
{
    AudioClip* clip = GetAudioClip();
    if (clip == nullptr)
    {
        m_SamplePosition = 0;
        return;
    }
    // Negative and out-of-range products are not representable as a
    // position: they start the clip from its beginning.
    const double product = static_cast<double>(clip->GetFrequency()) * seconds;
    // Both comparisons are false for NaN, so it ends at 0 as well. The upper bound is 2^32, beyond
    // which the cast would be undefined. The clip's length is not checked here.
    const UInt32 samples = product > 0.0 && product < 4294967296.0 ? static_cast<UInt32>(product) : 0;
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
        instance->SetPositionPCM(samples);
    m_SamplePosition = samples;
}

// Prefers the live voice's position. If the query fails it falls back to the stored position,
// unlike GetTime, which then returns 0.
UInt32 AudioSource::GetTimeSamples() const
{
    UInt32 position = m_SamplePosition;
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
    {
        UInt32 pcm = position;
        if (instance->GetPositionPCM(&pcm) == FMOD_OK)
            position = pcm;
    }
    return position;
}

// Stores the value even without a clip or voice, so it takes effect at the next Play. No range
// check is made here.
void AudioSource::SetTimeSamples(UInt32 samples)
{
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
        instance->SetPositionPCM(samples);
    m_SamplePosition = samples;
}

// Clips are compared by instance ID, so assigning the same clip again does not interrupt playback.
// A different clip stops the main voice and all one-shots before the swap. m_SamplePosition is
// kept.
void AudioSource::SetAudioClip(AudioClip* clip)
{
    const InstanceID id = clip != nullptr ? clip->GetInstanceID() : kInstanceIDNone;
    if (id == m_audioClip.GetInstanceID())
        return;
    Stop(true);
    m_audioClip = clip;
}

// Only the ID is stored; GetTargetParentGroup looks the group up each time. Voices that are
// playing move with the dry and wet groups and need no restart.
void AudioSource::SetOutputAudioMixerGroup(InstanceID group)
{
    if (group == m_OutputAudioMixerGroup.GetInstanceID())
        return;
    m_OutputAudioMixerGroup.SetInstanceID(group);
    UpdateRouting();
}

// Reads from the dry group, so filters that sit on the wet group are not part of the result. The
// caller's buffer must hold numSamples floats; before any group exists it is filled with silence.
void AudioSource::GetOutputData(float* samples, int numSamples, int channelOffset)
{
    if (m_dryGroup == nullptr)
    {
        std::fill(samples, samples + numSamples, 0.0f);
        return;
    }
    AUDIO_SOURCE_PLAYBACK_CALL(m_dryGroup->getWaveData(samples, numSamples, channelOffset));
}

// Also taken from the dry group, ahead of the wet group's filters, and filled with zeros while
// that group does not exist.
void AudioSource::GetSpectrumData(float* samples, int numSamples, int channelOffset, int windowType)
{
    if (m_dryGroup == nullptr)
    {
        std::fill(samples, samples + numSamples, 0.0f);
        return;
    }
    AUDIO_SOURCE_PLAYBACK_CALL(m_dryGroup->getSpectrum(samples, numSamples, channelOffset, windowType));
}

// Drops what the source holds for a voice that has ended, without stopping anything itself. The
// voice is matched by the handle's shared data, which can still be compared once the instance is
// gone. Stop can be on the call stack at this point, which is why it works on copies of the
// handles.
void AudioSource::ForgetChannel(WeakPtrSharedData* channel)
{
    if (channel == nullptr)
        return;
    if (m_Channel.GetSharedData() == channel)
    {
        m_Channel = SoundChannel();
        m_HasScheduledStartDelay = false;
        m_HasScheduledEndDelay = false;
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->UnscheduleSource(*this);
        return;
    }
    for (ListNode<OneShot>* node = m_OneShots.next; node != &m_OneShots;)
    {
        OneShot* shot = node->owner;
        // Must be read before the record is deleted, since the node goes away with it.
        node = node->next;
        if (shot->m_Channel.GetSharedData() == channel)
            DeleteWithLabel(shot, kMemAudio);
    }
}

// Groups and routing.

FMOD::ChannelGroup* AudioSource::GetTargetParentGroup() const
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return nullptr;
    // A group of a live mixer takes the voices; a group whose mixer is gone
    // (or that mixer's missing group) falls back to the manager's groups.
    if (AudioMixerGroup* group = AudioMixer::GetGroup(m_OutputAudioMixerGroup.GetInstanceID()))
    {
        if (AudioMixer* mixer = AudioMixer::GetMixerOfGroup(*group))
        {
            if (FMOD::ChannelGroup* channelGroup = mixer->GetGroupChannelGroup(group->GetGroupID().data))
                return channelGroup;
        }
    }
    // Two flags choose among four groups, and they matter only when no live mixer group was found.
    // Bypassing listener effects picks the NoFX pair and ignoring listener volume picks the
    // IgnoreVolume member, so both set gives NoFX_IgnoreVolume.
    if (m_BypassListenerEffects)
        return m_IgnoreListenerVolume ? manager->GetChannelGroup_NoFX_IgnoreVolume()
                                      : manager->GetChannelGroup_NoFX_UseVolume();
    return m_IgnoreListenerVolume ? manager->GetChannelGroup_FX_IgnoreVolume()
                                  : manager->GetChannelGroup_FX_UseVolume();
}

// Creates whatever kit objects are missing, then refreshes routing and 3D state. It may be called
// before every voice, because existing groups and an existing spatializer are kept.
void AudioSource::SetupGroups()
{
    AudioManager* manager = PlayableAudioManager();
    if (manager == nullptr)
        return;
    FMOD::System* system = manager->GetFMODSystem();
    if (m_dryGroup == nullptr)
        AUDIO_SOURCE_PLAYBACK_CALL(GetAudioManager().GetFMODSystem()->createChannelGroup("ASrcDryGroup", &m_dryGroup));
    if (m_wetGroup == nullptr)
        AUDIO_SOURCE_PLAYBACK_CALL(GetAudioManager().GetFMODSystem()->createChannelGroup("ASrcWetGroup", &m_wetGroup));
    // Counterpart of the m_KitObjectsNode unlink in ReleaseKitObjects.
    manager->AddSourceWithKitObjects(*this);
    if (!m_Spatialize)
    {
        m_SpatializerData = nullptr;
        if (m_SpatializerDSP != nullptr)
            m_SpatializerDSP->release();
        m_SpatializerDSP = nullptr;
    }
    else if (m_SpatializerDSP == nullptr && manager->HasSpatializer())
    {
        if (EffectPluginHandle* plugin = manager->FindSpatializerPlugin())
        {
            // If creation fails m_SpatializerDSP stays null, so each later SetupGroups tries again
            // and warns again.
            m_SpatializerDSP = plugin->CreateDSP(system, nullptr, nullptr, &m_SpatializerData);
            if (m_SpatializerDSP != nullptr)
                AttachFilters();
            else
                WarningString("Audio source failed to initialize audio spatializer. Please check that the project "
                              "audio settings and make sure that the selected spatializer is compatible with the "
                              "target.",
                              GetInstanceID());
        }
        else
            WarningString("Audio source failed to initialize audio spatializer. An audio spatializer is specified in "
                          "the audio project settings, but the associated plugin was not found or initialized "
                          "properly. Please make sure that the selected spatializer is compatible with the target.",
                          GetInstanceID());
    }
    UpdateRouting();
    UpdateChannels3D();
    // Playing into a mixer resumes it and every mixer it feeds.
    if (AudioMixerGroup* group = AudioMixer::GetGroup(m_OutputAudioMixerGroup.GetInstanceID()))
    {
        if (AudioMixer* mixer = AudioMixer::GetMixerOfGroup(*group))
            mixer->WakeUp();
    }
}

// Builds the chain dry to wet to parent. With effects bypassed the dry group goes straight to the
// parent, so the voices skip the filters on the wet group, which stays connected. Returns early
// until both groups exist, so setters may call it at any time; SetupGroups runs it once they do.
void AudioSource::UpdateRouting()
{
    if (m_dryGroup == nullptr || m_wetGroup == nullptr)
        return;
    FMOD::ChannelGroup* newParentGroup = GetTargetParentGroup();
    if (newParentGroup == nullptr)
        return;
    FMOD::ChannelGroup* parentGroup = nullptr;
    if (m_BypassEffects)
    {
        AUDIO_SOURCE_PLAYBACK_CALL(m_dryGroup->getParentGroup(&parentGroup));
        // Groups are reconnected only when the parent really differs, which leaves a running graph
        // undisturbed on repeated calls.
        if (parentGroup != newParentGroup)
            AUDIO_SOURCE_PLAYBACK_CALL(newParentGroup->addGroup(m_dryGroup));
    }
    else
    {
        AUDIO_SOURCE_PLAYBACK_CALL(m_dryGroup->getParentGroup(&parentGroup));
        if (parentGroup != m_wetGroup)
            AUDIO_SOURCE_PLAYBACK_CALL(m_wetGroup->addGroup(m_dryGroup));
    }
    // Reset so that a failed query below cannot leave the dry group's parent to be compared.
    parentGroup = nullptr;
    AUDIO_SOURCE_PLAYBACK_CALL(m_wetGroup->getParentGroup(&parentGroup));
    if (parentGroup != newParentGroup)
        AUDIO_SOURCE_PLAYBACK_CALL(newParentGroup->addGroup(m_wetGroup));
    // Needed after a routing change because the spatializer's place depends on m_BypassEffects.
    AttachFilters();
    UpdateEffectsActivity(false);
}

// Fills the list afresh and returns whether it holds any unit. Playing and attaching pass create
// as true; detaching passes false so that no unit is built just to be removed.
bool AudioSource::GetFilterDSPs(dynamic_array<FMOD::DSP*>& dsps, bool create)
{
    dsps.clear();
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return false;
    CollectAudioFilterDSPs(*go, dsps, create);
    return !dsps.empty();
}

// Puts the filters on the wet group and the spatializer on the group that suits the current flags.
// Each unit is removed before it is added, so repeated calls do not insert it twice, and adding
// all of them again in list order makes room for a filter added later.
void AudioSource::AttachFilters()
{
    if (m_wetGroup == nullptr)
        return;
    dynamic_array<FMOD::DSP*> dsps(kMemTempAlloc);
    GetFilterDSPs(dsps, true);
    for (FMOD::DSP* dsp : dsps)
    {
        // This unit is the voice itself and must not also process the wet group.
        if (dsp == m_PlayingDSP)
            continue;
        AUDIO_SOURCE_PLAYBACK_CALL(dsp->remove());
        AUDIO_SOURCE_PLAYBACK_CALL(m_wetGroup->addDSP(dsp, 0));
    }
    if (m_SpatializerDSP != nullptr)
    {
        AUDIO_SOURCE_PLAYBACK_CALL(m_SpatializerDSP->remove());
        // The spatializer goes on the wet group only if it should follow the effects and they are
        // active. With effects bypassed the dry group no longer passes through the wet one, so a
        // spatializer there would not be heard.
        if (m_BypassEffects || !m_SpatializePostEffects)
            AUDIO_SOURCE_PLAYBACK_CALL(m_dryGroup->addDSP(m_SpatializerDSP, NULL));
        else
            AUDIO_SOURCE_PLAYBACK_CALL(m_wetGroup->addDSP(m_SpatializerDSP, NULL));
    }
}

// Takes the filters out and removes the source from the manager, but only once the main voice and
// all one-shots are gone. Video tracks also hold it back unless the caller asks to ignore them.
void AudioSource::DetachFiltersWhenIdle(bool ignoreVideoChannels)
{
    if (m_Channel.GetInstance() != nullptr || m_OneShots.next != &m_OneShots)
        return;
    if (!ignoreVideoChannels && HasVideoChannels())
        return;
    dynamic_array<FMOD::DSP*> dsps(kMemTempAlloc);
    GetFilterDSPs(dsps, false);
    for (FMOD::DSP* dsp : dsps)
        AUDIO_SOURCE_PLAYBACK_CALL(dsp->remove());
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveSource(*this);
}

// Voices go first because they play inside the groups, then filters and spatializer, then the
// groups themselves. Each pointer is set to null, so a second call does no harm and SetupGroups
// can build everything again.
void AudioSource::ReleaseKitObjects()
{
    Stop(true);
    if (GameObject* go = GetGameObjectPtr())
        CleanupAudioFilters(*go);
    m_SpatializerData = nullptr;
    if (m_SpatializerDSP != nullptr)
        m_SpatializerDSP->release();
    m_SpatializerDSP = nullptr;
    if (m_dryGroup != nullptr)
        AUDIO_SOURCE_PLAYBACK_CALL(m_dryGroup->release());
    m_dryGroup = nullptr;
    if (m_wetGroup != nullptr)
        AUDIO_SOURCE_PLAYBACK_CALL(m_wetGroup->release());
    m_wetGroup = nullptr;
    m_KitObjectsNode.Unlink();
}

// Life as a behaviour.

void AudioSource::InitializeClass()
{
    RegisterMessageHandler<&AudioSource::OnDidAddComponent>(kOnDidAddComponent);
}

// The new component may be a filter, so the chain is rebuilt whatever its type. Nothing happens
// until the wet group exists.
void AudioSource::OnDidAddComponent(Dazaz::Component* component)
{
    (void)component;
    AttachFilters();
}

// Passes loaded values on to the voices only while the source is added to the manager; the base
// class is called in either case.
void AudioSource::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (IsAddedToManager())
    {
        ApplyParameters();
        if ((static_cast<int>(mode) & (0x1 | 0x4 | 0x8)) != 0)
        {
            if (GameObject* go = GetGameObjectPtr())
            {
                if (Transform* transform = go->GetTransform())
                    m_LastPosition = transform->GetPosition();
            }
        }
    }
    AudioBehaviour::AwakeAfterLoad(mode);
}

// Starts play-on-awake sources, then reconnects video tracks that outlived an earlier removal.
// RemoveFromManager released the old groups, so each track must be moved into the new dry group.
void AudioSource::AddToManager()
{
    // Play refuses a source that does not count as added, so IsAddedToManager must already be true
    // at this point.
    if (m_PlayOnAwake && IsWorldPlaying())
        Play(0.0);
    if (!HasVideoChannels())
        return;
    SetupGroups();
    for (ListNode<VideoAudioChannel>* node = m_VideoChannels.next; node != &m_VideoChannels; node = node->next)
    {
        SoundChannelInstance* instance = node->owner->channel.GetInstance();
        if (instance == nullptr)
            continue;
        instance->setChannelGroup(m_dryGroup);
        UpdateChannel3D(instance);
        // Undoes the mute from RemoveFromManager by restoring the source's own setting, so a muted
        // source stays silent.
        instance->setMute(m_Mute);
    }
    AttachFilters();
    ApplyParameters();
}

// Stops the source's own voices and releases its kit objects. Video tracks are only muted and stay
// in the list, which lets AddToManager bring them back.
void AudioSource::RemoveFromManager()
{
    Stop(true);
    ReleaseKitObjects();
    if (!HasVideoChannels())
        return;
    for (ListNode<VideoAudioChannel>* node = m_VideoChannels.next; node != &m_VideoChannels; node = node->next)
    {
        if (SoundChannelInstance* instance = node->owner->channel.GetInstance())
            instance->setMute(true);
    }
    // True is required: the muted tracks are still listed and would otherwise make the call return
    // early.
    DetachFiltersWhenIdle(true);
}

// Creates a track's record, ring buffer and output voice and plays it through this source's
// groups. Returns null if audio cannot run or any part cannot be made. On success the record stays
// linked in m_VideoChannels and the caller gets a pointer to it.
VideoAudioChannel* AudioSource::AddVideoChannel(int channels, int sampleRate)
{
    AudioManager* manager = PlayableAudioManager();
    if (manager == nullptr)
        return nullptr;
    SetupGroups();
    VideoAudioChannel* record = NewWithLabel<VideoAudioChannel>(kMemAudio);
    // Out of memory (the allocator reported it): the track is refused.
    if (record == nullptr)
        return nullptr;
    record->channelCount = channels;
    record->sampleRate = sampleRate;
    const uint32_t capacity = VideoAudioChannel::RingCapacity(channels, sampleRate);
    if (capacity != 0)
    {
        record->ring.data = static_cast<uint8_t*>(AllocateWithLabelNoOptions(capacity, kMemAudio, 16));
        if (record->ring.data != nullptr)
        {
            // Zeroed so that reading ahead of the first written samples gives silence.
            std::memset(record->ring.data, 0, capacity);
            record->ring.capacity = capacity;
            record->ownsRing = true;
        }
    }
    // A track whose ring cannot be made is refused with the others.
    if ((capacity == 0 && channels > 0 && sampleRate > 0) || !VideoAudioChannel::CreateOutput(*record, this))
    {
        record->channel = SoundChannel();
        DeleteWithLabel(record, kMemAudio);
        return nullptr;
    }
    // Linked only after the output exists, so the refusal path above can delete the record without
    // the list ever having seen it.
    record->node.InsertBefore(m_VideoChannels);
    SoundChannelInstance* instance = record->channel.GetInstance();
    if (instance != nullptr)
        instance->setChannelGroup(m_dryGroup);
    AttachFilters();
    ApplyParameters();
    UpdateChannel3D(instance);
    manager->AddPlayingSource(*this);
    return record;
}
