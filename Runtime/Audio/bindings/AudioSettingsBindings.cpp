// The native side of the managed AudioSettings class.
#include <cstdio>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"

namespace AudioSettingsBindingsDetail
{
// The source label given to the failure log in GetDSPBufferSize, next to the line number of the
// call.
const char kAudioBindingsSource[] = "artifacts/generated/common/modules/Audio/AudioBindings.gen";

// Returns 0 when there is no manager, so a caller cannot tell that case from a real mode of 0.
SInt32 GetDriverCapabilities()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetDriverSpeakerMode() : 0;
}

// Reads the manager's stored field and needs no FMOD system, so it also answers while audio is
// disabled.
SInt32 GetSpeakerMode()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->m_DefaultSpeakerMode : 0;
}

void SetSpeakerMode(SInt32 mode)
{
    // The deprecation warning comes before the manager check, so it is logged even when the call
    // then changes nothing.
    WarningString("Setting AudioSettings.speakerMode is deprecated and has been replaced by audio project settings and "
                  "the AudioSettings.GetConfiguration/AudioSettings.Reset API.");
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    // The current configuration is fetched whole and one field replaced, so the sample rate and
    // the other settings go back as they were. SetConfiguration takes the complete set, not a
    // single change.
    AudioConfiguration configuration = manager->GetConfiguration();
    configuration.speakerMode = mode;
    if (!manager->SetConfiguration(configuration))
        WarningString("Setting AudioSettings.speakerMode failed");
}

double GetDSPTime()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetDSPTime() : 0.0;
}

// Needs a live FMOD system, unlike the speaker mode getter. A result of 0 means there was no
// system to ask, and an error goes with it only when audio is disabled.
SInt32 GetOutputSampleRate()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetFMODSystem() == nullptr)
    {
        if (manager != nullptr && manager->m_DisableAudio)
            ErrorString("Audio system is disabled, so AudioSettings.outputSampleRate cannot be queried. Please check "
                        "the audio project settings.");
        return 0;
    }
    return manager->GetOutputSampleRate();
}

// Works like SetSpeakerMode, with sampleRate as the replaced field. A refused configuration is
// only logged; the script gets no exception or return value.
void SetOutputSampleRate(SInt32 rate)
{
    WarningString("Setting AudioSettings.outputSampleRate is deprecated and has been replaced by audio project "
                  "settings and the AudioSettings.GetConfiguration/AudioSettings.Reset API.");
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    AudioConfiguration configuration = manager->GetConfiguration();
    configuration.sampleRate = rate;
    if (!manager->SetConfiguration(configuration))
        WarningString("Setting AudioSettings.outputSampleRate failed");
}

// Both results are zeroed before any early return, so a script that calls this without a system
// reads 0 and 0 and not leftover memory.
void GetDSPBufferSize(SInt32* bufferLength, SInt32* numBuffers)
{
    *bufferLength = 0;
    *numBuffers = 0;
    AudioManager* manager = GetAudioManagerPtr();
    FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (system == nullptr)
    {
        // A missing manager is reported here as well, while GetOutputSampleRate stays quiet about
        // it.
        if (manager == nullptr || manager->m_DisableAudio)
            ErrorString("Audio system is disabled, so AudioSettings.GetDSPBufferSize cannot be called. Please check "
                        "the audio project settings.");
        return;
    }
    // FMOD wants an unsigned pointer for the length. The signed and unsigned types have the same
    // size and may alias each other, so the cast writes straight into the caller's variable.
    const FMOD_RESULT result = system->getDSPBufferSize(reinterpret_cast<unsigned int*>(bufferLength), numBuffers);
    if (result != FMOD_OK)
        AudioManager::LogKitCallFailure(result, kAudioBindingsSource, __LINE__,
                                        "system->getDSPBufferSize((unsigned int*)bufferLength, numBuffers)");
}

// The structure is returned through a pointer the caller owns. Without a manager it is overwritten
// with a value-initialised configuration, so no old contents remain.
void GetConfiguration(AudioConfiguration* value)
{
    AudioManager* manager = GetAudioManagerPtr();
    *value = manager != nullptr ? manager->GetConfiguration() : AudioConfiguration{};
}

// The configuration is only read and never written back. False means either that there is no
// manager or that the manager refused the settings; nothing is logged here to tell them apart.
bool ResetConfiguration(AudioConfiguration* configuration)
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->SetConfiguration(*configuration);
}

// The name is joined to the class prefix by literal concatenation, so it must be a string literal
// and not a variable.
#define AUDIO_SETTINGS_CALL(name, function)                                                                            \
    {                                                                                                                  \
        "DazazEngine.AudioSettings::" name, &function                                                                  \
    }
// The two INTERNAL_CALL_ rows are the ones that pass an AudioConfiguration by pointer.
const ScriptingInternalCall kAudioSettingsCalls[] = {
    AUDIO_SETTINGS_CALL("get_driverCapabilities", GetDriverCapabilities),
    AUDIO_SETTINGS_CALL("get_speakerMode", GetSpeakerMode),
    AUDIO_SETTINGS_CALL("set_speakerMode", SetSpeakerMode),
    AUDIO_SETTINGS_CALL("get_dspTime", GetDSPTime),
    AUDIO_SETTINGS_CALL("get_outputSampleRate", GetOutputSampleRate),
    AUDIO_SETTINGS_CALL("set_outputSampleRate", SetOutputSampleRate),
    AUDIO_SETTINGS_CALL("GetDSPBufferSize", GetDSPBufferSize),
    AUDIO_SETTINGS_CALL("INTERNAL_CALL_GetConfiguration", GetConfiguration),
    AUDIO_SETTINGS_CALL("INTERNAL_CALL_Reset", ResetConfiguration),
};
#undef AUDIO_SETTINGS_CALL
// The table is passed without a count, so a new row needs no other change here.
const InternalCallGroup kAudioSettingsGroup("DazazEngine.AudioSettings", kAudioSettingsCalls);
} // namespace AudioSettingsBindingsDetail
