/*
 * Plays tweens of float, double, int32_t and int64_t values. The steps share state through the
 * tween: a relative end is first turned into an absolute one, the delta is then taken from begin
 * and end, and each apply step builds its value from the begin and delta passed in and hands it to
 * the writer. The plug-ins have no data members of their own here, so one instance can serve many
 * tweens. Only the float version carries an option, which snaps the written value.
 */
#pragma once

#include <cstdint>

#include "plugins/Tweening/PluginOptions.h"
#include "plugins/Tweening/PluginSupport.h"
#include "plugins/Tweening/TypedTween.h"

// Plug-ins of the four signed numeric types.
namespace Tweening
{
struct FloatTweenPlugin : TweenPlugin<float, float, FloatOptions>
{
    typedef TweenPlugin<float, float, FloatOptions> Base;
    typedef Base::Tween Tween;

    // Nothing to release: begin, final and delta are plain numbers.
    void ResetImpl(Tween*) {}
    void ApplyFromImpl(Tween* t, bool isRelative);
    float ToStoreValueImpl(Tween*, float value) { return value; }
    // On entry finalValue is an offset. This must run once, and before ComputeDeltaImpl: begin 3
    // and offset 2 give an end of 5 and then a delta of 2, while a second run would add begin
    // again.
    void MakeEndRelativeImpl(Tween* t) { t->finalValue = t->beginValue + t->finalValue; }
    void ComputeDeltaImpl(Tween* t) { t->deltaValue = t->finalValue - t->beginValue; }
    float SpeedToDurationImpl(FloatOptions, float unitsPerSecond, float delta);
    // Inline: the scheduler calls it directly for tweens of this exact
    // plug-in class.
    void ApplyImpl(FloatOptions options, Tween* t, bool, ValueReader<float>*, ValueWriter<float>* writer, float elapsed,
                   float begin, float delta, float duration, bool, StepNotice)
    {
        // begin is a by-value parameter, so the shift for cumulative loops lasts for this call and
        // does not pile up in the tween.
        begin = AdvanceForLoops(begin, delta, CumulativeLoopMoves(t));
        // With begin 2, delta 6 and a fraction of 0.5 the value is 5. The fraction is not clamped
        // here, so one above 1 lands beyond the end.
        const float value = begin + delta * EasedFraction(t, elapsed, duration);
        // Snapping touches just the written value; begin and delta keep their fractions, so
        // rounding does not build up from step to step.
        ro2ded::NullCheck(writer)->Invoke(options.snap ? SnapFloat(value) : value);
    }
    static void DefineClass(ro2ded::ClassBuilder<FloatTweenPlugin>& c);
};

struct DoubleTweenPlugin : TweenPlugin<double, double, EmptyOptions>
{
    typedef TweenPlugin<double, double, EmptyOptions> Base;
    typedef Base::Tween Tween;

    void ResetImpl(Tween*) {}
    void ApplyFromImpl(Tween* t, bool isRelative);
    double ToStoreValueImpl(Tween*, double value) { return value; }
    void MakeEndRelativeImpl(Tween* t) { t->finalValue = t->beginValue + t->finalValue; }
    void ComputeDeltaImpl(Tween* t) { t->deltaValue = t->finalValue - t->beginValue; }
    float SpeedToDurationImpl(EmptyOptions, float unitsPerSecond, double delta);
    void ApplyImpl(EmptyOptions, Tween* t, bool, ValueReader<double>*, ValueWriter<double>* writer, float elapsed,
                   double begin, double delta, float duration, bool, StepNotice);
    static void DefineClass(ro2ded::ClassBuilder<DoubleTweenPlugin>& c);
};

struct IntTweenPlugin : TweenPlugin<int32_t, int32_t, EmptyOptions>
{
    typedef TweenPlugin<int32_t, int32_t, EmptyOptions> Base;
    typedef Base::Tween Tween;

    void ResetImpl(Tween*) {}
    void ApplyFromImpl(Tween* t, bool isRelative);
    int32_t ToStoreValueImpl(Tween*, int32_t value) { return value; }
    void MakeEndRelativeImpl(Tween* t);
    void ComputeDeltaImpl(Tween* t);
    float SpeedToDurationImpl(EmptyOptions, float unitsPerSecond, int32_t delta);
    void ApplyImpl(EmptyOptions, Tween* t, bool, ValueReader<int32_t>*, ValueWriter<int32_t>* writer, float elapsed,
                   int32_t begin, int32_t delta, float duration, bool, StepNotice);
    static void DefineClass(ro2ded::ClassBuilder<IntTweenPlugin>& c);
};

struct LongTweenPlugin : TweenPlugin<int64_t, int64_t, EmptyOptions>
{
    typedef TweenPlugin<int64_t, int64_t, EmptyOptions> Base;
    typedef Base::Tween Tween;

    void ResetImpl(Tween*) {}
    void ApplyFromImpl(Tween* t, bool isRelative);
    int64_t ToStoreValueImpl(Tween*, int64_t value) { return value; }
    void MakeEndRelativeImpl(Tween* t);
    void ComputeDeltaImpl(Tween* t);
    float SpeedToDurationImpl(EmptyOptions, float unitsPerSecond, int64_t delta);
    void ApplyImpl(EmptyOptions, Tween* t, bool, ValueReader<int64_t>*, ValueWriter<int64_t>* writer, float elapsed,
                   int64_t begin, int64_t delta, float duration, bool, StepNotice);
    static void DefineClass(ro2ded::ClassBuilder<LongTweenPlugin>& c);
};
} // namespace Tweening
