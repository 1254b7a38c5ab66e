#pragma once

#include "managed/engine/AnimationCurve.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"
#include "plugins/Tweening/TweenTypes.h"

namespace Tweening
{
// An ease read from an engine animation curve: a tween eased by it has the
// Custom kind and an ease function bound to this object's Evaluate.
struct CurveEase : System::Object
{
    DazazEngine::AnimationCurve* curve = nullptr;

    explicit CurveEase(DazazEngine::AnimationCurve* animationCurve) : curve(animationCurve) {}

    // The curve over the span of its keys: time / duration of the way to the
    // last key. Strength and wave period do not apply.
    float Evaluate(float time, float duration, float strength, float wavePeriod);

    static void DefineClass(ro2ded::ClassBuilder<CurveEase>& c);
};
} // namespace Tweening
