#pragma once

#include "Runtime/Audio/SampleClip.h"

class IWWWStream;
namespace ro2ded
{
struct Domain;
}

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

    // What clips made by scripts, downloads and the microphone carry.
    struct ExtensionData
    {
        int suggestedType = 0;
        int sampleFormat = 0;
        bool scriptCreated = false;
        int length = 0;
        bool stream = true;
        IWWWStream* download = nullptr;
        bool hasDownload = false;
        int soundPending = 3;
        ro2ded::Domain* scriptingDomain = nullptr;
        bool hasScriptCallbacks = false;
        bool downloadStream = false;
        bool downloadCompressed = false;
    };

    ExtensionData& EnsureExtensionData();
    const ExtensionData* GetExtensionData() const { return m_ExtensionData; }
    // A clip filled by the script's reader callback: frames of channels at
    // frequency, made as a stream or a sample.
    bool InitScriptPCM(const char* name, int frames, int channels, int frequency, bool stream);
    // A clip read out of a download (owned from now on); type 0 takes the
    // type from the URL's extension.
    bool InitDownloadStream(IWWWStream* download, const char* url, bool stream, bool compressed, int audioType);
    SoundHandle CreateExtensionSound();
    bool ReadyToPlay();
    void BindScriptCallbacks();
    // The managed load state: 0 unloaded, 1 loading, 2 loaded, 3 failed.
    int GetScriptLoadState();

    static FMOD_RESULT ScriptPCMReadCallback(FMOD::Sound* sound, void* data, unsigned int dataLength);
    static FMOD_RESULT ScriptPCMSetPositionCallback(FMOD::Sound* sound, int subSound, unsigned int position,
                                                    int timeUnit);

    int GetSampleCount() const;
    int GetChannelCount() const;
    int GetFrequency() const;
    float GetLengthSeconds() const;
    bool GetData(float* data, UInt32 frames, UInt32 frameOffset);
    bool SetData(const float* data, UInt32 frames, UInt32 frameOffset);
    // Adopts a recording's sound (made by the audio manager for this clip).
    bool SetRecordSound(SoundHandle::Instance* instance);
    // Releases the sound and makes it again (from the resource, or as the
    // extension record says); false without a sound afterwards.
    bool ReloadSound();

private:
    SoundHandle::Instance* m_PendingInstance = nullptr;
    ExtensionData* m_ExtensionData = nullptr;
};
