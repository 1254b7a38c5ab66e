/*
 * Bridges AudioClip to the engine: the properties and the sample data methods pass straight
 * through InternalCall objects, with the clip as first argument. Create checks its arguments,
 * constructs an empty clip, attaches the optional callbacks and only then has the engine
 * initialise it. Later the engine's requests for samples or a new position arrive at the two
 * Invoke methods, which pass them to whatever delegates are held in the callback fields. Those
 * fields are shared by the add, remove and invoke methods.
 */
#include "managed/engine/AudioClip.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/StaticEvent.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
namespace AudioClipCalls
{
// Shortens the declarations below; the template argument gives the C++ signature, the string the
// managed one.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
using Floats = System::ArrayOf<float>;

// Prefixes the managed class name by literal concatenation: AUDIO_CLIP_CALL("get_length()")
// becomes "DazazEngine.AudioClip::get_length()".
#define AUDIO_CLIP_CALL(name) "DazazEngine.AudioClip::" name
Call<float(AudioClip*)> getLength(AUDIO_CLIP_CALL("get_length()"));
Call<int32_t(AudioClip*)> getSamples(AUDIO_CLIP_CALL("get_samples()"));
Call<int32_t(AudioClip*)> getChannels(AUDIO_CLIP_CALL("get_channels()"));
Call<int32_t(AudioClip*)> getFrequency(AUDIO_CLIP_CALL("get_frequency()"));
// The load type crosses as a plain int32_t, as does the load state below, so neither has an enum
// type on this side.
Call<int32_t(AudioClip*)> getLoadType(AUDIO_CLIP_CALL("get_loadType()"));
Call<bool(AudioClip*)> loadAudioData(AUDIO_CLIP_CALL("LoadAudioData()"));
Call<bool(AudioClip*)> unloadAudioData(AUDIO_CLIP_CALL("UnloadAudioData()"));
Call<bool(AudioClip*)> getPreloadAudioData(AUDIO_CLIP_CALL("get_preloadAudioData()"));
Call<int32_t(AudioClip*)> getLoadState(AUDIO_CLIP_CALL("get_loadState()"));
Call<bool(AudioClip*)> getLoadInBackground(AUDIO_CLIP_CALL("get_loadInBackground()"));
// System.Single[] in the text stands for Floats, the managed float array. The string must follow
// any change to the parameter list, since the compiler cannot check it.
Call<bool(AudioClip*, Floats*, int32_t)> getData(AUDIO_CLIP_CALL("GetData(System.Single[],System.Int32)"));
Call<bool(AudioClip*, Floats*, int32_t)> setData(AUDIO_CLIP_CALL("SetData(System.Single[],System.Int32)"));
// The one call here without a clip argument: it returns the new clip, which init then fills in.
Call<AudioClip*()> construct(AUDIO_CLIP_CALL("Construct_Internal()"));
Call<void(AudioClip*, System::String*, int32_t, int32_t, int32_t, bool)>
    init(AUDIO_CLIP_CALL("Init_Internal(System.String,System.Int32,System.Int32,System.Int32,System.Boolean)"));
#undef AUDIO_CLIP_CALL
} // namespace AudioClipCalls

float AudioClip::get_length()
{
    return AudioClipCalls::getLength(this);
}
int32_t AudioClip::get_samples()
{
    return AudioClipCalls::getSamples(this);
}
int32_t AudioClip::get_channels()
{
    return AudioClipCalls::getChannels(this);
}
int32_t AudioClip::get_frequency()
{
    return AudioClipCalls::getFrequency(this);
}
int32_t AudioClip::get_loadType()
{
    return AudioClipCalls::getLoadType(this);
}
bool AudioClip::LoadAudioData()
{
    return AudioClipCalls::loadAudioData(this);
}
bool AudioClip::UnloadAudioData()
{
    return AudioClipCalls::unloadAudioData(this);
}
bool AudioClip::get_preloadAudioData()
{
    return AudioClipCalls::getPreloadAudioData(this);
}
int32_t AudioClip::get_loadState()
{
    return AudioClipCalls::getLoadState(this);
}
bool AudioClip::get_loadInBackground()
{
    return AudioClipCalls::getLoadInBackground(this);
}
// The array and the offset are not checked here; the bool is whatever the engine call returns.
bool AudioClip::GetData(System::ArrayOf<float>* data, int32_t offsetSamples)
{
    return AudioClipCalls::getData(this, data, offsetSamples);
}
// Mirrors GetData with the same parameters, with data going to the engine instead of coming from
// it.
bool AudioClip::SetData(System::ArrayOf<float>* data, int32_t offsetSamples)
{
    return AudioClipCalls::setData(this, data, offsetSamples);
}

// Arguments are checked in order before anything is constructed, so a rejected call leaves no
// half-made clip behind. With several bad values the first check decides: a length of 0 together
// with 0 channels reports the length.
AudioClip* AudioClip::Create(System::String* name, int32_t lengthSamples, int32_t channels, int32_t frequency,
                             bool stream, PCMReaderCallback* pcmreadercallback,
                             PCMSetPositionCallback* pcmsetpositioncallback)
{
    // A missing name raises NullReferenceException, unlike the numeric checks, which raise
    // ArgumentException.
    if (name == nullptr)
        ro2ded::RaiseNullReferenceException();
    // Zero is refused along with negative values, so 1 is the smallest length accepted; the
    // channel and frequency checks draw the same line.
    if (lengthSamples <= 0)
        ro2ded::RaiseArgumentException("Length of created clip must be larger than 0");
    if (channels <= 0)
        ro2ded::RaiseArgumentException("Number of channels in created clip must be greater than 0");
    if (frequency <= 0)
        ro2ded::RaiseArgumentException("Frequency in created clip must be greater than 0");
    // This object has no name, length or format from the caller yet; those are handed over in the
    // init call below.
    AudioClip* clip = AudioClipCalls::construct();
    // The callbacks are in place before the engine makes the sound, which
    // may already ask for samples.
    if (pcmreadercallback != nullptr)
        clip->add_m_PCMReaderCallback(pcmreadercallback);
    // Each callback is optional on its own; a null one leaves its slot as construction left it.
    if (pcmsetpositioncallback != nullptr)
        clip->add_m_PCMSetPositionCallback(pcmsetpositioncallback);
    // Must stay after the two add calls: samples requested during this call go through
    // InvokePCMReaderCallback_Internal, which drops the request if the slot is still empty.
    AudioClipCalls::init(clip, name, lengthSamples, channels, frequency, stream);
    return clip;
}

