/*
 * Gives scripts control of an audio source: properties, playback, scheduling, curves and sample
 * reads are each forwarded to one engine call with this as the first argument. Macros produce the
 * repetitive parts in three stages that must agree on names: the call objects, the member
 * functions that use them, and the registration. Settings whose bad values would do harm use
 * checked calls with a condition, so the members need no tests of their own. The exception to
 * plain forwarding is AudioSourcePlayClipAtPoint, which builds a temporary game object, plays a
 * clip on it and schedules its destruction.
 */
#include "managed/engine/AudioSource.h"

#include <cstdint>

#include "managed/engine/AnimationCurve.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/AudioMixerGroup.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
namespace AudioSourceCalls
{
// Sig starts with the source for each call here, since none of them is static; the rest must match
// the signature text in order and type.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
using Self = AudioSource*;
using Floats = System::ArrayOf<float>;
// Works by joining adjacent literals, so name has to be a literal, never a variable.
#define AUDIO_SOURCE_CALL(name) "DazazEngine.AudioSource::" name
// Makes the getter and setter call objects of one property. With (float, volume, "System.Single")
// it defines get_volume and set_volume, the latter bound to
// "DazazEngine.AudioSource::set_volume(System.Single)". The last semicolon is left to the place of
// use.
#define AUDIO_SOURCE_PROPERTY(Type, name, typeName)                                                                    \
    Call<Type(Self)> get_##name(AUDIO_SOURCE_CALL("get_" #name "()"));                                                 \
    Call<void(Self, Type)> set_##name(AUDIO_SOURCE_CALL("set_" #name "(" typeName ")"))
// Properties made by the macro use plain calls and carry no condition on the value. One that needs
// a condition is written out by hand, as the modes and playback positions below are.
AUDIO_SOURCE_PROPERTY(float, volume, "System.Single");
AUDIO_SOURCE_PROPERTY(float, pitch, "System.Single");
AUDIO_SOURCE_PROPERTY(float, panStereo, "System.Single");
AUDIO_SOURCE_PROPERTY(float, spatialBlend, "System.Single");
AUDIO_SOURCE_PROPERTY(float, reverbZoneMix, "System.Single");
AUDIO_SOURCE_PROPERTY(float, dopplerLevel, "System.Single");
AUDIO_SOURCE_PROPERTY(float, spread, "System.Single");
AUDIO_SOURCE_PROPERTY(float, minDistance, "System.Single");
AUDIO_SOURCE_PROPERTY(float, maxDistance, "System.Single");
AUDIO_SOURCE_PROPERTY(int32_t, priority, "System.Int32");
AUDIO_SOURCE_PROPERTY(bool, loop, "System.Boolean");
AUDIO_SOURCE_PROPERTY(bool, ignoreListenerVolume, "System.Boolean");
AUDIO_SOURCE_PROPERTY(bool, playOnAwake, "System.Boolean");
AUDIO_SOURCE_PROPERTY(bool, ignoreListenerPause, "System.Boolean");
AUDIO_SOURCE_PROPERTY(bool, spatialize, "System.Boolean");
AUDIO_SOURCE_PROPERTY(bool, spatializePostEffects, "System.Boolean");
AUDIO_SOURCE_PROPERTY(bool, bypassEffects, "System.Boolean");
AUDIO_SOURCE_PROPERTY(bool, bypassListenerEffects, "System.Boolean");
AUDIO_SOURCE_PROPERTY(bool, bypassReverbZones, "System.Boolean");
AUDIO_SOURCE_PROPERTY(bool, mute, "System.Boolean");
// The type is given twice, as a C++ pointer and as the script class name, and nothing but care
// keeps the two in step.
AUDIO_SOURCE_PROPERTY(AudioClip*, clip, "DazazEngine.AudioClip");
// The velocity update (auto, fixed, dynamic) and rolloff (logarithmic,
// linear, custom) modes: another number would be kept and stored, and a
// rolloff outside them attenuates nothing.
Call<int32_t(Self)> get_velocityUpdateMode(AUDIO_SOURCE_CALL("get_velocityUpdateMode()"));
// Both ends of the range count: 0, 1 and 2 pass, 3 does not.
ro2ded::CheckedInternalCall<void(Self, int32_t)>
    set_velocityUpdateMode(AUDIO_SOURCE_CALL("set_velocityUpdateMode(DazazEngine.AudioVelocityUpdateMode)"),
                           "[range 0 2]");
// Only the setter has a condition; a value read back comes from the engine as it is.
Call<int32_t(Self)> get_rolloffMode(AUDIO_SOURCE_CALL("get_rolloffMode()"));
ro2ded::CheckedInternalCall<void(Self, int32_t)>
    set_rolloffMode(AUDIO_SOURCE_CALL("set_rolloffMode(DazazEngine.AudioRolloffMode)"), "[range 0 2]");
// This class lives in the nested Audio namespace, so both the C++ type and the signature text need
// the extra part.
AUDIO_SOURCE_PROPERTY(Audio::AudioMixerGroup*, outputAudioMixerGroup, "DazazEngine.Audio.AudioMixerGroup");
#undef AUDIO_SOURCE_PROPERTY
// A playback position is a sample of the clip: a time without a value and a
// negative sample index have none, and the source keeps its position.
Call<float(Self)> get_time(AUDIO_SOURCE_CALL("get_time()"));
// The condition concerns only NaN and infinity: -1.0f is finite and gets past it, whereas -1 as a
// sample index is refused by the range below.
ro2ded::CheckedInternalCall<void(Self, float)> set_time(AUDIO_SOURCE_CALL("set_time(System.Single)"), "[finite]");
Call<int32_t(Self)> get_timeSamples(AUDIO_SOURCE_CALL("get_timeSamples()"));
// The range has no upper end, so the condition does not compare the index with the clip's length.
ro2ded::CheckedInternalCall<void(Self, int32_t)> set_timeSamples(AUDIO_SOURCE_CALL("set_timeSamples(System.Int32)"),
                                                                 "[range 0 inf]");
Call<bool(Self)> get_isPlaying(AUDIO_SOURCE_CALL("get_isPlaying()"));
Call<bool(Self)> get_isVirtual(AUDIO_SOURCE_CALL("get_isVirtual()"));
// One engine call serves both Play overloads; the one without an argument passes a delay of 0.
Call<void(Self, uint64_t)> play(AUDIO_SOURCE_CALL("Play(System.UInt64)"));
// Start and end times become DSP-clock ticks: a NaN or an infinity has no
// tick, so the source keeps what it had.
ro2ded::CheckedInternalCall<void(Self, float)> playDelayed(AUDIO_SOURCE_CALL("PlayDelayed(System.Single)"), "[finite]");
// Scheduled times are double, like the DSP clock that AudioSettings returns. A float near 1000
// moves in steps of about 0.00006, roughly three samples at 48000 Hz if the unit is a second, too
// coarse for exact scheduling.
ro2ded::CheckedInternalCall<void(Self, double)> playScheduled(AUDIO_SOURCE_CALL("PlayScheduled(System.Double)"),
                                                              "[finite]");
ro2ded::CheckedInternalCall<void(Self, double)>
    setScheduledStartTime(AUDIO_SOURCE_CALL("SetScheduledStartTime(System.Double)"), "[finite]");
ro2ded::CheckedInternalCall<void(Self, double)>
    setScheduledEndTime(AUDIO_SOURCE_CALL("SetScheduledEndTime(System.Double)"), "[finite]");
Call<void(Self)> stop(AUDIO_SOURCE_CALL("Stop()"));
// The INTERNAL_CALL_ names list the source as a parameter in the text, while Stop() leaves it
// implied. On the C++ side both take Self first.
Call<void(Self)> pause(AUDIO_SOURCE_CALL("INTERNAL_CALL_Pause(DazazEngine.AudioSource)"));
Call<void(Self)> unPause(AUDIO_SOURCE_CALL("INTERNAL_CALL_UnPause(DazazEngine.AudioSource)"));
// The volume scale multiplies the voice's volume: without a value the kit
// refuses it, so the shot is not started.
ro2ded::CheckedInternalCall<void(Self, AudioClip*, float)>
    playOneShot(AUDIO_SOURCE_CALL("PlayOneShot(DazazEngine.AudioClip,System.Single)"), "[finite]");
// The curve type is passed as a plain number with no condition attached.
Call<void(Self, int32_t, AnimationCurve*)>
    setCustomCurve(AUDIO_SOURCE_CALL("SetCustomCurve(DazazEngine.AudioSourceCurveType,DazazEngine.AnimationCurve)"));
Call<AnimationCurve*(Self, int32_t)>
    getCustomCurve(AUDIO_SOURCE_CALL("GetCustomCurve(DazazEngine.AudioSourceCurveType)"));
Call<void(Self, Floats*, int32_t)>
    getOutputData(AUDIO_SOURCE_CALL("GetOutputDataHelper(System.Single[],System.Int32)"));
Call<void(Self, Floats*, int32_t, int32_t)>
    getSpectrumData(AUDIO_SOURCE_CALL("GetSpectrumDataHelper(System.Single[],System.Int32,DazazEngine.FFTWindow)"));
Call<bool(Self, int32_t, float)>
    setSpatializerFloat(AUDIO_SOURCE_CALL("SetSpatializerFloat(System.Int32,System.Single)"));
// The value comes back through the pointer; the bool is a separate result.
Call<bool(Self, int32_t, float*)>
    getSpatializerFloat(AUDIO_SOURCE_CALL("GetSpatializerFloat(System.Int32,System.Single&)"));
#undef AUDIO_SOURCE_CALL

// The name given to the temporary game objects made by AudioSourcePlayClipAtPoint.
const char kOneShotObjectName[] = "One shot audio";
} // namespace AudioSourceCalls

