/*
 * Declares helpers that produce tweens, eased numbers and stepped ease functions from plain
 * values, all as static functions. Shorter overloads take what they leave out from TweenFactory's
 * defaults.
 */
#pragma once

#include <cstdint>

#include "managed/engine/AnimationCurve.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"
#include "plugins/Tweening/PluginOptions.h"
#include "plugins/Tweening/TweenTypes.h"

namespace Tweening
{
// Forward declarations are enough because only pointers to these types appear below; code that
// uses the returned objects needs their full headers.
struct TweenSequence;
template <typename TValue, typename TStore, typename TOptions> struct TypedTween;

// Tweens and eased values that need no target object.
struct TweenValueHelpers : System::Object
{
    // Returns null when the start value is not finite, so check the result before chaining on it.
    static TypedTween<float, float, FloatOptions>* FloatTween(float from, float to, float duration,
                                                              TweenValueHandler<float>* handler);
    static float EasedValue(float from, float to, float fraction, EaseKind kind);
    static float EasedValue(float from, float to, float fraction, EaseKind kind, float strength);
    static float EasedValue(float from, float to, float fraction, EaseKind kind, float strength, float wavePeriod);
    static float EasedValue(float from, float to, float fraction, DazazEngine::AnimationCurve* curve);
    // By default the delay ignores the time scale, unlike TweenFactory's restored default for
    // tweens.
    static TweenSequence* DelayedCall(float delay, TweenHandler* handler, bool ignoresTimeScale = true);
    static void DefineClass(ro2ded::ClassBuilder<TweenValueHelpers>& c);
};

// Eases that change only a given number of times per second.
struct SteppedEaseFactory : System::Object
{
    static CustomEaseFunction* Stepped(int32_t framesPerSecond);
    static CustomEaseFunction* Stepped(int32_t framesPerSecond, EaseKind kind);
    static CustomEaseFunction* Stepped(int32_t framesPerSecond, DazazEngine::AnimationCurve* curve);
    // A bare nullptr as second argument is ambiguous between this overload and the curve one.
    static CustomEaseFunction* Stepped(int32_t framesPerSecond, CustomEaseFunction* function);
    static void DefineClass(ro2ded::ClassBuilder<SteppedEaseFactory>& c);
};
} // namespace Tweening
