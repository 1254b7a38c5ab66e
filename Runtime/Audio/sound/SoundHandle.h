#pragma once

#include "Runtime/Audio/sound/SoundUserData.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/utilities/WeakPtrSharedData.h"
#include "Runtime/files/StreamedResource.h"
#include "platform/audio/AudioKit.h"

class SoundChannel;
class SoundChannelInstance;
class SoundManager;

// What sounds need of the clip whose data they hold. Clips implement it and
// clear the record's pointer when they go away.
class SoundOwnerClip
{
public:
    virtual InstanceID GetSoundOwnerInstanceID() const = 0;
    virtual const char* GetSoundOwnerName() const = 0;
    virtual int GetSoundOwnerCompressionFormat() const = 0;
    virtual UInt32 GetSoundOwnerSampleCount() const = 0;
    virtual bool GetSoundOwnerPreloadsAudioData() const = 0;
    virtual bool IsSoundOwnerPersistent() const = 0;
    virtual void ReleaseSoundHandleOf(SoundChannelInstance* channel) = 0;
    virtual void ReloadFromFile() = 0;
    virtual bool UnloadAudioData() = 0;

protected:
    ~SoundOwnerClip() {}
};

// The counted record naming a clip; sounds keep a reference so that a clip
// destroyed before its sound is seen as gone.
class SoundOwnerClipData : public WeakPtrSharedData
{
public:
    explicit SoundOwnerClipData(SoundOwnerClip* clip) : WeakPtrSharedData(kMemAudio), m_Clip(clip) {}
    void* GetTarget() const override { return m_Clip; }
    SoundOwnerClip* m_Clip;
};

// The queries and sample access of a loaded sound.
class SoundHandleAPI
{
public:
    enum LoadState
    {
        kLoadStateNone = 0,
        kLoadStateOpeningContainer = 1,
        kLoadStateOpeningSound = 2,
        kLoadStateLoaded = 3,
        kLoadStateFailed = 4,
    };

    LoadState GetLoadState() const;
    UInt32 GetLengthPCM() const;
    float GetLengthMS() const;
    int GetNumChannels() const;
    float GetFrequency() const;
    bool GetData(float* data, UInt32 frames, UInt32 frameOffset) const;
    bool SetData(const float* data, UInt32 frames, UInt32 frameOffset);
    FMOD::Sound* GetFMODSound() const { return m_Sound; }
    // The opened container while a sub-sound is still to be chosen.
    FMOD::Sound* GetFMODContainer() const { return m_FSB; }
    UInt32 GetMode() const { return m_Mode; }

protected:
    // The owner clip's id and name for messages (0 and "[UNLOADED]" without).
    InstanceID OwnerID() const;
    const char* OwnerName() const;

    FMOD::Sound* m_FSB = nullptr;
    FMOD::Sound* m_Sound = nullptr;
    LoadState m_LoadState = kLoadStateNone;
    UInt32 m_Mode = 0;
    SoundOwnerClipData* m_OwnerClip = nullptr;
    UInt32 m_Flags = 0;
};

// Flags of an instance.
enum
{
    kSoundHandleShareable = 1 << 0,
    kSoundHandleOneChannelPerInstance = 1 << 1,
};

// A counted handle to the instance that owns one kit sound. The instance is
// reached through a shared record, which turns null once it is disposed.
class SoundHandle
{
public:
    class Instance;
    typedef SoundHandleAPI::LoadState LoadState;

    class SharedData : public WeakPtrSharedData
    {
    public:
        explicit SharedData(Instance* object) : WeakPtrSharedData(kMemAudio), m_Object(object) {}
        void* GetTarget() const override { return m_Object; }
        Instance* m_Object;
    };

    SoundHandle() = default;
    explicit SoundHandle(SharedData* data);
    SoundHandle(const SoundHandle& other);
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle() { Release(); }

    void Release();
    SoundHandleAPI* operator->() const;
    Instance* GetInstance() const { return m_Data != nullptr ? m_Data->m_Object : nullptr; }
    bool IsValid() const { return GetInstance() != nullptr; }
    bool operator==(const SoundHandle& other) const { return m_Data == other.m_Data; }
    SoundChannel CreateChannel(bool paused);

private:
    SharedData* m_Data = nullptr;
};

class SoundHandle::Instance : public SoundHandleAPI
{
public:
    Instance(UInt32 mode, SoundOwnerClipData* ownerClip);
    ~Instance();

    SoundChannel CreateChannel(SoundHandle& handle, bool paused);
    void Dispose();
    void ReleaseIfNotReferenced();
    SoundOwnerClip* GetOwnerClip() const { return m_OwnerClip != nullptr ? m_OwnerClip->m_Clip : nullptr; }
    const StreamedResource& GetResource() const { return m_Resource; }
    Instance* GetNextSibling() const { return m_SiblingNext; }

private:
    friend class SoundManager;
    friend class SoundHandle;
    friend class SoundChannelInstance;

    void UpdateLoadState();
    void StopChannels();
    void JoinRing(Instance* other);
    void LeaveRing();
    void DropWeakRecord();

    ListNode<Instance> m_ManagerNode{this};
    SoundUserDataGeneric m_UserData;
    int m_SubSoundIndex = -1;
    ListNode<SoundChannelInstance> m_Channels;
    StreamedResource m_Resource;
    ListNode<SoundChannelInstance> m_WaitingChannels;
    Instance* m_SiblingNext;
    Instance* m_SiblingPrev;
    int m_UpdateCount = 0;
    bool m_Disposed = false;
    SharedData* m_WeakRecord;
};
