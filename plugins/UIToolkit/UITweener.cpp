/*
 * Moves a factor between 0 and 1 over time, shapes it with an easing method and a curve, and hands
 * the result to the derived class through OnUpdate. The sign of the stored rate is the playing
 * direction, so reversing means flipping it while the factor stays put. Update advances and wraps
 * the factor according to the style, and a one-time tween ends in Finish, which runs the
 * listeners. Begin calls go through BeginOfType, which reuses a tween of group 0 on the object or
 * adds one, and resets its timing.
 */
#include "plugins/UIToolkit/UITweener.h"

#include <cmath>

#include "managed/engine/Debug.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"

using DazazEngine::Mathf;

namespace ui_tweener
{
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
// The factor change per second of a tween without a duration.
constexpr float kInstantRate = 1000.0f;
constexpr int32_t kDontRequireReceiver = 1;

// Zero counts as positive, so multiplying by the result never wipes out a rate.
float Sign(float v)
{
    return v < 0.0f ? -1.0f : 1.0f;
}
} // namespace ui_tweener

// Runs from 0 at 0 to 1 at 1. Each call makes a new curve, so editing one tween's curve leaves
// others alone.
DazazEngine::AnimationCurve* UITweener::DefaultCurve()
{
    auto* keys = System::ArrayOf<DazazEngine::Keyframe>::New(2);
    keys->Data()[0] = DazazEngine::Keyframe{0.0f, 0.0f, 0.0f, 1.0f};
    keys->Data()[1] = DazazEngine::Keyframe{1.0f, 1.0f, 1.0f, 0.0f};
    return ro2ded::New<DazazEngine::AnimationCurve>(keys);
}

// The signed change of the factor per second. A duration of 0.5 gives 2, or -2 when playing in
// reverse.
float UITweener::get_amountPerDelta()
{
    if (duration == 0.0f)
        return ui_tweener::kInstantRate;
    // The rate is recomputed only when the duration has changed, so a new duration takes effect
    // even during play. The old sign is carried over to keep the direction.
    if (cachedDuration != duration)
    {
        cachedDuration = duration;
        storedAmountPerDelta = std::fabs(1.0f / duration) * ui_tweener::Sign(storedAmountPerDelta);
    }
    return storedAmountPerDelta;
}

// Moves the factor without sampling, so the tweened value does not change until the next Sample.
void UITweener::set_tweenFactor(float value)
{
    factor = Mathf::MathfClampUnit(value);
}

// The factor is left where it is, so a tween reversed halfway runs back from there. Taking the
// absolute rate first makes repeated calls in one direction harmless.
void UITweener::Play(bool forward)
{
    const float amount = std::fabs(get_amountPerDelta());
    storedAmountPerDelta = forward ? amount : -amount;
    set_enabled(true);
    // Updates at once rather than waiting for the next frame; a fresh tween without a delay thus
    // applies its first value within this call.
    Update();
}

void UITweener::ResetToBeginning()
{
    // Makes the next Update take a new start time, so the delay runs again.
    started = false;
    // The beginning depends on the direction: a reverse tween with a duration begins at 1. Its
    // value is applied right away, but the tween is not enabled here.
    factor = get_amountPerDelta() < 0.0f ? 1.0f : 0.0f;
    Sample(factor, false);
}

void UITweener::Toggle()
{
    // Above 0 the direction flips; at exactly 0 there is nothing to run back to, so it plays
    // forward. Unlike Play, this leaves the first step to the next frame.
    storedAmountPerDelta = factor > 0.0f ? -get_amountPerDelta() : std::fabs(get_amountPerDelta());
    set_enabled(true);
}

void UITweener::Update()
{
    // Step and time must come from the same clock, or the delay and the motion would run at
    // different speeds.
    float delta = ignoreTimeScale ? RealTime::real_time_unscaled_delta() : DazazEngine::Time::get_deltaTime();
    const float now = ignoreTimeScale ? RealTime::real_time_unscaled_time() : DazazEngine::Time::get_time();
    // The delay counts from the first update, not from creation. The step is zeroed so that the
    // time of the frame before the start does not move the factor.
    if (!started)
    {
        started = true;
        startTime = now + delay;
        delta = 0.0f;
    }
    if (now < startTime)
        return;
    // Without a duration the factor steps a whole pass in the playing
    // direction, so a reverse play lands on its start, not on the end.
    factor += duration == 0.0f ? ui_tweener::Sign(storedAmountPerDelta) : get_amountPerDelta() * delta;
    // Past 1 the whole passes are dropped and the overshoot is kept: 1.3 becomes 0.3.
    if (style == Style::Loop)
    {
        if (factor > 1.0f)
            factor -= std::floor(factor);
    }
    else if (style == Style::PingPong)
    {
        // Overshoot is reflected and the direction flips: 1.2 becomes 0.8, and below, -0.2 becomes
        // 0.2. Taking off whole passes keeps the factor in range even after a very long frame.
        if (factor > 1.0f)
        {
            factor = 1.0f - (factor - std::floor(factor));
            storedAmountPerDelta = -storedAmountPerDelta;
        }
        else if (factor < 0.0f)
        {
            factor = -factor;
            factor -= std::floor(factor);
            storedAmountPerDelta = -storedAmountPerDelta;
        }
    }
    // The comparisons are strict, so a tween landing exactly on 1 finishes one update later.
    // Without a duration the first update past the delay already finishes it.
    if (style == Style::Once && (duration == 0.0f || factor > 1.0f || factor < 0.0f))
        Finish();
    else
        Sample(factor, false);
}

