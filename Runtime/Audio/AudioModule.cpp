/*
 * Connects the engine to the audio layer: player-loop hooks and the pause callback look up the
 * current IAudio module, and the module passes the calls on to the audio manager, the sound
 * manager or the video textures. The methods hold no state of their own and fetch the manager on
 * each call, so with no manager they do nothing or return a neutral value. RegisterAudioModule
 * must run before the hooks can have an effect, and UnregisterAudioModule takes the callback and
 * hooks away before it frees the module.
 */
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/sound/SoundManager.h"

#include <cctype>
#include <cstring>
#include <string>

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/BaseVideoTexture.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/utilities/CommandLine.h"

static const char kAudioHookOwner[] = "audio";
// The module that RegisterAudioModule allocated, and so the one UnregisterAudioModule frees. It is
// kept apart from GetAudioModule, whose value can be set elsewhere through SetAudioModule.
static AudioModule* gAudioModuleInstance = nullptr;

void AudioModule::SetListenerPause(bool pause)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerPause(pause);
}

void AudioModule::SetApplicationPause(bool pause)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetApplicationPause(pause);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->FixedUpdate();
}

// The manager is updated before the sound manager, and each is checked on its own, so one can run
// without the other.
void AudioModule::Update()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->Update();
    if (SoundManager* sounds = GetSoundManager())
        sounds->Update();
}

// The engine reaches the live video textures through the audio module.
void AudioModule::StopVideoTextures()
{
    BaseVideoTexture::StopVideoTextures();
}
void AudioModule::UpdateVideoTextures()
{
    BaseVideoTexture::UpdateVideoTextures();
}
void AudioModule::PauseVideoTextures()
{
    BaseVideoTexture::PauseVideoTextures();
}
// Hook A suspends the live video textures and hook B resumes them; the names come from the IAudio
// interface.
void AudioModule::VideoTextureHookA()
{
    BaseVideoTexture::SuspendVideoTextures();
}
void AudioModule::VideoTextureHookB()
{
    BaseVideoTexture::ResumeVideoTextures();
}

// The extension is what follows the last dot, compared in lower case, so "Music/track.WAV" gives
// 20. A slash after that dot means the dot belongs to a folder: "dir.v2/track" gives 0, as do null
// and a name without a dot.
int GetAudioTypeFromExtension(const char* nameOrUrl)
{
    if (nameOrUrl == nullptr)
        return 0;
    const std::string text(nameOrUrl);
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos || text.find('/', dot) != std::string::npos)
        return 0;
    std::string extension = text.substr(dot + 1);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which plain char can hold for non-ASCII bytes.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const struct
    {
        const char* extension;
        int type;
    } kTypes[] = {{"ogg", 14}, {"mp2", 13}, {"mp3", 13}, {"wav", 20}, {"it", 10}, {"xm", 21}, {"s3m", 17}, {"mod", 12}};
    for (const auto& entry : kTypes)
        if (extension == entry.extension)
            return entry.type;
    return 0;
}

// Type 13, which the extension table gives to mp2 and mp3, is recognised but reported as
// unsupported, just like an unknown extension.
bool AudioModule::IsFormatSupported(const char* nameOrUrl)
{
    const int type = GetAudioTypeFromExtension(nameOrUrl);
    return type != 0 && type != 13;
}

FMOD::DSP* AudioModule::GetOrCreateCustomFilterDSP(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetOrCreateDSP() : nullptr;
}

// Returns null unless the component is a Behaviour, which also makes the static_cast valid. The
// caller owns the filter and hands it back through DestroyAudioCustomFilter.
AudioCustomFilter* AudioModule::CreateAudioCustomFilter(Dazaz::Component* behaviour)
{
    if (behaviour == nullptr || !behaviour->Is<Behaviour>())
        return nullptr;
    return new AudioCustomFilter(static_cast<Behaviour&>(*behaviour));
}