// The callback slots change lock-free, as static events do.
void AudioClip::add_m_PCMReaderCallback(PCMReaderCallback* handler)
{
    // The last argument picks the direction: true adds the handler, false removes it. The four
    // accessors differ only in that flag and in the slot they pass.
    ChangeStaticEvent(m_PCMReaderCallback, handler, true);
}
void AudioClip::remove_m_PCMReaderCallback(PCMReaderCallback* handler)
{
    ChangeStaticEvent(m_PCMReaderCallback, handler, false);
}
void AudioClip::add_m_PCMSetPositionCallback(PCMSetPositionCallback* handler)
{
    ChangeStaticEvent(m_PCMSetPositionCallback, handler, true);
}
void AudioClip::remove_m_PCMSetPositionCallback(PCMSetPositionCallback* handler)
{
    ChangeStaticEvent(m_PCMSetPositionCallback, handler, false);
}

// With no reader attached this does nothing, and the array keeps the contents it came with.
void AudioClip::InvokePCMReaderCallback_Internal(System::ArrayOf<float>* data)
{
    // The slot is read once into a local, so a handler removed between the test and the call
    // cannot turn the call into one on null.
    if (PCMReaderCallback* callback = m_PCMReaderCallback)
        callback->Invoke(data);
}
// Follows the same pattern for position changes: a single read of the slot, and silence when it is
// empty.
void AudioClip::InvokePCMSetPositionCallback_Internal(int32_t position)
{
    if (PCMSetPositionCallback* callback = m_PCMSetPositionCallback)
        callback->Invoke(position);
}

// Registers the delegate as a sealed class nested in AudioClip. The delegate flag is set
// separately from the MulticastDelegate parent, and Invoke is the one method exposed.
void AudioClip::PCMReaderCallback::DefineClass(ro2ded::ClassBuilder<PCMReaderCallback>& c)
{
    c.NestedIn<AudioClip>("PCMReaderCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &PCMReaderCallback::Invoke);
}

void AudioClip::PCMSetPositionCallback::DefineClass(ro2ded::ClassBuilder<PCMSetPositionCallback>& c)
{
    c.NestedIn<AudioClip>("PCMSetPositionCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &PCMSetPositionCallback::Invoke);
}

// Create is overloaded, so &T::Create alone would be ambiguous; each static_cast picks one
// overload by its full parameter list. Four are registered under the same name, and the two with
// six parameters differ only in the last, a bool or a PCMReaderCallback*. A new overload needs its
// own cast and entry.
void AudioClip::DefineClass(ro2ded::ClassBuilder<AudioClip>& c)
{
    using T = AudioClip;
    c.Name(kEngineAssembly, kEngineNamespace, "AudioClip")
        .Parent<Object>()
        .Sealed()
        .Field("m_PCMReaderCallback", &T::m_PCMReaderCallback, ro2ded::kFieldPrivate)
        .Field("m_PCMSetPositionCallback", &T::m_PCMSetPositionCallback, ro2ded::kFieldPrivate)
        .Method("get_length", &T::get_length)
        .Method("get_samples", &T::get_samples)
        .Method("get_channels", &T::get_channels)
        .Method("get_frequency", &T::get_frequency)
        .Method("get_loadType", &T::get_loadType)
        .Method("LoadAudioData", &T::LoadAudioData)
        .Method("UnloadAudioData", &T::UnloadAudioData)
        .Method("get_preloadAudioData", &T::get_preloadAudioData)
        .Method("get_loadState", &T::get_loadState)
        .Method("get_loadInBackground", &T::get_loadInBackground)
        .Method("GetData", &T::GetData)
        .Method("SetData", &T::SetData)
        .Method("Create", static_cast<T* (*)(System::String*, int32_t, int32_t, int32_t, bool)>(&T::Create))
        .Method("Create", static_cast<T* (*)(System::String*, int32_t, int32_t, int32_t, bool, bool)>(&T::Create))
        .Method("Create",
                static_cast<T* (*)(System::String*, int32_t, int32_t, int32_t, bool, PCMReaderCallback*)>(&T::Create))
        .Method("Create", static_cast<T* (*)(System::String*, int32_t, int32_t, int32_t, bool, PCMReaderCallback*,
                                             PCMSetPositionCallback*)>(&T::Create))
        .Method("add_m_PCMReaderCallback", &T::add_m_PCMReaderCallback)
        .Method("remove_m_PCMReaderCallback", &T::remove_m_PCMReaderCallback)
        .Method("add_m_PCMSetPositionCallback", &T::add_m_PCMSetPositionCallback)
        .Method("remove_m_PCMSetPositionCallback", &T::remove_m_PCMSetPositionCallback)
        .Method("InvokePCMReaderCallback_Internal", &T::InvokePCMReaderCallback_Internal)
        .Method("InvokePCMSetPositionCallback_Internal", &T::InvokePCMSetPositionCallback_Internal);
}
} // namespace DazazEngine
