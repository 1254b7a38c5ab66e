/*
 * Declares seven Behaviour types, each made of get_/set_ pairs and one static DefineClass. None
 * adds a data member, so a value set through one of these objects cannot be found in the object
 * itself: reading it back means calling the getter. DefineClass takes a ClassBuilder of its own
 * type and is where a pair gets its script name. The types share no interface beyond Behaviour,
 * even where their property names agree.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Component.h"

// The script faces of the built-in audio filters and of reverb zones: each
// property is one internal call; all state lives in the engine components.
// A reverb zone keeps its room levels as whole numbers, the reverb filter
// as fractions: the two property sets are not interchangeable.
namespace DazazEngine
{
// A forward declaration is enough because only pointers to the curve appear here; code that looks
// inside one needs the full type.
struct AnimationCurve;

// Three wet levels are set separately, but there is one delay, one rate and one depth for the
// whole filter.
struct AudioChorusFilter : Behaviour
{
    float get_dryMix();
    void set_dryMix(float value);
    float get_wetMix1();
    void set_wetMix1(float value);
    float get_wetMix2();
    void set_wetMix2(float value);
    float get_wetMix3();
    void set_wetMix3(float value);
    float get_delay();
    void set_delay(float value);
    float get_rate();
    void set_rate(float value);
    float get_depth();
    void set_depth(float value);

    // Static, so the class can be described before any instance exists.
    static void DefineClass(ro2ded::ClassBuilder<AudioChorusFilter>& c);
};

struct AudioDistortionFilter : Behaviour
{
    float get_distortionLevel();
    void set_distortionLevel(float value);

    static void DefineClass(ro2ded::ClassBuilder<AudioDistortionFilter>& c);
};

struct AudioEchoFilter : Behaviour
{
    float get_delay();
    void set_delay(float value);
    float get_decayRatio();
    void set_decayRatio(float value);
    float get_dryMix();
    void set_dryMix(float value);
    float get_wetMix();
    void set_wetMix(float value);

    static void DefineClass(ro2ded::ClassBuilder<AudioEchoFilter>& c);
};

// The resonance property carries the filter's own name, so generic code over this type and
// AudioLowPassFilter can share only cutoffFrequency.
struct AudioHighPassFilter : Behaviour
{
    float get_cutoffFrequency();
    void set_cutoffFrequency(float value);
    float get_highpassResonanceQ();
    void set_highpassResonanceQ(float value);

    static void DefineClass(ro2ded::ClassBuilder<AudioHighPassFilter>& c);
};

struct AudioLowPassFilter : Behaviour
{
    float get_cutoffFrequency();
    void set_cutoffFrequency(float value);
    float get_lowpassResonanceQ();
    void set_lowpassResonanceQ(float value);
    // The one property in this header that is an object reference; the others are plain float or
    // int32_t values.
    AnimationCurve* get_customCutoffCurve();
    void set_customCutoffCurve(AnimationCurve* value);

    static void DefineClass(ro2ded::ClassBuilder<AudioLowPassFilter>& c);
};

struct AudioReverbFilter : Behaviour
{
    // The preset travels as a bare int32_t, so the compiler accepts any number here.
    int32_t get_reverbPreset();
    void set_reverbPreset(int32_t value);
    float get_dryLevel();
    void set_dryLevel(float value);
    float get_room();
    void set_room(float value);
    float get_roomHF();
    void set_roomHF(float value);
    float get_decayTime();
    void set_decayTime(float value);
    float get_decayHFRatio();
    void set_decayHFRatio(float value);
    float get_reflectionsLevel();
    void set_reflectionsLevel(float value);
    float get_reflectionsDelay();
    void set_reflectionsDelay(float value);
    float get_reverbLevel();
    void set_reverbLevel(float value);
    float get_reverbDelay();
    void set_reverbDelay(float value);
    float get_diffusion();
    void set_diffusion(float value);
    float get_density();
    void set_density(float value);
    float get_hfReference();
    // Spelled with a small hf here and with a capital HF in AudioReverbZone; the two names are not
    // interchangeable.
    void set_hfReference(float value);
    float get_roomLF();
    void set_roomLF(float value);
    float get_lfReference();
    void set_lfReference(float value);

    static void DefineClass(ro2ded::ClassBuilder<AudioReverbFilter>& c);
};

struct AudioReverbZone : Behaviour
{
    float get_minDistance();
    void set_minDistance(float value);
    float get_maxDistance();
    void set_maxDistance(float value);
    float get_decayTime();
    void set_decayTime(float value);
    float get_decayHFRatio();
    void set_decayHFRatio(float value);
    float get_reflectionsDelay();
    void set_reflectionsDelay(float value);
    float get_reverbDelay();
    void set_reverbDelay(float value);
    float get_HFReference();
    void set_HFReference(float value);
    float get_LFReference();
    void set_LFReference(float value);
    float get_diffusion();
    void set_diffusion(float value);
    float get_density();
    void set_density(float value);
    // A float passed to these whole-number setters is converted silently and loses its fraction:
    // set_room(-999.5f) passes -999.
    int32_t get_room();
    void set_room(int32_t value);
    int32_t get_roomHF();
    void set_roomHF(int32_t value);
    int32_t get_roomLF();
    void set_roomLF(int32_t value);
    // The counterparts in AudioReverbFilter are called reflectionsLevel and reverbLevel and take
    // floats.
    int32_t get_reflections();
    void set_reflections(int32_t value);
    int32_t get_reverb();
    void set_reverb(int32_t value);
    int32_t get_reverbPreset();
    void set_reverbPreset(int32_t value);

    static void DefineClass(ro2ded::ClassBuilder<AudioReverbZone>& c);
};

} // namespace DazazEngine
