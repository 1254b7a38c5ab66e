#pragma once

#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/core/containers/ListNode.h"

// Owns every kit sound of the running kit through its instances: shares one
// instance between users of one resource, polls loading instances once a
// frame, starts the voices that waited for them and destroys instances once
// they are disposed and the kit has finished opening them.
class SoundManager
{
public:
    explicit SoundManager(FMOD::System* system);
    ~SoundManager();

    SoundHandle GetHandle(const StreamedResource& resource, int subSoundIndex, UInt32 mode, UInt32 flags,
                          SoundOwnerClipData* ownerClip, bool forceNew);
    FMOD_RESULT CreateInstanceSound(SoundHandle::Instance** out, const char* name, UInt32 mode,
                                    SoundOwnerClipData* ownerClip, UInt64 length, UInt64 fileOffset,
                                    FMOD_CREATESOUNDEXINFO* info);
    FMOD_RESULT CreateSoundInternal(const char* nameOrData, UInt32 mode, FMOD_CREATESOUNDEXINFO* info, SoundHandle& out,
                                    UInt32 flags, SoundOwnerClipData* ownerClip);
    SoundHandle GetHandleFromFMODSound(SoundHandle::Instance* instance, UInt32 flags, SoundOwnerClipData* ownerClip);
    SoundHandle IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource, UInt32 flags,
                                   int subSoundIndex, SoundHandleAPI::LoadState state);

    void DisposeSound(SoundHandle::Instance* instance);
    // Destroys an instance made by CreateInstanceSound that was never
    // integrated.
    void DestroyRecordInstance(SoundHandle::Instance* instance) { DestroyInstance(instance); }
    void FlushDisposedSounds();
    void Update();
    void UpdateChannels();
    void RegisterModifiedClip(ListNode<SoundOwnerClip>& clipNode);
    void UnloadClip(SoundOwnerClip* clip, const StreamedResource& resource, ListNode<SoundOwnerClip>& clipNode);
    void OnExitPlayMode();
    static void OnExitPlayModeStatic();

    int GetLoadingCount() const { return m_Stats[0]; }
    int GetLiveCount() const { return m_Stats[1]; }
    int GetDisposedWalked() const { return m_Stats[2]; }
    // The longest FlushDisposedSounds and destruction wait for sounds the kit
    // is still opening before releasing them anyway.
    void SetDisposeWaitLimit(double seconds) { m_DisposeWaitLimit = seconds; }

private:
    friend class SoundChannelInstance;
    friend class SoundHandle::Instance;

    FMOD::Sound* GetSubSound(FMOD::Sound* container, int index);
    // Starts a waiting voice on the loaded sound of instance; the kit's result.
    FMOD_RESULT StartWaitingChannel(SoundHandle::Instance* instance, SoundChannelInstance* channel);
    void DestroyInstance(SoundHandle::Instance* instance);
    void WaitForDisposedSounds(double limitSeconds);

    FMOD::System* m_System;
    ListNode<SoundChannelInstance> m_ChannelInstances;
    ListNode<SoundHandle::Instance> m_Loading;
    ListNode<SoundHandle::Instance> m_Live;
    ListNode<SoundHandle::Instance> m_Disposed;
    int m_Stats[4] = {};
    ListNode<SoundOwnerClip> m_ModifiedClips;
    double m_DisposeWaitLimit = 2.0;
};

// The sound manager of the running kit; null while the kit is stopped.
SoundManager* GetSoundManager();
void SetSoundManager(SoundManager* manager);
