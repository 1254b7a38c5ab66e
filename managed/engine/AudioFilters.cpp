/*
 * Carries scripts' reads and writes of audio filter and reverb zone settings to the engine, and
 * describes those classes to the runtime. A property access enters a get_ or set_ method, which
 * hands the object and any new value to a call object in AudioFilterCalls that names the engine
 * function by its text signature. Some setters go through a checked call that tests the value
 * first. The methods keep no copy of a setting, so a read asks the engine again. The DefineClass
 * functions list the same methods by name, so a new setting needs its call objects, its methods
 * and its entries there.
 */
#include "managed/engine/AudioFilters.h"

#include "managed/engine/AnimationCurve.h"
#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace AudioFilterCalls
{
// Sig is a plain function type: the return type, then the object the call acts on, then any value.
// It fixes what the C++ side passes, while the text given to the constructor fixes which engine
// function is meant. The compiler can't compare the two, so a type changed in one has to be
// changed by hand in the other.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Filter settings are stored as given and pushed to the unit: a number
// without a value would sit in the filter and its stored scene, so it is
// refused and the filter keeps its setting.
template <typename Sig> using Checked = ro2ded::CheckedInternalCall<Sig>;

// These call objects live at namespace scope and have external linkage, so their names must be
// unique within AudioFilterCalls. The class name in front does that: chorus and echo both have a
// get_delay. C++ sets no order between their construction and that of globals in other source
// files, so a static initialiser elsewhere should not rely on them.
Call<float(AudioChorusFilter*)> AudioChorusFilter_get_dryMix("DazazEngine.AudioChorusFilter::get_dryMix()");
// The second string is the rule for the value. The object argument has no entry in it, so
// "[finite]" speaks of the float alone. The parameter type in the signature text is the managed
// name, System.Single, which is the 32-bit float of the C++ signature.
Checked<void(AudioChorusFilter*, float)>
    AudioChorusFilter_set_dryMix("DazazEngine.AudioChorusFilter::set_dryMix(System.Single)", "[finite]");
// The three wet mixes are separate engine functions rather than one function with an index, so the
// digit in the text has to agree with the digit in the variable name. A slip there would still
// compile, as the three share one C++ type.
Call<float(AudioChorusFilter*)> AudioChorusFilter_get_wetMix1("DazazEngine.AudioChorusFilter::get_wetMix1()");
Checked<void(AudioChorusFilter*, float)>
    AudioChorusFilter_set_wetMix1("DazazEngine.AudioChorusFilter::set_wetMix1(System.Single)", "[finite]");
Call<float(AudioChorusFilter*)> AudioChorusFilter_get_wetMix2("DazazEngine.AudioChorusFilter::get_wetMix2()");
Checked<void(AudioChorusFilter*, float)>
    AudioChorusFilter_set_wetMix2("DazazEngine.AudioChorusFilter::set_wetMix2(System.Single)", "[finite]");
Call<float(AudioChorusFilter*)> AudioChorusFilter_get_wetMix3("DazazEngine.AudioChorusFilter::get_wetMix3()");
Checked<void(AudioChorusFilter*, float)>
    AudioChorusFilter_set_wetMix3("DazazEngine.AudioChorusFilter::set_wetMix3(System.Single)", "[finite]");
// A getter's text ends in empty brackets because the object it acts on is not written as a
// parameter; it appears only in the C++ type. The return type is missing from the text as well, so
// only the C++ side states that a float comes back.
Call<float(AudioChorusFilter*)> AudioChorusFilter_get_delay("DazazEngine.AudioChorusFilter::get_delay()");
Checked<void(AudioChorusFilter*, float)>
    AudioChorusFilter_set_delay("DazazEngine.AudioChorusFilter::set_delay(System.Single)", "[finite]");
Call<float(AudioChorusFilter*)> AudioChorusFilter_get_rate("DazazEngine.AudioChorusFilter::get_rate()");
Checked<void(AudioChorusFilter*, float)>
    AudioChorusFilter_set_rate("DazazEngine.AudioChorusFilter::set_rate(System.Single)", "[finite]");
Call<float(AudioChorusFilter*)> AudioChorusFilter_get_depth("DazazEngine.AudioChorusFilter::get_depth()");
Checked<void(AudioChorusFilter*, float)>
    AudioChorusFilter_set_depth("DazazEngine.AudioChorusFilter::set_depth(System.Single)", "[finite]");
// Both distortion calls differ from the chorus ones only in class and setting name. The class name
// in the text must be that of the object type in Sig, since the pointer is handed over as that
// class.
Call<float(AudioDistortionFilter*)>
    AudioDistortionFilter_get_distortionLevel("DazazEngine.AudioDistortionFilter::get_distortionLevel()");
Checked<void(AudioDistortionFilter*, float)>
    AudioDistortionFilter_set_distortionLevel("DazazEngine.AudioDistortionFilter::set_distortionLevel(System.Single)",
                                              "[finite]");
Call<float(AudioEchoFilter*)> AudioEchoFilter_get_delay("DazazEngine.AudioEchoFilter::get_delay()");
// A plain Call, unlike the other echo setters: no rule string goes with it, so the number is
// handed on exactly as the script gave it.
Call<void(AudioEchoFilter*, float)> AudioEchoFilter_set_delay("DazazEngine.AudioEchoFilter::set_delay(System.Single)");
Call<float(AudioEchoFilter*)> AudioEchoFilter_get_decayRatio("DazazEngine.AudioEchoFilter::get_decayRatio()");
// The rule is about being finite and sets no bounds. A decay ratio of 0.5 passes, and so does 5 or
// -1; any limit on the ratio is not part of this binding.
Checked<void(AudioEchoFilter*, float)>
    AudioEchoFilter_set_decayRatio("DazazEngine.AudioEchoFilter::set_decayRatio(System.Single)", "[finite]");
Call<float(AudioEchoFilter*)> AudioEchoFilter_get_dryMix("DazazEngine.AudioEchoFilter::get_dryMix()");
Checked<void(AudioEchoFilter*, float)>
    AudioEchoFilter_set_dryMix("DazazEngine.AudioEchoFilter::set_dryMix(System.Single)", "[finite]");
Call<float(AudioEchoFilter*)> AudioEchoFilter_get_wetMix("DazazEngine.AudioEchoFilter::get_wetMix()");
Checked<void(AudioEchoFilter*, float)>
    AudioEchoFilter_set_wetMix("DazazEngine.AudioEchoFilter::set_wetMix(System.Single)", "[finite]");
// High-pass and low-pass both have a cutoffFrequency, under different classes. The class part of
// the text is what tells the two engine functions apart, so a line copied from one filter to the
// other needs the class changed in the variable name, the object type and the text.
Call<float(AudioHighPassFilter*)>
    AudioHighPassFilter_get_cutoffFrequency("DazazEngine.AudioHighPassFilter::get_cutoffFrequency()");
Checked<void(AudioHighPassFilter*, float)>
    AudioHighPassFilter_set_cutoffFrequency("DazazEngine.AudioHighPassFilter::set_cutoffFrequency(System.Single)",
                                            "[finite]");
Call<float(AudioHighPassFilter*)>
    AudioHighPassFilter_get_highpassResonanceQ("DazazEngine.AudioHighPassFilter::get_highpassResonanceQ()");
Checked<void(AudioHighPassFilter*, float)>
    AudioHighPassFilter_set_highpassResonanceQ("DazazEngine.AudioHighPassFilter::set_highpassResonanceQ(System.Single)",
                                               "[finite]");
Call<float(AudioLowPassFilter*)>
    AudioLowPassFilter_get_cutoffFrequency("DazazEngine.AudioLowPassFilter::get_cutoffFrequency()");
// Bound without a rule, while the high-pass cutoff setter above has one. The two are not
// interchangeable, although their C++ signatures have the same shape.
Call<void(AudioLowPassFilter*, float)>
    AudioLowPassFilter_set_cutoffFrequency("DazazEngine.AudioLowPassFilter::set_cutoffFrequency(System.Single)");
Call<float(AudioLowPassFilter*)>
    AudioLowPassFilter_get_lowpassResonanceQ("DazazEngine.AudioLowPassFilter::get_lowpassResonanceQ()");
Checked<void(AudioLowPassFilter*, float)>
    AudioLowPassFilter_set_lowpassResonanceQ("DazazEngine.AudioLowPassFilter::set_lowpassResonanceQ(System.Single)",
                                             "[finite]");
// The one setting here that is an object and not a number. The engine hands back an AnimationCurve
// pointer, which the getter returns as it is.
Call<AnimationCurve*(AudioLowPassFilter*)>
    AudioLowPassFilter_get_customCutoffCurve("DazazEngine.AudioLowPassFilter::get_customCutoffCurve()");
// The parameter is written with its full managed name, namespace included, as the System types
// are. "[finite]" is a rule for a number and would have no meaning for a pointer, so this is a
// plain Call.
Call<void(AudioLowPassFilter*, AnimationCurve*)> AudioLowPassFilter_set_customCutoffCurve(
    "DazazEngine.AudioLowPassFilter::set_customCutoffCurve(DazazEngine.AnimationCurve)");
// The preset crosses as int32_t on the C++ side, but the setter's text names the enum type
// AudioReverbPreset. Writing System.Int32 there would describe a different signature. The getter
// needs no rule, as it takes no value.
Call<int32_t(AudioReverbFilter*)>
    AudioReverbFilter_get_reverbPreset("DazazEngine.AudioReverbFilter::get_reverbPreset()");
// One of the 27 presets or the user preset (27): another number would be
// kept and stored as a preset that names none.
Checked<void(AudioReverbFilter*, int32_t)>
    AudioReverbFilter_set_reverbPreset("DazazEngine.AudioReverbFilter::set_reverbPreset(DazazEngine.AudioReverbPreset)",
                                       "[range 0 27]");
// From here the reverb filter's levels, times and ratios are all floats with the finite rule on
// the setter. The preset above is its only whole-number setting, and the only one with a range.
Call<float(AudioReverbFilter*)> AudioReverbFilter_get_dryLevel("DazazEngine.AudioReverbFilter::get_dryLevel()");
Checked<void(AudioReverbFilter*, float)>
    AudioReverbFilter_set_dryLevel("DazazEngine.AudioReverbFilter::set_dryLevel(System.Single)", "[finite]");
// Room values are floats on the filter but int32_t on AudioReverbZone further down. Keep
// System.Single here and System.Int32 there when copying lines between the two classes.
Call<float(AudioReverbFilter*)> AudioReverbFilter_get_room("DazazEngine.AudioReverbFilter::get_room()");
Checked<void(AudioReverbFilter*, float)>
    AudioReverbFilter_set_room("DazazEngine.AudioReverbFilter::set_room(System.Single)", "[finite]");
Call<float(AudioReverbFilter*)> AudioReverbFilter_get_roomHF("DazazEngine.AudioReverbFilter::get_roomHF()");
Checked<void(AudioReverbFilter*, float)>
    AudioReverbFilter_set_roomHF("DazazEngine.AudioReverbFilter::set_roomHF(System.Single)", "[finite]");
Call<float(AudioReverbFilter*)> AudioReverbFilter_get_decayTime("DazazEngine.AudioReverbFilter::get_decayTime()");
Checked<void(AudioReverbFilter*, float)>
    AudioReverbFilter_set_decayTime("DazazEngine.AudioReverbFilter::set_decayTime(System.Single)", "[finite]");
Call<float(AudioReverbFilter*)> AudioReverbFilter_get_decayHFRatio("DazazEngine.AudioReverbFilter::get_decayHFRatio()");
Checked<void(AudioReverbFilter*, float)>
    AudioReverbFilter_set_decayHFRatio("DazazEngine.AudioReverbFilter::set_decayHFRatio(System.Single)", "[finite]");
// The filter says reflectionsLevel and reverbLevel where the zone says reflections and reverb. The
// texts follow each class's own spelling, so the names can't be carried across.
Call<float(AudioReverbFilter*)>
    AudioReverbFilter_get_reflectionsLevel("DazazEngine.AudioReverbFilter::get_reflectionsLevel()");
Checked<void(AudioReverbFilter*, float)>
    AudioReverbFilter_set_reflectionsLevel("DazazEngine.AudioReverbFilter::set_reflectionsLevel(System.Single)",
                                           "[finite]");
Call<float(AudioReverbFilter*)>
    AudioReverbFilter_get_reflectionsDelay("DazazEngine.AudioReverbFilter::get_reflectionsDelay()");
Checked<void(AudioReverbFilter*, float)>
    AudioReverbFilter_set_reflectionsDelay("DazazEngine.AudioReverbFilter::set_reflectionsDelay(System.Single)",
                                           "[finite]");
Call<float(AudioReverbFilter*)> AudioReverbFilter_get_reverbLevel("DazazEngine.AudioReverbFilter::get_reverbLevel()");
Checked<void(AudioReverbFilter*, float)>
    AudioReverbFilter_set_reverbLevel("DazazEngine.AudioReverbFilter::set_reverbLevel(System.Single)", "[finite]");
Call<float(AudioReverbFilter*)> AudioReverbFilter_get_reverbDelay("DazazEngine.AudioReverbFilter::get_reverbDelay()");
Checked<void(AudioReverbFilter*, float)>
    AudioReverbFilter_set_reverbDelay("DazazEngine.AudioReverbFilter::set_reverbDelay(System.Single)", "[finite]");
Call<float(AudioReverbFilter*)> AudioReverbFilter_get_diffusion("DazazEngine.AudioReverbFilter::get_diffusion()");
Checked<void(AudioReverbFilter*, float)>
    AudioReverbFilter_set_diffusion("DazazEngine.AudioReverbFilter::set_diffusion(System.Single)", "[finite]");
Call<float(AudioReverbFilter*)> AudioReverbFilter_get_density("DazazEngine.AudioReverbFilter::get_density()");
Checked<void(AudioReverbFilter*, float)>
    AudioReverbFilter_set_density("DazazEngine.AudioReverbFilter::set_density(System.Single)", "[finite]");
// Lower-case hf and lf belong to the filter; the zone spells the same kind of name HFReference and
// LFReference. The text is matched as a name, so the case has to be kept.
Call<float(AudioReverbFilter*)> AudioReverbFilter_get_hfReference("DazazEngine.AudioReverbFilter::get_hfReference()");
Checked<void(AudioReverbFilter*, float)>
    AudioReverbFilter_set_hfReference("DazazEngine.AudioReverbFilter::set_hfReference(System.Single)", "[finite]");
Call<float(AudioReverbFilter*)> AudioReverbFilter_get_roomLF("DazazEngine.AudioReverbFilter::get_roomLF()");
Checked<void(AudioReverbFilter*, float)>
    AudioReverbFilter_set_roomLF("DazazEngine.AudioReverbFilter::set_roomLF(System.Single)", "[finite]");
Call<float(AudioReverbFilter*)> AudioReverbFilter_get_lfReference("DazazEngine.AudioReverbFilter::get_lfReference()");
Checked<void(AudioReverbFilter*, float)>
    AudioReverbFilter_set_lfReference("DazazEngine.AudioReverbFilter::set_lfReference(System.Single)", "[finite]");
// The zone's float setters are plain Calls, so none of them tests its value at this layer. Only
// the zone's preset setter, the last binding, is a Checked one.
Call<float(AudioReverbZone*)> AudioReverbZone_get_minDistance("DazazEngine.AudioReverbZone::get_minDistance()");
Call<void(AudioReverbZone*, float)>
    AudioReverbZone_set_minDistance("DazazEngine.AudioReverbZone::set_minDistance(System.Single)");
// Minimum and maximum distance are two independent calls. Neither binding sees the other's value,
// so setting a minimum of 20 while the maximum is 10 is not compared here.
Call<float(AudioReverbZone*)> AudioReverbZone_get_maxDistance("DazazEngine.AudioReverbZone::get_maxDistance()");
Call<void(AudioReverbZone*, float)>
    AudioReverbZone_set_maxDistance("DazazEngine.AudioReverbZone::set_maxDistance(System.Single)");
Call<float(AudioReverbZone*)> AudioReverbZone_get_decayTime("DazazEngine.AudioReverbZone::get_decayTime()");
Call<void(AudioReverbZone*, float)>
    AudioReverbZone_set_decayTime("DazazEngine.AudioReverbZone::set_decayTime(System.Single)");
Call<float(AudioReverbZone*)> AudioReverbZone_get_decayHFRatio("DazazEngine.AudioReverbZone::get_decayHFRatio()");
Call<void(AudioReverbZone*, float)>
    AudioReverbZone_set_decayHFRatio("DazazEngine.AudioReverbZone::set_decayHFRatio(System.Single)");
Call<float(AudioReverbZone*)>
    AudioReverbZone_get_reflectionsDelay("DazazEngine.AudioReverbZone::get_reflectionsDelay()");
Call<void(AudioReverbZone*, float)>
    AudioReverbZone_set_reflectionsDelay("DazazEngine.AudioReverbZone::set_reflectionsDelay(System.Single)");
Call<float(AudioReverbZone*)> AudioReverbZone_get_reverbDelay("DazazEngine.AudioReverbZone::get_reverbDelay()");
Call<void(AudioReverbZone*, float)>
    AudioReverbZone_set_reverbDelay("DazazEngine.AudioReverbZone::set_reverbDelay(System.Single)");
// Capital HF and LF, unlike hfReference on the reverb filter. The C++ methods and the names listed
// in DefineClass use the same capitals.
Call<float(AudioReverbZone*)> AudioReverbZone_get_HFReference("DazazEngine.AudioReverbZone::get_HFReference()");
Call<void(AudioReverbZone*, float)>
    AudioReverbZone_set_HFReference("DazazEngine.AudioReverbZone::set_HFReference(System.Single)");
Call<float(AudioReverbZone*)> AudioReverbZone_get_LFReference("DazazEngine.AudioReverbZone::get_LFReference()");
Call<void(AudioReverbZone*, float)>
    AudioReverbZone_set_LFReference("DazazEngine.AudioReverbZone::set_LFReference(System.Single)");
Call<float(AudioReverbZone*)> AudioReverbZone_get_diffusion("DazazEngine.AudioReverbZone::get_diffusion()");
Call<void(AudioReverbZone*, float)>
    AudioReverbZone_set_diffusion("DazazEngine.AudioReverbZone::set_diffusion(System.Single)");
Call<float(AudioReverbZone*)> AudioReverbZone_get_density("DazazEngine.AudioReverbZone::get_density()");
Call<void(AudioReverbZone*, float)>
    AudioReverbZone_set_density("DazazEngine.AudioReverbZone::set_density(System.Single)");
// The next five settings are whole numbers. A C++ float passed to their setters would be cut to an
// integer before the call, so -999.5 would arrive as -999.
Call<int32_t(AudioReverbZone*)> AudioReverbZone_get_room("DazazEngine.AudioReverbZone::get_room()");
Call<void(AudioReverbZone*, int32_t)> AudioReverbZone_set_room("DazazEngine.AudioReverbZone::set_room(System.Int32)");
Call<int32_t(AudioReverbZone*)> AudioReverbZone_get_roomHF("DazazEngine.AudioReverbZone::get_roomHF()");
Call<void(AudioReverbZone*, int32_t)>
    AudioReverbZone_set_roomHF("DazazEngine.AudioReverbZone::set_roomHF(System.Int32)");
Call<int32_t(AudioReverbZone*)> AudioReverbZone_get_roomLF("DazazEngine.AudioReverbZone::get_roomLF()");
Call<void(AudioReverbZone*, int32_t)>
    AudioReverbZone_set_roomLF("DazazEngine.AudioReverbZone::set_roomLF(System.Int32)");
// Reflections and reverb are the zone's integer level settings, next to the float reflectionsDelay
// and reverbDelay above. The names are close, but the types differ, and so do the parameter types
// in the texts.
Call<int32_t(AudioReverbZone*)> AudioReverbZone_get_reflections("DazazEngine.AudioReverbZone::get_reflections()");
Call<void(AudioReverbZone*, int32_t)>
    AudioReverbZone_set_reflections("DazazEngine.AudioReverbZone::set_reflections(System.Int32)");
Call<int32_t(AudioReverbZone*)> AudioReverbZone_get_reverb("DazazEngine.AudioReverbZone::get_reverb()");
Call<void(AudioReverbZone*, int32_t)>
    AudioReverbZone_set_reverb("DazazEngine.AudioReverbZone::set_reverb(System.Int32)");
Call<int32_t(AudioReverbZone*)> AudioReverbZone_get_reverbPreset("DazazEngine.AudioReverbZone::get_reverbPreset()");
// The same rule as for the filter's preset, with both ends included: 0 and 27 pass, while -1 and
// 28 are refused. If the set of presets grows, both range strings have to be changed together.
Checked<void(AudioReverbZone*, int32_t)>
    AudioReverbZone_set_reverbPreset("DazazEngine.AudioReverbZone::set_reverbPreset(DazazEngine.AudioReverbPreset)",
                                     "[range 0 27]");
} // namespace AudioFilterCalls

