#pragma once

#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/AnimationCurve.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/serialize/ObjectSerialize.h"

class AudioClip;
struct EffectPluginSpatializerData;

// Type name of the output mixer group reference. The mixer's group class
// comes with the mixer; until then the reference is stored and remapped only.
struct AudioMixerGroupReference
{
    static constexpr const char* kTypeName = "AudioMixerGroup";
};

// Audio components; adds nothing to Behaviour.
class AudioBehaviour : public Behaviour
{
    REGISTER_CLASS(AudioBehaviour, Behaviour);

public:
    AudioBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
};

enum AudioRolloffMode
{
    kRolloffLogarithmic = 0,
    kRolloffLinear = 1,
    kRolloffCustom = 2
};

// The component that plays sound in a scene through its voices.
class AudioSource : public AudioBehaviour, public SoundChannelSource
{
    REGISTER_CLASS(AudioSource, AudioBehaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    // One voice started by PlayOneShot.
    struct OneShot
    {
        ListNode<OneShot> m_Node{this};
        SoundChannel m_Channel;
    };

    AudioSource(MemoryLabel label, ObjectCreationMode mode);
    ~AudioSource() override;

    void CleanupBeforeDestroy() override;
    void Reset() override;
    void CheckConsistency() override;

    // Turns the oldest stored roll-off (factor and volume bounds) into a
    // custom curve over the distance; m_Volume and m_MaxDistance are read.
    void ConvertLegacyRolloff(float rolloffFactor, float minVolume, float maxVolume);

    // SoundChannelSource
    void ForgetChannel(WeakPtrSharedData* channel) override;
    void UpdateEffectsActivity(bool force) override { (void)force; }
    float GetKitRolloffGain() override;

    // Gain 0..1 of the roll-off curve at distance d.
    float GetRolloffGain(float distance) const;
    // Gain at the current distance to the first listener, after the
    // spatializer's own attenuation when it has one.
    float GetDistanceGain() const;
    // Makes the kit re-run the roll-off of every voice of this source.
    void RefreshConeOrientation();

    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    int GetRolloffMode() const { return m_RolloffMode; }
    void SetMinDistance(float value) { m_MinDistance = value; }
    void SetMaxDistance(float value) { m_MaxDistance = value; }
    void SetRolloffMode(int mode) { m_RolloffMode = mode; }

    // Voices this source owns (the main one and the one-shots).
    void SetMainChannel(const SoundChannel& channel);
    const SoundChannel& GetMainChannel() const { return m_Channel; }
    OneShot* AddOneShot(const SoundChannel& channel);
    int GetOneShotCount() const;

    AnimationCurve panLevelCustomCurve;
    AnimationCurve reverbZoneMixCustomCurve;
    AnimationCurve spreadCustomCurve;
    AnimationCurve rolloffCustomCurve;

    int m_Priority = 128;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
    float m_Pan = 0.0f;
    float m_Pitch = 1.0f;
    float m_Volume = 1.0f;
    int m_RolloffMode = kRolloffLogarithmic;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_Spatialize = false;
    bool m_SpatializePostEffects = false;
    bool m_BypassEffects = false;
    bool m_BypassListenerEffects = false;
    bool m_BypassReverbZones = false;
    bool m_IgnoreListenerPause = false;
    ListNode<OneShot> m_OneShots;
    PPtr<AudioClip> m_audioClip;
    PPtr<AudioMixerGroupReference> m_OutputAudioMixerGroup;
    SoundChannel m_Channel;
    double m_ScheduledTime = 0.0;
    FMOD::ChannelGroup* m_dryGroup = nullptr;
    FMOD::ChannelGroup* m_wetGroup = nullptr;
    bool m_IgnoreListenerVolume = false;
    bool m_PlayOnAwake = true;
    bool m_HasScheduledStartDelay = false;
    bool m_HasScheduledEndDelay = false;
    int m_VelocityUpdateMode = 0;
    Vector3f m_LastPosition = Vector3f(0.0f, 0.0f, 0.0f);
    UInt64 m_PauseStartClock = 0;
    UInt32 m_SamplePosition = 0;
    bool m_ScriptPaused = true;
    FMOD::DSP* m_PlayingDSP = nullptr;
    FMOD::DSP* m_SpatializerDSP = nullptr;
    EffectPluginSpatializerData* m_SpatializerData = nullptr;
    bool m_LoadedFromOldVersion = false;

private:
    // Detaches a voice so that it never calls back into this source.
    void ReleaseVoice(SoundChannel& channel);
};

// The kit's 3D roll-off callback: the engine's distance gain of the source
// owning the voice, 1 for anything it cannot resolve.
float AudioSourceRolloffCallback(FMOD::Channel* channel, float distance);
