// AudioSource: the parameters it pushes to its voices and the per-frame 3D
// update (position, velocity, spatial blend, spread, pan, reverb zone mix and
// Doppler pitch).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/VideoAudioChannel.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/modules/IPhysics.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/math/Matrix4x4f.h"
#include "platform/audio/AudioKit.h"

// Pushes an AudioSource's stored parameters to its live voices and recomputes their 3D state from
// the transform, the physics body and the first listener. Setters clamp and store a value, then
// hand it to the voices through ForEachVoice, or leave it for the next 3D pass to pick up. Update
// or FixedUpdate starts that pass, and PlaceChannel3D runs its steps for one voice. The volume is
// set after placement, because with a spatializer it depends on the blend that placement writes
// into m_SpatializerData. Kit errors caught by the macro are logged and do not stop the steps that
// follow; its do/while form keeps it a single statement under an unbraced if.
#define AUDIO_SOURCE_PARAMETER_CALL(expr)                                                                              \
    do                                                                                                                 \
    {                                                                                                                  \
        FMOD_RESULT audioSourceParameterResult = (expr);                                                               \
        if (audioSourceParameterResult != FMOD_OK)                                                                     \
            AudioManager::LogKitCallFailure(audioSourceParameterResult, "Runtime/Audio/AudioSource", __LINE__, #expr); \
    } while (0)

// Up to 1 the mix is an amplitude turned into hundredths of a decibel: 0.5 gives log10(0.5) *
// 2000, about -602, and 1 gives 0. From 1 to 1.1 the level rises linearly to 1000 and stays there
// for larger values. Zero, negative and NaN mixes fail the comparisons and keep the floor of
// -10000.
int AudioSourceReverbRoomLevel(float mix)
{
    float room = -10000.0f;
    if (mix > 0.0f && mix <= 1.0f)
        room = std::log10(mix) * 2000.0f;
    else if (mix > 1.0f && mix <= 1.1f)
        room = (mix - 1.0f) * 10000.0f;
    else if (mix > 1.1f)
        room = (1.1f - 1.0f) * 10000.0f;
    return static_cast<int>(room);
}

// With blend, level and factor at 1 and a separation speed of 34, k is (340 - 34) / 340 = 0.9, so
// the pitch drops; at -34 it is 1.1. A blend of 0.5 halves the shift, giving 0.95. The lower bound
// on k keeps the factor from reaching zero or turning negative once the scaled speed gets to 340
// or more.
float AudioSourceDopplerPitch(float blend, float dopplerLevel, float dopplerFactor, float separationSpeed)
{
    const float k = (340.0f - dopplerFactor * dopplerLevel * separationSpeed) / 340.0f;
    return 1.0f - blend + blend * std::max(k, 1e-6f);
}

// Visits voices whose GetInstance returns an instance and tells the callback which kind it has, so
// that setters can treat one-shots and video tracks differently.
template <class F> void AudioSource::ForEachVoice(F&& f)
{
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
        f(instance, kMainVoice);
    for (ListNode<OneShot>* node = m_OneShots.next; node != &m_OneShots;)
    {
        OneShot* shot = node->owner;
        // The next node is read before the shot is used, so the list walk survives the shot being
        // unlinked while it is handled. The video loop below steps on after the call, so a
        // callback must not unlink the video record it is given.
        node = node->next;
        if (SoundChannelInstance* instance = shot->m_Channel.GetInstance())
            f(instance, kOneShotVoice);
    }
    for (ListNode<VideoAudioChannel>* node = m_VideoChannels.next; node != &m_VideoChannels; node = node->next)
    {
        if (SoundChannelInstance* instance = node->owner->channel.GetInstance())
            f(instance, kVideoVoice);
    }
}

// Reapplies the stored values through the setters, so they are clamped again on the way. The order
// matters: the maximum distance is limited by the minimum set just before it, and the volume needs
// the spatial blend that the 3D update writes.
void AudioSource::ApplyParameters()
{
    UpdateRouting();
    SetDopplerLevel(m_DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(m_Priority);
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    // Clamped in place instead of through SetPan, which would run a 3D update of its own just
    // before the one on the next line.
    m_Pan = std::clamp(m_Pan, -1.0f, 1.0f);
    UpdateChannels3D();
    // UpdateChannels3D sets the volume only if it placed a voice; this call also covers a source
    // without voices, whose dry group still needs its audibility factor.
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetMute(m_Mute);
    SetSpatialize(m_Spatialize);
}

// Stores the clamped volume before any distance attenuation is applied to it, so repeated calls do
// not compound the attenuation. Without a spatializer the voices get the plain volume and the dry
// group gets a factor of 1.
void AudioSource::SetVolume(float volume)
{
    float v = std::clamp(volume, 0.0f, 1.0f);
    if (!(v == m_Volume))
        m_Volume = v;
    float factor = 1.0f;
    if (m_SpatializerData != nullptr && m_SpatializerDSP != nullptr)
    {
        const float g = GetDistanceGain();
        // Fades the distance gain in with the spatial blend: a gain of 0.5 at blend 0.5 gives
        // 0.75, and blend 0 gives 1, meaning no attenuation.
        const float a = (g - 1.0f) * m_SpatializerData->spatialBlend + 1.0f;
        // The attenuation goes to one place only, or it would be heard twice. With volume 0.8 and
        // a = 0.75, this branch gives the voices 0.6 and the spatializer input a gain of 1; the
        // other leaves the voices at 0.8 and puts 0.75 on the spatializer input.
        if (!m_SpatializePostEffects || m_BypassEffects)
        {
            SetSpatializerGain(1.0f);
            v *= a;
        }
        else
        {
            SetSpatializerGain(a);
            // The voices keep their full volume in this branch, so the dry group is told about the
            // attenuation through its audibility factor instead.
            factor = a;
        }
    }
    if (m_dryGroup != nullptr)
    {
        const float audibilityFactor = factor;
        AUDIO_SOURCE_PARAMETER_CALL(m_dryGroup->setAudibilityFactor(audibilityFactor));
    }
    ForEachVoice(
        [&](SoundChannelInstance* instance, VoiceKind)
        {
            instance->m_Volume = v;
            instance->UpdateVolume();
        });
}

// Sets the mix of the connection feeding the spatializer's first input, which scales the signal
// entering the unit. Does nothing without a unit or when that input has no connection.
void AudioSource::SetSpatializerGain(float gain)
{
    if (m_SpatializerDSP == nullptr)
        return;
    FMOD::DSPConnection* dspCon = nullptr;
    AUDIO_SOURCE_PARAMETER_CALL(m_SpatializerDSP->getInput(0, NULL, &dspCon));
    if (dspCon != nullptr)
        AUDIO_SOURCE_PARAMETER_CALL(dspCon->setMix(gain));
}

// A rejected value changes neither m_Pitch nor the voices, so the last accepted pitch stays in
// force. Infinity and NaN are refused before anything is stored.
void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        WarningString("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        WarningString("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    if (AudioClip* clip = GetAudioClip())
    {
        // Playing backwards needs decompressed samples, so a negative pitch is refused for a
        // compressed clip unless it is decompressed on load. Without a clip the sign is not
        // checked.
        if (pitch < 0.0f && clip->m_CompressionFormat != 0 && clip->m_LoadType != SampleClip::kDecompressOnLoad)
        {
            WarningString("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only "
                          "supported for AudioClips which are stored in an uncompressed format or will be "
                          "decompressed at load time.",
                          GetInstanceID());
            return;
        }
    }
    m_Pitch = pitch;
    ForEachVoice(
        [&](SoundChannelInstance* instance, VoiceKind kind)
        {
            // A video track plays at the rate its player feeds it.
            if (kind == kVideoVoice)
                return;
            instance->m_Pitch = pitch;
            instance->UpdatePitch();
        });
}

// In the kit's scale 0 is the most important voice and 256 the first to give way.
void AudioSource::SetPriority(int priority)
{
    m_Priority = std::clamp(priority, 0, 256);
    ForEachVoice([&](SoundChannelInstance* instance, VoiceKind) { instance->setPriority(m_Priority); });
}

// The stored level is also read by ApplyDopplerPitch, so the audible shift follows at the next 3D
// update.
void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    ForEachVoice([&](SoundChannelInstance* instance, VoiceKind) { instance->set3DDopplerLevel(m_DopplerLevel); });
}

void AudioSource::SetMinDistance(float value)
{
    // Written as a comparison so that NaN ends up as 0 along with the negative values.
    m_MinDistance = value > 0.0f ? value : 0.0f;
    ForEachVoice([&](SoundChannelInstance* instance, VoiceKind)
                 { instance->set3DMinMaxDistance(m_MinDistance, m_MaxDistance); });
}

// Never goes below the minimum distance: a value of 2 with a minimum of 5 stores 5.
// EvaluateDistanceCurve divides by this field, so changing it also stretches or shrinks the
// distance curves with several keys.
void AudioSource::SetMaxDistance(float value)
{
    m_MaxDistance = std::max(value, m_MinDistance);
    ForEachVoice([&](SoundChannelInstance* instance, VoiceKind)
                 { instance->set3DMinMaxDistance(m_MinDistance, m_MaxDistance); });
}

// The pan reaches the voices through the 3D update, because ApplySpatialBlendSpreadPan decides
// whether the voice or the spatializer receives it.
void AudioSource::SetPan(float pan)
{
    m_Pan = std::clamp(pan, -1.0f, 1.0f);
    UpdateChannels3D();
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    ForEachVoice(
        [&](SoundChannelInstance* instance, VoiceKind kind)
        {
            // One-shots are always set not to loop, so that they end whatever the source's flag
            // says. Video tracks are left alone.
            if (kind != kVideoVoice)
                instance->SetLoop(kind == kMainVoice ? loop : false);
        });
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    // A disabled source keeps its video tracks muted; enabling it applies
    // the stored flag.
    const bool enabled = IsAddedToManager();
    ForEachVoice(
        [&](SoundChannelInstance* instance, VoiceKind kind)
        {
            if (kind != kVideoVoice || enabled)
                instance->setMute(mute);
        });
}

void AudioSource::SetSpatialize(bool spatialize)
{
    const bool changed = m_Spatialize != spatialize;
    m_Spatialize = spatialize;
    // Compares the request with the unit that actually exists, not with the old flag.
    // ApplyParameters passes the stored flag, so nothing counts as changed there, yet a missing
    // unit still has to be created or a leftover one removed.
    if (spatialize != (m_SpatializerDSP != nullptr))
    {
        // An enabled source gets its unit now, played or not: its plug-in
        // parameters are set before the first play. A disabled one gets its
        // groups (and unit) when it is enabled and plays.
        if (m_dryGroup != nullptr || IsAddedToManager())
            SetupGroups();
        RefreshConeOrientation();
    }
    else if (changed)
        RefreshConeOrientation();
}

// SetVolume reads this flag to choose between attenuating the voices and attenuating the
// spatializer's input. With a unit present the filters are attached again even if the flag stays
// the same.
void AudioSource::SetSpatializePostEffects(bool postEffects)
{
    const bool changed = m_SpatializePostEffects != postEffects;
    m_SpatializePostEffects = postEffects;
    if (m_SpatializerDSP != nullptr)
    {
        AttachFilters();
        RefreshConeOrientation();
    }
    else if (changed)
        RefreshConeOrientation();
}

// The flag has effects beyond routing: SetVolume then puts the spatializer's attenuation on the
// voices, and UpdateEffectsActivity switches the built-in filter units off.
void AudioSource::SetBypassEffects(bool bypass)
{
    m_BypassEffects = bypass;
    UpdateRouting();
}

void AudioSource::SetBypassListenerEffects(bool bypass)
{
    m_BypassListenerEffects = bypass;
    UpdateRouting();
}

// ApplyReverbZoneMix reads the flag as well, so voices drop to the lowest reverb level at their
// next 3D update.
void AudioSource::SetBypassReverbZones(bool bypass)
{
    m_BypassReverbZones = bypass;
    UpdateRouting();
}

void AudioSource::SetIgnoreListenerVolume(bool ignore)
{
    // An unchanged flag returns early, which spares the routing update.
    if (m_IgnoreListenerVolume == ignore)
        return;
    m_IgnoreListenerVolume = ignore;
    UpdateRouting();
}

void AudioSource::SetIgnoreListenerPause(bool ignore)
{
    if (m_IgnoreListenerPause == ignore)
        return;
    m_IgnoreListenerPause = ignore;
    UpdatePauseState();
}

namespace
{
// Compares exactly, without a tolerance: a tiny difference in a key counts as a change and leads
// SetCustomCurve to store the curve again.
bool AudioSourceCurvesEqual(const AnimationCurve& a, const AnimationCurve& b)
{
    if (a.GetKeyCount() != b.GetKeyCount() || a.GetPreInfinityInternal() != b.GetPreInfinityInternal() ||
        a.GetPostInfinityInternal() != b.GetPostInfinityInternal() || a.GetRotationOrder() != b.GetRotationOrder())
        return false;
    for (int i = 0; i < a.GetKeyCount(); ++i)
    {
        const KeyframeTpl<float>& x = a.GetKey(i);
        const KeyframeTpl<float>& y = b.GetKey(i);
        if (x.time != y.time || x.value != y.value || x.inSlope != y.inSlope || x.outSlope != y.outSlope)
            return false;
    }
    return true;
}

// Replaces the whole curve by one flat key at time 0. EvaluateDistanceCurve returns the value of a
// lone key at any distance, and getters such as GetSpatialBlend read that same key.
void AssignAudioSourceConstant(AnimationCurve& curve, float value)
{
    KeyframeTpl<float> key(0.0f, value, 0.0f, 0.0f);
    curve.Assign(&key, &key + 1);
}
} // namespace

// Discards a custom blend curve set earlier. Nothing is sent to the voices here; the next 3D
// update evaluates the curve.
void AudioSource::SetSpatialBlend(float blend)
{
    AssignAudioSourceConstant(panLevelCustomCurve, std::clamp(blend, 0.0f, 1.0f));
}

// The upper limit of 1.1 matches the point where AudioSourceReverbRoomLevel stops rising.
void AudioSource::SetReverbZoneMix(float mix)
{
    AssignAudioSourceConstant(reverbZoneMixCustomCurve, std::clamp(mix, 0.0f, 1.1f));
}

void AudioSource::SetSpread(float degrees)
{
    // Stored as a fraction of a full circle: 90 degrees becomes 0.25, and GetSpread multiplies by
    // 360 to return 90.
    AssignAudioSourceConstant(spreadCustomCurve, std::clamp(degrees, 0.0f, 360.0f) / 360.0f);
}

bool AudioSource::SetSpatializerFloat(int index, float value)
{
    return m_SpatializerDSP != nullptr && m_SpatializerDSP->setParameter(index, value) == FMOD_OK;
}

// Returns false without a unit, leaving the output value untouched, or when the kit refuses the
// index. The null buffer and zero length mean that no text form of the value is requested.
bool AudioSource::GetSpatializerFloat(int index, float* value)
{
    return m_SpatializerDSP != nullptr && m_SpatializerDSP->getParameter(index, value, nullptr, 0) == FMOD_OK;
}

// Returns a pointer into this source, or null for an unknown type. Edits made through it skip the
// time scaling and the roll-off refresh that SetCustomCurve does.
AnimationCurve* AudioSource::GetCustomCurvePtr(int type)
{
    switch (type)
    {
    case 0:
        return &rolloffCustomCurve;
    case 1:
        return &panLevelCustomCurve;
    case 2:
        return &reverbZoneMixCustomCurve;
    case 3:
        return &spreadCustomCurve;
    default:
        return nullptr;
    }
}

void AudioSource::SetCustomCurve(int type, const AnimationCurve& curve)
{
    AnimationCurve* stored = GetCustomCurvePtr(type);
    // An empty curve is ignored, so the old one stays. The comparison is with the stored curve,
    // whose times were scaled to end at 1: the same curve given again with its last key at 50 does
    // not match and is stored and scaled anew, with the same result.
    if (stored == nullptr || curve.GetKeyCount() == 0 || AudioSourceCurvesEqual(*stored, curve))
        return;
    *stored = curve;
    // A last key at time 0 or before has no range to normalise: the curve is
    // kept as given instead of getting infinite key times.
    const float last = stored->GetRange().second;
    // Puts the last key at time 1: keys at 0, 10 and 50 move to 0, 0.2 and 1.
    // EvaluateDistanceCurve can then look up distances as fractions of the maximum distance.
    if (last > 0.0f)
        stored->ScaleTime(1.0f / last);
    // Only the roll-off needs a push to take effect; the other three curves are evaluated again
    // whenever a voice is placed.
    if (type == 0)
        RefreshConeOrientation();
}

// Multi-key curves run over 0 to 1 of the maximum distance: with a maximum of 500, a distance of
// 125 is looked up at 0.25. A lone key is a constant, and a maximum of 0 also falls back to the
// first key, which avoids dividing by zero. An empty curve gives 0.
float AudioSource::EvaluateDistanceCurve(const AnimationCurve& curve, float distance) const
{
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    if (m_MaxDistance > 0.0f && curve.GetKeyCount() != 1)
        return curve.Evaluate(distance / m_MaxDistance);
    return curve.GetKey(0).value;
}

// The volume of every voice is set once at the end of the pass, not after
// each voice: SetVolume walks all voices and gives each the same value, so
// once after the last voice placed leaves what once per voice leaves.
void AudioSource::UpdateChannels3D()
{
    bool placed = false;
    for (ListNode<OneShot>* node = m_OneShots.next; node != &m_OneShots;)
    {
        OneShot* shot = node->owner;
        node = node->next;
        if (SoundChannelInstance* instance = shot->m_Channel.GetInstance())
            placed |= PlaceChannel3D(instance);
    }
    for (ListNode<VideoAudioChannel>* node = m_VideoChannels.next; node != &m_VideoChannels; node = node->next)
    {
        if (SoundChannelInstance* instance = node->owner->channel.GetInstance())
            placed |= PlaceChannel3D(instance);
    }
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
        placed |= PlaceChannel3D(instance);
    // Has to follow the placement, since SetVolume uses the spatial blend just written to the
    // spatializer data. Skipped when no voice could be placed.
    if (placed)
        SetVolume(m_Volume);
}

// Places a single voice, but the volume that follows is applied to all voices of the source.
void AudioSource::UpdateChannel3D(SoundChannelInstance* instance)
{
    if (PlaceChannel3D(instance))
        SetVolume(m_Volume);
}

bool AudioSource::PlaceChannel3D(SoundChannelInstance* instance)
{
    if (instance == nullptr)
        return false;
    bool playing = false;
    // Only an invalid handle stops the placement. The playing flag itself is not looked at, so a
    // voice that reports not playing is still placed.
    if (instance->isPlaying(&playing) == FMOD_ERR_INVALID_HANDLE)
        return false;
    Vector3f position(0.0f, 0.0f, 0.0f);
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr)
    {
        if (Transform* transform = go->GetTransform())
            position = transform->GetPosition();
    }
    Vector3f velocity;
    IPhysics* physics = GetPhysicsModule();
    const TypeRegistry* registry = GetTypeRegistry();
    const TypeRecord* rigidbodyType = registry != nullptr ? registry->FindTypeByName("Rigidbody") : nullptr;
    Dazaz::Component* body = physics != nullptr && rigidbodyType != nullptr && go != nullptr
                                 ? go->QueryComponentByType(rigidbodyType)
                                 : nullptr;
    if (body != nullptr)
    {
        // The body class derives from the component alone, at the same
        // address; audio names it only through the physics interface.
        float v[3];
        physics->GetRigidbodyVelocity(*reinterpret_cast<Rigidbody*>(body), v);
        velocity = Vector3f(v[0], v[1], v[2]);
    }
    else
    {
        // Without a physics body the velocity is the movement over the step.
        const TimeManager* time = GetTimeManager();
        const float invDeltaTime = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
        // Distance moved times the inverse step: 0.5 units in a step of 0.02 s gives 0.5 * 50 = 25
        // units per second. Without a time manager the velocity is zero.
        velocity = (position - m_LastPosition) * invDeltaTime;
    }
    const FMOD_VECTOR pos{position.x, position.y, position.z};
    const FMOD_VECTOR vel{velocity.x, velocity.y, velocity.z};
    instance->set3DAttributes(&pos, &vel);
    AudioManager* manager = GetAudioManagerPtr();
    const AudioListener* listener = manager != nullptr ? manager->GetFirstListener() : nullptr;
    // With no listener the distance is 0, so the curves below are evaluated at their start.
    const float distance = listener != nullptr ? Magnitude(position - listener->GetPosition()) : 0.0f;
    ApplyDistanceLowPass(distance);
    ApplySpatialBlendSpreadPan(instance, distance);
    ApplyReverbZoneMix(instance, distance);
    ApplyDopplerPitch(instance, position, velocity, distance);
    UpdateSpatializerMatrices();
    m_LastPosition = position;
    return true;
}

