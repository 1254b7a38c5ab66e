#include "managed/engine/AudioSource.h"

#include <cstdint>

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace AudioSourceCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
#define AUDIO_SOURCE_CALL(name) "DazazEngine.AudioSource::" name
Call<float(AudioSource*)> getVolume(AUDIO_SOURCE_CALL("get_volume()"));
Call<void(AudioSource*, float)> setVolume(AUDIO_SOURCE_CALL("set_volume(System.Single)"));
Call<float(AudioSource*)> getPitch(AUDIO_SOURCE_CALL("get_pitch()"));
Call<void(AudioSource*, float)> setPitch(AUDIO_SOURCE_CALL("set_pitch(System.Single)"));
Call<void(AudioSource*, uint64_t)> play(AUDIO_SOURCE_CALL("Play(System.UInt64)"));
Call<bool(AudioSource*)> getIsPlaying(AUDIO_SOURCE_CALL("get_isPlaying()"));
Call<void(AudioSource*)> stop(AUDIO_SOURCE_CALL("Stop()"));
#undef AUDIO_SOURCE_CALL
} // namespace AudioSourceCalls

float AudioSource::get_volume()
{
    return AudioSourceCalls::getVolume(this);
}

void AudioSource::set_volume(float value)
{
    AudioSourceCalls::setVolume(this, value);
}

float AudioSource::get_pitch()
{
    return AudioSourceCalls::getPitch(this);
}

void AudioSource::set_pitch(float value)
{
    AudioSourceCalls::setPitch(this, value);
}

void AudioSource::Play()
{
    AudioSourceCalls::play(this, 0);
}

void AudioSource::Stop()
{
    AudioSourceCalls::stop(this);
}

bool AudioSource::get_isPlaying()
{
    return AudioSourceCalls::getIsPlaying(this);
}

void AudioSource::DefineClass(ro2ded::ClassBuilder<AudioSource>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "AudioSource")
        .Parent<Behaviour>()
        .Sealed()
        .Constructor<>()
        .Method("get_volume", &AudioSource::get_volume)
        .Method("set_volume", &AudioSource::set_volume)
        .Method("get_pitch", &AudioSource::get_pitch)
        .Method("set_pitch", &AudioSource::set_pitch)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("get_isPlaying", &AudioSource::get_isPlaying);
}
} // namespace DazazEngine
