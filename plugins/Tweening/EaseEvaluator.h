#pragma once

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"
#include "plugins/Tweening/TweenTypes.h"

namespace Tweening
{
struct TweenBase;

// The eased fraction of a tween's position.
struct EaseEvaluator : System::Object
{
    static float Evaluate(EaseKind kind, CustomEaseFunction* function, float time, float duration, float strength,
                          float wavePeriod);
    static float Evaluate(TweenBase* tween, float time, float duration, float strength, float wavePeriod);
    // One cached function per kind 1 to 35; every other value shares OutQuad's.
    static CustomEaseFunction* ToFunction(EaseKind kind);
    static bool IsBlink(EaseKind kind) { return static_cast<int32_t>(kind) / 4 == 8; }
    // A number that names no ease (from a script) eases as OutQuad; the
    // setters say so once per call.
    static void WarnIfUnknown(EaseKind kind);
    // Drops the cached functions (the runtime that made them is going down).
    static void ForgetCachedFunctions();

    static void DefineClass(ro2ded::ClassBuilder<EaseEvaluator>& c);
};

struct BounceEase : System::Object
{
    static float In(float time, float duration);
    static float Out(float time, float duration);
    static float InOut(float time, float duration);
    static void DefineClass(ro2ded::ClassBuilder<BounceEase>& c);
};

// Stepped flashes: strength is the step count, the wave period weighs the decay.
struct BlinkEase : System::Object
{
    static float Ease(float time, float duration, float strength, float wavePeriod);
    static float In(float time, float duration, float strength, float wavePeriod);
    static float Out(float time, float duration, float strength, float wavePeriod);
    static float InOut(float time, float duration, float strength, float wavePeriod);
    static float Weighted(float strength, float wavePeriod, int32_t step, float stepDuration, float direction,
                          float raw);
    static void DefineClass(ro2ded::ClassBuilder<BlinkEase>& c);
};
} // namespace Tweening
