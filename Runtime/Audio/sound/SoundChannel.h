/*
 * Declares a voice, meaning one use of a sound that can be set up before FMOD has a channel for
 * it, and the weak handle through which others reach it. Parameters given early are kept in the
 * voice's buffer with change marks and are replayed once a kit channel is bound. The voice also
 * holds a counted handle to its sound, and it links into that sound's lists so that disposing the
 * sound can find it. Callers go through the handle and must expect it to turn null between two
 * calls.
 */
#pragma once

#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/utilities/WeakPtrSharedData.h"
#include "platform/audio/AudioKit.h"

class SoundChannelInstance;

// The audio source that owns a voice. Sources implement it; a voice calls it
// only while its m_Source is set, and sources clear that on their voices
// before they go away.
class SoundChannelSource
{
public:
    virtual void ForgetChannel(WeakPtrSharedData* channel) = 0;
    virtual void UpdateEffectsActivity(bool force) = 0;
    // The gain the kit's roll-off callback gives this source's voices.
    virtual float GetKitRolloffGain() = 0;

protected:
    // Protected and non-virtual, so a source cannot be deleted through this interface.
    ~SoundChannelSource() {}
};

// Every parameter a voice can be given before it exists, with one change mark
// each; the marked ones are replayed when the kit voice is bound.
struct ParameterBuffer
{
    FMOD_VECTOR position{};
    FMOD_VECTOR velocity{};
    FMOD_VECTOR coneOrientation{};
    float dopplerLevel = 0.0f;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    float panLevel = 0.0f;
    float spread = 0.0f;
    FMOD::ChannelGroup* channelGroup = nullptr;
    // High and low halves of four delay slots. Each half has its own mark below, and an index must
    // stay in 0 to 3.
    UInt32 delayhi[4] = {};
    UInt32 delaylo[4] = {};
    float pan = 0.0f;
    UInt32 pcmPosition = 0;
    SInt32 priority = 0;
    FMOD_REVERB_CHANNELPROPERTIES reverbProperties{};
    bool mute = false;
    bool loop = false;

    bool positionChanged = false;
    bool velocityChanged = false;
    bool coneOrientationChanged = false;
    bool dopplerLevelChanged = false;
    bool minDistanceChanged = false;
    bool maxDistanceChanged = false;
    bool panLevelChanged = false;
    bool spreadChanged = false;
    bool channelGroupChanged = false;
    bool panChanged = false;
    bool pcmPositionChanged = false;
    bool priorityChanged = false;
    bool reverbPropertiesChanged = false;
    bool muteChanged = false;
    bool loopChanged = false;
    bool delayhiChanged[4] = {};
    bool delayloChanged[4] = {};
    bool anyChanged = false;

    void Apply(FMOD::Channel* channel);
};

// A weak handle to a voice: null once the voice has ended.
class SoundChannel
{
public:
    // The counted record behind the handles. It can outlive the voice, and its m_Object is what
    // GetInstance reads.
    class SharedData : public WeakPtrSharedData
    {
    public:
        explicit SharedData(SoundChannelInstance* object) : WeakPtrSharedData(kMemAudio), m_Object(object) {}
        void* GetTarget() const override { return m_Object; }
        SoundChannelInstance* m_Object;
    };

    SoundChannel() = default;
    explicit SoundChannel(SharedData* data);
    SoundChannel(const SoundChannel& other);
    SoundChannel& operator=(const SoundChannel& other);
    ~SoundChannel();

    static SoundChannel Create(const SoundHandle& handle, bool paused);

    SoundChannelInstance* operator->() const;
    // Look this up again after any call that may end the voice;
    // SoundHandle::Instance::StopChannels does so after Stop.
    SoundChannelInstance* GetInstance() const { return m_Data != nullptr ? m_Data->m_Object : nullptr; }
    bool IsValid() const { return GetInstance() != nullptr; }
    SharedData* GetSharedData() const { return m_Data; }
    // Compares records, not voices, so two empty handles are equal and handles to one ended voice
    // stay equal.
    bool operator==(const SoundChannel& other) const { return m_Data == other.m_Data; }

private:
    SharedData* m_Data = nullptr;
};

