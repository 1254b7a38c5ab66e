/*
 * Implements a sound source: its stored settings, the voices it plays and the gain it gives them
 * over distance. The source holds one main channel, a list of one-shots and a list of video
 * records, and each voice's instance points back to it through m_Source. The kit's roll-off
 * callback follows that pointer to ask for a gain, so the pointer has to be cleared before the
 * source goes away. Loading goes through Transfer, which converts old records, while
 * CheckConsistency brings values into range and fills empty curves that the gain code evaluates.
 */
#include "Runtime/Audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioPluginInterface.h"
#include "Runtime/Audio/VideoAudioChannel.h"
#include "Runtime/Audio/sound/SoundUserData.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Misc/CurveAndGradientTransfers.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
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

// Both list heads must be linked to themselves before use, since an empty list is recognised by
// its head pointing at itself. Each of the three curves gets a single key with flat slopes, which
// makes it a constant.
AudioSource::AudioSource(MemoryLabel label, ObjectCreationMode mode) : AudioBehaviour(label, mode)
{
    m_OneShots.InitializeAsHead();
    m_VideoChannels.InitializeAsHead();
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

// After CleanupBeforeDestroy has run, the lists are already empty and the main channel is cleared,
// so this finds nothing left to release.
AudioSource::~AudioSource()
{
    ReleaseVideoChannels();
    // Destruction without cleanup (never-awoken objects) must still leave no
    // voice pointing here.
    ReleaseVoice(m_Channel);
    while (m_OneShots.next != &m_OneShots)
    {
        // Deleting the record has to take its node out of the list, as the loop ends only when the
        // head points to itself again.
        OneShot* shot = m_OneShots.next->owner;
        ReleaseVoice(shot->m_Channel);
        DeleteWithLabel(shot, kMemAudio);
    }
}

// Detaches a voice from this source, stops it and empties the handle passed in. The back pointer
// is cleared only if it still names this source, so another source that has taken over the
// instance keeps its link. A handle that no longer resolves is simply emptied.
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
    // The video player keeps its records: each is let go and marked.
    if (HasVideoChannels())
    {
        ReleaseVideoChannels();
        DetachFiltersWhenIdle(false);
    }
    AudioBehaviour::CleanupBeforeDestroy();
    // The kit objects go last, once the voices and video channels that could be using them have
    // been let go.
    ReleaseKitObjects();
}

// Lets go of each video record without deleting it, since the records belong to the video player.
// The detached flag tells the player that its record is no longer tied to a source.
void AudioSource::ReleaseVideoChannels()
{
    while (HasVideoChannels())
    {
        VideoAudioChannel* record = m_VideoChannels.next->owner;
        VideoAudioChannel::Release(*record);
        // Unlinking moves the head on to the next record; without it the loop would not end.
        record->node.Unlink();
        record->detached = true;
    }
    m_VideoChannels.Unlink();
    m_VideoChannels.InitializeAsHead();
}