// Evaluates blend and spread at the given distance and clamps them, since a curve can overshoot
// between its keys.
void AudioSource::ApplySpatialBlendSpreadPan(SoundChannelInstance* channel, float distance)
{
    const float spatialBlendLevel = std::clamp(EvaluateDistanceCurve(panLevelCustomCurve, distance), 0.0f, 1.0f);
    const float spread = std::clamp(EvaluateDistanceCurve(spreadCustomCurve, distance), 0.0f, 1.0f);
    const float stereoPan = std::clamp(m_Pan, -1.0f, 1.0f);
    if (m_SpatializerDSP != nullptr)
    {
        // With a spatializer the kit's own panning is neutralised: pan level 0 makes the voice 2D
        // for the kit and pan 0 centres it. Otherwise the sound would be positioned twice. The
        // real blend and pan go to the plug-in through m_SpatializerData.
        AUDIO_SOURCE_PARAMETER_CALL(channel->set3DPanLevel(0.0f));
        AUDIO_SOURCE_PARAMETER_CALL(channel->set3DSpread(spread * 360.0f));
        AUDIO_SOURCE_PARAMETER_CALL(channel->setPan(0.0f));
    }
    else
    {
        AUDIO_SOURCE_PARAMETER_CALL(channel->set3DPanLevel(spatialBlendLevel));
        AUDIO_SOURCE_PARAMETER_CALL(channel->set3DSpread(spread * 360.0f));
        AUDIO_SOURCE_PARAMETER_CALL(channel->setPan(stereoPan));
    }
    if (m_SpatializerData != nullptr)
    {
        m_SpatializerData->spatialBlend = spatialBlendLevel;
        m_SpatializerData->spread = spread * 360.0f;
        m_SpatializerData->stereoPan = stereoPan;
    }
}