// The getters below share one pattern: pass this as the object argument and return the engine's
// answer unchanged. Since nothing is cached, two reads in a row are two engine calls; a script
// loop that needs the value often does better to keep it in a local.
float AudioChorusFilter::get_dryMix()
{
    return AudioFilterCalls::AudioChorusFilter_get_dryMix(this);
}
// The test happens inside the call object, so the method has no branch of its own. With a dry mix
// of 0.5, setting 0.8 hands 0.8 to the engine; setting NaN is refused and a later read still gives
// 0.5. The method returns void, so there is no status to look at.
void AudioChorusFilter::set_dryMix(float value)
{
    AudioFilterCalls::AudioChorusFilter_set_dryMix(this, value);
}
float AudioChorusFilter::get_wetMix1()
{
    return AudioFilterCalls::AudioChorusFilter_get_wetMix1(this);
}
void AudioChorusFilter::set_wetMix1(float value)
{
    AudioFilterCalls::AudioChorusFilter_set_wetMix1(this, value);
}
// The digit is repeated in the method name, the call object and the signature text. All of them
// must agree, or a script would read one mix and write another.
float AudioChorusFilter::get_wetMix2()
{
    return AudioFilterCalls::AudioChorusFilter_get_wetMix2(this);
}
void AudioChorusFilter::set_wetMix2(float value)
{
    AudioFilterCalls::AudioChorusFilter_set_wetMix2(this, value);
}
float AudioChorusFilter::get_wetMix3()
{
    return AudioFilterCalls::AudioChorusFilter_get_wetMix3(this);
}
void AudioChorusFilter::set_wetMix3(float value)
{
    AudioFilterCalls::AudioChorusFilter_set_wetMix3(this, value);
}
// The AudioFilterCalls qualifier is needed: the call objects sit in an inner namespace, which a
// member of a class in DazazEngine does not search by itself. The chorus prefix then picks this
// class's delay and not the echo's.
float AudioChorusFilter::get_delay()
{
    return AudioFilterCalls::AudioChorusFilter_get_delay(this);
}
void AudioChorusFilter::set_delay(float value)
{
    AudioFilterCalls::AudioChorusFilter_set_delay(this, value);
}
float AudioChorusFilter::get_rate()
{
    return AudioFilterCalls::AudioChorusFilter_get_rate(this);
}
void AudioChorusFilter::set_rate(float value)
{
    AudioFilterCalls::AudioChorusFilter_set_rate(this, value);
}
float AudioChorusFilter::get_depth()
{
    return AudioFilterCalls::AudioChorusFilter_get_depth(this);
}
void AudioChorusFilter::set_depth(float value)
{
    AudioFilterCalls::AudioChorusFilter_set_depth(this, value);
}
float AudioDistortionFilter::get_distortionLevel()
{
    return AudioFilterCalls::AudioDistortionFilter_get_distortionLevel(this);
}
// The level gets the finite test in the call object and nothing more here. No clamping is done, so
// a caller that needs a limited level has to limit it before calling.
void AudioDistortionFilter::set_distortionLevel(float value)
{
    AudioFilterCalls::AudioDistortionFilter_set_distortionLevel(this, value);
}
float AudioEchoFilter::get_delay()
{
    return AudioFilterCalls::AudioEchoFilter_get_delay(this);
}
// Goes through the unchecked binding, so this method and its call object add no test of the
// number. The three echo setters that follow do refuse a value that is not finite.
void AudioEchoFilter::set_delay(float value)
{
    AudioFilterCalls::AudioEchoFilter_set_delay(this, value);
}
float AudioEchoFilter::get_decayRatio()
{
    return AudioFilterCalls::AudioEchoFilter_get_decayRatio(this);
}
// A refused ratio leaves the other echo settings alone, since each setter sends a single value.
// Setting several in a row is therefore not one step: the ones accepted before a refusal stay in
// force.
void AudioEchoFilter::set_decayRatio(float value)
{
    AudioFilterCalls::AudioEchoFilter_set_decayRatio(this, value);
}
float AudioEchoFilter::get_dryMix()
{
    return AudioFilterCalls::AudioEchoFilter_get_dryMix(this);
}
void AudioEchoFilter::set_dryMix(float value)
{
    AudioFilterCalls::AudioEchoFilter_set_dryMix(this, value);
}
float AudioEchoFilter::get_wetMix()
{
    return AudioFilterCalls::AudioEchoFilter_get_wetMix(this);
}
void AudioEchoFilter::set_wetMix(float value)
{
    AudioFilterCalls::AudioEchoFilter_set_wetMix(this, value);
}
float AudioHighPassFilter::get_cutoffFrequency()
{
    return AudioFilterCalls::AudioHighPassFilter_get_cutoffFrequency(this);
}
// Passes this as an AudioHighPassFilter pointer, the exact type in the call's signature. Using the
// low-pass call by mistake would not compile, because the two filter types are different pointer
// types.
void AudioHighPassFilter::set_cutoffFrequency(float value)
{
    AudioFilterCalls::AudioHighPassFilter_set_cutoffFrequency(this, value);
}
float AudioHighPassFilter::get_highpassResonanceQ()
{
    return AudioFilterCalls::AudioHighPassFilter_get_highpassResonanceQ(this);
}
void AudioHighPassFilter::set_highpassResonanceQ(float value)
{
    AudioFilterCalls::AudioHighPassFilter_set_highpassResonanceQ(this, value);
}
float AudioLowPassFilter::get_cutoffFrequency()
{
    return AudioFilterCalls::AudioLowPassFilter_get_cutoffFrequency(this);
}
// Hands the frequency on without a rule. The resonance setter below is checked, so within this one
// class the two float setters treat an unusual number differently.
void AudioLowPassFilter::set_cutoffFrequency(float value)
{
    AudioFilterCalls::AudioLowPassFilter_set_cutoffFrequency(this, value);
}
float AudioLowPassFilter::get_lowpassResonanceQ()
{
    return AudioFilterCalls::AudioLowPassFilter_get_lowpassResonanceQ(this);
}
void AudioLowPassFilter::set_lowpassResonanceQ(float value)
{
    AudioFilterCalls::AudioLowPassFilter_set_lowpassResonanceQ(this, value);
}
// The returned pointer is whatever the engine gives. The method doesn't test it for null or wrap
// it, so code that uses the curve has to handle what comes back.
AnimationCurve* AudioLowPassFilter::get_customCutoffCurve()
{
    return AudioFilterCalls::AudioLowPassFilter_get_customCutoffCurve(this);
}
// Replaces the curve through one engine call. A null pointer is handed on like any other, with no
// test in this method.
void AudioLowPassFilter::set_customCutoffCurve(AnimationCurve* value)
{
    AudioFilterCalls::AudioLowPassFilter_set_customCutoffCurve(this, value);
}
// Comes back as a bare int32_t, though the managed type is an enum. Nothing in this method turns
// the number into a name or checks it.
int32_t AudioReverbFilter::get_reverbPreset()
{
    return AudioFilterCalls::AudioReverbFilter_get_reverbPreset(this);
}
// Passes the number to the range test, which takes 0 to 27. A script that casts 40 to the enum is
// refused and the filter keeps the preset it had, for example 3.
void AudioReverbFilter::set_reverbPreset(int32_t value)
{
    AudioFilterCalls::AudioReverbFilter_set_reverbPreset(this, value);
}
float AudioReverbFilter::get_dryLevel()
{
    return AudioFilterCalls::AudioReverbFilter_get_dryLevel(this);
}
void AudioReverbFilter::set_dryLevel(float value)
{
    AudioFilterCalls::AudioReverbFilter_set_dryLevel(this, value);
}
// A float here, so a fraction such as -100.5 survives. AudioReverbZone::get_room returns an
// int32_t, so copying a room value from filter to zone loses the fraction.
float AudioReverbFilter::get_room()
{
    return AudioFilterCalls::AudioReverbFilter_get_room(this);
}
void AudioReverbFilter::set_room(float value)
{
    AudioFilterCalls::AudioReverbFilter_set_room(this, value);
}
float AudioReverbFilter::get_roomHF()
{
    return AudioFilterCalls::AudioReverbFilter_get_roomHF(this);
}
void AudioReverbFilter::set_roomHF(float value)
{
    AudioFilterCalls::AudioReverbFilter_set_roomHF(this, value);
}
float AudioReverbFilter::get_decayTime()
{
    return AudioFilterCalls::AudioReverbFilter_get_decayTime(this);
}
void AudioReverbFilter::set_decayTime(float value)
{
    AudioFilterCalls::AudioReverbFilter_set_decayTime(this, value);
}
float AudioReverbFilter::get_decayHFRatio()
{
    return AudioFilterCalls::AudioReverbFilter_get_decayHFRatio(this);
}
void AudioReverbFilter::set_decayHFRatio(float value)
{
    AudioFilterCalls::AudioReverbFilter_set_decayHFRatio(this, value);
}
float AudioReverbFilter::get_reflectionsLevel()
{
    return AudioFilterCalls::AudioReverbFilter_get_reflectionsLevel(this);
}
// Level and delay of the reflections are set by separate calls, and likewise for the reverb. A
// caller changing both should expect the engine to receive one before the other.
void AudioReverbFilter::set_reflectionsLevel(float value)
{
    AudioFilterCalls::AudioReverbFilter_set_reflectionsLevel(this, value);
}
float AudioReverbFilter::get_reflectionsDelay()
{
    return AudioFilterCalls::AudioReverbFilter_get_reflectionsDelay(this);
}
void AudioReverbFilter::set_reflectionsDelay(float value)
{
    AudioFilterCalls::AudioReverbFilter_set_reflectionsDelay(this, value);
}
float AudioReverbFilter::get_reverbLevel()
{
    return AudioFilterCalls::AudioReverbFilter_get_reverbLevel(this);
}
void AudioReverbFilter::set_reverbLevel(float value)
{
    AudioFilterCalls::AudioReverbFilter_set_reverbLevel(this, value);
}
float AudioReverbFilter::get_reverbDelay()
{
    return AudioFilterCalls::AudioReverbFilter_get_reverbDelay(this);
}
void AudioReverbFilter::set_reverbDelay(float value)
{
    AudioFilterCalls::AudioReverbFilter_set_reverbDelay(this, value);
}
float AudioReverbFilter::get_diffusion()
{
    return AudioFilterCalls::AudioReverbFilter_get_diffusion(this);
}
void AudioReverbFilter::set_diffusion(float value)
{
    AudioFilterCalls::AudioReverbFilter_set_diffusion(this, value);
}
float AudioReverbFilter::get_density()
{
    return AudioFilterCalls::AudioReverbFilter_get_density(this);
}
void AudioReverbFilter::set_density(float value)
{
    AudioFilterCalls::AudioReverbFilter_set_density(this, value);
}
float AudioReverbFilter::get_hfReference()
{
    return AudioFilterCalls::AudioReverbFilter_get_hfReference(this);
}
// Lower-case hf in both the method name and the call object, to go with the filter's signature
// text. The zone's counterpart is set_HFReference.
void AudioReverbFilter::set_hfReference(float value)
{
    AudioFilterCalls::AudioReverbFilter_set_hfReference(this, value);
}
float AudioReverbFilter::get_roomLF()
{
    return AudioFilterCalls::AudioReverbFilter_get_roomLF(this);
}
void AudioReverbFilter::set_roomLF(float value)
{
    AudioFilterCalls::AudioReverbFilter_set_roomLF(this, value);
}
float AudioReverbFilter::get_lfReference()
{
    return AudioFilterCalls::AudioReverbFilter_get_lfReference(this);
}
void AudioReverbFilter::set_lfReference(float value)
{
    AudioFilterCalls::AudioReverbFilter_set_lfReference(this, value);
}
float AudioReverbZone::get_minDistance()
{
    return AudioFilterCalls::AudioReverbZone_get_minDistance(this);
}
// Sends the minimum alone and doesn't read the maximum. A caller that moves both distances makes
// two calls, with a moment between them when the new minimum stands beside the old maximum.
void AudioReverbZone::set_minDistance(float value)
{
    AudioFilterCalls::AudioReverbZone_set_minDistance(this, value);
}
float AudioReverbZone::get_maxDistance()
{
    return AudioFilterCalls::AudioReverbZone_get_maxDistance(this);
}
void AudioReverbZone::set_maxDistance(float value)
{
    AudioFilterCalls::AudioReverbZone_set_maxDistance(this, value);
}
float AudioReverbZone::get_decayTime()
{
    return AudioFilterCalls::AudioReverbZone_get_decayTime(this);
}
// Unlike the filter's set_decayTime, this goes through a plain Call, so no finite rule is applied
// on the way to the engine.
void AudioReverbZone::set_decayTime(float value)
{
    AudioFilterCalls::AudioReverbZone_set_decayTime(this, value);
}
float AudioReverbZone::get_decayHFRatio()
{
    return AudioFilterCalls::AudioReverbZone_get_decayHFRatio(this);
}
void AudioReverbZone::set_decayHFRatio(float value)
{
    AudioFilterCalls::AudioReverbZone_set_decayHFRatio(this, value);
}
float AudioReverbZone::get_reflectionsDelay()
{
    return AudioFilterCalls::AudioReverbZone_get_reflectionsDelay(this);
}
void AudioReverbZone::set_reflectionsDelay(float value)
{
    AudioFilterCalls::AudioReverbZone_set_reflectionsDelay(this, value);
}
float AudioReverbZone::get_reverbDelay()
{
    return AudioFilterCalls::AudioReverbZone_get_reverbDelay(this);
}
void AudioReverbZone::set_reverbDelay(float value)
{
    AudioFilterCalls::AudioReverbZone_set_reverbDelay(this, value);
}
float AudioReverbZone::get_HFReference()
{
    return AudioFilterCalls::AudioReverbZone_get_HFReference(this);
}
// Differs from the filter's set_hfReference in case and in having no rule on the value, so the two
// bodies are not copies of each other.
void AudioReverbZone::set_HFReference(float value)
{
    AudioFilterCalls::AudioReverbZone_set_HFReference(this, value);
}
float AudioReverbZone::get_LFReference()
{
    return AudioFilterCalls::AudioReverbZone_get_LFReference(this);
}
void AudioReverbZone::set_LFReference(float value)
{
    AudioFilterCalls::AudioReverbZone_set_LFReference(this, value);
}
float AudioReverbZone::get_diffusion()
{
    return AudioFilterCalls::AudioReverbZone_get_diffusion(this);
}
void AudioReverbZone::set_diffusion(float value)
{
    AudioFilterCalls::AudioReverbZone_set_diffusion(this, value);
}
float AudioReverbZone::get_density()
{
    return AudioFilterCalls::AudioReverbZone_get_density(this);
}
void AudioReverbZone::set_density(float value)
{
    AudioFilterCalls::AudioReverbZone_set_density(this, value);
}
int32_t AudioReverbZone::get_room()
{
    return AudioFilterCalls::AudioReverbZone_get_room(this);
}
// Takes an int32_t, so the conversion from a float happens in the C++ caller before this method
// runs, and the call object sees only the whole number.
void AudioReverbZone::set_room(int32_t value)
{
    AudioFilterCalls::AudioReverbZone_set_room(this, value);
}
int32_t AudioReverbZone::get_roomHF()
{
    return AudioFilterCalls::AudioReverbZone_get_roomHF(this);
}
void AudioReverbZone::set_roomHF(int32_t value)
{
    AudioFilterCalls::AudioReverbZone_set_roomHF(this, value);
}
int32_t AudioReverbZone::get_roomLF()
{
    return AudioFilterCalls::AudioReverbZone_get_roomLF(this);
}
void AudioReverbZone::set_roomLF(int32_t value)
{
    AudioFilterCalls::AudioReverbZone_set_roomLF(this, value);
}
int32_t AudioReverbZone::get_reflections()
{
    return AudioFilterCalls::AudioReverbZone_get_reflections(this);
}
// Sets the reflections level as a whole number; the time is the float in set_reflectionsDelay. The
// filter's matching setter is set_reflectionsLevel and takes a float.
void AudioReverbZone::set_reflections(int32_t value)
{
    AudioFilterCalls::AudioReverbZone_set_reflections(this, value);
}
int32_t AudioReverbZone::get_reverb()
{
    return AudioFilterCalls::AudioReverbZone_get_reverb(this);
}
void AudioReverbZone::set_reverb(int32_t value)
{
    AudioFilterCalls::AudioReverbZone_set_reverb(this, value);
}
int32_t AudioReverbZone::get_reverbPreset()
{
    return AudioFilterCalls::AudioReverbZone_get_reverbPreset(this);
}
// The only zone setter whose value is tested before the engine gets it. 27, the user preset, is
// accepted; 28 leaves the zone's preset as it was.
void AudioReverbZone::set_reverbPreset(int32_t value)
{
    AudioFilterCalls::AudioReverbZone_set_reverbPreset(this, value);
}