void UITweener::Finish()
{
    // Removes the overshoot, so the last sample is the exact end value.
    factor = Mathf::MathfClampUnit(factor);
    Sample(factor, true);
    // Comes before the listeners run, so one that starts this tween again is not undone
    // afterwards.
    set_enabled(false);
    // If a listener restarts this tween and it finishes again inside that call, its listeners are
    // not run a second time.
    if (current == this)
        return;
    // Listeners can read current to learn which tween ended. The previous value is restored at the
    // end because one tween may finish inside another's listener.
    UITweener* previous = current;
    current = this;
    if (onFinished != nullptr)
    {
        pendingFinished = onFinished;
        // A fresh list takes over before the old one runs, so listeners added by a callback
        // neither join the running list nor get lost.
        onFinished = ro2ded::New<EventDelegate::List>();
        EventDelegate::Execute(pendingFinished);
        // Lasting listeners go back into the new list and one-shot ones are left out. The count is
        // read each time round, since a callback may have removed entries.
        for (int32_t i = 0; i < pendingFinished->get_Count(); ++i)
        {
            EventDelegate* d = pendingFinished->get_Item(i);
            if (d != nullptr && !d->oneShot)
                EventDelegate::Add(onFinished, d, false);
        }
        pendingFinished = nullptr;
    }
    // The message by name goes out after the listeners, while current still points to this tween.
    if (DazazEngine::Object::ObjectToBool(legacyReceiver) && !System::String::IsNullOrEmpty(legacyMessageName))
        legacyReceiver->SendMessage(legacyMessageName, this, ui_tweener::kDontRequireReceiver);
    current = previous;
}

// Can be called for any factor, which is clamped first. The order is easing, then curve, then
// OnUpdate.
void UITweener::Sample(float f, bool isFinished)
{
    using ui_tweener::kHalfPi;
    using ui_tweener::kTwoPi;
    float v = Mathf::MathfClampUnit(f);
    switch (method)
    {
    case Method::EaseIn:
        // Slow start: 0.5 gives about 0.293, and squaring it with steeperCurves gives about 0.086.
        v = 1.0f - std::sin(kHalfPi * (1.0f - v));
        if (steeperCurves)
            v *= v;
        break;
    case Method::EaseOut:
        // The mirror image of EaseIn: 0.5 gives about 0.707. The steeper form squares the distance
        // left to 1, giving about 0.914.
        v = std::sin(kHalfPi * v);
        if (steeperCurves)
        {
            v = 1.0f - v;
            v = 1.0f - v * v;
        }
        break;
    case Method::EaseInOut:
        // Slow at both ends: 0.25 gives about 0.091, while 0.5 stays at 0.5.
        v -= std::sin(kTwoPi * v) / kTwoPi;
        if (steeperCurves)
        {
            // Works on the distance from the middle, so both halves are steepened alike. From
            // 0.091 the signed value is about -0.818, its remaining distance 0.182 is squared, and
            // the result is about 0.0165.
            v = v * 2.0f - 1.0f;
            const float sign = ui_tweener::Sign(v);
            v = 1.0f - std::fabs(v);
            v = 1.0f - v * v;
            v = sign * v * 0.5f + 0.5f;
        }
        break;
    case Method::BounceIn:
        v = BounceLogic(v);
        break;
    case Method::BounceOut:
        // Bouncing at the other end is the same shape with both input and output mirrored.
        v = 1.0f - BounceLogic(1.0f - v);
        break;
    case Method::Linear:
        break;
    }
    // The curve receives the eased value, not the raw factor. Nothing clamps its result, so
    // OnUpdate must cope with values outside 0 to 1 if the curve produces them.
    if (animationCurve != nullptr)
        v = animationCurve->Evaluate(v);
    OnUpdate(v, isFinished);
}

