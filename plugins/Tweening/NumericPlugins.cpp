/*
 * Supplies the tween arithmetic for floats, doubles and 32- and 64-bit integers. The From step
 * makes the live value the end and the given value the begin; the apply step moves the begin by
 * the loop moves, adds the eased share of the delta and hands the result to the writer. Both
 * integer plug-ins share two templates, whose sums wrap on overflow.
 */
#include "plugins/Tweening/NumericPlugins.h"

#include <cmath>

#include "plugins/Tweening/PluginSupport.h"

namespace Tweening
{
namespace numeric_plugins
{
// Integer plug-ins: the loop moves are integer products, the interpolation
// is in single precision, and the result is snapped.
template <typename I, typename T> I IntegerValueAt(T* t, float elapsed, I begin, I delta, float duration)
{
    const LoopMoves moves = CumulativeLoopMoves(t);
    // Own and parent moves add up when both are present. With begin 10, delta 5 and 2 own moves,
    // this pass starts from 20. Only the local begin changes, so moves do not pile up from call to
    // call.
    if (moves.hasOwn)
        begin = WrapAdd(begin, WrapMultiply(delta, static_cast<I>(moves.own)));
    if (moves.hasParent)
        begin = WrapAdd(begin, WrapMultiply(delta, WrapMultiply(static_cast<I>(moves.parentScale),
                                                                static_cast<I>(moves.parentSteps))));
    const float e = EasedFraction(t, elapsed, duration);
    const float value = static_cast<float>(delta) * e + static_cast<float>(begin);
    // Rounded before narrowing, with ties going to the even number: 2.5 gives 2 and 3.5 gives 4.
    // Saturating keeps an ease that overshoots from leaving the integer's range.
    return SaturateTo<I>(RoundHalfEven(static_cast<double>(value)));
}

template <typename I, typename T> void IntegerApplyFrom(T* t, bool isRelative)
{
    // The given start has to be saved before the live value overwrites finalValue. With 3 given
    // and 10 live, the tween runs from 3 to 10, or from 13 to 10 when relative.
    const I old = t->finalValue;
    t->finalValue = ro2ded::NullCheck(t->readValue)->Invoke();
    t->beginValue = isRelative ? WrapAdd(old, t->finalValue) : old;
    ro2ded::NullCheck(t->writeValue)->Invoke(t->beginValue);
}
} // namespace numeric_plugins

void FloatTweenPlugin::ApplyFromImpl(Tween* t, bool isRelative)
{
    const float old = t->finalValue;
    t->finalValue = ro2ded::NullCheck(t->readValue)->Invoke();
    t->beginValue = isRelative ? old + t->finalValue : old;
    // Snapping affects only what is written; beginValue keeps its fraction for the later delta.
    ro2ded::NullCheck(t->writeValue)->Invoke(t->options.snap ? SnapFloat(t->beginValue) : t->beginValue);
}

float FloatTweenPlugin::SpeedToDurationImpl(FloatOptions, float unitsPerSecond, float delta)
{
    // The absolute value keeps a falling tween's duration positive: a delta of -10 at 4 units per
    // second takes 2.5 s.
    return std::fabs(delta / unitsPerSecond);
}

void FloatTweenPlugin::DefineClass(ro2ded::ClassBuilder<FloatTweenPlugin>& c)
{
    DefinePluginClass(c, "FloatTweenPlugin");
}

void DoubleTweenPlugin::ApplyFromImpl(Tween* t, bool isRelative)
{
    const double old = t->finalValue;
    t->finalValue = ro2ded::NullCheck(t->readValue)->Invoke();
    t->beginValue = isRelative ? old + t->finalValue : old;
    // Written at once, so the target shows the start value without waiting for the first apply
    // step.
    ro2ded::NullCheck(t->writeValue)->Invoke(t->beginValue);
}

float DoubleTweenPlugin::SpeedToDurationImpl(EmptyOptions, float unitsPerSecond, double delta)
{
    return std::fabs(static_cast<float>(delta) / unitsPerSecond);
}

void DoubleTweenPlugin::ApplyImpl(EmptyOptions, Tween* t, bool, ValueReader<double>*, ValueWriter<double>* writer,
                                  float elapsed, double begin, double delta, float duration, bool, StepNotice)
{
    const LoopMoves moves = CumulativeLoopMoves(t);
    if (moves.hasOwn)
        begin = begin + delta * static_cast<double>(moves.own);
    if (moves.hasParent)
        begin = begin + delta * static_cast<double>(moves.parentScale) * static_cast<double>(moves.parentSteps);
    // The eased fraction is single precision, but it is widened first, so begin and delta keep
    // their full double precision.
    ro2ded::NullCheck(writer)->Invoke(begin + delta * static_cast<double>(EasedFraction(t, elapsed, duration)));
}

void DoubleTweenPlugin::DefineClass(ro2ded::ClassBuilder<DoubleTweenPlugin>& c)
{
    DefinePluginClass(c, "DoubleTweenPlugin");
}

void IntTweenPlugin::ApplyFromImpl(Tween* t, bool isRelative)
{
    numeric_plugins::IntegerApplyFrom<int32_t>(t, isRelative);
}

void IntTweenPlugin::MakeEndRelativeImpl(Tween* t)
{
    // Needs beginValue to be set, and must run before the delta is computed from the new end.
    t->finalValue = WrapAdd(t->beginValue, t->finalValue);
}

void IntTweenPlugin::ComputeDeltaImpl(Tween* t)
{
    // A difference too large for int32 wraps around, where a plain signed subtraction would be
    // undefined.
    t->deltaValue = WrapSubtract(t->finalValue, t->beginValue);
}

float IntTweenPlugin::SpeedToDurationImpl(EmptyOptions, float unitsPerSecond, int32_t delta)
{
    return std::fabs(static_cast<float>(delta) / unitsPerSecond);
}

void IntTweenPlugin::ApplyImpl(EmptyOptions, Tween* t, bool, ValueReader<int32_t>*, ValueWriter<int32_t>* writer,
                               float elapsed, int32_t begin, int32_t delta, float duration, bool, StepNotice)
{
    // The reader goes unused: the value depends only on begin, delta and elapsed time, not on what
    // the target holds now.
    ro2ded::NullCheck(writer)->Invoke(numeric_plugins::IntegerValueAt<int32_t>(t, elapsed, begin, delta, duration));
}

void IntTweenPlugin::DefineClass(ro2ded::ClassBuilder<IntTweenPlugin>& c)
{
    DefinePluginClass(c, "IntTweenPlugin");
}

void LongTweenPlugin::ApplyFromImpl(Tween* t, bool isRelative)
{
    numeric_plugins::IntegerApplyFrom<int64_t>(t, isRelative);
}

void LongTweenPlugin::MakeEndRelativeImpl(Tween* t)
{
    t->finalValue = WrapAdd(t->beginValue, t->finalValue);
}

void LongTweenPlugin::ComputeDeltaImpl(Tween* t)
{
    // Falling tweens get a negative delta: from 10 to 4 it is -6, which the apply step scales and
    // adds to begin.
    t->deltaValue = WrapSubtract(t->finalValue, t->beginValue);
}

float LongTweenPlugin::SpeedToDurationImpl(EmptyOptions, float unitsPerSecond, int64_t delta)
{
    // The delta becomes a float before dividing, so the duration keeps its fraction: 5 at 2 units
    // per second gives 2.5 s.
    return std::fabs(static_cast<float>(delta) / unitsPerSecond);
}

void LongTweenPlugin::ApplyImpl(EmptyOptions, Tween* t, bool, ValueReader<int64_t>*, ValueWriter<int64_t>* writer,
                                float elapsed, int64_t begin, int64_t delta, float duration, bool, StepNotice)
{
    ro2ded::NullCheck(writer)->Invoke(numeric_plugins::IntegerValueAt<int64_t>(t, elapsed, begin, delta, duration));
}

void LongTweenPlugin::DefineClass(ro2ded::ClassBuilder<LongTweenPlugin>& c)
{
    DefinePluginClass(c, "LongTweenPlugin");
}
} // namespace Tweening