// Describes the class to the runtime: its managed name, its parent and the methods that can be
// found by name. The strings are what a lookup sees, while the pointers decide which C++ method
// runs, so each pair has to name the same accessor.
void AudioChorusFilter::DefineClass(ro2ded::ClassBuilder<AudioChorusFilter>& c)
{
    using T = AudioChorusFilter;
    // Builder calls are chained, each one working on the result of the last. The get_ and set_
    // names follow the .NET convention for property accessors. A method left out of the chain
    // still compiles and can be called from C++, but it is missing from this description.
    c.Name(kEngineAssembly, kEngineNamespace, "AudioChorusFilter")
        .Parent<Behaviour>()
        .Sealed()
        .Constructor<>()
        .Method("get_dryMix", &T::get_dryMix)
        .Method("set_dryMix", &T::set_dryMix)
        .Method("get_wetMix1", &T::get_wetMix1)
        .Method("set_wetMix1", &T::set_wetMix1)
        .Method("get_wetMix2", &T::get_wetMix2)
        .Method("set_wetMix2", &T::set_wetMix2)
        .Method("get_wetMix3", &T::get_wetMix3)
        .Method("set_wetMix3", &T::set_wetMix3)
        .Method("get_delay", &T::get_delay)
        .Method("set_delay", &T::set_delay)
        .Method("get_rate", &T::get_rate)
        .Method("set_rate", &T::set_rate)
        .Method("get_depth", &T::get_depth)
        .Method("set_depth", &T::set_depth);
}

