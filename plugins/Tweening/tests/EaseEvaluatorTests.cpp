// Every ease kind at the quarter points against double-precision formulas;
// the elastic, back and blink parameter rules; cached functions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "managed/engine/AnimationCurve.h"
#include "platform/ro2ded/System/Exception.h"
#include "plugins/Tweening/CurveEase.h"
#include "plugins/Tweening/EaseEvaluator.h"
#include "plugins/Tweening/tests/TweenTestSupport.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace ease_evaluator_tests
{
using Tweening::BounceEase;
using Tweening::EaseEvaluator;
using Tweening::EaseKind;

constexpr double kPi = 3.14159265358979323846;

// Four parabolas of equal steepness, the later three lifted so that neighbours meet at height 1.
// For t = 0.5 the second one applies: 7.5625 x (0.5 - 0.54545)^2 + 0.75 = 0.765625.
double BounceOut(double t)
{
    if (t < 1 / 2.75)
        return 7.5625 * t * t;
    if (t < 2 / 2.75)
        return 7.5625 * (t - 1.5 / 2.75) * (t - 1.5 / 2.75) + 0.75;
    if (t < 2.5 / 2.75)
        return 7.5625 * (t - 2.25 / 2.75) * (t - 2.25 / 2.75) + 0.9375;
    return 7.5625 * (t - 2.625 / 2.75) * (t - 2.625 / 2.75) + 0.984375;
}

// The blink curves with wave period 0 (no weighting: the raw step value),
// over duration 1.
double BlinkReference(EaseKind kind, double t, double s)
{
    // Steps count from 1 and odd ones rise while even ones fall. With s = 1.70158, t = 0.5 lies in
    // step 1 and gives y = 0.85079; t = 1 lies in step 2, already on the way down, and gives 2 -
    // 1.70158 = 0.29842. At t = 0 the step is 0, which counts as even, and the two shifts of x
    // cancel to zero.
    const int step = static_cast<int>(std::ceil(t * s));
    const double stepDuration = 1 / s;
    double x = t - stepDuration * (step - 1);
    const double direction = step % 2 != 0 ? 1 : -1;
    if (direction < 0)
        x -= stepDuration;
    x *= direction;
    const double y = x / stepDuration;
    double r = y;
    if (kind == EaseKind::InBlink)
        r = y * y;
    else if (kind == EaseKind::OutBlink)
        r = -y * (y - 2);
    else if (kind == EaseKind::InOutBlink)
    {
        // The in-out form splits the single step, not the whole duration, into two halves, hence
        // the division by half a step.
        const double z = x / (stepDuration * 0.5);
        r = z < 1 ? 0.5 * z * z : -0.5 * ((z - 1) * (z - 3) - 1);
    }
    return std::min(r, 1.0);
}

// Reference curves over t in [0, 1] with strength 1.70158 and wave period 0
// (duration 1).
double Reference(EaseKind kind, double t)
{
    const double s = 1.70158;
    const double h = t * 2;
    switch (kind)
    {
    case EaseKind::Linear:
        return t;
    case EaseKind::InSine:
        return 1 - std::cos(t * kPi / 2);
    case EaseKind::OutSine:
        return std::sin(t * kPi / 2);
    case EaseKind::InOutSine:
        return -0.5 * (std::cos(kPi * t) - 1);
    case EaseKind::InQuad:
        return t * t;
    case EaseKind::OutQuad:
        return -t * (t - 2);
    case EaseKind::InOutQuad:
        return h < 1 ? 0.5 * h * h : -0.5 * ((h - 1) * (h - 3) - 1);
    case EaseKind::InCubic:
        return t * t * t;
    case EaseKind::OutCubic:
        return std::pow(t - 1, 3) + 1;
    case EaseKind::InOutCubic:
        return h < 1 ? 0.5 * std::pow(h, 3) : 0.5 * (std::pow(h - 2, 3) + 2);
    case EaseKind::InQuart:
        return std::pow(t, 4);
    case EaseKind::OutQuart:
        return -(std::pow(t - 1, 4) - 1);
    case EaseKind::InOutQuart:
        return h < 1 ? 0.5 * std::pow(h, 4) : -0.5 * (std::pow(h - 2, 4) - 2);
    case EaseKind::InQuint:
        return std::pow(t, 5);
    case EaseKind::OutQuint:
        return std::pow(t - 1, 5) + 1;
    case EaseKind::InOutQuint:
        return h < 1 ? 0.5 * std::pow(h, 5) : 0.5 * (std::pow(h - 2, 5) + 2);
    case EaseKind::InExpo:
        // The end is returned outright because the power never reaches it: at t = 0 it would give
        // 2^-10, about 0.00098, far outside the tolerance the test uses.
        return t == 0 ? 0 : std::pow(2, 10 * (t - 1));
    case EaseKind::OutExpo:
        return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
    case EaseKind::InOutExpo:
        if (t == 0 || t == 1)
            return t;
        return h < 1 ? 0.5 * std::pow(2, 10 * (h - 1)) : 0.5 * (2 - std::pow(2, -10 * (h - 1)));
    case EaseKind::InCirc:
        return -(std::sqrt(1 - t * t) - 1);
    case EaseKind::OutCirc:
        return std::sqrt(1 - (t - 1) * (t - 1));
    case EaseKind::InOutCirc:
        return h < 1 ? -0.5 * (std::sqrt(1 - h * h) - 1) : 0.5 * (std::sqrt(1 - (h - 2) * (h - 2)) + 1);
    case EaseKind::InElastic:
    {
        if (t == 0 || t == 1)
            return t;
        // The period is fixed at 0.3, which holds for duration 1 only. The amplitude a is above 1
        // here, as the arcsine of 1 / a needs; the shift sh makes the wave meet the curve's end
        // value.
        const double p = 0.3, a = s, sh = p / (2 * kPi) * std::asin(1 / a);
        return -(a * std::pow(2, 10 * (t - 1)) * std::sin(((t - 1) - sh) * 2 * kPi / p));
    }
    case EaseKind::OutElastic:
    {
        if (t == 0 || t == 1)
            return t;
        const double p = 0.3, a = s, sh = p / (2 * kPi) * std::asin(1 / a);
        return a * std::pow(2, -10 * t) * std::sin((t - sh) * 2 * kPi / p) + 1;
    }
    case EaseKind::InOutElastic:
    {
        if (t == 0 || t == 1)
            return t;
        // The in-out period is 1.5 times the plain 0.3. u runs from -1 to 1 over the tween, so the
        // envelope grows up to the middle and decays after it.
        const double p = 0.45, a = s, sh = p / (2 * kPi) * std::asin(1 / a), u = h - 1;
        const double wave = std::sin((u - sh) * 2 * kPi / p);
        return h < 1 ? -0.5 * a * std::pow(2, 10 * u) * wave : a * std::pow(2, -10 * u) * wave * 0.5 + 1;
    }
    case EaseKind::InBack:
        return t * t * ((s + 1) * t - s);
    case EaseKind::OutBack:
        return (t - 1) * (t - 1) * ((s + 1) * (t - 1) + s) + 1;
    case EaseKind::InOutBack:
    {
        // The in-out form enlarges the overshoot strength, here from 1.70158 to about 2.595, and
        // uses it in both halves.
        const double k = s * 1.525;
        return h < 1 ? 0.5 * (h * h * ((k + 1) * h - k)) : 0.5 * ((h - 2) * (h - 2) * ((k + 1) * (h - 2) + k) + 2);
    }
    case EaseKind::InBounce:
        return 1 - BounceOut(1 - t);
    case EaseKind::OutBounce:
        return BounceOut(t);
    case EaseKind::InOutBounce:
        // The first half is the mirrored bounce squeezed into 0 to 0.5, the second the plain
        // bounce squeezed into 0.5 to 1.
        return t < 0.5 ? (1 - BounceOut(1 - 2 * t)) * 0.5 : BounceOut(2 * t - 1) * 0.5 + 0.5;
    case EaseKind::Blink:
    case EaseKind::InBlink:
    case EaseKind::OutBlink:
    case EaseKind::InOutBlink:
        return BlinkReference(kind, t, s);
    case EaseKind::ZeroDuration:
        return 1;
    default:
        // Unspecified, and Custom through its cached function: OutQuad.
        return -t * (t - 2);
    }
}

// The tests create managed objects and function objects, so the script runtime is started once,
// before the first test of the suite.
class EaseEvaluatorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("tweening_tests")); }
};