// Defines the two member functions of a property by pasting its name onto the call objects, so it
// works for macro-made and hand-written calls alike as long as they are named get_ and set_ plus
// the property.
#define AUDIO_SOURCE_MEMBERS(Type, name)                                                                               \
    Type AudioSource::get_##name()                                                                                     \
    {                                                                                                                  \
        return AudioSourceCalls::get_##name(this);                                                                     \
    }                                                                                                                  \
    void AudioSource::set_##name(Type value)                                                                           \
    {                                                                                                                  \
        AudioSourceCalls::set_##name(this, value);                                                                     \
    }
// The list includes time, timeSamples, velocityUpdateMode and rolloffMode, whose setters are
// checked calls, so their conditions apply to scripts too. isPlaying and isVirtual are missing
// because they have no setter, and follow by hand.
AUDIO_SOURCE_MEMBERS(float, volume)
AUDIO_SOURCE_MEMBERS(float, pitch)
AUDIO_SOURCE_MEMBERS(float, time)
AUDIO_SOURCE_MEMBERS(float, panStereo)
AUDIO_SOURCE_MEMBERS(float, spatialBlend)
AUDIO_SOURCE_MEMBERS(float, reverbZoneMix)
AUDIO_SOURCE_MEMBERS(float, dopplerLevel)
AUDIO_SOURCE_MEMBERS(float, spread)
AUDIO_SOURCE_MEMBERS(float, minDistance)
AUDIO_SOURCE_MEMBERS(float, maxDistance)
AUDIO_SOURCE_MEMBERS(int32_t, timeSamples)
AUDIO_SOURCE_MEMBERS(int32_t, priority)
AUDIO_SOURCE_MEMBERS(bool, loop)
AUDIO_SOURCE_MEMBERS(bool, ignoreListenerVolume)
AUDIO_SOURCE_MEMBERS(bool, playOnAwake)
AUDIO_SOURCE_MEMBERS(bool, ignoreListenerPause)
AUDIO_SOURCE_MEMBERS(bool, spatialize)
AUDIO_SOURCE_MEMBERS(bool, spatializePostEffects)
AUDIO_SOURCE_MEMBERS(bool, bypassEffects)
AUDIO_SOURCE_MEMBERS(bool, bypassListenerEffects)
AUDIO_SOURCE_MEMBERS(bool, bypassReverbZones)
AUDIO_SOURCE_MEMBERS(bool, mute)
AUDIO_SOURCE_MEMBERS(int32_t, velocityUpdateMode)
AUDIO_SOURCE_MEMBERS(int32_t, rolloffMode)
AUDIO_SOURCE_MEMBERS(AudioClip*, clip)
AUDIO_SOURCE_MEMBERS(Audio::AudioMixerGroup*, outputAudioMixerGroup)
#undef AUDIO_SOURCE_MEMBERS

