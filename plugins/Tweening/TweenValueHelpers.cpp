/*
 * Builds tweens, eased numbers and stepped ease functions that work without a target object.
 * FloatTween and DelayedCall check their input, obtain a tween or sequence from TweenFactory and
 * then attach the caller's handler. The EasedValue overloads fill in missing ease settings from
 * TweenFactory's current defaults and interpolate at once, with no tween involved. The Stepped
 * overloads turn their ease into a CustomEaseFunction and end in the one that rounds time down.
 */
#include "plugins/Tweening/TweenValueHelpers.h"

#include <cmath>

#include "Runtime/core/log/FiniteValueCheck.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/Tweening/CurveEase.h"
#include "plugins/Tweening/EaseEvaluator.h"
#include "plugins/Tweening/TweenFactory.h"
#include "plugins/Tweening/TweenSetup.h"
#include "plugins/Tweening/TypedTween.h"

namespace Tweening
{
TypedTween<float, float, FloatOptions>* TweenValueHelpers::FloatTween(float from, float to, float duration,
                                                                      TweenValueHandler<float>* handler)
{
    if (!CheckFiniteValue("TweenValueHelpers.FloatTween from", nullptr, from))
        return nullptr;
    // The value lives in a one-element managed array shared by the callbacks.
    System::ArrayOf<float>* value = System::ArrayOf<float>::New(1);
    // Stored before the tween is made, because the getter below reads this element and would
    // otherwise report 0 as the start.
    value->At(0) = from;
    auto* getter = ValueReader<float>::FromLambda([value]() { return value->At(0); });
    auto* setter = ValueWriter<float>::FromLambda([value](float v) { value->At(0) = v; });
    auto* t = TweenFactory::To(getter, setter, to, duration);
    // The wrapper reads the element the setter last wrote and passes it on. It occupies the
    // tween's single updateHandler field, so assigning that field later cuts off the caller's
    // handler.
    if (t != nullptr && t->alive)
        t->updateHandler = TweenHandler::FromLambda(
            [value, handler]()
            {
                if (handler != nullptr)
                    handler->Invoke(value->At(0));
            });
    return t;
}

float TweenValueHelpers::EasedValue(float from, float to, float fraction, EaseKind kind)
{
    return EasedValue(from, to, fraction, kind, TweenFactory::defaultEaseStrength, TweenFactory::defaultEaseWavePeriod);
}

float TweenValueHelpers::EasedValue(float from, float to, float fraction, EaseKind kind, float strength)
{
    return EasedValue(from, to, fraction, kind, strength, TweenFactory::defaultEaseWavePeriod);
}

float TweenValueHelpers::EasedValue(float from, float to, float fraction, EaseKind kind, float strength,
                                    float wavePeriod)
{
    // A duration of 1 lets the fraction serve as the time. The result is not clamped: from 10 to
    // 20, an eased 0.25 gives 12.5 and an eased 1.1 gives 21.
    return from + (to - from) * EaseEvaluator::Evaluate(kind, nullptr, fraction, 1.0f, strength, wavePeriod);
}

float TweenValueHelpers::EasedValue(float from, float to, float fraction, DazazEngine::AnimationCurve* curve)
{
    CurveEase* ease = ro2ded::New<CurveEase>(curve);
    return from + (to - from) * ease->Evaluate(fraction, 1.0f, TweenFactory::defaultEaseStrength,
                                               TweenFactory::defaultEaseWavePeriod);
}

TweenSequence* TweenValueHelpers::DelayedCall(float delay, TweenHandler* handler, bool ignoresTimeScale)
{
    // A call that can never come is refused rather than left waiting.
    if (!CheckFiniteValue("TweenValueHelpers.DelayedCall delay", nullptr, delay))
        return nullptr;
    // The sequence holds nothing but the gap, so its first loop ends once the delay has passed,
    // and that is when the handler is due.
    TweenSequence* s = TweenFactory::CreateSequence();
    TweenSetup::AddGapAtEnd(s, delay);
    if (s != nullptr && s->alive)
    {
        s->loopCompleteHandler = handler;
        TweenScheduler::SetUpdateChannel(s, UpdateChannel::Frame, ignoresTimeScale);
        // Set explicitly so that a one-shot call does not depend on defaultKillOnComplete; a
        // sequence with locked settings keeps what it has.
        if (!s->settingsLocked)
            s->killOnComplete = true;
    }
    return s;
}

CustomEaseFunction* SteppedEaseFactory::Stepped(int32_t framesPerSecond)
{
    // The default ease is read now, so changing it later does not affect a function already built.
    return Stepped(framesPerSecond, TweenFactory::defaultEase);
}

CustomEaseFunction* SteppedEaseFactory::Stepped(int32_t framesPerSecond, EaseKind kind)
{
    return Stepped(framesPerSecond, EaseEvaluator::ToFunction(kind));
}

CustomEaseFunction* SteppedEaseFactory::Stepped(int32_t framesPerSecond, DazazEngine::AnimationCurve* curve)
{
    return Stepped(framesPerSecond, CustomEaseFunction::Create(ro2ded::New<CurveEase>(curve), &CurveEase::Evaluate));
}

CustomEaseFunction* SteppedEaseFactory::Stepped(int32_t framesPerSecond, CustomEaseFunction* function)
{
    // Checked before the capture, so that a null function is met here and not later, when a tween
    // evaluates its ease.
    ro2ded::NullCheck(function);
    // Length of one step in the unit of time: 10 frames per second gives 0.1, so a time of 0.27 is
    // evaluated as 0.2.
    const float step = 1.0f / static_cast<float>(framesPerSecond);
    return CustomEaseFunction::FromLambda(
        [function, step](float time, float duration, float strength, float wavePeriod)
        {
            // With 0 frames per second the step is infinite and the remainder
            // is the time itself: the start value holds until the end.
            if (time < duration)
                time -= std::fmod(time, step);
            // Once time has reached duration it arrives here unrounded, so the ease still ends on
            // its final value when the duration is not a whole number of steps.
            return function->Invoke(time, duration, strength, wavePeriod);
        });
}

void TweenValueHelpers::DefineClass(ro2ded::ClassBuilder<TweenValueHelpers>& c)
{
    c.Name(kAssembly, kNamespace, "TweenValueHelpers");
}

void SteppedEaseFactory::DefineClass(ro2ded::ClassBuilder<SteppedEaseFactory>& c)
{
    c.Name(kAssembly, kNamespace, "SteppedEaseFactory");
}
} // namespace Tweening