void AudioDistortionFilter::DefineClass(ro2ded::ClassBuilder<AudioDistortionFilter>& c)
{
    using T = AudioDistortionFilter;
    // Sealed means no managed class may derive from this one, and the empty Constructor list
    // registers a constructor without parameters. The parent is Behaviour, as for the other
    // classes described here.
    c.Name(kEngineAssembly, kEngineNamespace, "AudioDistortionFilter")
        .Parent<Behaviour>()
        .Sealed()
        .Constructor<>()
        .Method("get_distortionLevel", &T::get_distortionLevel)
        .Method("set_distortionLevel", &T::set_distortionLevel);
}

void AudioEchoFilter::DefineClass(ro2ded::ClassBuilder<AudioEchoFilter>& c)
{
    using T = AudioEchoFilter;
    // T is a local alias for the class, so the entries read alike in every DefineClass. When a
    // block is copied, the alias, the builder's type and the name string all have to change; the
    // alias alone would leave the old name registered.
    c.Name(kEngineAssembly, kEngineNamespace, "AudioEchoFilter")
        .Parent<Behaviour>()
        .Sealed()
        .Constructor<>()
        .Method("get_delay", &T::get_delay)
        .Method("set_delay", &T::set_delay)
        .Method("get_decayRatio", &T::get_decayRatio)
        .Method("set_decayRatio", &T::set_decayRatio)
        .Method("get_dryMix", &T::get_dryMix)
        .Method("set_dryMix", &T::set_dryMix)
        .Method("get_wetMix", &T::get_wetMix)
        .Method("set_wetMix", &T::set_wetMix);
}