void AudioSource::ApplyReverbZoneMix(SoundChannelInstance* channel, float distance)
{
    FMOD_REVERB_CHANNELPROPERTIES props{};
    // The properties are read first so that only the room level changes and the voice's other
    // reverb settings are written back as they were.
    AUDIO_SOURCE_PARAMETER_CALL(channel->getReverbProperties(&props));
    props.room = -10000;
    // A spatialized source, or one that bypasses reverb zones, keeps the floor of -10000 and sends
    // nothing audible to the zones.
    if (m_SpatializerData == nullptr && !m_BypassReverbZones)
        props.room = AudioSourceReverbRoomLevel(EvaluateDistanceCurve(reverbZoneMixCustomCurve, distance));
    AUDIO_SOURCE_PARAMETER_CALL(channel->setReverbProperties(&props));
}

void AudioSource::ApplyDopplerPitch(SoundChannelInstance* channel, const Vector3f& position, const Vector3f& velocity,
                                    float distance)
{
    // The kit's own Doppler is off: this is the only Doppler shift.
    AudioManager* manager = GetAudioManagerPtr();
    const AudioListener* listener = manager != nullptr ? manager->GetFirstListener() : nullptr;
    const float blend = std::clamp(EvaluateDistanceCurve(panLevelCustomCurve, distance), 0.0f, 1.0f);
    // Stays at 1 without a listener, for a fully 2D sound or at Doppler level 0. It is still
    // written to the voice below, which clears a shift left from an earlier update.
    float factor = 1.0f;
    if (listener != nullptr && blend > 0.0f && m_DopplerLevel > 0.0f)
    {
        // Projects the relative velocity on the line from listener to source. With r = (3, 4, 0)
        // and a relative velocity of (6, 8, 0), the dot product 50 over the length 5 gives 10
        // units per second apart. At zero distance there is no direction, so the speed is taken as
        // 0.
        const Vector3f r = position - listener->GetPosition();
        const float dist = Magnitude(r);
        // Positive when the two move apart.
        const float v = dist > 0.0f ? Dot(velocity - listener->GetVelocity(), r) / dist : 0.0f;
        factor = AudioSourceDopplerPitch(blend, m_DopplerLevel, manager->m_DopplerFactor, v);
    }
    // Kept apart from the voice's m_Pitch, so that SetPitch and the Doppler update do not
    // overwrite each other.
    channel->m_DopplerPitch = factor;
    channel->UpdatePitch();
}