// Runs for both reading and writing, so the order of the calls, the names and the Align steps
// after runs of flags together define the stored layout. Changing any of them affects existing
// data and calls for a new version with its own conversion.
template <class TransferFunction> void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    if constexpr (TransferFunction::kIsReading)
    {
        // Remembered for CheckConsistency, which runs apart from the transfer and can look at the
        // clip to decide whether the source was 2D.
        if (!transfer.IsCurrentVersion())
            m_LoadedFromOldVersion = true;
        if (transfer.IsStoredVersion(1))
        {
            // Neutral values for whatever the old record lacks.
            float minVolume = 0.0f;
            float maxVolume = 1.0f;
            float rolloffFactor = 1.0f;
            transfer.Transfer(m_audioClip, "m_audioClip");
            transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
            transfer.Transfer(m_Volume, "m_Volume");
            transfer.Transfer(m_Pitch, "m_Pitch");
            transfer.Transfer(minVolume, "m_MinVolume");
            transfer.Transfer(maxVolume, "m_MaxVolume");
            transfer.Transfer(rolloffFactor, "m_RolloffFactor");
            transfer.Transfer(m_Loop, "Loop");
            // A number that is none would make every key of the converted
            // curve NaN.
            const StoredValueSite site(*this);
            // Only a NaN is replaced at this point; a volume that is merely out of range is left
            // for the clamp in CheckConsistency.
            if (std::isnan(m_Volume))
                m_Volume = StoredValueCheck::Finite(site, "m_Volume", m_Volume, 1.0f);
            minVolume = StoredValueCheck::Finite(site, "m_MinVolume", minVolume, 0.0f);
            maxVolume = StoredValueCheck::Finite(site, "m_MaxVolume", maxVolume, 1.0f);
            rolloffFactor = StoredValueCheck::Finite(site, "m_RolloffFactor", rolloffFactor, 1.0f);
            ConvertLegacyRolloff(rolloffFactor, minVolume, maxVolume);
            // The converted curve has an effect only in custom mode, as GetRolloffGain ignores it
            // in the others. The early return skips the fields that a version-1 record does not
            // have.
            m_RolloffMode = kRolloffCustom;
            return;
        }
    }
    transfer.Transfer(m_OutputAudioMixerGroup, "OutputAudioMixerGroup");
    transfer.Transfer(m_audioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Transfer(m_Spatialize, "Spatialize");
    transfer.Transfer(m_SpatializePostEffects, "SpatializePostEffects");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(static_cast<SerializedAnimationCurve&>(rolloffCustomCurve), "rolloffCustomCurve");
    transfer.Transfer(static_cast<SerializedAnimationCurve&>(panLevelCustomCurve), "panLevelCustomCurve");
    transfer.Transfer(static_cast<SerializedAnimationCurve&>(spreadCustomCurve), "spreadCustomCurve");
    transfer.Transfer(static_cast<SerializedAnimationCurve&>(reverbZoneMixCustomCurve), "reverbZoneMixCustomCurve");
    if constexpr (TransferFunction::kIsReading)
    {
        // Version-2 curves ran over the distance itself; a maximum distance
        // of 0 or less has no normalized form, so they are left as read.
        if (transfer.IsStoredVersion(2) && m_MaxDistance > 0.0f)
        {
            // Brings key times to fractions of the maximum distance: with a maximum of 50, a key
            // at 25 moves to 0.5. This has to follow the reading of both MaxDistance and the
            // curves.
            const float scale = 1.0f / m_MaxDistance;
            rolloffCustomCurve.ScaleTime(scale);
            panLevelCustomCurve.ScaleTime(scale);
            spreadCustomCurve.ScaleTime(scale);
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

void AudioSource::ConvertLegacyRolloff(float rolloffFactor, float minVolume, float maxVolume)
{
    // Rebuilds the custom curve by sampling the old formula, volume / (1 + factor * (t - 1)), held
    // between the minimum and maximum volume. With volume and factor 1, t = 2 gives 0.5, while t =
    // 0.5 gives 2 and is cut to the maximum.
    const float volume = m_Volume;
    auto level = [&](float t)
    {
        const float denominator = (t - 1.0f) * rolloffFactor + 1.0f;
        // Close to the source the denominator can reach zero or below, for example at t = 0 with
        // factor 1. The gain is then 1 instead of infinite or negative.
        const float g = denominator > 0.0f ? 1.0f / denominator : 1.0f;
        float v = std::min(maxVolume, volume * g);
        // The minimum is applied last, so it wins if a record holds a minimum above its maximum;
        // std::clamp would be undefined for such a pair.
        if (v < minVolume)
            v = minVolume;
        return v;
    };
    if (rolloffCustomCurve.GetKeyCount() > 0)
        rolloffCustomCurve.RemoveKeys(0, rolloffCustomCurve.GetKeyCount());
    rolloffCustomCurve.AddKey(KeyframeTpl<float>(0.0f, level(0.0f), 0.0f, 0.0f));
    // Doubling t puts the keys close together near the source, where the formula bends most, and
    // keeps their number small: a maximum of 500 gives 13 keys from 0.1 to 409.6, plus the two end
    // keys.
    for (float t = 0.1f; m_MaxDistance > t; t *= 2.0f)
    {
        // The slopes are one-sided differences over a tenth of t, so a key near the point where a
        // volume limit sets in can have a different slope on each side. With volume and factor 1
        // and no limit reached, t = 1.6 gives about -0.43 going in and -0.36 going out.
        const float step = t / 10.0f;
        const float value = level(t);
        rolloffCustomCurve.AddKey(
            KeyframeTpl<float>(t, value, (value - level(t - step)) / step, (level(t + step) - value) / step));
    }
    rolloffCustomCurve.AddKey(KeyframeTpl<float>(m_MaxDistance, level(m_MaxDistance), 0.0f, 0.0f));
}

void AudioSource::Reset()
{
    Super::Reset();
    m_Pitch = 1.0f;
    m_Volume = 1.0f;
    m_Priority = 128;
    m_Loop = false;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan = 0.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_Mute = false;
    m_Spatialize = false;
    m_SpatializePostEffects = false;
    m_BypassEffects = false;
    m_BypassListenerEffects = false;
    m_BypassReverbZones = false;
    m_IgnoreListenerPause = false;
    m_PlayOnAwake = true;
    AnimationCurve* curves[] = {&rolloffCustomCurve, &panLevelCustomCurve, &spreadCustomCurve,
                                &reverbZoneMixCustomCurve};
    // The curves are only emptied here; the CheckConsistency call that follows supplies their
    // default keys, so it has to come after this loop.
    for (AnimationCurve* curve : curves)
    {
        if (curve->GetKeyCount() > 0)
            curve->RemoveKeys(0, curve->GetKeyCount());
    }
    CheckConsistency();
}

// Repairs the fields in steps that depend on order: first NaN and unbounded numbers, then ranges,
// then empty curves, then curves of one key. Later steps rely on each curve having at least one
// key.
void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    // Out-of-range values are clamped below; a NaN is in no range and takes
    // the reset value, as does a distance without bound.
    const StoredValueSite site(*this);
    struct
    {
        float* field;
        const char* name;
        float fallback;
        bool finite;
    } numbers[] = {{&m_Volume, "m_Volume", 1.0f, false},           {&m_Pitch, "m_Pitch", 1.0f, false},
                   {&m_DopplerLevel, "DopplerLevel", 1.0f, false}, {&m_Pan, "Pan2D", 0.0f, false},
                   {&m_MinDistance, "MinDistance", 1.0f, true},    {&m_MaxDistance, "MaxDistance", 500.0f, true}};
    for (const auto& number : numbers)
    {
        // Fields marked finite also lose infinities. An infinite volume or pitch may pass, since
        // the clamps below bring it to a limit, but a distance has no upper limit to fall back on.
        if (number.finite || std::isnan(*number.field))
            *number.field = StoredValueCheck::Finite(site, number.name, *number.field, number.fallback);
    }
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, 256);
    m_Pitch = std::clamp(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = std::clamp(m_DopplerLevel, 0.0f, 5.0f);
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    // Keeps the maximum from falling below the minimum. At large values the small step is lost to
    // rounding (500 + 1e-6 is 500 as a float), so the two can be equal and GetRolloffGain tests
    // the span before dividing.
    if (m_MaxDistance < m_MinDistance + 1e-6f)
        m_MaxDistance = m_MinDistance + 1e-6f;

    if (rolloffCustomCurve.GetKeyCount() == 0)
    {
        // The default falls from full gain at the source to silence at time 1, which is the
        // maximum distance.
        rolloffCustomCurve.AddKey(KeyframeTpl<float>(0.0f, 1.0f, 0.0f, 0.0f));
        rolloffCustomCurve.AddKey(KeyframeTpl<float>(1.0f, 0.0f, 0.0f, 0.0f));
    }
    // An empty blend curve becomes a constant 0, as after Reset, whereas the constructor starts it
    // at 1.
    if (panLevelCustomCurve.GetKeyCount() == 0)
        panLevelCustomCurve.AddKey(KeyframeTpl<float>(0.0f, 0.0f, 0.0f, 0.0f));
    if (reverbZoneMixCustomCurve.GetKeyCount() == 0)
        reverbZoneMixCustomCurve.AddKey(KeyframeTpl<float>(0.0f, 1.0f, 0.0f, 0.0f));
    if (spreadCustomCurve.GetKeyCount() == 0)
        spreadCustomCurve.AddKey(KeyframeTpl<float>(0.0f, 0.0f, 0.0f, 0.0f));

    // A curve with one key acts as a plain slider value, so that value is held in range. Curves
    // with more keys are left as drawn; for the roll-off, GetRolloffGain clamps the evaluated
    // result.
    if (rolloffCustomCurve.GetKeyCount() == 1)
        rolloffCustomCurve.GetKey(0).value = std::clamp(rolloffCustomCurve.GetKey(0).value, 0.0f, 1.0f);
    if (panLevelCustomCurve.GetKeyCount() == 1)
        panLevelCustomCurve.GetKey(0).value = std::clamp(panLevelCustomCurve.GetKey(0).value, 0.0f, 1.0f);
    if (spreadCustomCurve.GetKeyCount() == 1)
        spreadCustomCurve.GetKey(0).value = std::clamp(spreadCustomCurve.GetKey(0).value, 0.0f, 1.0f);
    if (reverbZoneMixCustomCurve.GetKeyCount() == 1)
        reverbZoneMixCustomCurve.GetKey(0).value = std::clamp(reverbZoneMixCustomCurve.GetKey(0).value, 0.0f, 1.1f);

    // Old data that played a 2D clip stays 2D and out of reverb zones.
    if (m_LoadedFromOldVersion && panLevelCustomCurve.GetKeyCount() == 1)
    {
        AudioClip* clip = m_audioClip;
        if (clip != nullptr && !clip->m_Legacy3D)
        {
            panLevelCustomCurve.GetKey(0).value = 0.0f;
            reverbZoneMixCustomCurve.GetKey(0).value = 0.0f;
        }
    }
}

// Makes a channel the main voice and stops the previous one. Setting the same channel again must
// not release it, as that would cut off the sound being played.
void AudioSource::SetMainChannel(const SoundChannel& channel)
{
    if (!(m_Channel == channel))
        ReleaseVoice(m_Channel);
    m_Channel = channel;
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
        instance->m_Source = this;
}

// Tracks an extra voice beside the main one and points it back at this source, so that the
// roll-off callback can find it. The list owns the returned record, which the source deletes on
// cleanup; callers must be ready for null.
AudioSource::OneShot* AudioSource::AddOneShot(const SoundChannel& channel)
{
    OneShot* shot = NewWithLabel<OneShot>(kMemAudio);
    // Out of memory (the allocator reported it): the channel is not kept.
    if (shot == nullptr)
        return nullptr;
    shot->m_Channel = channel;
    // Inserting before the head of a circular list appends at its end, so one-shots stay in the
    // order they were added.
    shot->m_Node.InsertBefore(m_OneShots);
    if (SoundChannelInstance* instance = channel.GetInstance())
        instance->m_Source = this;
    return shot;
}

// Walks the whole list and counts records, including those whose voice no longer resolves.
int AudioSource::GetOneShotCount() const
{
    int count = 0;
    for (const ListNode<OneShot>* node = m_OneShots.next; node != &m_OneShots; node = node->next)
        ++count;
    return count;
}

// Turns a distance into a gain from 0 to 1 by the current mode. A mode that cannot be computed,
// such as linear with no span between the distances, leaves the gain at 1.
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
        // The global scale stretches only the part beyond the minimum distance. With minimum 1 and
        // distance 4 the gain is 1/4; a scale of 2 turns the distance into 7 and the gain into
        // 1/7.
        if (scale != 1.0f && minDistance < distance)
            distance = minDistance + scale * (distance - minDistance);
        // The lower bound avoids dividing by zero at the source itself. Inside the minimum
        // distance the ratio exceeds 1 and the final clamp brings it back to full gain.
        gain = minDistance / std::max(distance, 1e-6f);
        break;
    }
    case kRolloffLinear:
        // With distances 1 and 500, a listener at 250.5 gets 249.5 / 499 = 0.5. Beyond the maximum
        // the result is negative and is clamped to 0.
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

// Computes the source's own roll-off first, then lets a spatializer plug-in replace it. The
// plug-in's gain is returned as given, without another clamp.
float AudioSource::GetDistanceGain() const
{
    // The distance to the first listener; 0 without one.
    float distance = 0.0f;
    AudioManager* manager = GetAudioManagerPtr();
    const AudioListener* listener = manager != nullptr ? manager->GetFirstListener() : nullptr;
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    if (listener != nullptr && transform != nullptr)
        distance = Magnitude(transform->GetPosition() - listener->GetPosition());
    float gain = GetRolloffGain(distance);
    if (m_SpatializerDSP != nullptr && m_SpatializerData != nullptr &&
        m_SpatializerData->distanceAttenuationCallback != nullptr)
    {
        void* state = nullptr;
        if (m_SpatializerDSP->getUserData(&state) == FMOD_OK && state != nullptr)
        {
            // Starts at the engine's gain, so a callback that reports success without writing a
            // value changes nothing.
            float outGain = gain;
            AudioSourceDistanceAttenuationCallback callback = reinterpret_cast<AudioSourceDistanceAttenuationCallback>(
                m_SpatializerData->distanceAttenuationCallback);
            if (callback(state, distance, gain, &outGain) == 0)
                gain = outGain;
        }
    }
    return gain;
}

// With a spatializer present the kit is told not to attenuate, which leaves distance to the
// spatializer path. The plug-in branch of GetDistanceGain is therefore not reached from here, only
// by direct calls.
float AudioSource::GetKitRolloffGain()
{
    if (m_SpatializerDSP != nullptr)
        return 1.0f;
    return GetDistanceGain();
}

void AudioSource::RefreshConeOrientation()
{
    // Writing back an unchanged orientation makes the kit recompute the
    // voice's 3D state, roll-off included. A failing get does not stop the
    // set.
    FMOD_RESULT result = FMOD_OK;
    for (ListNode<OneShot>* it = m_OneShots.next; it != &m_OneShots; it = it->next)
    {
        SoundChannelInstance* instance = it->owner->m_Channel.GetInstance();
        if (instance == nullptr)
            continue;
        // Zeroed so that the set below passes defined values even when the get fails.
        FMOD_VECTOR vec{};
        if ((result = instance->get3DConeOrientation(&vec)) != FMOD_OK)
            LogAudioSourceKitError(result, __LINE__, "(*it)->channel->get3DConeOrientation(&vec)");
        if ((result = instance->set3DConeOrientation(&vec)) != FMOD_OK)
            LogAudioSourceKitError(result, __LINE__, "(*it)->channel->set3DConeOrientation(&vec)");
    }
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
    {
        FMOD_VECTOR vec{};
        if ((result = instance->get3DConeOrientation(&vec)) != FMOD_OK)
            LogAudioSourceKitError(result, __LINE__, "m_Channel->get3DConeOrientation(&vec)");
        if ((result = instance->set3DConeOrientation(&vec)) != FMOD_OK)
            LogAudioSourceKitError(result, __LINE__, "m_Channel->set3DConeOrientation(&vec)");
    }
}

// Called by the kit for a voice's roll-off; returning 1 means no attenuation. The kit's distance
// is ignored, because the source measures its own to the first listener.
float AudioSourceRolloffCallback(FMOD::Channel* channel, float)
{
    if (channel == nullptr)
        return 1.0f;
    SoundUserDataGeneric* userData = nullptr;
    // The tag has to be checked before the cast below, as it is what shows that the user data
    // belongs to a channel instance.
    if (channel->getUserData(reinterpret_cast<void**>(&userData)) != FMOD_OK || userData == nullptr ||
        userData->m_Tag != GetSoundChannelUserDataTag() || userData->m_Object == nullptr)
        return 1.0f;
    SoundChannelInstance* instance = static_cast<SoundChannelInstance*>(userData->m_Object);
    // ReleaseVoice clears this pointer before stopping a voice, so a callback arriving during the
    // stop ends here and does not touch a source being destroyed.
    if (instance->m_Source == nullptr)
        return 1.0f;
    return instance->m_Source->GetKitRolloffGain();
}
