#pragma once

#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/files/StreamedResource.h"

// The base of audio clips: the description of a sound (load type, format,
// length) and where its encoded data lies, the handle of the kit sound made
// from it, and the channels it plays on.
class SampleClip : public NamedObject, public SoundOwnerClip
{
    REGISTER_CLASS(SampleClip, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    enum LoadType
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreaming = 2,
    };

    SampleClip(MemoryLabel label, ObjectCreationMode mode);
    ~SampleClip() override;

    void CleanupBeforeDestroy() override;
    virtual SoundHandleAPI::LoadState GetLoadState();

    UInt32 GetCreationMode() const;
    UInt32 GetHandleFlags() const;
    void AcquireSound();
    void ReleaseSound();
    bool LoadAudioData();
    bool UnloadAudioData() override;
    SoundChannel CreateChannel(bool paused, UInt64 startTime);
    void ReleaseSoundHandle(const SoundHandle& handle);
    void ReloadFromFile() override;
    const SoundHandle& GetSoundHandle() const { return m_Sound; }
    const StreamedResource& GetResource() const { return m_Resource; }
    SoundOwnerClipData* GetSoundOwnerRecord() const { return m_ClipRecord; }

    // SoundOwnerClip
    InstanceID GetSoundOwnerInstanceID() const override { return GetInstanceID(); }
    const char* GetSoundOwnerName() const override { return GetName(); }
    int GetSoundOwnerCompressionFormat() const override { return m_CompressionFormat; }
    UInt32 GetSoundOwnerSampleCount() const override;
    bool GetSoundOwnerPreloadsAudioData() const override { return m_PreloadAudioData; }
    bool IsSoundOwnerPersistent() const override { return IsPersistent(); }
    void ReleaseSoundHandleOf(SoundChannelInstance* channel) override;

    // Stored description (transferred by AudioClip).
    int m_LoadType = kDecompressOnLoad;
    int m_Channels = 0;
    int m_Frequency = 0;
    int m_BitsPerSample = 0;
    float m_Length = 0.0f;
    bool m_IsTrackerFormat = false;
    int m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    StreamedResource m_Resource;
    int m_CompressionFormat = 0;

    // True when the player runs without sound (no kit, or disabled).
    static bool IsAudioDisabled();

protected:
    SoundHandle m_Sound;
    SoundOwnerClipData* m_ClipRecord;
    ListNode<SoundOwnerClip> m_ModifiedNode{this};
};