bool AudioSource::get_isPlaying()
{
    return AudioSourceCalls::get_isPlaying(this);
}
bool AudioSource::get_isVirtual()
{
    return AudioSourceCalls::get_isVirtual(this);
}
void AudioSource::Play()
{
    // A delay of 0 makes this the same as Play(0).
    AudioSourceCalls::play(this, 0);
}
void AudioSource::Play(uint64_t delay)
{
    AudioSourceCalls::play(this, delay);
}
void AudioSource::PlayDelayed(float delay)
{
    AudioSourceCalls::playDelayed(this, delay);
}
void AudioSource::PlayScheduled(double time)
{
    AudioSourceCalls::playScheduled(this, time);
}
void AudioSource::SetScheduledStartTime(double time)
{
    AudioSourceCalls::setScheduledStartTime(this, time);
}
void AudioSource::SetScheduledEndTime(double time)
{
    AudioSourceCalls::setScheduledEndTime(this, time);
}
void AudioSource::Stop()
{
    AudioSourceCalls::stop(this);
}
// The C++ name differs from the script name: DefineClass registers this as "Pause" and the next
// one as "UnPause".
void AudioSource::AudioSourcePause()
{
    AudioSourceCalls::pause(this);
}
void AudioSource::AudioSourceUnPause()
{
    AudioSourceCalls::unPause(this);
}
void AudioSource::PlayOneShot(AudioClip* clip)
{
    // A scale of 1 leaves the voice's volume as it is.
    AudioSourceCalls::playOneShot(this, clip, 1.0f);
}
void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    AudioSourceCalls::playOneShot(this, clip, volumeScale);
}
void AudioSource::SetCustomCurve(int32_t type, AnimationCurve* curve)
{
    AudioSourceCalls::setCustomCurve(this, type, curve);
}
AnimationCurve* AudioSource::GetCustomCurve(int32_t type)
{
    return AudioSourceCalls::getCustomCurve(this, type);
}
void AudioSource::AudioSourceGetOutputData(System::ArrayOf<float>* samples, int32_t channel)
{
    AudioSourceCalls::getOutputData(this, samples, channel);
}
void AudioSource::AudioSourceGetSpectrumData(System::ArrayOf<float>* samples, int32_t channel, int32_t window)
{
    AudioSourceCalls::getSpectrumData(this, samples, channel, window);
}
bool AudioSource::SetSpatializerFloat(int32_t index, float value)
{
    return AudioSourceCalls::setSpatializerFloat(this, index, value);
}
bool AudioSource::GetSpatializerFloat(int32_t index, float& value)
{
    // value is not set here first, so what it holds afterwards is up to the engine call.
    return AudioSourceCalls::getSpatializerFloat(this, index, &value);
}