void AudioHighPassFilter::DefineClass(ro2ded::ClassBuilder<AudioHighPassFilter>& c)
{
    using T = AudioHighPassFilter;
    // The cutoff accessors carry the same names as those of the low-pass class. That is no clash,
    // since the names are registered under their own class.
    c.Name(kEngineAssembly, kEngineNamespace, "AudioHighPassFilter")
        .Parent<Behaviour>()
        .Sealed()
        .Constructor<>()
        .Method("get_cutoffFrequency", &T::get_cutoffFrequency)
        .Method("set_cutoffFrequency", &T::set_cutoffFrequency)
        .Method("get_highpassResonanceQ", &T::get_highpassResonanceQ)
        .Method("set_highpassResonanceQ", &T::set_highpassResonanceQ);
}

void AudioLowPassFilter::DefineClass(ro2ded::ClassBuilder<AudioLowPassFilter>& c)
{
    using T = AudioLowPassFilter;
    // The curve accessors are listed like the numeric ones. The builder takes the parameter and
    // return types from the member pointer, so no type has to be written out, but each accessor
    // must stay free of overloads or the address would be ambiguous.
    c.Name(kEngineAssembly, kEngineNamespace, "AudioLowPassFilter")
        .Parent<Behaviour>()
        .Sealed()
        .Constructor<>()
        .Method("get_cutoffFrequency", &T::get_cutoffFrequency)
        .Method("set_cutoffFrequency", &T::set_cutoffFrequency)
        .Method("get_lowpassResonanceQ", &T::get_lowpassResonanceQ)
        .Method("set_lowpassResonanceQ", &T::set_lowpassResonanceQ)
        .Method("get_customCutoffCurve", &T::get_customCutoffCurve)
        .Method("set_customCutoffCurve", &T::set_customCutoffCurve);
}