// Gives the plug-in the source's local-to-world matrix and, when there is a listener, the
// listener's world-to-local matrix; combined, they take source space into listener space. A source
// without a transform uses the identity.
void AudioSource::UpdateSpatializerMatrices()
{
    if (m_SpatializerDSP == nullptr || m_SpatializerData == nullptr)
        return;
    Matrix4x4f sourceMatrix = Matrix4x4f::identity;
    if (GameObject* go = GetGameObjectPtr())
    {
        if (Transform* transform = go->GetTransform())
            sourceMatrix = transform->GetLocalToWorldMatrix();
    }
    std::memcpy(m_SpatializerData->sourceMatrix, sourceMatrix.GetPtr(), sizeof(m_SpatializerData->sourceMatrix));
    // Without a listener the listener stands where the source is.
    AudioManager* manager = GetAudioManagerPtr();
    const AudioListener* listener = manager != nullptr ? manager->GetFirstListener() : nullptr;
    if (listener != nullptr)
        std::memcpy(m_SpatializerData->listenerMatrix, listener->GetWorldToLocalMatrix().GetPtr(),
                    sizeof(m_SpatializerData->listenerMatrix));
    else
        std::memcpy(m_SpatializerData->listenerMatrix, m_SpatializerData->sourceMatrix,
                    sizeof(m_SpatializerData->listenerMatrix));
}

