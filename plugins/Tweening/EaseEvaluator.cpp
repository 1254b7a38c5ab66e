/*
 * Turns a tween's elapsed time into an eased fraction by a switch over the ease kind. Bounce and
 * blink kinds are passed on to their own classes, the custom kind calls the supplied function, and
 * a number without a case eases as OutQuad. The curves keep no state between calls. ToFunction
 * wraps a kind as a function object and keeps it in a table shared by all callers, which
 * ForgetCachedFunctions empties.
 */
#include "plugins/Tweening/EaseEvaluator.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/Tweening/TweenBase.h"

namespace Tweening
{
namespace
{
constexpr float kEaseHalfPi = 1.5707964f;
constexpr float kEasePi = 3.1415927f;
constexpr float kEaseTwoPi = 6.2831855f;

// Trigonometry and powers of two run in double on the float argument.
float EaseSin(float x)
{
    return static_cast<float>(std::sin(static_cast<double>(x)));
}
float EaseCos(float x)
{
    return static_cast<float>(std::cos(static_cast<double>(x)));
}
float EasePow2(float x)
{
    return static_cast<float>(std::pow(2.0, static_cast<double>(x)));
}

// The sine wave behind the elastic eases. Shift and period are in the same time unit as the
// duration, not fractions of it.
struct ElasticShape
{
    float amplitude;
    float shift;
    float period;
};

// Picks the shift so that amplitude * sin(shift * 2 pi / period) is 1, which makes the wave meet
// the curve's end value. With duration 1, factor 0.3 and strength 2, the period is 0.3, asin(0.5)
// is a twelfth of a turn, and the shift is 0.025.
ElasticShape MakeElasticShape(float duration, float strength, float wavePeriod, float periodFactor)
{
    ElasticShape shape{};
    shape.period = wavePeriod == 0.0f ? duration * periodFactor : wavePeriod;
    // An amplitude below 1 could not reach the end value, and asin(1 / strength) would have no
    // result for strengths between 0 and 1. Such strengths use amplitude 1, whose peak lies a
    // quarter period in.
    if (strength < 1.0f)
    {
        shape.amplitude = 1.0f;
        shape.shift = shape.period / 4.0f;
    }
    else
    {
        shape.amplitude = strength;
        shape.shift = shape.period / kEaseTwoPi * static_cast<float>(std::asin(static_cast<double>(1.0f / strength)));
    }
    return shape;
}

float OutQuadFraction(float time, float duration)
{
    const float t = time / duration;
    return -t * (t - 2.0f);
}

// A whole float as int32: saturated, and 0 for not-a-number, since a zero
// duration or step count (or a huge strength) gives values no int32 holds.
int32_t EaseWholeToInt32(float whole)
{
    if (std::isnan(whole))
        return 0;
    // As a float this constant is 2147483648, the first value above the int32 range, so equality
    // has to saturate too; casting it would be undefined.
    if (whole >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    if (whole <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(whole);
}

// Per-step position and direction shared by the blink curves.
struct BlinkStep
{
    int32_t step;
    float stepDuration;
    float direction;
    float x;
};

// Cuts the duration into strength steps, counted from 1: x climbs from 0 to stepDuration in odd
// steps and falls back in even ones. With duration 1, strength 4 and time 0.375, step is 2 and
// stepDuration 0.25; x goes 0.125, then -0.125, then 0.125 after the sign flip, halfway down.
BlinkStep MakeBlinkStep(float time, float duration, float strength)
{
    BlinkStep b{};
    b.step = EaseWholeToInt32(std::ceil(time / duration * strength));
    b.stepDuration = duration / strength;
    // Widened before subtracting 1, because a saturated step may already be the smallest int32.
    b.x = time - b.stepDuration * static_cast<float>(static_cast<int64_t>(b.step) - 1);
    b.direction = (b.step % 2 != 0) ? 1.0f : -1.0f;
    if (b.direction == -1.0f)
        b.x -= b.stepDuration;
    b.x *= b.direction;
    return b;
}

// Slots 1 to 35 belong to the kinds of those numbers; slot 0 serves all other values. An entry is
// null until first asked for.
CustomEaseFunction* g_EaseFunctions[36] = {};
} // namespace

float EaseEvaluator::Evaluate(EaseKind kind, CustomEaseFunction* function, float time, float duration, float strength,
                              float wavePeriod)
{
    // The formulas expect time between 0 and duration. What strength means depends on the kind:
    // wave amplitude for elastic, overshoot for back, step count for blink.
    switch (kind)
    {
    case EaseKind::Linear:
        return time / duration;
    case EaseKind::InSine:
        return -EaseCos(time / duration * kEaseHalfPi) + 1.0f;
    case EaseKind::OutSine:
        return EaseSin(time / duration * kEaseHalfPi);
    case EaseKind::InOutSine:
        return -0.5f * (EaseCos(kEasePi * time / duration) - 1.0f);
    case EaseKind::InQuad:
    {
        const float t = time / duration;
        return t * t;
    }
    case EaseKind::InOutQuad:
    {
        // The InOut kinds run h from 0 to 2, so each half of the tween covers one unit: the first
        // half is the In curve at half height, the second its mirror image. At three quarters h is
        // 1.5, then 0.5 after the shift, and the result is 0.875.
        float h = time / (duration * 0.5f);
        if (h < 1.0f)
            return 0.5f * h * h;
        h -= 1.0f;
        return -0.5f * (h * (h - 2.0f) - 1.0f);
    }
    case EaseKind::InCubic:
    {
        const float t = time / duration;
        return t * t * t;
    }
    case EaseKind::OutCubic:
    {
        // The Out kinds use u from -1 to 0, so the power term vanishes at the end and the result
        // is exactly 1.
        const float u = time / duration - 1.0f;
        return u * u * u + 1.0f;
    }
    case EaseKind::InOutCubic:
    {
        float h = time / (duration * 0.5f);
        if (h < 1.0f)
            return 0.5f * h * h * h;
        h -= 2.0f;
        return 0.5f * (h * h * h + 2.0f);
    }
    case EaseKind::InQuart:
    {
        const float t = time / duration;
        return t * t * t * t;
    }
    case EaseKind::OutQuart:
    {
        const float u = time / duration - 1.0f;
        // An even power loses the sign of u, so the term is negated here, while the cubic and
        // quintic forms can simply add 1.
        return -(u * u * u * u - 1.0f);
    }
    case EaseKind::InOutQuart:
    {
        float h = time / (duration * 0.5f);
        if (h < 1.0f)
            return 0.5f * h * h * h * h;
        h -= 2.0f;
        return -0.5f * (h * h * h * h - 2.0f);
    }
    case EaseKind::InQuint:
    {
        const float t = time / duration;
        return t * t * t * t * t;
    }
    case EaseKind::OutQuint:
    {
        const float u = time / duration - 1.0f;
        return u * u * u * u * u + 1.0f;
    }
    case EaseKind::InOutQuint:
    {
        float h = time / (duration * 0.5f);
        if (h < 1.0f)
            return 0.5f * h * h * h * h * h;
        h -= 2.0f;
        return 0.5f * (h * h * h * h * h + 2.0f);
    }
    case EaseKind::InExpo:
        // The formula alone would start at 2 to the power -10, about 0.001, so time 0 is answered
        // directly. OutExpo and InOutExpo pin their ends for the same reason.
        return time == 0.0f ? 0.0f : EasePow2(10.0f * (time / duration - 1.0f));
    case EaseKind::OutExpo:
        return time == duration ? 1.0f : -EasePow2(-10.0f * (time / duration)) + 1.0f;
    case EaseKind::InOutExpo:
    {
        if (time == 0.0f)
            return 0.0f;
        if (time == duration)
            return 1.0f;
        const float h = time / (duration * 0.5f);
        if (h < 1.0f)
            return 0.5f * EasePow2(10.0f * (h - 1.0f));
        return 0.5f * (-EasePow2(-10.0f * (h - 1.0f)) + 2.0f);
    }
    case EaseKind::InCirc:
    {
        // A time past the duration makes the root's argument negative and the result not-a-number;
        // the other circular kinds also rely on a time in range.
        const float t = time / duration;
        return -(std::sqrt(1.0f - t * t) - 1.0f);
    }
    case EaseKind::OutCirc:
    {
        const float u = time / duration - 1.0f;
        return std::sqrt(1.0f - u * u);
    }
    case EaseKind::InOutCirc:
    {
        float h = time / (duration * 0.5f);
        if (h < 1.0f)
            return -0.5f * (std::sqrt(1.0f - h * h) - 1.0f);
        h -= 2.0f;
        return 0.5f * (std::sqrt(1.0f - h * h) + 1.0f);
    }
    case EaseKind::InElastic:
    {
        if (time == 0.0f)
            return 0.0f;
        const float t = time / duration;
        if (t == 1.0f)
            return 1.0f;
        const ElasticShape e = MakeElasticShape(duration, strength, wavePeriod, 0.3f);
        // Multiplying u by duration below brings the fraction back to time units, to match shift
        // and period.
        const float u = t - 1.0f;
        return -(e.amplitude * EasePow2(10.0f * u) * EaseSin((u * duration - e.shift) * kEaseTwoPi / e.period));
    }
    case EaseKind::OutElastic:
    {
        if (time == 0.0f)
            return 0.0f;
        const float t = time / duration;
        if (t == 1.0f)
            return 1.0f;
        const ElasticShape e = MakeElasticShape(duration, strength, wavePeriod, 0.3f);
        return e.amplitude * EasePow2(-10.0f * t) * EaseSin((t * duration - e.shift) * kEaseTwoPi / e.period) + 1.0f;
    }
    case EaseKind::InOutElastic:
    {
        if (time == 0.0f)
            return 0.0f;
        const float h = time / (duration * 0.5f);
        if (h == 2.0f)
            return 1.0f;
        // Here u runs from -1 to 1, so the wave covers twice the duration; the default period is
        // half as long again as in the one-sided kinds.
        const ElasticShape e = MakeElasticShape(duration, strength, wavePeriod, 0.45000002f);
        const float u = h - 1.0f;
        const float wave = EaseSin((u * duration - e.shift) * kEaseTwoPi / e.period);
        if (h < 1.0f)
            return -0.5f * (e.amplitude * EasePow2(10.0f * u) * wave);
        // Both halves meet at 0.5: at h = 1 the amplitude times the wave is -1, which gives 0.5
        // from either formula.
        return e.amplitude * EasePow2(-10.0f * u) * wave * 0.5f + 1.0f;
    }
    case EaseKind::InBack:
    {
        const float t = time / duration;
        // Strength sets how far the curve dips below 0 before rising: with strength 1, a quarter
        // of the way gives 0.0625 * (0.5 - 1), about -0.031.
        return t * t * ((strength + 1.0f) * t - strength);
    }
    case EaseKind::OutBack:
    {
        const float u = time / duration - 1.0f;
        return u * u * ((strength + 1.0f) * u + strength) + 1.0f;
    }
    case EaseKind::InOutBack:
    {
        // Each half is drawn at half height, which would also halve the overshoot, so the strength
        // is raised first: 2 becomes 3.05.
        const float k = strength * 1.525f;
        float h = time / (duration * 0.5f);
        if (h < 1.0f)
            return 0.5f * (h * h * ((k + 1.0f) * h - k));
        h -= 2.0f;
        return 0.5f * (h * h * ((k + 1.0f) * h + k) + 2.0f);
    }
    case EaseKind::InBounce:
        return BounceEase::In(time, duration);
    case EaseKind::OutBounce:
        return BounceEase::Out(time, duration);
    case EaseKind::InOutBounce:
        return BounceEase::InOut(time, duration);
    case EaseKind::Blink:
        return BlinkEase::Ease(time, duration, strength, wavePeriod);
    case EaseKind::InBlink:
        return BlinkEase::In(time, duration, strength, wavePeriod);
    case EaseKind::OutBlink:
        return BlinkEase::Out(time, duration, strength, wavePeriod);
    case EaseKind::InOutBlink:
        return BlinkEase::InOut(time, duration, strength, wavePeriod);
    case EaseKind::ZeroDuration:
        // Finished at any time, without dividing by the duration.
        return 1.0f;
    case EaseKind::Custom:
        return ro2ded::NullCheck(function)->Invoke(time, duration, strength, wavePeriod);
    default:
        // OutQuad has no case of its own and arrives here together with the numbers that name no
        // ease.
        return OutQuadFraction(time, duration);
    }
}

// Only logs; the kind is left as it is, and Evaluate's default case does the falling back.
// Custom's number is the upper limit, so a kind numbered above it would be reported as unknown.
void EaseEvaluator::WarnIfUnknown(EaseKind kind)
{
    const int32_t value = static_cast<int32_t>(kind);
    if (value >= 0 && value <= static_cast<int32_t>(EaseKind::Custom))
        return;
    WarningString(FormatString("Tweening: %d is not an ease; the tween eases as OutQuad", value).c_str());
}

float EaseEvaluator::Evaluate(TweenBase* tween, float time, float duration, float strength, float wavePeriod)
{
    ro2ded::NullCheck(tween);
    // The ease and its function are read from the tween on each call, so a change to either shows
    // at the next evaluation.
    return Evaluate(tween->ease, tween->easeFunction, time, duration, strength, wavePeriod);
}

CustomEaseFunction* EaseEvaluator::ToFunction(EaseKind kind)
{
    const int32_t value = static_cast<int32_t>(kind);
    const bool own = value >= 1 && value <= 35;
    const int32_t index = own ? value : 0;
    if (g_EaseFunctions[index] == nullptr)
    {
        // The lambda outlives this call and therefore captures the kind by value. It passes a null
        // function, which only the Custom kind would use.
        const EaseKind evaluated = own ? kind : EaseKind::OutQuad;
        g_EaseFunctions[index] = CustomEaseFunction::FromLambda(
            [evaluated](float time, float duration, float strength, float wavePeriod)
            { return Evaluate(evaluated, nullptr, time, duration, strength, wavePeriod); });
    }
    return g_EaseFunctions[index];
}

// Clears the table's pointers only. The next ToFunction call for a kind builds a new function
// object.
void EaseEvaluator::ForgetCachedFunctions()
{
    std::fill(std::begin(g_EaseFunctions), std::end(g_EaseFunctions), nullptr);
}

// Four arcs of one parabola, split at 4/11, 8/11 and 10/11 of the duration. Each subtraction
// centres t on its arc and each added constant is that arc's low point, so neighbouring arcs meet
// at 1. Halfway, t is about -0.045 from the second centre and the result is 0.765625.
float BounceEase::Out(float time, float duration)
{
    float t = time / duration;
    if (t < 0.36363637f)
        return 7.5625f * t * t;
    if (t < 0.72727275f)
    {
        t -= 0.54545456f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 0.90909094f)
    {
        t -= 0.8181818f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 0.95454544f;
    return 7.5625f * t * t + 0.984375f;
}

float BounceEase::In(float time, float duration)
{
    // Out played backwards and upside down.
    return 1.0f - Out(duration - time, duration);
}

// Each half runs a whole bounce at double speed and half height. With duration 1, time 0.25 gives
// In(0.5) * 0.5, about 0.117, and time 0.75 gives about 0.883.
float BounceEase::InOut(float time, float duration)
{
    if (time < duration * 0.5f)
        return In(time * 2.0f, duration) * 0.5f;
    return Out(time * 2.0f - duration, duration) * 0.5f + 0.5f;
}

// The four blink curves differ only in how they bend the position within the step, here not at
// all, before Weighted applies the decay.
float BlinkEase::Ease(float time, float duration, float strength, float wavePeriod)
{
    const BlinkStep b = MakeBlinkStep(time, duration, strength);
    const float r = b.x / b.stepDuration;
    return Weighted(strength, wavePeriod, b.step, b.stepDuration, b.direction, r);
}

float BlinkEase::In(float time, float duration, float strength, float wavePeriod)
{
    const BlinkStep b = MakeBlinkStep(time, duration, strength);
    const float y = b.x / b.stepDuration;
    return Weighted(strength, wavePeriod, b.step, b.stepDuration, b.direction, y * y);
}

float BlinkEase::Out(float time, float duration, float strength, float wavePeriod)
{
    const BlinkStep b = MakeBlinkStep(time, duration, strength);
    const float y = b.x / b.stepDuration;
    return Weighted(strength, wavePeriod, b.step, b.stepDuration, b.direction, -y * (y - 2.0f));
}

float BlinkEase::InOut(float time, float duration, float strength, float wavePeriod)
{
    const BlinkStep b = MakeBlinkStep(time, duration, strength);
    // Runs from 0 to 2 within one step, like h in the InOut kinds.
    const float y = b.x / (b.stepDuration * 0.5f);
    const float r = y < 1.0f ? 0.5f * y * y : -0.5f * ((y - 1.0f) * (y - 3.0f) - 1.0f);
    return Weighted(strength, wavePeriod, b.step, b.stepDuration, b.direction, r);
}

// Blends the raw step value with a version whose size changes step by step; the magnitude of the
// wave period is the blend weight, and 0 leaves raw unchanged. With strength 4 and period 1 the
// flashes fade: steps 1 and 2 peak at 0.5, steps 3 and 4 at 0. With period -1 they grow, peaking
// at 0.5 and then 1.
float BlinkEase::Weighted(float strength, float wavePeriod, int32_t step, float stepDuration, float direction,
                          float raw)
{
    (void)stepDuration;
    const int32_t whole = EaseWholeToInt32(std::trunc(strength));
    // Counted in 64 bits: the saturated step of a degenerate curve may be the
    // largest int32.
    int64_t counted = step;
    // Neighbouring steps share a count so the curve does not jump where they meet. With strength
    // 4, steps 1 and 2 count as 2 and meet at a peak; with strength 5, steps 2 and 3 count as 3
    // and meet at a low point.
    if (direction > 0.0f && whole % 2 == 0)
        counted += 1;
    else if (direction < 0.0f && whole % 2 != 0)
        counted += 1;
    float tail = 0.0f;
    float eased = 0.0f;
    float period = wavePeriod;
    if (period > 0.0f)
    {
        // An even whole strength leaves no fraction and so no tail, and the flashes die away to 0.
        // An odd one gives 1, so the tail lifts the low points until the last step rests at 1:
        // with strength 5 and period 1, step 5 counts as 5 and the tail is 5/5.
        float fraction = strength - static_cast<float>(whole);
        if (whole % 2 > 0)
            fraction = 1.0f - fraction;
        tail = fraction * static_cast<float>(counted) / strength;
        eased = raw * (strength - static_cast<float>(counted)) / strength;
    }
    else if (period < 0.0f)
    {
        period = -period;
        eased = raw * static_cast<float>(counted) / strength;
    }
    return std::min(raw + (eased - raw) * period + tail, 1.0f);
}

void EaseEvaluator::DefineClass(ro2ded::ClassBuilder<EaseEvaluator>& c)
{
    // Evaluate is overloaded, so the cast selects the version that takes a kind; the one that
    // takes a tween is not registered.
    c.Name(kAssembly, kNamespace, "EaseEvaluator")
        .Method("Evaluate", static_cast<float (*)(EaseKind, CustomEaseFunction*, float, float, float, float)>(
                                &EaseEvaluator::Evaluate))
        .Method("ToFunction", &EaseEvaluator::ToFunction)
        .Method("IsBlink", &EaseEvaluator::IsBlink);
}

void BounceEase::DefineClass(ro2ded::ClassBuilder<BounceEase>& c)
{
    c.Name(kAssembly, kNamespace, "BounceEase")
        .Method("In", &BounceEase::In)
        .Method("Out", &BounceEase::Out)
        .Method("InOut", &BounceEase::InOut);
}

void BlinkEase::DefineClass(ro2ded::ClassBuilder<BlinkEase>& c)
{
    // Weighted is a shared step of the four curves and is not registered with them.
    c.Name(kAssembly, kNamespace, "BlinkEase")
        .Method("Ease", &BlinkEase::Ease)
        .Method("In", &BlinkEase::In)
        .Method("Out", &BlinkEase::Out)
        .Method("InOut", &BlinkEase::InOut);
}
} // namespace Tweening
