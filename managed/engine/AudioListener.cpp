/*
 * Forwards the listener's script methods to the engine through a set of internal call objects,
 * each bound to one engine signature, and describes the class to the runtime. Volume, pause and
 * the two sample readers are static and pass no listener, while the velocity update mode passes
 * this. The volume and mode setters go through checked calls that carry a condition on the
 * argument; the other calls hand their arguments on as they came. Nothing is cached here, so each
 * getter asks the engine again.
 */
#include "managed/engine/AudioListener.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace AudioListenerCalls
{
// Sig and the signature text must describe the same call. An instance call starts with the
// AudioListener pointer in Sig, which the text leaves out.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
using Floats = System::ArrayOf<float>;
// Relies on the joining of adjacent literals, so name must itself be a literal: "get_pause()"
// becomes "DazazEngine.AudioListener::get_pause()".
#define AUDIO_LISTENER_CALL(name) "DazazEngine.AudioListener::" name
Call<float()> getVolume(AUDIO_LISTENER_CALL("get_volume()"));
// The volume goes to the kit's groups as it is: the kit holds no NaN or
// infinity, so such a value is refused and the volume stays.
ro2ded::CheckedInternalCall<void(float)> setVolume(AUDIO_LISTENER_CALL("set_volume(System.Single)"), "[finite]");
Call<bool()> getPause(AUDIO_LISTENER_CALL("get_pause()"));
Call<void(bool)> setPause(AUDIO_LISTENER_CALL("set_pause(System.Boolean)"));
Call<int32_t(AudioListener*)> getVelocityUpdateMode(AUDIO_LISTENER_CALL("get_velocityUpdateMode()"));
// Auto, fixed or dynamic: another number would be kept and stored as a mode
// that does none of them.
ro2ded::CheckedInternalCall<void(AudioListener*, int32_t)>
    setVelocityUpdateMode(AUDIO_LISTENER_CALL("set_velocityUpdateMode(DazazEngine.AudioVelocityUpdateMode)"),
                          "[range 0 2]");
// The call returns nothing, so samples can reach the caller only through the array it passes in.
Call<void(Floats*, int32_t)> getOutputData(AUDIO_LISTENER_CALL("GetOutputDataHelper(System.Single[],System.Int32)"));
// The window is an FFTWindow in the signature text but crosses as its int32_t number.
Call<void(Floats*, int32_t, int32_t)>
    getSpectrumData(AUDIO_LISTENER_CALL("GetSpectrumDataHelper(System.Single[],System.Int32,DazazEngine.FFTWindow)"));
#undef AUDIO_LISTENER_CALL
} // namespace AudioListenerCalls

float AudioListener::get_volume()
{
    return AudioListenerCalls::getVolume();
}
void AudioListener::set_volume(float value)
{
    AudioListenerCalls::setVolume(value);
}
bool AudioListener::get_pause()
{
    return AudioListenerCalls::getPause();
}
void AudioListener::set_pause(bool value)
{
    AudioListenerCalls::setPause(value);
}
int32_t AudioListener::get_velocityUpdateMode()
{
    return AudioListenerCalls::getVelocityUpdateMode(this);
}
// The range includes both ends: 0, 1 and 2 pass, -1 and 3 do not.
void AudioListener::set_velocityUpdateMode(int32_t value)
{
    AudioListenerCalls::setVelocityUpdateMode(this, value);
}
void AudioListener::GetOutputDataHelper(System::ArrayOf<float>* samples, int32_t channel)
{
    AudioListenerCalls::getOutputData(samples, channel);
}
void AudioListener::GetSpectrumDataHelper(System::ArrayOf<float>* samples, int32_t channel, int32_t window)
{
    AudioListenerCalls::getSpectrumData(samples, channel, window);
}

void AudioListener::DefineClass(ro2ded::ClassBuilder<AudioListener>& c)
{
    using T = AudioListener;
    // The strings are what scripts bind to, so a C++ method can be renamed freely but its string
    // cannot. The sample readers are registered twice, as the Helper methods and as the wrappers
    // that call them.
    c.Name(kEngineAssembly, kEngineNamespace, "AudioListener")
        .Parent<Behaviour>()
        .Sealed()
        .Constructor<>()
        .Method("get_volume", &T::get_volume)
        .Method("set_volume", &T::set_volume)
        .Method("get_pause", &T::get_pause)
        .Method("set_pause", &T::set_pause)
        .Method("get_velocityUpdateMode", &T::get_velocityUpdateMode)
        .Method("set_velocityUpdateMode", &T::set_velocityUpdateMode)
        .Method("GetOutputDataHelper", &T::GetOutputDataHelper)
        .Method("GetSpectrumDataHelper", &T::GetSpectrumDataHelper)
        .Method("GetOutputData", &T::AudioListenerGetOutputData)
        .Method("GetSpectrumData", &T::AudioListenerGetSpectrumData);
}
} // namespace DazazEngine