// Four parabolas joined near 1, with low points of 0, 0.75, 0.9375 and 0.984375, so each bounce is
// shallower than the last. For 0.5 the second one applies: 0.5 - 0.545454 squared, times 7.5625,
// plus 0.75 gives about 0.766.
float UITweener::BounceLogic(float x)
{
    if (x < 0.363636f)
        return 7.5685f * x * x;
    if (x < 0.727272f)
    {
        x -= 0.545454f;
        return 7.5625f * x * x + 0.75f;
    }
    if (x < 0.90909f)
    {
        x -= 0.818181f;
        return 7.5625f * x * x + 0.9375f;
    }
    x -= 0.9545454f;
    return 7.5625f * x * x + 0.984375f;
}

void UITweener::SetOnFinished(EventDelegate::Callback* del)
{
    EventDelegate::Set(onFinished, del);
}

void UITweener::SetOnFinished(EventDelegate* del)
{
    EventDelegate::Set(onFinished, del);
}

void UITweener::AddOnFinished(EventDelegate::Callback* del)
{
    EventDelegate::Add(onFinished, del);
}

// During Finish, onFinished is already the fresh list, so a listener added from a callback waits
// for the next finish.
void UITweener::AddOnFinished(EventDelegate* del)
{
    EventDelegate::Add(onFinished, del);
}

void UITweener::RemoveOnFinished(EventDelegate* del)
{
    if (onFinished != nullptr)
        onFinished->Remove(del);
    // Also removes it from the list being run, or Finish would put the listener back afterwards.
    if (pendingFinished != nullptr)
        pendingFinished->Remove(del);
}

// Takes both end values from the current state, but only before the first update, so a tween under
// way keeps its ends. The base versions capture nothing; derived classes supply the real ones.
void UITweener::Reset()
{
    if (!started)
    {
        SetStartToCurrentValue();
        SetEndToCurrentValue();
    }
}

UITweener* UITweener::BeginOfType(DazazEngine::GameObject* go, float duration, System::Type* type)
{
    UITweener* comp = ro2ded::As<UITweener>(ro2ded::NullCheck(go)->GetComponent(type));
    // Only group 0 tweens are reused. If the first one found belongs to another group, the rest of
    // that type are searched and the others stay untouched.
    if (DazazEngine::Object::ObjectToBool(comp) && comp->tweenGroup != 0)
    {
        comp = nullptr;
        System::ArrayOf<DazazEngine::Component*>* all = go->GameObjectGetComponents(type);
        for (int32_t i = 0; all != nullptr && i < all->get_Length(); ++i)
        {
            UITweener* t = ro2ded::As<UITweener>(all->Data()[i]);
            if (DazazEngine::Object::ObjectToBool(t) && t->tweenGroup == 0)
            {
                comp = t;
                break;
            }
        }
    }
    if (!DazazEngine::Object::ObjectToBool(comp))
    {
        comp = ro2ded::As<UITweener>(go->GameObjectAddComponent(type));
        // A failed add is logged with the object's path and returns null, so callers have to check
        // the result.
        if (!DazazEngine::Object::ObjectToBool(comp))
        {
            System::String* message = System::String::Concat(
                System::String::New(uitoolkit::kTweenAddFailedText), type->get_Name(),
                System::String::New(uitoolkit::kTweenAddFailedOnText), UITools::GetHierarchyPath(go));
            DazazEngine::Debug::DebugLogErrorWithContext(message, go);
            return nullptr;
        }
    }
    // Only the fields below are reset. A reused tween keeps its delay, easing method, clock choice
    // and finish listeners from earlier use.
    comp->started = false;
    // Both duration fields: a cached duration left from an earlier start
    // would keep that start's rate when this duration is set back to it.
    comp->duration = duration;
    comp->cachedDuration = duration;
    comp->factor = 0.0f;
    // The rate starts positive, so the tween plays forward: a duration of 0.25 gives 4 per second.
    // Zero or negative durations take the instant rate.
    comp->storedAmountPerDelta = duration > 0.0f ? std::fabs(1.0f / duration) : ui_tweener::kInstantRate;
    comp->style = Style::Once;
    comp->animationCurve = DefaultCurve();
    // Cleared so that a reused tween does not send an earlier user's message.
    comp->legacyReceiver = nullptr;
    comp->legacyMessageName = nullptr;
    // Enabled without an update, so the caller can still set the end values before the first
    // sample.
    comp->set_enabled(true);
    return comp;
}