// Walks the kinds by number, so a value without a case of its own in Reference is checked against
// the OutQuad default there, kind 0 included.
TEST_F(EaseEvaluatorTest, EveryCurveMatchesItsFormulaAtTheQuarterPoints)
{
    const float times[] = {0.0f, 0.25f, 0.5f, 1.0f};
    for (int32_t kind = 0; kind <= 37; ++kind)
    {
        const EaseKind k = static_cast<EaseKind>(kind);
        // Custom is eased by the function that its kind's cached function is.
        Tweening::CustomEaseFunction* function = k == EaseKind::Custom ? EaseEvaluator::ToFunction(k) : nullptr;
        for (float t : times)
        {
            // Duration 2 makes the time scaling part of the check.
            const float got = EaseEvaluator::Evaluate(k, function, t * 2.0f, 2.0f, 1.70158f, 0.0f);
            // NaN marks the elastic kinds as skipped in this loop. Their reference has the period
            // for duration 1 built in, and this loop runs at duration 2.
            const double want = k == EaseKind::InElastic || k == EaseKind::OutElastic || k == EaseKind::InOutElastic
                                    ? std::nan("")
                                    : Reference(k, t);
            if (std::isnan(want))
                continue;
            EXPECT_NEAR(got, want, 2e-6) << "kind " << kind << " at " << t;
        }
        // Duration 1 for the elastic kinds, whose period depends on it.
        for (float t : times)
        {
            if (k == EaseKind::InElastic || k == EaseKind::OutElastic || k == EaseKind::InOutElastic)
            {
                // The sine's argument is multiplied by 2 pi / p, about 21 for p = 0.3, which
                // magnifies float rounding; the tolerance is ten times that of the other kinds.
                EXPECT_NEAR(EaseEvaluator::Evaluate(k, nullptr, t, 1.0f, 1.70158f, 0.0f), Reference(k, t), 2e-5)
                    << "kind " << kind << " at " << t;
            }
        }
    }
    // Spot values worked by hand: OutQuad half way is -0.5 x (0.5 - 2) = 0.75, and InOutQuad at
    // time 1 of 2 sits on its midpoint 0.5.
    EXPECT_FLOAT_EQ(EaseEvaluator::Evaluate(EaseKind::OutQuad, nullptr, 0.5f, 1.0f, 0.0f, 0.0f), 0.75f);
    EXPECT_FLOAT_EQ(EaseEvaluator::Evaluate(EaseKind::InOutQuad, nullptr, 1.0f, 2.0f, 0.0f, 0.0f), 0.5f);
}

