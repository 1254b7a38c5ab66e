// The native side of the managed AudioSource class.
#include <cmath>
#include <cstdio>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/ManagedException.h"

namespace AudioSourceBindingsDetail
{
// Every binding below reaches its component through here. It returns a reference, so callers make
// no null check of their own; a self without a usable native object is dealt with inside
// GetNativeOrRaise.
AudioSource& Source(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<AudioSource>(self);
}

// Members read as they are stored and setters that take a script bool
// normalised to 0 or 1.
template <typename T, T AudioSource::*Member> T Read(ScriptingObjectPtr self)
{
    return Source(self).*Member;
}
template <void (AudioSource::*Set)(bool)> void WriteBool(ScriptingObjectPtr self, bool value)
{
    // The byte is tested as unsigned char because a script bool may hold something other than 0 or
    // 1. A byte of 2 reaches the setter as true.
    const bool normalised = *reinterpret_cast<const unsigned char*>(&value) != 0;
    (Source(self).*Set)(normalised);
}
// Passes the value on unchanged, so any range check is left to the setter. The float properties
// use WriteFloat instead.
template <typename T, void (AudioSource::*Set)(T)> void Write(ScriptingObjectPtr self, T value)
{
    (Source(self).*Set)(value);
}

// Float properties clamp what they are given; a NaN has no place in any
// range and is refused, the old value kept. Distances refuse infinities too,
// which no clamp bounds.
enum class FloatRule
{
    // Refuses only NaN. Infinities pass, because the setter's clamp brings them back into range.
    kNumber,
    // Refuses NaN and both infinities.
    kFinite
};
// Under kNumber an ordinary value or an infinity returns at once, so only a NaN goes on to the
// contract, which it fails. Under kFinite every value is put to the contract: 500 passes and
// infinity is refused. False tells the caller to leave the property alone.
bool KeepsFloatRule(const char* where, float value, FloatRule rule, int instanceID)
{
    if (rule == FloatRule::kNumber && !std::isnan(value))
        return true;
    ValueContract finite;
    finite.kind = ValueContract::kFinite;
    return KeepsContract(where, value, finite, instanceID);
}
// The name, rule and setter are template arguments, so each instantiation is a plain function of
// self and value that can stand in the call table. The source is resolved before the check because
// a refusal is logged against its instance id.
template <const char* Where, FloatRule Rule, void (AudioSource::*Set)(float)>
void WriteFloat(ScriptingObjectPtr self, float value)
{
    AudioSource& source = Source(self);
    if (KeepsFloatRule(Where, value, Rule, source.GetInstanceID()))
        (source.*Set)(value);
}

// AudioSource::Play takes one number whose sign carries the meaning: the delay bindings pass a
// negative number of seconds, PlayScheduled passes a positive time, and zero asks for neither. The
// delay here counts samples at a fixed 44100 per second, whatever the output rate, so 22050
// becomes -0.5.
void Play(ScriptingObjectPtr self, UInt64 delay)
{
    AudioSource& source = Source(self);
    if (delay != 0)
        WarningString("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
                      source.GetInstanceID());
    source.Play(-(static_cast<double>(delay) / 44100.0));
}
void PlayDelayed(ScriptingObjectPtr self, float delay)
{
    // A delay of 2.5 is passed as -2.5. A negative delay becomes 0, since negating it would give a
    // positive number, which Play takes as a scheduled time.
    Source(self).Play(delay < 0.0f ? 0.0 : -static_cast<double>(delay));
}
void PlayScheduled(ScriptingObjectPtr self, double time)
{
    // Times at or below zero become 0; a negative one would otherwise be taken as a delay. The
    // comparison is also false for NaN, which therefore becomes 0 too.
    Source(self).Play(time > 0.0 ? time : 0.0);
}
void SetScheduledStartTime(ScriptingObjectPtr self, double time)
{
    Source(self).SetScheduledStartTime(time);
}
void SetScheduledEndTime(ScriptingObjectPtr self, double time)
{
    Source(self).SetScheduledEndTime(time);
}
void Stop(ScriptingObjectPtr self)
{
    Source(self).Stop(true);
}
void Pause(ScriptingObjectPtr self)
{
    Source(self).Pause();
}
void UnPause(ScriptingObjectPtr self)
{
    Source(self).UnPause();
}
bool IsPlaying(ScriptingObjectPtr self)
{
    return Source(self).IsPlaying();
}
bool IsVirtual(ScriptingObjectPtr self)
{
    return Source(self).IsVirtual();
}
// A null clip is ignored without a message. Self is resolved first, so a bad source is still
// noticed when the clip is null as well.
void PlayOneShot(ScriptingObjectPtr self, ScriptingObjectPtr clip, float volumeScale)
{
    AudioSource& source = Source(self);
    if (AudioClip* native = GetNativeOrNull<AudioClip>(clip))
        source.PlayOneShot(*native, volumeScale);
}
ScriptingObjectPtr GetClip(ScriptingObjectPtr self)
{
    AudioClip* clip = Source(self).GetAudioClip();
    return clip != nullptr ? GetScriptingWrapper(clip) : nullptr;
}
// A null clip is passed on as a null pointer, not rejected, so a script can assign null to the
// property.
void SetClip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    AudioSource& source = Source(self);
    source.SetAudioClip(GetNativeOrNull<AudioClip>(clip));
}
// The source stores the group as an instance id, and the wrapper is looked up from that id without
// handling a native group pointer here.
ScriptingObjectPtr GetOutputAudioMixerGroup(ScriptingObjectPtr self)
{
    return GetScriptingWrapperForInstanceID(Source(self).m_OutputAudioMixerGroup.GetInstanceID());
}
// Only the id is taken from the managed object; the native group is not resolved at this point.
// AudioMixer::ConnectToOutput later resolves the same id when it picks the sources to route again.
void SetOutputAudioMixerGroup(ScriptingObjectPtr self, ScriptingObjectPtr group)
{
    AudioSource& source = Source(self);
    source.SetOutputAudioMixerGroup(GetInstanceIDFromScriptingObject(group));
}
float GetTime(ScriptingObjectPtr self)
{
    return Source(self).GetTime();
}
void SetTime(ScriptingObjectPtr self, float time)
{
    Source(self).SetTime(time);
}
int GetTimeSamples(ScriptingObjectPtr self)
{
    return static_cast<int>(Source(self).GetTimeSamples());
}
void SetTimeSamples(ScriptingObjectPtr self, int samples)
{
    Source(self).SetTimeSamples(static_cast<UInt32>(samples));
}
// Writes the field directly, as no setter is involved, so the byte has to be normalised here in
// the way WriteBool does it.
void SetPlayOnAwake(ScriptingObjectPtr self, bool value)
{
    Source(self).m_PlayOnAwake = *reinterpret_cast<const unsigned char*>(&value) != 0;
}
// Self is checked before the array, so when both are bad the error concerns the source. The
// channel is not checked here, unlike in the listener's version, but passed on to the source.
void GetOutputDataHelper(ScriptingObjectPtr self, ScriptingArrayPtr samples, int channel)
{
    AudioSource& source = Source(self);
    ScriptingNullCheck(samples);
    source.GetOutputData(ScriptingArrayElements<float>(samples), GetScriptingArrayLength(samples), channel);
}
void GetSpectrumDataHelper(ScriptingObjectPtr self, ScriptingArrayPtr samples, int channel, int window)
{
    AudioSource& source = Source(self);
    ScriptingNullCheck(samples);
    source.GetSpectrumData(ScriptingArrayElements<float>(samples), GetScriptingArrayLength(samples), channel, window);
}

