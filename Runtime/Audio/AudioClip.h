#pragma once

#include "Runtime/Audio/SampleClip.h"

// An audio asset: its stored description, the kit sound opened from its
// resource (on the loading thread when it preloads) and its sample data.
class AudioClip : public SampleClip
{
    REGISTER_CLASS(AudioClip, SampleClip);
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioClip(MemoryLabel label, ObjectCreationMode mode);
    ~AudioClip() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadThreaded() override;

    int GetSampleCount() const;
    int GetChannelCount() const;
    int GetFrequency() const;
    float GetLengthSeconds() const;
    bool GetData(float* data, UInt32 frames, UInt32 frameOffset);
    bool SetData(const float* data, UInt32 frames, UInt32 frameOffset);
    // Adopts a recording's sound (made by the audio manager for this clip).
    bool SetRecordSound(SoundHandle::Instance* instance);
    // Releases the sound and acquires it again from the resource.
    void ReloadSound();

private:
    SoundHandle::Instance* m_PendingInstance = nullptr;
};