void AudioSource::AudioSourcePlayClipAtPoint(AudioClip* clip, Vector3 position)
{
    // Full volume is the default of the shorter overload; the null check happens in the longer
    // one.
    AudioSourcePlayClipAtPoint(clip, position, 1.0f);
}

// Plays a clip at a place without the caller owning a source. The game object it makes is not
// returned, so the caller cannot stop or move the sound, and the delayed Destroy at the end is
// what cleans it up.
void AudioSource::AudioSourcePlayClipAtPoint(AudioClip* clip, Vector3 position, float volume)
{
    // Checked before anything is made: a null clip would otherwise leave a
    // playing game object behind that nothing ever destroys.
    if (clip == nullptr)
        ro2ded::RaiseNullReferenceException();
    auto* go = ro2ded::New<GameObject>(System::String::New(AudioSourceCalls::kOneShotObjectName));
    // Placed before the source is added and started, so the sound begins at the right spot.
    go->get_transform()->TransformSetPosition(position);
    Component* added = go->GameObjectAddComponent(System::Type::Of<AudioSource>());
    // Adding a component yields the base type, so it has to be cast before the source's own
    // methods can be used.
    AudioSource* source = ro2ded::Cast<AudioSource>(added);
    source->set_clip(clip);
    // The position matters only to a spatial sound, so the blend is set here instead of relying on
    // what a new source starts with.
    source->set_spatialBlend(1.0f);
    source->set_volume(volume);
    // Clip, blend and volume are set first, so playback starts with all three in place.
    source->Play();
    const float length = clip->get_length();
    // Destroy counts its delay in scaled game time, while the clip plays on in real time, so the
    // length is multiplied by the time scale. A 3-second clip at scale 0.5 gets a delay of 1.5,
    // which takes 3 real seconds to pass; at scale 2 the delay is 6, again 3 real seconds.
    float scale = Time::get_timeScale();
    // Keeps the delay above zero when the game is paused or nearly so: at scale 0 the 3-second
    // clip would get a delay of 0 and lose its object at once, but with the floor it gets 0.03.
    if (scale < 0.01f)
        scale = 0.01f;
    // Destroys the whole game object, and the source with it. The scale was read once, so a later
    // change of time scale moves the real moment of destruction.
    Object::Destroy(go, length * scale);
}