// Values outside the range are refused, not clamped: 3.5 leaves the old pitch in place, while -3
// and 3 themselves lie on the limits. Infinity and NaN are caught first so that each gets its own
// warning, and no case throws to the script.
void SetPitch(ScriptingObjectPtr self, float pitch)
{
    AudioSource& source = Source(self);
    if (std::isinf(pitch))
    {
        WarningString("Attempt to set pitch to infinite value from script ignored!", source.GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        WarningString("Attempt to set pitch to NaN value from script ignored!", source.GetInstanceID());
        return;
    }
    // The range the source's consistency check clamps to: a pitch of 1e30
    // would read the clip far past its end and drive samples past full scale.
    if (!KeepsContract("AudioSource.pitch", pitch, ValueContract::Range(-3.0, 3.0), source.GetInstanceID()))
        return;
    source.SetPitch(pitch);
}
// Stores the mode as given, without a range check or any notice to the rest of the source.
void SetVelocityUpdateMode(ScriptingObjectPtr self, int mode)
{
    Source(self).m_VelocityUpdateMode = mode;
}
float GetSpatialBlend(ScriptingObjectPtr self)
{
    return Source(self).GetSpatialBlend();
}
float GetReverbZoneMix(ScriptingObjectPtr self)
{
    return Source(self).GetReverbZoneMix();
}
float GetSpread(ScriptingObjectPtr self)
{
    return Source(self).GetSpread();
}
float GetMinDistance(ScriptingObjectPtr self)
{
    return Source(self).GetMinDistance();
}
float GetMaxDistance(ScriptingObjectPtr self)
{
    return Source(self).GetMaxDistance();
}
int GetRolloffMode(ScriptingObjectPtr self)
{
    return Source(self).GetRolloffMode();
}
void SetRolloffMode(ScriptingObjectPtr self, int mode)
{
    Source(self).SetRolloffMode(mode);
}

// The managed AnimationCurve keeps its native curve right after the object
// header, as engine objects keep theirs.
AnimationCurve*& ManagedCurveSlot(ScriptingObjectPtr curve)
{
    // The 16 is the size of the object header in bytes. The result is a reference to the slot, so
    // GetCustomCurve can write through it and SetCustomCurve can read it. The curve must not be
    // null, as the address is computed without a check.
    return *reinterpret_cast<AnimationCurve**>(reinterpret_cast<char*>(curve) + 16);
}

// The checks run from the argument to the type: a missing curve raises, while an empty curve or an
// unknown type only logs an error. In each of these cases the source's curve stays as it was.
void SetCustomCurve(ScriptingObjectPtr self, int type, ScriptingObjectPtr curve)
{
    AudioSource& source = Source(self);
    // Two cases end up as null here: no managed curve at all, and a managed object whose native
    // slot is empty. Both raise the same exception.
    AnimationCurve* native = curve != nullptr ? ManagedCurveSlot(curve) : nullptr;
    if (native == nullptr)
        RaiseNullException("GetRef");
    if (native->GetKeyCount() == 0)
    {
        ErrorString("AudioSource.SetCustomCurve must be passed an AnimationCurve with at least 1 element.",
                    source.GetInstanceID());
        return;
    }
    // The lookup serves only to test the type, since it yields null for a type the source does not
    // know. The pointer itself is not kept.
    if (source.GetCustomCurvePtr(type) == nullptr)
    {
        ErrorString("Unknown AudioSourceCurveType passed to AudioSource.SetCustomCurve.", source.GetInstanceID());
        return;
    }
    source.SetCustomCurve(type, *native);
}

// The script gets its own copy, so editing the returned curve does not change the source until it
// is handed back through SetCustomCurve.
ScriptingObjectPtr GetCustomCurve(ScriptingObjectPtr self, int type)
{
    AudioSource& source = Source(self);
    // This pointer is into the source's own data and must not be put in a managed object, which
    // may outlive the source.
    AnimationCurve* stored = source.GetCustomCurvePtr(type);
    if (stored == nullptr)
    {
        ErrorString("Unknown AudioSourceCurveType passed to AudioSource.GetCustomCurve.", source.GetInstanceID());
        return nullptr;
    }
    ScriptingClassPtr klass = GetCoreScriptingClasses().animationCurve;
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr curve = NewScriptingObject(klass);
    if (curve == nullptr)
        return nullptr;
    // Allocated only after the managed object exists, so the early returns above have no native
    // curve to free. Once stored in the slot, the copy is reached through the managed object.
    AnimationCurve* copy = NewWithLabel<AnimationCurve>(kMemAnimation);
    // The allocator reported it: the script gets out of memory.
    if (copy == nullptr)
        ro2ded::RaiseOutOfMemoryException(sizeof(AnimationCurve));
    *copy = *stored;
    ManagedCurveSlot(curve) = copy;
    return curve;
}

// Returns the source's own success flag to the script; index and value are not checked here.
bool SetSpatializerFloat(ScriptingObjectPtr self, int index, float value)
{
    return Source(self).SetSpatializerFloat(index, value);
}
bool GetSpatializerFloat(ScriptingObjectPtr self, int index, float* value)
{
    return Source(self).GetSpatializerFloat(index, value);
}

// Member names as the refusal line gives them.
constexpr char k_m_Volume[] = "AudioSource.volume";
// The k_m_ names must match the member exactly, because AUDIO_SOURCE_FLOAT pastes k_ onto the
// member's name: m_Pan gives k_m_Pan.
constexpr char k_m_Pan[] = "AudioSource.panStereo";
constexpr char k_m_DopplerLevel[] = "AudioSource.dopplerLevel";
// From here on the names have no m_ part, since their properties are read through getter functions
// and their table rows are written out without the macro. As namespace-scope arrays they have
// static storage, which a template argument of pointer type requires.
constexpr char kSpatialBlend[] = "AudioSource.spatialBlend";
constexpr char kReverbZoneMix[] = "AudioSource.reverbZoneMix";
constexpr char kSpread[] = "AudioSource.spread";
constexpr char kMinDistance[] = "AudioSource.minDistance";
constexpr char kMaxDistance[] = "AudioSource.maxDistance";

// An argument that contains commas, such as Read with its two template arguments, must be wrapped
// in parentheses, or the preprocessor would split it into several arguments.
#define AUDIO_SOURCE_CALL(name, function)                                                                              \
    {                                                                                                                  \
        "DazazEngine.AudioSource::" name, &function                                                                    \
    }
// Makes two rows from one line. For volume these are get_volume, which reads m_Volume directly,
// and set_volume, which goes through the kNumber check to SetVolume. It suits only properties
// whose stored member is the value scripts should see.
#define AUDIO_SOURCE_FLOAT(name, member, setter)                                                                       \
    AUDIO_SOURCE_CALL("get_" name, (Read<float, &AudioSource::member>)),                                               \
        AUDIO_SOURCE_CALL("set_" name, (WriteFloat<k_##member, FloatRule::kNumber, &AudioSource::setter>))
// The bool counterpart: the getter reads the member and the setter normalises the byte first.
// playOnAwake is listed by hand because it has no setter method to name.
#define AUDIO_SOURCE_BOOL(name, member, setter)                                                                        \
    AUDIO_SOURCE_CALL("get_" name, (Read<bool, &AudioSource::member>)),                                                \
        AUDIO_SOURCE_CALL("set_" name, (WriteBool<&AudioSource::setter>))
// The distances are the only rows using kFinite. pitch has a handwritten setter for its stricter
// range, and priority uses the unchecked Write.
const ScriptingInternalCall kAudioSourceCalls[] = {
    AUDIO_SOURCE_FLOAT("volume", m_Volume, SetVolume),
    AUDIO_SOURCE_CALL("get_pitch", (Read<float, &AudioSource::m_Pitch>)),
    AUDIO_SOURCE_CALL("set_pitch", SetPitch),
    AUDIO_SOURCE_CALL("get_time", GetTime),
    AUDIO_SOURCE_CALL("set_time", SetTime),
    AUDIO_SOURCE_CALL("get_timeSamples", GetTimeSamples),
    AUDIO_SOURCE_CALL("set_timeSamples", SetTimeSamples),
    AUDIO_SOURCE_CALL("get_clip", GetClip),
    AUDIO_SOURCE_CALL("set_clip", SetClip),
    AUDIO_SOURCE_CALL("get_outputAudioMixerGroup", GetOutputAudioMixerGroup),
    AUDIO_SOURCE_CALL("set_outputAudioMixerGroup", SetOutputAudioMixerGroup),
    AUDIO_SOURCE_CALL("Play", Play),
    AUDIO_SOURCE_CALL("PlayDelayed", PlayDelayed),
    AUDIO_SOURCE_CALL("PlayScheduled", PlayScheduled),
    AUDIO_SOURCE_CALL("SetScheduledStartTime", SetScheduledStartTime),
    AUDIO_SOURCE_CALL("SetScheduledEndTime", SetScheduledEndTime),
    AUDIO_SOURCE_CALL("Stop", Stop),
    AUDIO_SOURCE_CALL("INTERNAL_CALL_Pause", Pause),
    AUDIO_SOURCE_CALL("INTERNAL_CALL_UnPause", UnPause),
    AUDIO_SOURCE_CALL("get_isPlaying", IsPlaying),
    AUDIO_SOURCE_CALL("get_isVirtual", IsVirtual),
    AUDIO_SOURCE_CALL("PlayOneShot", PlayOneShot),
    AUDIO_SOURCE_BOOL("loop", m_Loop, SetLoop),
    AUDIO_SOURCE_BOOL("ignoreListenerVolume", m_IgnoreListenerVolume, SetIgnoreListenerVolume),
    AUDIO_SOURCE_CALL("get_playOnAwake", (Read<bool, &AudioSource::m_PlayOnAwake>)),
    AUDIO_SOURCE_CALL("set_playOnAwake", SetPlayOnAwake),
    AUDIO_SOURCE_BOOL("ignoreListenerPause", m_IgnoreListenerPause, SetIgnoreListenerPause),
    AUDIO_SOURCE_CALL("get_velocityUpdateMode", (Read<int, &AudioSource::m_VelocityUpdateMode>)),
    AUDIO_SOURCE_CALL("set_velocityUpdateMode", SetVelocityUpdateMode),
    AUDIO_SOURCE_FLOAT("panStereo", m_Pan, SetPan),
    AUDIO_SOURCE_CALL("get_spatialBlend", GetSpatialBlend),
    AUDIO_SOURCE_CALL("set_spatialBlend",
                      (WriteFloat<kSpatialBlend, FloatRule::kNumber, &AudioSource::SetSpatialBlend>)),
    AUDIO_SOURCE_BOOL("spatialize", m_Spatialize, SetSpatialize),
    AUDIO_SOURCE_BOOL("spatializePostEffects", m_SpatializePostEffects, SetSpatializePostEffects),
    AUDIO_SOURCE_CALL("SetCustomCurve", SetCustomCurve),
    AUDIO_SOURCE_CALL("GetCustomCurve", GetCustomCurve),
    AUDIO_SOURCE_CALL("get_reverbZoneMix", GetReverbZoneMix),
    AUDIO_SOURCE_CALL("set_reverbZoneMix",
                      (WriteFloat<kReverbZoneMix, FloatRule::kNumber, &AudioSource::SetReverbZoneMix>)),
    AUDIO_SOURCE_BOOL("bypassEffects", m_BypassEffects, SetBypassEffects),
    AUDIO_SOURCE_BOOL("bypassListenerEffects", m_BypassListenerEffects, SetBypassListenerEffects),
    AUDIO_SOURCE_BOOL("bypassReverbZones", m_BypassReverbZones, SetBypassReverbZones),
    AUDIO_SOURCE_FLOAT("dopplerLevel", m_DopplerLevel, SetDopplerLevel),
    AUDIO_SOURCE_CALL("get_spread", GetSpread),
    AUDIO_SOURCE_CALL("set_spread", (WriteFloat<kSpread, FloatRule::kNumber, &AudioSource::SetSpread>)),
    AUDIO_SOURCE_CALL("get_priority", (Read<int, &AudioSource::m_Priority>)),
    AUDIO_SOURCE_CALL("set_priority", (Write<int, &AudioSource::SetPriority>)),
    AUDIO_SOURCE_BOOL("mute", m_Mute, SetMute),
    AUDIO_SOURCE_CALL("get_minDistance", GetMinDistance),
    AUDIO_SOURCE_CALL("set_minDistance", (WriteFloat<kMinDistance, FloatRule::kFinite, &AudioSource::SetMinDistance>)),
    AUDIO_SOURCE_CALL("get_maxDistance", GetMaxDistance),
    AUDIO_SOURCE_CALL("set_maxDistance", (WriteFloat<kMaxDistance, FloatRule::kFinite, &AudioSource::SetMaxDistance>)),
    AUDIO_SOURCE_CALL("get_rolloffMode", GetRolloffMode),
    AUDIO_SOURCE_CALL("set_rolloffMode", SetRolloffMode),
    AUDIO_SOURCE_CALL("GetOutputDataHelper", GetOutputDataHelper),
    AUDIO_SOURCE_CALL("GetSpectrumDataHelper", GetSpectrumDataHelper),
    AUDIO_SOURCE_CALL("SetSpatializerFloat", SetSpatializerFloat),
    AUDIO_SOURCE_CALL("GetSpatializerFloat", GetSpatializerFloat),
};
#undef AUDIO_SOURCE_BOOL
#undef AUDIO_SOURCE_FLOAT
#undef AUDIO_SOURCE_CALL
// Must stay below the table it refers to.
const InternalCallGroup kAudioSourceGroup("DazazEngine.AudioSource", kAudioSourceCalls);
} // namespace AudioSourceBindingsDetail