class SoundChannelInstance
{
public:
    SoundChannelInstance(const SoundHandle& handle, bool paused);
    virtual ~SoundChannelInstance();

    void SetFMODChannel(FMOD::Channel* channel);
    FMOD::Channel* GetFMODChannel() const { return m_FMODChannel; }
    void ApplyBufferedParameters();

    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel);
    FMOD_RESULT set3DConeOrientation(FMOD_VECTOR* orientation);
    FMOD_RESULT set3DDopplerLevel(float level);
    FMOD_RESULT set3DMinMaxDistance(float minDist, float maxDist);
    FMOD_RESULT set3DPanLevel(float level);
    FMOD_RESULT set3DSpread(float spread);
    FMOD_RESULT setChannelGroup(FMOD::ChannelGroup* group);
    FMOD_RESULT setDelay(int type, UInt32 hi, UInt32 lo);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT setPan(float pan);
    FMOD_RESULT setPriority(int priority);
    FMOD_RESULT setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties);
    FMOD_RESULT SetLoop(bool loop);
    FMOD_RESULT SetPositionPCM(UInt32 position);

    FMOD_RESULT getDelay(int type, UInt32* hi, UInt32* lo);
    FMOD_RESULT get3DConeOrientation(FMOD_VECTOR* out);
    FMOD_RESULT getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* out);
    FMOD_RESULT isPlaying(bool* playing);
    FMOD_RESULT isVirtual(bool* isVirtual);
    FMOD_RESULT GetPositionPCM(UInt32* position);
    FMOD_RESULT GetPositionMS(UInt32* position);

    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();
    void Stop();
    void Update();

    static FMOD_RESULT FMODChannelCallback(FMOD::Channel* channel, int type, void* data1, void* data2);

    const ParameterBuffer& GetBuffer() const { return m_Buffer; }
    const SoundHandle& GetSoundHandle() const { return m_SoundHandle; }
    // Linked while the voice is queued on its sound; SoundManager::StartWaitingChannel unlinks it
    // just before binding the kit channel.
    bool IsWaiting() const { return m_WaitingNode.IsLinked(); }
    // A stop requested before binding gets no end call from FMOD. SoundManager::Update drops such
    // a voice from the queue, and StopChannels destroys it.
    bool IsStopRequested() const { return m_StopRequested; }
    SoundChannel::SharedData* GetWeakRecord() const { return m_WeakRecord; }

    float m_Volume = 1.0f;
    float m_VolumeScale = 1.0f;
    float m_Pitch = 1.0f;
    float m_DopplerPitch = 1.0f;
    float m_BaseFrequency = 1.0f;
    bool m_Paused;
    SoundChannelSource* m_Source = nullptr;
    bool m_UseVolumeScale = false;

private:
    friend class SoundHandle::Instance;
    friend class SoundManager;

    // Marks a stored parameter: without a voice it waits for binding.
    bool Buffered(bool& mark);
    // SoundHandle::Instance and SoundManager call this as friends for voices that have no kit
    // channel, since FMOD will not report an end for those.
    static void Destroy(SoundChannelInstance* instance);

    ParameterBuffer m_Buffer;
    SoundUserDataGeneric m_UserData;
    // Null until a kit channel is bound.
    FMOD::Channel* m_FMODChannel = nullptr;
    // Counts as a reference to the sound, so the sound is not disposed for lack of handles while
    // this voice holds it.
    SoundHandle m_SoundHandle;
    // Links the voice into its sound's m_Channels, both while it waits and while it plays.
    ListNode<SoundChannelInstance> m_SoundChannelsNode{this};
    ListNode<SoundChannelInstance> m_WaitingNode{this};
    ListNode<SoundChannelInstance> m_ManagerNode{this};
    bool m_StopRequested = false;
    SoundChannel::SharedData* m_WeakRecord;
};