void AudioReverbFilter::DefineClass(ro2ded::ClassBuilder<AudioReverbFilter>& c)
{
    using T = AudioReverbFilter;
    // Every setting appears as a pair, read first and then written, which makes a missing half
    // easy to spot. The preset leads here, while in the zone's list it comes last.
    c.Name(kEngineAssembly, kEngineNamespace, "AudioReverbFilter")
        .Parent<Behaviour>()
        .Sealed()
        .Constructor<>()
        .Method("get_reverbPreset", &T::get_reverbPreset)
        .Method("set_reverbPreset", &T::set_reverbPreset)
        .Method("get_dryLevel", &T::get_dryLevel)
        .Method("set_dryLevel", &T::set_dryLevel)
        .Method("get_room", &T::get_room)
        .Method("set_room", &T::set_room)
        .Method("get_roomHF", &T::get_roomHF)
        .Method("set_roomHF", &T::set_roomHF)
        .Method("get_decayTime", &T::get_decayTime)
        .Method("set_decayTime", &T::set_decayTime)
        .Method("get_decayHFRatio", &T::get_decayHFRatio)
        .Method("set_decayHFRatio", &T::set_decayHFRatio)
        .Method("get_reflectionsLevel", &T::get_reflectionsLevel)
        .Method("set_reflectionsLevel", &T::set_reflectionsLevel)
        .Method("get_reflectionsDelay", &T::get_reflectionsDelay)
        .Method("set_reflectionsDelay", &T::set_reflectionsDelay)
        .Method("get_reverbLevel", &T::get_reverbLevel)
        .Method("set_reverbLevel", &T::set_reverbLevel)
        .Method("get_reverbDelay", &T::get_reverbDelay)
        .Method("set_reverbDelay", &T::set_reverbDelay)
        .Method("get_diffusion", &T::get_diffusion)
        .Method("set_diffusion", &T::set_diffusion)
        .Method("get_density", &T::get_density)
        .Method("set_density", &T::set_density)
        .Method("get_hfReference", &T::get_hfReference)
        .Method("set_hfReference", &T::set_hfReference)
        .Method("get_roomLF", &T::get_roomLF)
        .Method("set_roomLF", &T::set_roomLF)
        .Method("get_lfReference", &T::get_lfReference)
        .Method("set_lfReference", &T::set_lfReference);
}