TEST_F(EaseEvaluatorTest, UnknownKindsAndCachedFunctionsFallBackToOutQuad)
{
    // Half way the OutQuad fallback gives 0.75, which a linear fallback (0.5) or a quadratic
    // ease-in (0.25) would not.
    for (int32_t kind : {0, 99, -3})
        EXPECT_FLOAT_EQ(EaseEvaluator::Evaluate(static_cast<EaseKind>(kind), nullptr, 0.5f, 1.0f, 1.0f, 0.0f), 0.75f);
    Tweening::CustomEaseFunction* outQuad = EaseEvaluator::ToFunction(EaseKind::OutQuad);
    // Both kinds share one cached function object, and the next check shows that it eases as
    // OutQuad. ZeroDuration therefore gives a constant 1 through Evaluate but not through its
    // cached function.
    EXPECT_EQ(EaseEvaluator::ToFunction(EaseKind::Custom), EaseEvaluator::ToFunction(EaseKind::ZeroDuration));
    EXPECT_FLOAT_EQ(EaseEvaluator::ToFunction(EaseKind::Custom)->Invoke(0.5f, 1.0f, 1.0f, 0.0f), 0.75f);
    EXPECT_FLOAT_EQ(EaseEvaluator::ToFunction(static_cast<EaseKind>(0))->Invoke(0.5f, 1.0f, 1.0f, 0.0f), 0.75f);
    // Asking twice must give the same object, not an equal new one: the pointers are compared.
    EXPECT_EQ(outQuad, EaseEvaluator::ToFunction(EaseKind::OutQuad));
    EXPECT_FLOAT_EQ(EaseEvaluator::ToFunction(EaseKind::InQuad)->Invoke(0.5f, 1.0f, 1.0f, 0.0f), 0.25f);
    EXPECT_FLOAT_EQ(EaseEvaluator::ToFunction(EaseKind::Blink)->Invoke(0.5f, 1.0f, 1.0f, 0.0f), 0.5f);
}

