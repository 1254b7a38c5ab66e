#pragma once

#include "Runtime/PlayerLoop/PlayerLoopSlots.h"
#include "Runtime/core/modules/IAudio.h"

// The audio layer as the rest of the engine reaches it: one process-wide
// object behind IAudio plus three player-loop hooks (fixed update 36, update
// 72, video textures 86).
class AudioModule : public IAudio
{
public:
    void SetListenerPause(bool pause) override;
    void SetApplicationPause(bool pause) override;
    void FixedUpdate() override;
    void Update() override;
    void StopVideoTextures() override;
    void UpdateVideoTextures() override;
    void PauseVideoTextures() override;
    void VideoTextureHookA() override;
    void VideoTextureHookB() override;
    Object* CreateAudioClipFromWWW(IWWWStream* stream, const char* url, bool streamed, bool compressed,
                                   int audioType) override;
    bool IsFormatSupported(const char* nameOrUrl) override;
    FMOD::DSP* GetOrCreateCustomFilterDSP(AudioCustomFilter* filter) override;
    AudioCustomFilter* CreateAudioCustomFilter(Dazaz::Component* behaviour) override;
    void DestroyAudioCustomFilter(AudioCustomFilter* filter) override;
    FMOD::DSP* GetCustomFilterDSP(AudioCustomFilter* filter) override;
    int SetDSPBypass(FMOD::DSP* dsp, bool bypass) override;
    void AwakeAudioManager(int mode) override;
    bool SelectOutputDevice(const unsigned char* guid) override;
    void SetRecordDevice(const unsigned char* guid) override;
    int GetOutputDeviceCount() override;
    bool IsAudioDisabled() override;
};

enum
{
    kAudioFixedUpdateHookSlot = PlayerLoopSlot::AudioFixedUpdate,
    kAudioUpdateHookSlot = PlayerLoopSlot::AudioUpdate,
    kAudioVideoTexturesHookSlot = PlayerLoopSlot::AudioRenderFrame,
};

// Engine start-up and shut-down: installs the module (GetAudioModule) and
// its three hooks / clears them and frees the module.
void RegisterAudioModule();
void UnregisterAudioModule();

// The audio type of a file name or URL by its extension ("ogg" 14, "mp2" and
// "mp3" 13, "wav" 20, "it" 10, "xm" 21, "s3m" 17, "mod" 12; else 0).
int GetAudioTypeFromExtension(const char* nameOrUrl);
