// The native side of the managed AudioListener class.
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/audio/AudioKit.h"

namespace AudioListenerBindingsDetail
{
// Volume belongs to the audio manager and not to one listener, so there is no self argument.
// Without a manager the script reads 0, the same value as full silence.
float GetVolume()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetListenerVolume() : 0.0f;
}
// Without a manager the value is dropped silently; nothing is kept to apply later.
void SetVolume(float volume)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerVolume(volume);
}
bool GetPause()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->GetListenerPause();
}
void SetPause(bool pause)
{
    // The script's bool arrives as a raw byte that need not be 0 or 1. Reading it through unsigned
    // char is well defined for any byte, so 2 becomes true here, where reading it as a C++ bool
    // would be undefined.
    const bool normalised = *reinterpret_cast<const unsigned char*>(&pause) != 0;
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerPause(normalised);
}
// Unlike volume and pause, this setting lives on the listener component, so self has to resolve to
// a native AudioListener first.
int GetVelocityUpdateMode(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<AudioListener>(self).GetVelocityUpdateMode();
}
void SetVelocityUpdateMode(ScriptingObjectPtr self, int mode)
{
    GetNativeOrRaise<AudioListener>(self).SetVelocityUpdateMode(mode);
}

// The master group when the channel is one of the output's; null when there
// is nothing to capture. An invalid channel raises.
FMOD::ChannelGroup* CaptureGroup(int channel, const char* disabledMessage, const char* invalidChannelMessage)
{
    AudioManager* manager = GetAudioManagerPtr();
    FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (system == nullptr)
    {
        // Only audio that was switched off is reported. A missing manager, or a manager that has
        // no system yet, returns null quietly.
        if (manager != nullptr && manager->m_DisableAudio)
            ErrorString(disabledMessage);
        return nullptr;
    }
    FMOD::ChannelGroup* master = nullptr;
    if (system->getMasterChannelGroup(&master) != FMOD_OK || master == nullptr)
        return nullptr;
    // Only outputChannels is used; the other variables exist to receive the rest of the format
    // query.
    int outputChannels = 0, rate = 0, sampleFormat = 0, inputChannels = 0, resampler = 0, bits = 0;
    const FMOD_RESULT format =
        system->getSoftwareFormat(&rate, &sampleFormat, &outputChannels, &inputChannels, &resampler, &bits);
    // With two output channels, 0 and 1 pass while -1 and 2 raise. A failed format query also
    // raises, since outputChannels then says nothing about the range.
    if (channel < 0 || format != FMOD_OK || channel >= outputChannels)
        RaiseArgumentException("%s", invalidChannelMessage);
    return master;
}

void GetOutputDataHelper(ScriptingArrayPtr samples, int channel)
{
    // This must come first, because the element pointer and the length are both taken from the
    // array below.
    ScriptingNullCheck(samples);
    FMOD::ChannelGroup* master = CaptureGroup(channel,
                                              "Audio system is disabled, so AudioSettings.GetOutputData cannot be "
                                              "called. Please check the audio project settings.",
                                              "AudioListener.GetOutputDataHelper failed; invalid channel");
    // When there is nothing to capture the array is left as the script passed it; it is not
    // zeroed.
    if (master != nullptr)
        master->getWaveData(ScriptingArrayElements<float>(samples), GetScriptingArrayLength(samples), channel);
}

// Follows the same path as GetOutputDataHelper, but asks for the spectrum and hands window to FMOD
// unchanged.
void GetSpectrumDataHelper(ScriptingArrayPtr samples, int channel, int window)
{
    ScriptingNullCheck(samples);
    FMOD::ChannelGroup* master = CaptureGroup(channel,
                                              "Audio system is disabled, so AudioSettings.GetSpectrumData cannot be "
                                              "called. Please check the audio project settings.",
                                              "AudioListener.GetSpectrumDataHelper failed; invalid channel");
    if (master != nullptr)
        master->getSpectrum(ScriptingArrayElements<float>(samples), GetScriptingArrayLength(samples), channel, window);
}

// Functions of different signatures share this entry type, so the compiler does not compare them
// with the managed declarations. A changed parameter list has to be changed on both sides by hand.
const ScriptingInternalCall kAudioListenerCalls[] = {
    {"DazazEngine.AudioListener::get_volume", &GetVolume},
    {"DazazEngine.AudioListener::set_volume", &SetVolume},
    {"DazazEngine.AudioListener::get_pause", &GetPause},
    {"DazazEngine.AudioListener::set_pause", &SetPause},
    {"DazazEngine.AudioListener::get_velocityUpdateMode", &GetVelocityUpdateMode},
    {"DazazEngine.AudioListener::set_velocityUpdateMode", &SetVelocityUpdateMode},
    {"DazazEngine.AudioListener::GetOutputDataHelper", &GetOutputDataHelper},
    {"DazazEngine.AudioListener::GetSpectrumDataHelper", &GetSpectrumDataHelper},
};
const InternalCallGroup kAudioListenerGroup("DazazEngine.AudioListener", kAudioListenerCalls);
} // namespace AudioListenerBindingsDetail
