// The native side of the managed built-in filter classes. Setters store the
// value as given (no clamp) and push the filter's settings to its unit.
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/ManagedException.h"

namespace AudioFilterBindingsDetail
{
// Members that clamp a script value by their own rule can clamp an infinity
// but not a NaN: that one is refused and the member keeps its value.
bool ClampableFromScript(const char* where, float value, const Object& owner)
{
    if (value == value)
        return true;
    ValueContract finite;
    finite.kind = ValueContract::kFinite;
    return KeepsContract(where, value, finite, owner.GetInstanceID());
}

template <class Filter, float Filter::*Member> float GetFloat(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Filter>(self).*Member;
}
template <class Filter, float Filter::*Member> void SetFloat(ScriptingObjectPtr self, float value)
{
    Filter& filter = GetNativeOrRaise<Filter>(self);
    filter.*Member = value;
    filter.Update();
}

float GetEchoDelay(ScriptingObjectPtr self)
{
    return static_cast<float>(GetNativeOrRaise<AudioEchoFilter>(self).m_Delay);
}
void SetEchoDelay(ScriptingObjectPtr self, float value)
{
    AudioEchoFilter& filter = GetNativeOrRaise<AudioEchoFilter>(self);
    filter.SetDelayFromScript(value);
    filter.Update();
}

float GetLowPassCutoff(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<AudioLowPassFilter>(self).GetCutoffFrequency();
}
void SetLowPassCutoff(ScriptingObjectPtr self, float value)
{
    AudioLowPassFilter& filter = GetNativeOrRaise<AudioLowPassFilter>(self);
    if (ClampableFromScript("AudioLowPassFilter.cutoffFrequency", value, filter))
        filter.SetCutoffFrequency(value);
}

// The managed AnimationCurve keeps its native curve right after the object
// header and frees it under the animation label.
AnimationCurve*& ManagedFilterCurveSlot(ScriptingObjectPtr curve)
{
    return *reinterpret_cast<AnimationCurve**>(reinterpret_cast<char*>(curve) + 16);
}

ScriptingObjectPtr GetCustomCutoffCurve(ScriptingObjectPtr self)
{
    AudioLowPassFilter& filter = GetNativeOrRaise<AudioLowPassFilter>(self);
    ScriptingClassPtr klass = GetCoreScriptingClasses().animationCurve;
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr curve = NewScriptingObject(klass);
    if (curve == nullptr)
        return nullptr;
    AnimationCurve* copy = filter.CloneCustomLowpassLevelCurve(kMemAnimation);
    // The allocator reported it: the script gets out of memory.
    if (copy == nullptr)
        ro2ded::RaiseOutOfMemoryException(sizeof(AnimationCurve));
    ManagedFilterCurveSlot(curve) = copy;
    return curve;
}
void SetCustomCutoffCurve(ScriptingObjectPtr self, ScriptingObjectPtr curve)
{
    AudioLowPassFilter& filter = GetNativeOrRaise<AudioLowPassFilter>(self);
    AnimationCurve* native = curve != nullptr ? ManagedFilterCurveSlot(curve) : nullptr;
    if (native == nullptr || native->GetKeyCount() == 0)
    {
        ErrorString("AudioLowPassFilter.customCutoffCurve must be passed an AnimationCurve with at least 1 element.",
                    filter.GetInstanceID());
        return;
    }
    filter.SetCustomLowpassLevelCurve(*native);
}

int GetReverbPreset(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<AudioReverbFilter>(self).GetReverbPreset();
}
void SetReverbPreset(ScriptingObjectPtr self, int preset)
{
    GetNativeOrRaise<AudioReverbFilter>(self).SetReverbPreset(preset);
}

#define AUDIO_FILTER_FLOAT(CLASS, NAME, MEMBER)                                                                        \
    {"DazazEngine." #CLASS "::get_" NAME, &GetFloat<CLASS, &CLASS::MEMBER>},                                           \
    {                                                                                                                  \
        "DazazEngine." #CLASS "::set_" NAME, &SetFloat<CLASS, &CLASS::MEMBER>                                          \
    }

const ScriptingInternalCall kAudioLowPassFilterCalls[] = {
    {"DazazEngine.AudioLowPassFilter::get_cutoffFrequency", &GetLowPassCutoff},
    {"DazazEngine.AudioLowPassFilter::set_cutoffFrequency", &SetLowPassCutoff},
    {"DazazEngine.AudioLowPassFilter::get_customCutoffCurve", &GetCustomCutoffCurve},
    {"DazazEngine.AudioLowPassFilter::set_customCutoffCurve", &SetCustomCutoffCurve},
    AUDIO_FILTER_FLOAT(AudioLowPassFilter, "lowpassResonanceQ", m_LowpassResonanceQ),
};
const InternalCallGroup kAudioLowPassFilterGroup("DazazEngine.AudioLowPassFilter", kAudioLowPassFilterCalls);

const ScriptingInternalCall kAudioHighPassFilterCalls[] = {
    AUDIO_FILTER_FLOAT(AudioHighPassFilter, "cutoffFrequency", m_CutoffFrequency),
    AUDIO_FILTER_FLOAT(AudioHighPassFilter, "highpassResonanceQ", m_HighpassResonanceQ),
};
const InternalCallGroup kAudioHighPassFilterGroup("DazazEngine.AudioHighPassFilter", kAudioHighPassFilterCalls);

const ScriptingInternalCall kAudioDistortionFilterCalls[] = {
    AUDIO_FILTER_FLOAT(AudioDistortionFilter, "distortionLevel", m_DistortionLevel),
};
const InternalCallGroup kAudioDistortionFilterGroup("DazazEngine.AudioDistortionFilter", kAudioDistortionFilterCalls);

const ScriptingInternalCall kAudioEchoFilterCalls[] = {
    {"DazazEngine.AudioEchoFilter::get_delay", &GetEchoDelay},
    {"DazazEngine.AudioEchoFilter::set_delay", &SetEchoDelay},
    AUDIO_FILTER_FLOAT(AudioEchoFilter, "decayRatio", m_DecayRatio),
    AUDIO_FILTER_FLOAT(AudioEchoFilter, "dryMix", m_DryMix),
    AUDIO_FILTER_FLOAT(AudioEchoFilter, "wetMix", m_WetMix),
};
const InternalCallGroup kAudioEchoFilterGroup("DazazEngine.AudioEchoFilter", kAudioEchoFilterCalls);

const ScriptingInternalCall kAudioChorusFilterCalls[] = {
    AUDIO_FILTER_FLOAT(AudioChorusFilter, "dryMix", m_DryMix),
    AUDIO_FILTER_FLOAT(AudioChorusFilter, "wetMix1", m_WetMix1),
    AUDIO_FILTER_FLOAT(AudioChorusFilter, "wetMix2", m_WetMix2),
    AUDIO_FILTER_FLOAT(AudioChorusFilter, "wetMix3", m_WetMix3),
    AUDIO_FILTER_FLOAT(AudioChorusFilter, "delay", m_Delay),
    AUDIO_FILTER_FLOAT(AudioChorusFilter, "rate", m_Rate),
    AUDIO_FILTER_FLOAT(AudioChorusFilter, "depth", m_Depth),
};
const InternalCallGroup kAudioChorusFilterGroup("DazazEngine.AudioChorusFilter", kAudioChorusFilterCalls);

const ScriptingInternalCall kAudioReverbFilterCalls[] = {
    {"DazazEngine.AudioReverbFilter::get_reverbPreset", &GetReverbPreset},
    {"DazazEngine.AudioReverbFilter::set_reverbPreset", &SetReverbPreset},
    AUDIO_FILTER_FLOAT(AudioReverbFilter, "dryLevel", m_DryLevel),
    AUDIO_FILTER_FLOAT(AudioReverbFilter, "room", m_Room),
    AUDIO_FILTER_FLOAT(AudioReverbFilter, "roomHF", m_RoomHF),
    AUDIO_FILTER_FLOAT(AudioReverbFilter, "decayTime", m_DecayTime),
    AUDIO_FILTER_FLOAT(AudioReverbFilter, "decayHFRatio", m_DecayHFRatio),
    AUDIO_FILTER_FLOAT(AudioReverbFilter, "reflectionsLevel", m_ReflectionsLevel),
    AUDIO_FILTER_FLOAT(AudioReverbFilter, "reflectionsDelay", m_ReflectionsDelay),
    AUDIO_FILTER_FLOAT(AudioReverbFilter, "reverbLevel", m_ReverbLevel),
    AUDIO_FILTER_FLOAT(AudioReverbFilter, "reverbDelay", m_ReverbDelay),
    AUDIO_FILTER_FLOAT(AudioReverbFilter, "diffusion", m_Diffusion),
    AUDIO_FILTER_FLOAT(AudioReverbFilter, "density", m_Density),
    AUDIO_FILTER_FLOAT(AudioReverbFilter, "hfReference", m_HFReference),
    AUDIO_FILTER_FLOAT(AudioReverbFilter, "roomLF", m_RoomLF),
    AUDIO_FILTER_FLOAT(AudioReverbFilter, "lfReference", m_LFReference),
};
const InternalCallGroup kAudioReverbFilterGroup("DazazEngine.AudioReverbFilter", kAudioReverbFilterCalls);

// Reverb zones: every room setter stores, clamps and updates the kit reverb.
template <typename T, T AudioReverbZone::*Member> T GetZone(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<AudioReverbZone>(self).*Member;
}
template <typename T, T AudioReverbZone::*Member> void SetZone(ScriptingObjectPtr self, T value)
{
    AudioReverbZone& zone = GetNativeOrRaise<AudioReverbZone>(self);
    zone.*Member = value;
    zone.ApplyClampsAndUpdate();
}
template <float AudioReverbZone::*Member, const char* Where> void SetZoneFloat(ScriptingObjectPtr self, float value)
{
    AudioReverbZone& zone = GetNativeOrRaise<AudioReverbZone>(self);
    if (!ClampableFromScript(Where, value, zone))
        return;
    zone.*Member = value;
    zone.ApplyClampsAndUpdate();
}
void SetZoneMinDistance(ScriptingObjectPtr self, float value)
{
    AudioReverbZone& zone = GetNativeOrRaise<AudioReverbZone>(self);
    if (ClampableFromScript("AudioReverbZone.minDistance", value, zone))
        zone.SetMinDistance(value);
}
void SetZoneMaxDistance(ScriptingObjectPtr self, float value)
{
    AudioReverbZone& zone = GetNativeOrRaise<AudioReverbZone>(self);
    if (ClampableFromScript("AudioReverbZone.maxDistance", value, zone))
        zone.SetMaxDistance(value);
}
void SetZonePreset(ScriptingObjectPtr self, int preset)
{
    GetNativeOrRaise<AudioReverbZone>(self).SetReverbPreset(preset);
}

#define AUDIO_REVERB_ZONE(TYPE, NAME, MEMBER)                                                                          \
    {"DazazEngine.AudioReverbZone::get_" NAME, &GetZone<TYPE, &AudioReverbZone::MEMBER>},                              \
    {                                                                                                                  \
        "DazazEngine.AudioReverbZone::set_" NAME, &SetZone<TYPE, &AudioReverbZone::MEMBER>                             \
    }
#define AUDIO_REVERB_ZONE_FLOAT(NAME, MEMBER)                                                                          \
    {"DazazEngine.AudioReverbZone::get_" NAME, &GetZone<float, &AudioReverbZone::MEMBER>},                             \
    {                                                                                                                  \
        "DazazEngine.AudioReverbZone::set_" NAME, &SetZoneFloat<&AudioReverbZone::MEMBER, kZone_##MEMBER>              \
    }

// The names the refusal of a NaN gives.
constexpr char kZone_m_DecayTime[] = "AudioReverbZone.decayTime";
constexpr char kZone_m_DecayHFRatio[] = "AudioReverbZone.decayHFRatio";
constexpr char kZone_m_ReflectionsDelay[] = "AudioReverbZone.reflectionsDelay";
constexpr char kZone_m_ReverbDelay[] = "AudioReverbZone.reverbDelay";
constexpr char kZone_m_HFReference[] = "AudioReverbZone.HFReference";
constexpr char kZone_m_LFReference[] = "AudioReverbZone.LFReference";
constexpr char kZone_m_Diffusion[] = "AudioReverbZone.diffusion";
constexpr char kZone_m_Density[] = "AudioReverbZone.density";

const ScriptingInternalCall kAudioReverbZoneCalls[] = {
    {"DazazEngine.AudioReverbZone::get_minDistance", &GetZone<float, &AudioReverbZone::m_MinDistance>},
    {"DazazEngine.AudioReverbZone::set_minDistance", &SetZoneMinDistance},
    {"DazazEngine.AudioReverbZone::get_maxDistance", &GetZone<float, &AudioReverbZone::m_MaxDistance>},
    {"DazazEngine.AudioReverbZone::set_maxDistance", &SetZoneMaxDistance},
    {"DazazEngine.AudioReverbZone::get_reverbPreset", &GetZone<int, &AudioReverbZone::m_ReverbPreset>},
    {"DazazEngine.AudioReverbZone::set_reverbPreset", &SetZonePreset},
    AUDIO_REVERB_ZONE(int, "room", m_Room),
    AUDIO_REVERB_ZONE(int, "roomHF", m_RoomHF),
    AUDIO_REVERB_ZONE(int, "roomLF", m_RoomLF),
    AUDIO_REVERB_ZONE_FLOAT("decayTime", m_DecayTime),
    AUDIO_REVERB_ZONE_FLOAT("decayHFRatio", m_DecayHFRatio),
    AUDIO_REVERB_ZONE(int, "reflections", m_Reflections),
    AUDIO_REVERB_ZONE_FLOAT("reflectionsDelay", m_ReflectionsDelay),
    AUDIO_REVERB_ZONE(int, "reverb", m_Reverb),
    AUDIO_REVERB_ZONE_FLOAT("reverbDelay", m_ReverbDelay),
    AUDIO_REVERB_ZONE_FLOAT("HFReference", m_HFReference),
    AUDIO_REVERB_ZONE_FLOAT("LFReference", m_LFReference),
    AUDIO_REVERB_ZONE_FLOAT("diffusion", m_Diffusion),
    AUDIO_REVERB_ZONE_FLOAT("density", m_Density),
};
const InternalCallGroup kAudioReverbZoneGroup("DazazEngine.AudioReverbZone", kAudioReverbZoneCalls);
} // namespace AudioFilterBindingsDetail