void AudioReverbZone::DefineClass(ro2ded::ClassBuilder<AudioReverbZone>& c)
{
    using T = AudioReverbZone;
    // The spelling in this list is the zone's own: HFReference with capitals, and reflections and
    // reverb without Level. The integer settings, from room to reverbPreset, use the same Method
    // call as the floats, as the difference lies in the member pointers.
    c.Name(kEngineAssembly, kEngineNamespace, "AudioReverbZone")
        .Parent<Behaviour>()
        .Sealed()
        .Constructor<>()
        .Method("get_minDistance", &T::get_minDistance)
        .Method("set_minDistance", &T::set_minDistance)
        .Method("get_maxDistance", &T::get_maxDistance)
        .Method("set_maxDistance", &T::set_maxDistance)
        .Method("get_decayTime", &T::get_decayTime)
        .Method("set_decayTime", &T::set_decayTime)
        .Method("get_decayHFRatio", &T::get_decayHFRatio)
        .Method("set_decayHFRatio", &T::set_decayHFRatio)
        .Method("get_reflectionsDelay", &T::get_reflectionsDelay)
        .Method("set_reflectionsDelay", &T::set_reflectionsDelay)
        .Method("get_reverbDelay", &T::get_reverbDelay)
        .Method("set_reverbDelay", &T::set_reverbDelay)
        .Method("get_HFReference", &T::get_HFReference)
        .Method("set_HFReference", &T::set_HFReference)
        .Method("get_LFReference", &T::get_LFReference)
        .Method("set_LFReference", &T::set_LFReference)
        .Method("get_diffusion", &T::get_diffusion)
        .Method("set_diffusion", &T::set_diffusion)
        .Method("get_density", &T::get_density)
        .Method("set_density", &T::set_density)
        .Method("get_room", &T::get_room)
        .Method("set_room", &T::set_room)
        .Method("get_roomHF", &T::get_roomHF)
        .Method("set_roomHF", &T::set_roomHF)
        .Method("get_roomLF", &T::get_roomLF)
        .Method("set_roomLF", &T::set_roomLF)
        .Method("get_reflections", &T::get_reflections)
        .Method("set_reflections", &T::set_reflections)
        .Method("get_reverb", &T::get_reverb)
        .Method("set_reverb", &T::set_reverb)
        .Method("get_reverbPreset", &T::get_reverbPreset)
        .Method("set_reverbPreset", &T::set_reverbPreset);
}
} // namespace DazazEngine