// Returns 1 for updates in FixedUpdate and 2 for updates in Update; a stored 0 means not yet
// decided. The result is cached, so a body added or removed later has no effect until the field is
// 0 again.
int AudioSource::ResolveVelocityUpdateMode()
{
    if (m_VelocityUpdateMode != 0)
        return m_VelocityUpdateMode;
    int mode = 2;
    const TypeRegistry* registry = GetTypeRegistry();
    const TypeRecord* rigidbody = registry != nullptr ? registry->FindTypeByName("Rigidbody") : nullptr;
    GameObject* go = GetGameObjectPtr();
    if (rigidbody != nullptr && go != nullptr)
    {
        // The search starts at the source's own object and climbs through its parents.
        // PlaceChannel3D asks only the own object for a body, so a source below a moving body
        // updates in fixed steps but derives its velocity from its movement.
        for (Transform* t = go->GetTransform(); t != nullptr; t = t->GetParent())
        {
            GameObject* owner = t->GetGameObjectPtr();
            if (owner != nullptr && owner->QueryComponentByType(rigidbody) != nullptr)
            {
                mode = 1;
                break;
            }
        }
    }
    m_VelocityUpdateMode = mode;
    return mode;
}

// Switches effect units off while the source is virtual, if the manager has that option on. With
// the option off only a forced call does anything, and it turns the units on, so none stays asleep
// from before.
void AudioSource::UpdateEffectsActivity(bool force)
{
    AudioManager* manager = GetAudioManagerPtr();
    const bool virtualize = manager != nullptr && manager->m_VirtualizeEffects;
    if (!force && !virtualize)
        return;
    const bool active = virtualize ? !IsVirtual() : true;
    if (m_SpatializerDSP != nullptr)
        AUDIO_SOURCE_PARAMETER_CALL(m_SpatializerDSP->setActive(active));
    // Built-in filter units only; script filters keep running.
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Dazaz::Component& component = go->GetComponentAtIndex(i);
        if (!component.Is<AudioFilter>())
            continue;
        // Bypassing effects also keeps these units off, while the spatializer above follows only
        // the virtual state.
        if (FMOD::DSP* dsp = static_cast<AudioFilter&>(component).GetOrCreateDSP())
            dsp->setActive(active && !m_BypassEffects);
    }
}