TEST_F(EaseEvaluatorTest, ElasticParametersFollowStrengthAndPeriod)
{
    struct Case
    {
        EaseKind kind;
        float time, duration, strength, period;
        double amplitude, periodUsed, shift;
    };
    // The arcsine of 0.5 is pi / 6, so this shift comes to 0.6 / 12 = 0.05 for amplitude 2 and
    // period 0.6.
    const double halfAmplitudeShift = 0.6 / (2 * kPi) * std::asin(0.5);
    const Case cases[] = {
        // S < 1: amplitude 1, shift p / 4; P = 0: 0.3 d.
        {EaseKind::OutElastic, 0.3f, 2.0f, 0.5f, 0.0f, 1.0, 0.6, 0.15},
        {EaseKind::OutElastic, 0.3f, 2.0f, 2.0f, 0.0f, 2.0, 0.6, halfAmplitudeShift},
        {EaseKind::InElastic, 1.2f, 2.0f, 0.5f, 0.5f, 1.0, 0.5, 0.125},
    };
    for (const Case& c : cases)
    {
        // The envelope uses the fraction of the duration, but the sine uses plain time, because
        // period and shift are measured in time. In the first case t is 0.15 and the sine's
        // argument (0.3 - 0.15) x 2 pi / 0.6 is a quarter turn, so the expected value is 2^-1.5 +
        // 1, about 1.3536.
        const double t = c.time / c.duration;
        double want;
        if (c.kind == EaseKind::OutElastic)
            want =
                c.amplitude * std::pow(2, -10 * t) * std::sin((t * c.duration - c.shift) * 2 * kPi / c.periodUsed) + 1;
        else
            want = -(c.amplitude * std::pow(2, 10 * (t - 1)) *
                     std::sin(((t - 1) * c.duration - c.shift) * 2 * kPi / c.periodUsed));
        EXPECT_NEAR(EaseEvaluator::Evaluate(c.kind, nullptr, c.time, c.duration, c.strength, c.period), want, 1e-5);
    }
    // In-out with P = 0 and duration 2 uses p = 0.9.
    const double h = 0.5, u = h - 1, p = 0.9;
    const double inOut = -0.5 * (std::pow(2, 10 * u) * std::sin((u * 2 - p / 4) * 2 * kPi / p));
    EXPECT_NEAR(EaseEvaluator::Evaluate(EaseKind::InOutElastic, nullptr, 0.5f, 2.0f, 0.5f, 0.0f), inOut, 1e-5);
}

TEST_F(EaseEvaluatorTest, BackAndBounceEdges)
{
    // With strength 0 the overshoot term disappears and t x t x ((0 + 1) x t - 0) leaves a plain
    // cube.
    for (float t : {0.25f, 0.5f, 0.75f})
        EXPECT_NEAR(EaseEvaluator::Evaluate(EaseKind::InBack, nullptr, t, 1.0f, 0.0f, 0.0f), t * t * t, 1e-6);
    // The expected value is built from the same float constants instead of a literal 1, since
    // rounding may leave the end of the last parabola a few units beside it.
    EXPECT_FLOAT_EQ(BounceEase::Out(1.0f, 1.0f), 7.5625f * (1.0f - 0.95454544f) * (1.0f - 0.95454544f) + 0.984375f);
    EXPECT_FLOAT_EQ(BounceEase::Out(0.5f, 1.0f), 7.5625f * (0.5f - 0.54545456f) * (0.5f - 0.54545456f) + 0.75f);
    // Duration 0 must not reach a division here: the kind gives 1 whatever the time.
    EXPECT_FLOAT_EQ(EaseEvaluator::Evaluate(EaseKind::ZeroDuration, nullptr, 0.1f, 0.0f, 1.0f, 0.0f), 1.0f);
}

