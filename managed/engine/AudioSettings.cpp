/*
 * Passes the audio settings to and from the engine and keeps the one piece of state on the script
 * side, the list of configuration-change handlers. Simple settings are one internal call each,
 * while a whole AudioConfiguration crosses by pointer in both directions. Handlers are added and
 * removed through ChangeStaticEvent, and AudioSettingsInvokeConfigurationChanged calls whatever is
 * subscribed at that moment. The DefineClass methods describe the struct, the nested delegate and
 * the class itself to the runtime.
 */
#include "managed/engine/AudioSettings.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/StaticEvent.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace AudioSettingsCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Joins literals into the full engine name; the argument text must use script type names, not C++
// ones.
#define AUDIO_SETTINGS_CALL(name) "DazazEngine.AudioSettings::" name
Call<int32_t()> getDriverCapabilities(AUDIO_SETTINGS_CALL("get_driverCapabilities()"));
Call<int32_t()> getSpeakerMode(AUDIO_SETTINGS_CALL("get_speakerMode()"));
Call<void(int32_t)> setSpeakerMode(AUDIO_SETTINGS_CALL("set_speakerMode(DazazEngine.AudioSpeakerMode)"));
Call<double()> getDspTime(AUDIO_SETTINGS_CALL("get_dspTime()"));
Call<int32_t()> getOutputSampleRate(AUDIO_SETTINGS_CALL("get_outputSampleRate()"));
Call<void(int32_t)> setOutputSampleRate(AUDIO_SETTINGS_CALL("set_outputSampleRate(System.Int32)"));
// An & in the signature text is a by-reference parameter and pairs with a pointer in the C++ type.
Call<void(int32_t*, int32_t*)> getDSPBufferSize(AUDIO_SETTINGS_CALL("GetDSPBufferSize(System.Int32&,System.Int32&)"));
// The struct comes back through the pointer, not as a return value.
Call<void(AudioConfiguration*)>
    getConfiguration(AUDIO_SETTINGS_CALL("INTERNAL_CALL_GetConfiguration(DazazEngine.AudioConfiguration&)"));
Call<bool(AudioConfiguration*)> reset(AUDIO_SETTINGS_CALL("INTERNAL_CALL_Reset(DazazEngine.AudioConfiguration&)"));
#undef AUDIO_SETTINGS_CALL
} // namespace AudioSettingsCalls

int32_t AudioSettings::get_driverCapabilities()
{
    return AudioSettingsCalls::getDriverCapabilities();
}
int32_t AudioSettings::get_speakerMode()
{
    return AudioSettingsCalls::getSpeakerMode();
}
void AudioSettings::set_speakerMode(int32_t value)
{
    AudioSettingsCalls::setSpeakerMode(value);
}
double AudioSettings::get_dspTime()
{
    return AudioSettingsCalls::getDspTime();
}
int32_t AudioSettings::get_outputSampleRate()
{
    return AudioSettingsCalls::getOutputSampleRate();
}
void AudioSettings::set_outputSampleRate(int32_t value)
{
    AudioSettingsCalls::setOutputSampleRate(value);
}
void AudioSettings::GetDSPBufferSize(int32_t& bufferLength, int32_t& numBuffers)
{
    AudioSettingsCalls::getDSPBufferSize(&bufferLength, &numBuffers);
}
AudioConfiguration AudioSettings::GetConfiguration()
{
    // Value-initialised, so all five fields are zero before the engine writes to them.
    AudioConfiguration value{};
    AudioSettingsCalls::getConfiguration(&value);
    return value;
}
bool AudioSettings::Reset(AudioConfiguration config)
{
    // config is this function's own copy, so anything written through the pointer stays here; the
    // caller sees only the bool.
    return AudioSettingsCalls::reset(&config);
}

void AudioSettings::add_OnAudioConfigurationChanged(AudioSettingsChangeHandler* handler)
{
    // The last argument picks the direction: true adds the handler, false removes it.
    ChangeStaticEvent(OnAudioConfigurationChanged, handler, true);
}
void AudioSettings::remove_OnAudioConfigurationChanged(AudioSettingsChangeHandler* handler)
{
    ChangeStaticEvent(OnAudioConfigurationChanged, handler, false);
}
void AudioSettings::AudioSettingsInvokeConfigurationChanged(bool deviceWasChanged)
{
    // The field is null while nobody is subscribed. It is read once into a local, so the null test
    // and the call use the same delegate even if a handler changes the event while it runs.
    if (AudioSettingsChangeHandler* handler = OnAudioConfigurationChanged)
        handler->Invoke(deviceWasChanged);
}

void AudioConfiguration::DefineClass(ro2ded::ClassBuilder<AudioConfiguration>& c)
{
    using T = AudioConfiguration;
    // Listed in declaration order: five 4-byte fields at offsets 0, 4, 8, 12 and 16, which make up
    // the 20 bytes the header asserts.
    c.Name(kEngineAssembly, kEngineNamespace, "AudioConfiguration")
        .Field("speakerMode", &T::speakerMode)
        .Field("dspBufferSize", &T::dspBufferSize)
        .Field("sampleRate", &T::sampleRate)
        .Field("numRealVoices", &T::numRealVoices)
        .Field("numVirtualVoices", &T::numVirtualVoices);
}

void AudioSettings::AudioSettingsChangeHandler::DefineClass(ro2ded::ClassBuilder<AudioSettingsChangeHandler>& c)
{
    c.NestedIn<AudioSettings>("AudioSettingsChangeHandler").Parent<System::MulticastDelegate>().Sealed();
    // The delegate flag is set in addition to the MulticastDelegate parent.
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &AudioSettingsChangeHandler::Invoke);
}

void AudioSettings::DefineClass(ro2ded::ClassBuilder<AudioSettings>& c)
{
    using T = AudioSettings;
    // The event's field is registered as private, so scripts are meant to go through the add and
    // remove methods. The raising method is registered under a different name from its C++ one,
    // and the engine looks for that string. No constructor is registered, as every method is
    // static.
    c.Name(kEngineAssembly, kEngineNamespace, "AudioSettings")
        .Sealed()
        .StaticField("OnAudioConfigurationChanged", &T::OnAudioConfigurationChanged, ro2ded::kFieldPrivate)
        .Method("get_driverCapabilities", &T::get_driverCapabilities)
        .Method("get_speakerMode", &T::get_speakerMode)
        .Method("set_speakerMode", &T::set_speakerMode)
        .Method("get_dspTime", &T::get_dspTime)
        .Method("get_outputSampleRate", &T::get_outputSampleRate)
        .Method("set_outputSampleRate", &T::set_outputSampleRate)
        .Method("GetDSPBufferSize", &T::GetDSPBufferSize)
        .Method("GetConfiguration", &T::GetConfiguration)
        .Method("Reset", &T::Reset)
        .Method("add_OnAudioConfigurationChanged", &T::add_OnAudioConfigurationChanged)
        .Method("remove_OnAudioConfigurationChanged", &T::remove_OnAudioConfigurationChanged)
        .Method("InvokeOnAudioConfigurationChanged", &T::AudioSettingsInvokeConfigurationChanged);
}
} // namespace DazazEngine
