#pragma once

#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/AnimationCurve.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/serialize/ObjectSerialize.h"

class AudioClip;
class AudioCustomFilter;
struct VideoAudioChannel;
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

    // Adding a component to the game object rebuilds the filter chain.
    static void InitializeClass();
    void OnDidAddComponent(Dazaz::Component* component);

    void CleanupBeforeDestroy() override;
    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Playback. Play's time: 0 now, negative after -time seconds of DSP
    // clock, positive at that DSP time (paused time excluded).
    void Play(double time);
    void PlayOneShot(AudioClip& clip, float volumeScale);
    // A video track routed through this source; null when it cannot play.
    // The video player owns the record.
    VideoAudioChannel* AddVideoChannel(int channels, int sampleRate);
    bool HasVideoChannels() const { return m_VideoChannels.next != &m_VideoChannels; }
    // Stops and lets go of every video track (the records stay the video
    // player's, marked detached).
    void ReleaseVideoChannels();
    // Without a clip: plays the first script filter's unit as the voice.
    bool PlayCustomFilterVoice(AudioCustomFilter& filter, FMOD::DSP* dsp);
    void Stop(bool stopOneShots);
    void Pause();
    void UnPause();
    void UpdatePauseState();
    bool IsPlaying() const;
    bool IsVirtual() const;
    void SetScheduledStartTime(double time);
    void SetScheduledEndTime(double time);
    float GetTime() const;
    void SetTime(float seconds);
    UInt32 GetTimeSamples() const;
    void SetTimeSamples(UInt32 samples);
    void SetAudioClip(AudioClip* clip);
    AudioClip* GetAudioClip() const;
    void SetOutputAudioMixerGroup(InstanceID group);
    void GetOutputData(float* samples, int count, int channel);
    void GetSpectrumData(float* samples, int count, int channel, int window);

    // Groups, routing and the filter chain.
    void SetupGroups();
    void UpdateRouting();
    bool GetFilterDSPs(dynamic_array<FMOD::DSP*>& dsps, bool create);
    void AttachFilters();
    void DetachFiltersWhenIdle(bool ignoreVideoChannels);
    void ReleaseKitObjects();
    // The manager's group the routing ends in (mixer groups aside).
    FMOD::ChannelGroup* GetTargetParentGroup() const;

    // Parameters and the 3D update.
    void ApplyParameters();
    void UpdateChannels3D();
    void UpdateChannel3D(SoundChannelInstance* instance);
    // UpdateChannel3D without the volume: false for a voice it left alone.
    bool PlaceChannel3D(SoundChannelInstance* instance);
    // Doppler pitch against the first listener; 1 without one.
    void ApplyDopplerPitch(SoundChannelInstance* instance, const Vector3f& position, const Vector3f& velocity,
                           float distance);
    void SetVolume(float volume);
    void SetPitch(float pitch);
    void SetPriority(int priority);
    void SetDopplerLevel(float level);
    void SetPan(float pan);
    void SetLoop(bool loop);
    void SetMute(bool mute);
    void SetSpatialize(bool spatialize);
    void SetSpatializePostEffects(bool postEffects);
    void SetBypassEffects(bool bypass);
    void SetBypassListenerEffects(bool bypass);
    void SetBypassReverbZones(bool bypass);
    void SetIgnoreListenerVolume(bool ignore);
    void SetIgnoreListenerPause(bool ignore);
    void SetSpatialBlend(float blend);
    void SetReverbZoneMix(float mix);
    void SetSpread(float degrees);
    float GetSpatialBlend() const { return panLevelCustomCurve.GetKey(0).value; }
    float GetReverbZoneMix() const { return reverbZoneMixCustomCurve.GetKey(0).value; }
    float GetSpread() const { return spreadCustomCurve.GetKey(0).value * 360.0f; }
    void SetSpatializerGain(float gain);
    bool SetSpatializerFloat(int index, float value);
    bool GetSpatializerFloat(int index, float* value);
    // Curve types: 0 roll-off, 1 spatial blend, 2 reverb zone mix, 3 spread.
    AnimationCurve* GetCustomCurvePtr(int type);
    void SetCustomCurve(int type, const AnimationCurve& curve);
    // The value of a distance curve at distance d.
    float EvaluateDistanceCurve(const AnimationCurve& curve, float distance) const;

    // Turns the oldest stored roll-off (factor and volume bounds) into a
    // custom curve over the distance; m_Volume and m_MaxDistance are read.
    void ConvertLegacyRolloff(float rolloffFactor, float minVolume, float maxVolume);

    // SoundChannelSource
    void ForgetChannel(WeakPtrSharedData* channel) override;
    void UpdateEffectsActivity(bool force) override;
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
    void SetMinDistance(float value);
    void SetMaxDistance(float value);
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
    ListNode<VideoAudioChannel> m_VideoChannels;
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
    // Membership in the audio manager's active, scheduled and kit-object
    // lists.
    ListNode<AudioSource> m_ActiveNode{this};
    ListNode<AudioSource> m_ScheduledNode{this};
    ListNode<AudioSource> m_KitObjectsNode{this};

private:
    enum VoiceKind
    {
        kMainVoice,
        kOneShotVoice,
        kVideoVoice
    };
    // The main voice, each one-shot, then each video voice, live ones only.
    template <class F> void ForEachVoice(F&& f);
    // Sets the low-pass filter's cutoff from its curve at the distance.
    void ApplyDistanceLowPass(float distance);
    void ApplySpatialBlendSpreadPan(SoundChannelInstance* instance, float distance);
    void ApplyReverbZoneMix(SoundChannelInstance* instance, float distance);
    void UpdateSpatializerMatrices();
    // Auto resolves once: fixed steps under a rigid body, else every frame.
    int ResolveVelocityUpdateMode();
    void ShiftScheduledDelays(UInt64 ticks);

    // Detaches a voice so that it never calls back into this source.
    void ReleaseVoice(SoundChannel& channel);
};

// The kit's 3D roll-off callback: the engine's distance gain of the source
// owning the voice, 1 for anything it cannot resolve.
float AudioSourceRolloffCallback(FMOD::Channel* channel, float distance);

// The channel reverb room level (millibels) of a reverb zone mix value.
int AudioSourceReverbRoomLevel(float mix);

// The Doppler pitch factor of a source: spatial blend, the source's Doppler
// level, the manager's Doppler factor and the relative speed along the
// source-listener line (positive when they move apart).
float AudioSourceDopplerPitch(float blend, float dopplerLevel, float dopplerFactor, float separationSpeed);