void AudioModule::DestroyAudioCustomFilter(AudioCustomFilter* filter)
{
    delete filter;
}

FMOD::DSP* AudioModule::GetCustomFilterDSP(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetDSP() : nullptr;
}

int AudioModule::SetDSPBypass(FMOD::DSP* dsp, bool bypass)
{
    return dsp != nullptr ? dsp->setBypass(bypass) : FMOD_ERR_INVALID_PARAM;
}

void AudioModule::AwakeAudioManager(int mode)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AwakeAfterLoad(static_cast<AwakeFromLoadMode>(mode));
}

// The bytes are read as an FMOD_GUID, so guid must point to a complete one.
bool AudioModule::SelectOutputDevice(const unsigned char* guid)
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->SelectOutputDriverByGUID(reinterpret_cast<const FMOD_GUID*>(guid));
}

void AudioModule::SetRecordDevice(const unsigned char* guid)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetRecordDriverGUID(reinterpret_cast<const FMOD_GUID*>(guid));
}

int AudioModule::GetOutputDeviceCount()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetOutputDriverCount() : 0;
}

// A missing manager counts as disabled audio.
bool AudioModule::IsAudioDisabled()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->m_DisableAudio;
}

// Fixed updates are skipped while the world is not playing; AudioUpdateHook has no such test and
// runs regardless.
static void AudioFixedUpdateHook()
{
    if (!IsWorldPlayingThisFrame())
        return;
    if (IAudio* audio = GetAudioModule())
        audio->FixedUpdate();
}

static void AudioUpdateHook()
{
    if (IAudio* audio = GetAudioModule())
        audio->Update();
}

static void AudioVideoTexturesHook()
{
    // The order matters: the device is fetched for its state check only after IsGfxDeviceActive
    // has returned true.
    if (IsBatchMode() || !IsGfxDeviceActive() || !GetGfxDevice().IsValidState())
        return;
    if (IAudio* audio = GetAudioModule())
        audio->UpdateVideoTextures();
}

// The player's pause state reaches the audio manager as the application pause.
static void AudioPauseChanged(bool paused)
{
    if (IAudio* audio = GetAudioModule())
        audio->SetApplicationPause(paused);
}

// A second call does nothing, so the pause callback is not registered twice. The callback and the
// hooks take the module from GetAudioModule and accept null, so they can be installed before or
// after it is set.
void RegisterAudioModule()
{
    if (gAudioModuleInstance != nullptr)
        return;
    GetGlobalCallbacks().pauseChanged.Register(AudioPauseChanged);
    gAudioModuleInstance = RequireAllocation(NewWithLabel<AudioModule>(kMemAudio), "the AudioModule");
    SetAudioModule(gAudioModuleInstance);
    SetPlayerLoopHook(kAudioFixedUpdateHookSlot, AudioFixedUpdateHook, kAudioHookOwner);
    SetPlayerLoopHook(kAudioUpdateHookSlot, AudioUpdateHook, kAudioHookOwner);
    SetPlayerLoopHook(kAudioVideoTexturesHookSlot, AudioVideoTexturesHook, kAudioHookOwner);
}

void UnregisterAudioModule()
{
    if (gAudioModuleInstance == nullptr)
        return;
    GetGlobalCallbacks().pauseChanged.Unregister(AudioPauseChanged);
    SetPlayerLoopHook(kAudioFixedUpdateHookSlot, nullptr, kAudioHookOwner);
    SetPlayerLoopHook(kAudioUpdateHookSlot, nullptr, kAudioHookOwner);
    SetPlayerLoopHook(kAudioVideoTexturesHookSlot, nullptr, kAudioHookOwner);
    // Cleared only if it is still this module, so that a module set by someone else stays in
    // place.
    if (GetAudioModule() == gAudioModuleInstance)
        SetAudioModule(nullptr);
    DeleteWithLabel(gAudioModuleInstance, kMemAudio);
    gAudioModuleInstance = nullptr;
}