void DefineClass(ro2ded::ClassBuilder<UITweenerMethod>& c)
{
    c.NestedIn<UITweener>("Method");
    c.Value("Linear", UITweenerMethod::Linear);
    c.Value("EaseIn", UITweenerMethod::EaseIn);
    c.Value("EaseOut", UITweenerMethod::EaseOut);
    c.Value("EaseInOut", UITweenerMethod::EaseInOut);
    c.Value("BounceIn", UITweenerMethod::BounceIn);
    c.Value("BounceOut", UITweenerMethod::BounceOut);
}

void DefineClass(ro2ded::ClassBuilder<UITweenerStyle>& c)
{
    c.NestedIn<UITweener>("Style");
    c.Value("Once", UITweenerStyle::Once);
    c.Value("Loop", UITweenerStyle::Loop);
    c.Value("PingPong", UITweenerStyle::PingPong);
}

void DefineClass(ro2ded::ClassBuilder<UITweenerDirection>& c)
{
    c.NestedIn<UITweener>("Direction");
    c.Value("Reverse", UITweenerDirection::Reverse);
    c.Value("Forward", UITweenerDirection::Forward);
}

// OnUpdate is registered as abstract, so a concrete tween has to supply it, while the two capture
// methods have defaults. The overloaded methods need the casts to say which version each entry
// binds.
void UITweener::DefineClass(ro2ded::ClassBuilder<UITweener>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UITweener")
        .Parent<DazazEngine::MonoBehaviour>()
        .Abstract()
        .Field("method", &UITweener::method)
        .Field("style", &UITweener::style)
        .Field("animationCurve", &UITweener::animationCurve)
        .Field("ignoreTimeScale", &UITweener::ignoreTimeScale)
        .Field("delay", &UITweener::delay)
        .Field("duration", &UITweener::duration)
        .Field("steeperCurves", &UITweener::steeperCurves)
        .Field("tweenGroup", &UITweener::tweenGroup)
        .Field("onFinished", &UITweener::onFinished)
        .Field("legacyReceiver", &UITweener::legacyReceiver)
        .Field("legacyMessageName", &UITweener::legacyMessageName)
        .Field("started", &UITweener::started, ro2ded::kFieldPrivate)
        .Field("startTime", &UITweener::startTime, ro2ded::kFieldPrivate)
        .Field("cachedDuration", &UITweener::cachedDuration, ro2ded::kFieldPrivate)
        .Field("amountPerDelta", &UITweener::storedAmountPerDelta, ro2ded::kFieldPrivate)
        .Field("factor", &UITweener::factor, ro2ded::kFieldPrivate)
        .Field("pendingFinished", &UITweener::pendingFinished, ro2ded::kFieldPrivate)
        .StaticField("current", &UITweener::current)
        .AbstractMethod("OnUpdate", OnUpdateSlot)
        .Virtual("SetStartToCurrentValue", SetStartToCurrentValueSlot, &UITweener::CaptureNothing)
        .Virtual("SetEndToCurrentValue", SetEndToCurrentValueSlot, &UITweener::CaptureNothing)
        .Method("get_amountPerDelta", &UITweener::get_amountPerDelta)
        .Method("get_tweenFactor", &UITweener::get_tweenFactor)
        .Method("set_tweenFactor", &UITweener::set_tweenFactor)
        .Method("get_direction", &UITweener::get_direction)
        .Method("Play", static_cast<void (UITweener::*)(bool)>(&UITweener::Play))
        .Method("Play", &UITweener::PlayDefault)
        .Method("PlayForward", &UITweener::PlayForward)
        .Method("PlayReverse", &UITweener::PlayReverse)
        .Method("ResetToBeginning", &UITweener::ResetToBeginning)
        .Method("Toggle", &UITweener::Toggle)
        .Method("Sample", &UITweener::Sample)
        .Method("SetOnFinished", static_cast<void (UITweener::*)(EventDelegate::Callback*)>(&UITweener::SetOnFinished))
        .Method("SetOnFinished", static_cast<void (UITweener::*)(EventDelegate*)>(&UITweener::SetOnFinished))
        .Method("AddOnFinished", static_cast<void (UITweener::*)(EventDelegate::Callback*)>(&UITweener::AddOnFinished))
        .Method("AddOnFinished", static_cast<void (UITweener::*)(EventDelegate*)>(&UITweener::AddOnFinished))
        .Method("RemoveOnFinished", &UITweener::RemoveOnFinished)
        .Method("Start", &UITweener::Start)
        .Method("Update", &UITweener::Update)
        .Method("OnDisable", &UITweener::OnDisable)
        .Method("Reset", &UITweener::Reset)
        .Method("ReleaseListeners", &UITweener::ReleaseListeners)
        .Method("BounceLogic", &UITweener::BounceLogic);
}