void AudioSource::DefineClass(ro2ded::ClassBuilder<AudioSource>& c)
{
    using T = AudioSource;
// Reuses the name of the earlier macro, which is possible only because that one was undefined.
// This one expands to two chained calls that begin with a dot, so it fits in the middle of the
// builder chain and takes no semicolon.
#define AUDIO_SOURCE_PROPERTY(name) .Method("get_" #name, &T::get_##name).Method("set_" #name, &T::set_##name)
    // A new property needs an entry here as well as a call object, a member definition and a
    // declaration; without this entry scripts cannot find it. Overloaded methods need a
    // static_cast to pick one, since &T::Play alone is ambiguous. The PlayClipAtPoint casts use
    // ordinary function pointers because those methods are static. Formatting is switched off
    // around the list because the macro lines have no separators.
    c.Name(kEngineAssembly, kEngineNamespace, "AudioSource")
        .Parent<Behaviour>()
        .Sealed()
        .Constructor<>()
        // clang-format off
        AUDIO_SOURCE_PROPERTY(volume)
        AUDIO_SOURCE_PROPERTY(pitch)
        .Method("Play", static_cast<void (T::*)()>(&T::Play))
        .Method("Stop", &T::Stop)
        .Method("get_isPlaying", &T::get_isPlaying)
        AUDIO_SOURCE_PROPERTY(time)
        AUDIO_SOURCE_PROPERTY(timeSamples)
        AUDIO_SOURCE_PROPERTY(clip)
        AUDIO_SOURCE_PROPERTY(outputAudioMixerGroup)
        .Method("Play", static_cast<void (T::*)(uint64_t)>(&T::Play))
        .Method("PlayDelayed", &T::PlayDelayed)
        .Method("PlayScheduled", &T::PlayScheduled)
        .Method("SetScheduledStartTime", &T::SetScheduledStartTime)
        .Method("SetScheduledEndTime", &T::SetScheduledEndTime)
        .Method("Pause", &T::AudioSourcePause)
        .Method("UnPause", &T::AudioSourceUnPause)
        .Method("get_isVirtual", &T::get_isVirtual)
        .Method("PlayOneShot", static_cast<void (T::*)(AudioClip*)>(&T::PlayOneShot))
        .Method("PlayOneShot", static_cast<void (T::*)(AudioClip*, float)>(&T::PlayOneShot))
        .Method("PlayClipAtPoint", static_cast<void (*)(AudioClip*, Vector3)>(&T::AudioSourcePlayClipAtPoint))
        .Method("PlayClipAtPoint", static_cast<void (*)(AudioClip*, Vector3, float)>(&T::AudioSourcePlayClipAtPoint))
        AUDIO_SOURCE_PROPERTY(loop)
        AUDIO_SOURCE_PROPERTY(ignoreListenerVolume)
        AUDIO_SOURCE_PROPERTY(playOnAwake)
        AUDIO_SOURCE_PROPERTY(ignoreListenerPause)
        AUDIO_SOURCE_PROPERTY(velocityUpdateMode)
        AUDIO_SOURCE_PROPERTY(panStereo)
        AUDIO_SOURCE_PROPERTY(spatialBlend)
        AUDIO_SOURCE_PROPERTY(spatialize)
        AUDIO_SOURCE_PROPERTY(spatializePostEffects)
        .Method("SetCustomCurve", &T::SetCustomCurve)
        .Method("GetCustomCurve", &T::GetCustomCurve)
        AUDIO_SOURCE_PROPERTY(reverbZoneMix)
        AUDIO_SOURCE_PROPERTY(bypassEffects)
        AUDIO_SOURCE_PROPERTY(bypassListenerEffects)
        AUDIO_SOURCE_PROPERTY(bypassReverbZones)
        AUDIO_SOURCE_PROPERTY(dopplerLevel)
        AUDIO_SOURCE_PROPERTY(spread)
        AUDIO_SOURCE_PROPERTY(priority)
        AUDIO_SOURCE_PROPERTY(mute)
        AUDIO_SOURCE_PROPERTY(minDistance)
        AUDIO_SOURCE_PROPERTY(maxDistance)
        AUDIO_SOURCE_PROPERTY(rolloffMode)
        .Method("GetOutputData", &T::AudioSourceGetOutputData)
        .Method("GetSpectrumData", &T::AudioSourceGetSpectrumData)
        .Method("SetSpatializerFloat", &T::SetSpatializerFloat)
        .Method("GetSpatializerFloat", &T::GetSpatializerFloat);
    // clang-format on
#undef AUDIO_SOURCE_PROPERTY
}
} // namespace DazazEngine