// Evaluates the filter's own curve against this source's maximum distance. An empty curve uses the
// filter's default level, because EvaluateDistanceCurve would return 0 for it.
void AudioSource::ApplyDistanceLowPass(float distance)
{
    GameObject* go = GetGameObjectPtr();
    AudioLowPassFilter* filter = go != nullptr ? go->QueryComponent<AudioLowPassFilter>() : nullptr;
    if (filter == nullptr)
        return;
    const AnimationCurve& curve = filter->GetCustomLowpassLevelCurve();
    const float level =
        curve.GetKeyCount() > 0 ? EvaluateDistanceCurve(curve, distance) : AudioLowPassFilter::kDefaultLevel;
    filter->SetCutoffFrequencyParameter(AudioLowPassFilter::LevelToCutoff(level));
}

// Acts only in mode 2, and FixedUpdate only in mode 1, so a source is not moved by both. A source
// not added to the manager is skipped, though its mode is still resolved.
void AudioSource::Update()
{
    if (ResolveVelocityUpdateMode() == 2 && IsAddedToManager())
        UpdateChannels3D();
}

// Fixed steps match the rate at which physics moves a body, so positions and velocities are
// sampled in step with it.
void AudioSource::FixedUpdate()
{
    if (ResolveVelocityUpdateMode() == 1 && IsAddedToManager())
        UpdateChannels3D();
}
