#include "Runtime/Audio/AudioSource.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioPluginInterface.h"
#include "Runtime/Audio/sound/SoundUserData.h"
#include "Runtime/core/log/LogMessage.h"
#include "platform/audio/AudioKit.h"

IMPLEMENT_REGISTER_CLASS(AudioBehaviour, 180, kClassAbstract);
IMPLEMENT_REGISTER_CLASS(AudioSource, 82, kClassFlagNone);

// Plug-in distance attenuation: (state, distance, engine gain, out gain),
// 0 when the out gain is to be used.
typedef int (*AudioSourceDistanceAttenuationCallback)(void* state, float distance, float gain, float* outGain);

static void LogAudioSourceKitError(FMOD_RESULT result, int line, const char* call)
{
    char message[512];
    std::snprintf(message, sizeof(message), "%s(%d) : Error executing %s (%s)", "Runtime/Audio/AudioSource", line, call,
                  FMOD_ErrorString(result));
    ErrorString(message);
}

#define AUDIO_SOURCE_CALL(expr)                                                                                        \
    do                                                                                                                 \
    {                                                                                                                  \
        FMOD_RESULT audioSourceCallResult = (expr);                                                                    \
        if (audioSourceCallResult != FMOD_OK)                                                                          \
            LogAudioSourceKitError(audioSourceCallResult, __LINE__, #expr);                                            \
    } while (0)

AudioSource::AudioSource(MemoryLabel label, ObjectCreationMode mode) : AudioBehaviour(label, mode)
{
    m_OneShots.InitializeAsHead();
    // Spatial blend starts fully 3D, reverb zone mix full and spread none;
    // the custom roll-off has no keys.
    KeyframeTpl<float> full;
    full.time = 0.0f;
    full.value = 1.0f;
    full.inSlope = 0.0f;
    full.outSlope = 0.0f;
    panLevelCustomCurve.AddKey(full);
    reverbZoneMixCustomCurve.AddKey(full);
    KeyframeTpl<float> none = full;
    none.value = 0.0f;
    spreadCustomCurve.AddKey(none);
}

AudioSource::~AudioSource()
{
    // Destruction without cleanup (never-awoken objects) must still leave no
    // voice pointing here.
    ReleaseVoice(m_Channel);
    while (m_OneShots.next != &m_OneShots)
    {
        OneShot* shot = m_OneShots.next->owner;
        ReleaseVoice(shot->m_Channel);
        DeleteWithLabel(shot, kMemAudio);
    }
}

void AudioSource::ReleaseVoice(SoundChannel& channel)
{
    if (SoundChannelInstance* instance = channel.GetInstance())
    {
        if (instance->m_Source == this)
            instance->m_Source = nullptr;
        instance->Stop();
    }
    channel = SoundChannel();
}

void AudioSource::CleanupBeforeDestroy()
{
    // Voices are detached before they are stopped: a voice ending inside the
    // kit's stop() then has no source to call back.
    ReleaseVoice(m_Channel);
    while (m_OneShots.next != &m_OneShots)
    {
        OneShot* shot = m_OneShots.next->owner;
        ReleaseVoice(shot->m_Channel);
        DeleteWithLabel(shot, kMemAudio);
    }
    AudioBehaviour::CleanupBeforeDestroy();
}

void AudioSource::SetMainChannel(const SoundChannel& channel)
{
    if (!(m_Channel == channel))
        ReleaseVoice(m_Channel);
    m_Channel = channel;
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
        instance->m_Source = this;
}

AudioSource::OneShot* AudioSource::AddOneShot(const SoundChannel& channel)
{
    OneShot* shot = NewWithLabel<OneShot>(kMemAudio);
    shot->m_Channel = channel;
    shot->m_Node.InsertBefore(m_OneShots);
    if (SoundChannelInstance* instance = channel.GetInstance())
        instance->m_Source = this;
    return shot;
}

int AudioSource::GetOneShotCount() const
{
    int count = 0;
    for (const ListNode<OneShot>* node = m_OneShots.next; node != &m_OneShots; node = node->next)
        ++count;
    return count;
}

void AudioSource::ForgetChannel(WeakPtrSharedData* channel)
{
    if (channel == nullptr)
        return;
    if (m_Channel.GetSharedData() == channel)
    {
        m_Channel = SoundChannel();
        return;
    }
    for (ListNode<OneShot>* node = m_OneShots.next; node != &m_OneShots; node = node->next)
    {
        if (node->owner->m_Channel.GetSharedData() == channel)
        {
            DeleteWithLabel(node->owner, kMemAudio);
            return;
        }
    }
}

float AudioSource::GetRolloffGain(float distance) const
{
    const float minDistance = m_MinDistance;
    const float maxDistance = m_MaxDistance;
    float gain = 1.0f;
    switch (m_RolloffMode)
    {
    case kRolloffLogarithmic:
    {
        AudioManager* manager = GetAudioManagerPtr();
        const float scale = manager != nullptr ? manager->m_RolloffScale : 1.0f;
        if (scale != 1.0f && minDistance < distance)
            distance = minDistance + scale * (distance - minDistance);
        gain = minDistance / std::max(distance, 1e-6f);
        break;
    }
    case kRolloffLinear:
        if (maxDistance - minDistance > 0.0f)
            gain = (maxDistance - distance) / (maxDistance - minDistance);
        break;
    case kRolloffCustom:
        if (maxDistance > 0.0f)
            gain = rolloffCustomCurve.Evaluate(distance / maxDistance);
        break;
    default:
        break;
    }
    return std::clamp(gain, 0.0f, 1.0f);
}

float AudioSource::GetDistanceGain() const
{
    // The listener component does not exist yet: without one the distance
    // is 0.
    float distance = 0.0f;
    float gain = GetRolloffGain(distance);
    if (m_SpatializerDSP != nullptr && m_SpatializerData != nullptr &&
        m_SpatializerData->distanceAttenuationCallback != nullptr)
    {
        void* state = nullptr;
        if (m_SpatializerDSP->getUserData(&state) == FMOD_OK && state != nullptr)
        {
            float outGain = gain;
            AudioSourceDistanceAttenuationCallback callback = reinterpret_cast<AudioSourceDistanceAttenuationCallback>(
                m_SpatializerData->distanceAttenuationCallback);
            if (callback(state, distance, gain, &outGain) == 0)
                gain = outGain;
        }
    }
    return gain;
}

float AudioSource::GetKitRolloffGain()
{
    if (m_SpatializerDSP != nullptr)
        return 1.0f;
    return GetDistanceGain();
}

void AudioSource::RefreshConeOrientation()
{
    // Writing back an unchanged orientation makes the kit recompute the
    // voice's 3D state, roll-off included.
    for (ListNode<OneShot>* it = m_OneShots.next; it != &m_OneShots; it = it->next)
    {
        SoundChannelInstance* instance = it->owner->m_Channel.GetInstance();
        if (instance == nullptr)
            continue;
        FMOD_VECTOR vec{};
        AUDIO_SOURCE_CALL(instance->get3DConeOrientation(&vec));
        AUDIO_SOURCE_CALL(instance->set3DConeOrientation(&vec));
    }
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
    {
        FMOD_VECTOR vec{};
        AUDIO_SOURCE_CALL(instance->get3DConeOrientation(&vec));
        AUDIO_SOURCE_CALL(instance->set3DConeOrientation(&vec));
    }
}

float AudioSourceRolloffCallback(FMOD::Channel* channel, float)
{
    if (channel == nullptr)
        return 1.0f;
    SoundUserDataGeneric* userData = nullptr;
    if (channel->getUserData(reinterpret_cast<void**>(&userData)) != FMOD_OK || userData == nullptr ||
        userData->m_Tag != GetSoundChannelUserDataTag() || userData->m_Object == nullptr)
        return 1.0f;
    SoundChannelInstance* instance = static_cast<SoundChannelInstance*>(userData->m_Object);
    if (instance->m_Source == nullptr)
        return 1.0f;
    return instance->m_Source->GetKitRolloffGain();
}
