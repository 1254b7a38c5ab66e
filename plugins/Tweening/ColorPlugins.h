/*
 * Declares one plug-in template whose two typedefs differ only in the value type, which needs
 * addition, subtraction and scaling by a float. Store values and tweened values are the same type,
 * so no conversion takes place.
 */
#pragma once

#include "managed/engine/ValueTypes.h"
#include "plugins/Tweening/ColorPair.h"
#include "plugins/Tweening/PluginOptions.h"
#include "plugins/Tweening/TypedTween.h"

// Plug-ins of one colour and of a colour pair; with alpha only the target's
// other channels stay as it has them.
namespace Tweening
{
template <typename C> struct ColorTweenPluginOf : TweenPlugin<C, C, ColorOptions>
{
    typedef TweenPlugin<C, C, ColorOptions> Base;
    typedef typename Base::Tween Tween;

    void ResetImpl(Tween*) {}
    void ApplyFromImpl(Tween* t, bool isRelative);
    C ToStoreValueImpl(Tween*, C value) { return value; }
    // Needs beginValue already set, and has to come before ComputeDeltaImpl, which subtracts the
    // begin from the finished end.
    void MakeEndRelativeImpl(Tween* t) { t->finalValue = t->finalValue + t->beginValue; }
    void ComputeDeltaImpl(Tween* t) { t->deltaValue = t->finalValue - t->beginValue; }
    // The distance is ignored: 2 units per second gives 0.5 s however far apart the colours are.
    float SpeedToDurationImpl(ColorOptions, float unitsPerSecond, C) { return 1.0f / unitsPerSecond; }
    void ApplyImpl(ColorOptions options, Tween* t, bool, ValueReader<C>* reader, ValueWriter<C>* writer, float elapsed,
                   C begin, C delta, float duration, bool, StepNotice);
    static void DefineClass(ro2ded::ClassBuilder<ColorTweenPluginOf>& c);
};
typedef ColorTweenPluginOf<DazazEngine::Color> ColorTweenPlugin;
typedef ColorTweenPluginOf<ColorPair> ColorPairTweenPlugin;
} // namespace Tweening
