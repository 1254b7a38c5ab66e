#pragma once

// The service of the audio module for code that must not depend on it (audio,
// file loading, scripting and the core). The module installs its AudioModule
// at start-up and clears the slot at shutdown; users ask the getter every time
// and skip the call when it answers null (module absent). Every operation
// answers its neutral value here, so a partial implementation stays safe.
class IWWWStream;
class Object;
class AudioCustomFilter;
namespace Dazaz
{
class Component;
}
namespace FMOD
{
class DSP;
}

class IAudio
{
public:
    virtual ~IAudio() {}

    virtual void SetListenerPause(bool pause) { (void)pause; }
    virtual void SetApplicationPause(bool pause) { (void)pause; }
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void StopVideoTextures() {}
    virtual void UpdateVideoTextures() {}
    virtual void PauseVideoTextures() {}
    virtual void VideoTextureHookA() {}
    virtual void VideoTextureHookB() {}

    // A clip streamed out of a running download. The clip takes the stream
    // over; when none is made (null) the caller keeps it.
    virtual Object* CreateAudioClipFromWWW(IWWWStream* stream, const char* url, bool streamed, bool compressed,
                                           int audioType)
    {
        (void)stream, (void)url, (void)streamed, (void)compressed, (void)audioType;
        return nullptr;
    }
    virtual bool IsFormatSupported(const char* nameOrUrl)
    {
        (void)nameOrUrl;
        return false;
    }
    virtual FMOD::DSP* GetOrCreateCustomFilterDSP(AudioCustomFilter* filter)
    {
        (void)filter;
        return nullptr;
    }
    // A filter for a script behaviour whose script reads audio.
    virtual AudioCustomFilter* CreateAudioCustomFilter(Dazaz::Component* behaviour)
    {
        (void)behaviour;
        return nullptr;
    }
    virtual void DestroyAudioCustomFilter(AudioCustomFilter* filter) { (void)filter; }
    virtual FMOD::DSP* GetCustomFilterDSP(AudioCustomFilter* filter)
    {
        (void)filter;
        return nullptr;
    }
    virtual int SetDSPBypass(FMOD::DSP* dsp, bool bypass)
    {
        (void)dsp, (void)bypass;
        return 0;
    }
    virtual void AwakeAudioManager(int mode) { (void)mode; }
    // 16-byte device GUIDs (null: the default device).
    virtual bool SelectOutputDevice(const unsigned char* guid)
    {
        (void)guid;
        return false;
    }
    virtual void SetRecordDevice(const unsigned char* guid) { (void)guid; }
    virtual int GetOutputDeviceCount() { return 0; }
    virtual bool IsAudioDisabled() { return true; }
};

// Null while the module is absent.
IAudio* GetAudioModule();
void SetAudioModule(IAudio* module);
