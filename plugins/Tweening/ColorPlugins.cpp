/*
 * Implements the colour and colour-pair plug-ins once, as a template over the value type.
 * ApplyFromImpl turns a given start value into the tween's begin and end, and ApplyImpl writes the
 * eased value, blending in the live channels when only alpha is animated.
 */
#include "plugins/Tweening/ColorPlugins.h"

#include "plugins/Tweening/PluginSupport.h"

namespace Tweening
{
using DazazEngine::Color;

namespace color_plugins
{
// The live colour with the alpha of `alphaFrom`.
inline Color WithAlpha(Color live, const Color& alphaFrom)
{
    live.a = alphaFrom.a;
    return live;
}
inline ColorPair WithAlpha(ColorPair live, const ColorPair& alphaFrom)
{
    live.first.a = alphaFrom.first.a;
    live.second.a = alphaFrom.second.a;
    return live;
}
inline const char* PluginName(const Color*)
{
    return "ColorTweenPlugin";
}
inline const char* PluginName(const ColorPair*)
{
    return "ColorPairTweenPlugin";
}
} // namespace color_plugins

template <typename C> void ColorTweenPluginOf<C>::ApplyFromImpl(Tween* t, bool isRelative)
{
    // On entry finalValue holds the given start. With 0.75 given and 0.25 live, the channel runs
    // from 0.75 to 0.25; relative, it starts at 1.0.
    const C old = t->finalValue;
    const C current = ro2ded::NullCheck(t->readValue)->Invoke();
    t->finalValue = current;
    t->beginValue = isRelative ? t->finalValue + old : old;
    ro2ded::NullCheck(t->writeValue)
        ->Invoke(t->options.alphaOnly ? color_plugins::WithAlpha(current, t->beginValue) : t->beginValue);
}

template <typename C>
void ColorTweenPluginOf<C>::ApplyImpl(ColorOptions options, Tween* t, bool, ValueReader<C>* reader,
                                      ValueWriter<C>* writer, float elapsed, C begin, C delta, float duration, bool,
                                      StepNotice)
{
    begin = AdvanceForLoops(begin, delta, CumulativeLoopMoves(t));
    const C value = begin + delta * EasedFraction(t, elapsed, duration);
    if (!options.alphaOnly)
    {
        ro2ded::NullCheck(writer)->Invoke(value);
        return;
    }
    // Read again on each call, so colour changes made elsewhere during an alpha fade survive.
    const C live = ro2ded::NullCheck(reader)->Invoke();
    ro2ded::NullCheck(writer)->Invoke(color_plugins::WithAlpha(live, value));
}

template <typename C> void ColorTweenPluginOf<C>::DefineClass(ro2ded::ClassBuilder<ColorTweenPluginOf>& c)
{
    // The null pointer only selects the PluginName overload by type and is never dereferenced.
    DefinePluginClass(c, color_plugins::PluginName(static_cast<const C*>(nullptr)));
}

// The member bodies live in this source file, so another value type needs its own instantiation
// here.
template struct ColorTweenPluginOf<Color>;
template struct ColorTweenPluginOf<ColorPair>;
} // namespace Tweening