TEST_F(EaseEvaluatorTest, BlinkSteps)
{
    // One step with no weighting is the linear curve.
    for (float t : {0.1f, 0.5f, 0.9f, 1.0f})
        EXPECT_FLOAT_EQ(EaseEvaluator::Evaluate(EaseKind::Blink, nullptr, t, 1.0f, 1.0f, 0.0f), t);
    // The predicate is tried on the first and last blink kind and on ZeroDuration, which is not
    // one of them.
    EXPECT_TRUE(EaseEvaluator::IsBlink(EaseKind::Blink));
    EXPECT_TRUE(EaseEvaluator::IsBlink(EaseKind::InOutBlink));
    EXPECT_FALSE(EaseEvaluator::IsBlink(EaseKind::ZeroDuration));
    // Two flashes: the second step runs back down (time 0.75: step 2, x = 0.25).
    EXPECT_FLOAT_EQ(EaseEvaluator::Evaluate(EaseKind::Blink, nullptr, 0.75f, 1.0f, 2.0f, 0.0f), 0.5f);
    // Weighted: S = 2, P = 1 at time 0.25: step 1 becomes 2 (even strength),
    // tail 0, eased = r * 0 / 2, result r + (0 - r) * 1 = 0.
    EXPECT_FLOAT_EQ(EaseEvaluator::Evaluate(EaseKind::Blink, nullptr, 0.25f, 1.0f, 2.0f, 1.0f), 0.0f);
    // Degenerate blinks (no duration, no steps, a strength past int32, not a
    // number) give float results as they come, never an undefined conversion.
    struct Degenerate
    {
        float time, duration, strength, period;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Degenerate& d : {Degenerate{0.5f, 0.0f, 2.0f, 1.0f}, Degenerate{0.5f, 1.0f, 0.0f, 1.0f},
                                Degenerate{0.5f, 1.0f, 1.0e20f, 1.0f}, Degenerate{0.5f, 1.0f, -1.0e20f, -1.0f},
                                Degenerate{0.5f, 1.0f, nan, 1.0f}, Degenerate{nan, 1.0f, 3.0f, 1.0f}})
    {
        for (EaseKind k : {EaseKind::Blink, EaseKind::InBlink, EaseKind::OutBlink, EaseKind::InOutBlink})
        {
            const float v = EaseEvaluator::Evaluate(k, nullptr, d.time, d.duration, d.strength, d.period);
            // NaN has to be let through by name, because every comparison with it is false and v
            // <= 1 alone would reject it. There is no lower bound; only the upper limit of 1 is
            // checked.
            EXPECT_TRUE(std::isnan(v) || v <= 1.0f) << v;
        }
    }
    // A custom function is called with the tween's arguments.
    Tweening::CustomEaseFunction* custom = Tweening::CustomEaseFunction::FromLambda(
        [](float time, float duration, float strength, float period) { return time + duration + strength + period; });
    // 1 + 2 + 3 + 4 = 10: an argument that was dropped or passed twice would change the sum.
    EXPECT_FLOAT_EQ(EaseEvaluator::Evaluate(EaseKind::Custom, custom, 1.0f, 2.0f, 3.0f, 4.0f), 10.0f);
}
// A curve ease spans the curve's keys over the tween's duration, through the
// custom function a tween eased by a curve holds.
TEST_F(EaseEvaluatorTest, CurveEaseReadsTheCurveOverItsLastKeyTime)
{
    auto* curve = ro2ded::New<DazazEngine::AnimationCurve>();
    // AddKey returns the index of the new key, so these checks also establish that the keys lie in
    // ascending order, with the last at time 4.
    ASSERT_EQ(0, curve->AddKey(0.0f, 0.0f));
    ASSERT_EQ(1, curve->AddKey(2.0f, 4.0f));
    ASSERT_EQ(2, curve->AddKey(4.0f, 1.0f));
    auto* ease = ro2ded::New<Tweening::CurveEase>(curve);
    struct Case
    {
        float time, duration, curveTime;
    };
    // Strength and wave period never matter.
    const Case cases[] = {{0.0f, 1.0f, 0.0f}, {0.25f, 1.0f, 1.0f}, {1.5f, 3.0f, 2.0f}, {3.0f, 3.0f, 4.0f}};
    // The curve time is time / duration x 4, the last key's time: 1.5 of 3 reads the curve at 2.
    // Comparing with the curve's own Evaluate keeps the interpolation between keys out of the
    // check.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(curve->Evaluate(c.curveTime), ease->Evaluate(c.time, c.duration, 9.0f, -3.0f)) << c.time;
    // Half way falls on the middle key, whose value 4 passes through as it is; a curve ease is not
    // limited to 1.
    EXPECT_FLOAT_EQ(4.0f, ease->Evaluate(1.0f, 2.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(1.0f, ease->Evaluate(2.0f, 2.0f, 0.0f, 0.0f));

    auto* tween = ro2ded::New<tween_test_support::RecordingTween>();
    tween->ease = EaseKind::Custom;
    // The function is bound to the CurveEase object, so the evaluator reaches the curve without
    // knowing of it. The overload taking a tween finds kind and function in the tween's own
    // fields.
    tween->easeFunction = Tweening::CustomEaseFunction::Create(ease, &Tweening::CurveEase::Evaluate);
    EXPECT_FLOAT_EQ(4.0f, EaseEvaluator::Evaluate(tween, 0.5f, 1.0f, tween->easeStrength, tween->easeWavePeriod));

    // A curve without keys has no last key to span.
    auto* empty = ro2ded::New<Tweening::CurveEase>(ro2ded::New<DazazEngine::AnimationCurve>());
    EXPECT_EQ("System.IndexOutOfRangeException",
              ManagedRaiseOf([&] { empty->Evaluate(0.5f, 1.0f, 0.0f, 0.0f); }).className);
    // The object is made outside the call that catches the raise, so building a CurveEase on a
    // null curve has to succeed; only evaluating it raises.
    auto* noCurve = ro2ded::New<Tweening::CurveEase>(nullptr);
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([&] { noCurve->Evaluate(0.5f, 1.0f, 0.0f, 0.0f); }).className);
}
} // namespace ease_evaluator_tests
