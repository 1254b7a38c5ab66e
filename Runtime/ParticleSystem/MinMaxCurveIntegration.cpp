/*
 * Computes first and second integrals over normalised time of particle values, and the ranges
 * these reach. Constants are integrated in closed form; curves go through the two-cubic form when
 * its cache is valid, else through a form with one cubic per key segment, else there is no
 * integral and only a bound derived from the values. Integration works in place: it rescales the
 * coefficients of a copy, after which that copy can only be read by the matching integral
 * evaluator. Sums over finished segments need the raw coefficients, so they are taken before the
 * rescaling.
 */
#include "Runtime/ParticleSystem/MinMaxCurveIntegration.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace min_max_curve_integration_detail
{
// Integrating a*x^3 + b*x^2 + c*x + d gives x * (a/4*x^3 + b/3*x^2 + c/2*x + d). The power of x
// taken out front lets the result stay a four-coefficient cubic; evaluators multiply it back in.
const float kIntegralScale[4] = {0.25f, 0.33333334f, 0.5f, 1.0f};
// A second integration gives x^2 * (a/20*x^3 + b/12*x^2 + c/6*x + d/2), so here evaluators
// multiply by x twice.
const float kDoubleIntegralScale[4] = {0.05f, 0.083333336f, 0.16666667f, 0.5f};

float Horner(const float c[4], float x)
{
    return ((c[0] * x + c[1]) * x + c[2]) * x + c[3];
}

void Scale(float c[4], const float by[4])
{
    for (int i = 0; i < 4; ++i)
        c[i] *= by[i];
}

// Integral over [0, length] of a raw cubic.
float RawIntegral(const float c[4], float length)
{
    // Works on a copy, so the caller's coefficients stay raw. A constant 2 over a length of 0.5
    // gives 0.5 * 2 = 1.
    float scaled[4] = {c[0], c[1], c[2], c[3]};
    Scale(scaled, kIntegralScale);
    return length * Horner(scaled, length);
}

void SetConstant(float c[4], float value)
{
    c[0] = c[1] = c[2] = 0.0f;
    c[3] = value;
}

// Roots of the derivative of a raw cubic inside [0, length): the places
// where the value can turn.
int TurningPoints(const float c[4], float roots[2])
{
    const float a3 = 3.0f * c[0], b2 = 2.0f * c[1], cc = c[2];
    // With almost no cubic term the derivative is a straight line with at most one zero; dividing
    // by a3 would blow up. A flat derivative has no turning point to report.
    if (std::fabs(a3) < 1e-5f)
    {
        if (std::fabs(b2) > 1e-5f)
        {
            roots[0] = -cc / b2;
            return 1;
        }
        return 0;
    }
    const float d = b2 * b2 - 4.0f * a3 * cc;
    if (d < 0.0f)
        return 0;
    const float root = std::sqrt(d);
    // Roots are returned unordered and without a range check, which GetCurveValueRange does. For
    // -16x^3 + 12x^2, a3 = -48, b2 = 24 and d = 576, giving 0 and 0.5.
    roots[0] = (root - b2) / (2.0f * a3);
    roots[1] = (-root - b2) / (2.0f * a3);
    return 2;
}

// Integral and double-integral ranges when no polynomial form holds the
// curves: the first integral from 0 to t <= 1 of a value inside [lo, hi]
// lies inside [min(0, lo), max(0, hi)], the second inside half of that.
FloatRange BoundFromValues(MinMaxCurve& value, float factor)
{
    const FloatRange values = GetValueRange(value);
    // Zero belongs in the range because an integral starts there. Values in [-1, 4] with factor
    // 0.5 give [-0.5, 2].
    return FloatRange{std::min(0.0f, values.lo) * factor, std::max(0.0f, values.hi) * factor};
}
} // namespace min_max_curve_integration_detail

using namespace min_max_curve_integration_detail;

void ExpandRange(FloatRange& range, const float values[4])
{
    for (int i = 0; i < 4; ++i)
        ExpandRange(range, values[i]);
}

void ExpandRange(FloatRange& range, float value)
{
    range.lo = std::min(range.lo, value);
    range.hi = std::max(range.hi, value);
}

// Real roots of a*x^3 + b*x^2 + c*x + d; returns how many entries of roots were written. They come
// in no promised order and may lie anywhere, so callers filter them by segment. Smaller leading
// coefficients drop the equation to a quadratic, then to a line, and a constant reports no roots.
int SolveCubic(float a, float b, float c, float d, float roots[3])
{
    if (std::fabs(a) >= 1e-4f)
    {
        const double A = a, B = b, C = c, D = d;
        // Substituting x = y - f removes the square term and leaves y^3 + 3*g*y + 2*q = 0. The
        // sign of disc then tells one real root (positive) from three. Doubles limit the
        // cancellation in these differences.
        const double f = B / (3.0 * A);
        const double g = C / (3.0 * A) - f * f;
        const double h = g * g * g;
        const double q = D / (2.0 * A) + f * f * f - C * f / (2.0 * A);
        const double disc = h + q * q;
        double first;
        if (disc > 0.0)
        {
            const double s = std::sqrt(disc) - q;
            const double u = std::cbrt(s);
            first = u - f - g / u;
        }
        else
        {
            const double m = 2.0 * std::sqrt(-g);
            // The clamp keeps rounding from pushing the argument just past 1 or -1, where acos
            // returns NaN.
            const double phi = std::acos(std::clamp(-q / std::sqrt(-h), -1.0, 1.0));
            const double pi = double(3.1415927f);
            // Three real roots lie a third of a turn apart in angle; the largest is taken. For x^3
            // - 6x^2 + 11x - 6, f = -2, g = -1/3 and q = 0, so phi is a quarter turn and the
            // result is 3.
            first = std::max({m * std::cos(phi / 3.0) - f, m * std::cos((phi + 2.0 * pi) / 3.0) - f,
                              m * std::cos((phi + 4.0 * pi) / 3.0) - f});
        }
        const float r = float(first);
        roots[0] = r;
        // The remaining quadratic after dividing the first root out.
        const float qa = a, qb = a * r + b, qc = b * r + c + a * r * r;
        if (std::fabs(qa) < 1e-5f)
        {
            if (std::fabs(qb) > 1e-5f)
            {
                roots[1] = -qc / qb;
                return 2;
            }
            return 1;
        }
        const float qd = qb * qb - 4.0f * qa * qc;
        if (qd < 0.0f)
            return 1;
        const float root = std::sqrt(qd);
        roots[1] = (root - qb) / (2.0f * qa);
        roots[2] = (-root - qb) / (2.0f * qa);
        return 3;
    }
    if (std::fabs(b) < 1e-5f)
    {
        if (std::fabs(c) > 1e-5f)
        {
            roots[0] = -d / c;
            return 1;
        }
        return 0;
    }
    const float disc = c * c - 4.0f * b * d;
    if (disc < 0.0f)
        return 0;
    const float root = std::sqrt(disc);
    roots[0] = (root - c) / (2.0f * b);
    roots[1] = (-root - c) / (2.0f * b);
    return 2;
}

// Widens range by the unscaled values of the curve. An empty curve leaves range untouched, which
// GetValueRange relies on to detect curves without keys.
void GetCurveValueRange(const AnimationCurve& curve, FloatRange& range)
{
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return;
    ExpandRange(range, curve.GetKey(0).value);
    for (int i = 0; i + 1 < keys; ++i)
    {
        float cubic[4];
        HermiteCubic(curve.GetKey(i), curve.GetKey(i + 1), cubic);
        const float start = curve.GetKey(i).time, end = curve.GetKey(i + 1).time;
        float roots[2];
        const int count = TurningPoints(cubic, roots);
        // A cubic can overshoot its keys, so turning points inside the segment count as well as
        // its ends. Roots are measured from the segment's start, hence the added start.
        for (int k = 0; k < count; ++k)
            if (roots[k] >= 0.0f && start + roots[k] < end)
                ExpandRange(range, Horner(cubic, roots[k]));
        ExpandRange(range, Horner(cubic, end - start));
    }
}

void IntegratePolynomialCurve(PolynomialCurve& curve)
{
    Scale(curve.segment0, kIntegralScale);
    Scale(curve.segment1, kIntegralScale);
}

void DoubleIntegratePolynomialCurve(PolynomialCurve& curve)
{
    // Must precede the scaling: RawIntegral expects raw coefficients. The stored first integral at
    // the split becomes the slope with which the double integral continues beyond it.
    curve.integralAtSplit = RawIntegral(curve.segment0, curve.splitTime);
    Scale(curve.segment0, kDoubleIntegralScale);
    Scale(curve.segment1, kDoubleIntegralScale);
}

float EvaluatePolynomialIntegral(const PolynomialCurve& integrated, float t)
{
    // Time is divided into the part before the split and the part after it. With splitTime 0.4, t
    // = 0.7 gives g = 0.4 and f = 0.3, so the whole first segment is added to 0.3 of the second;
    // up to the split, f = 0 removes the second term.
    const float g = std::min(t, integrated.splitTime), f = std::max(t - integrated.splitTime, 0.0f);
    return g * Horner(integrated.segment0, g) + f * Horner(integrated.segment1, f);
}

float EvaluatePolynomialDoubleIntegral(const PolynomialCurve& doubleIntegrated, float t)
{
    const float g = std::min(t, doubleIntegrated.splitTime), f = std::max(t - doubleIntegrated.splitTime, 0.0f);
    // Past the split the double integral is its value there, plus the first integral reached there
    // times f, plus the second segment's own double integral. A constant 1 with splitTime 1 gives
    // 0.25 * 0.5 = 0.125 at t = 0.5.
    return g * g * Horner(doubleIntegrated.segment0, g) + doubleIntegrated.integralAtSplit * f +
           f * f * Horner(doubleIntegrated.segment1, f);
}

FloatRange GetPolynomialIntegralRange(const PolynomialCurve& integrated)
{
    // The integral is 0 at time 0, so the range starts from there.
    FloatRange range{0.0f, 0.0f};
    const float* segments[2] = {integrated.segment0, integrated.segment1};
    const float starts[2] = {0.0f, integrated.splitTime}, ends[2] = {integrated.splitTime, 1.0f};
    for (int k = 0; k < 2; ++k)
    {
        const float* s = segments[k];
        float roots[3];
        // The factors 4, 3, 2 and 1 undo kIntegralScale and bring back the value cubic; the
        // integral can only turn where the value is zero.
        const int count = SolveCubic(4.0f * s[0], 3.0f * s[1], 2.0f * s[2], s[3], roots);
        for (int r = 0; r < count; ++r)
        {
            const float t = starts[k] + roots[r];
            if (t >= starts[k] && t < ends[k])
                ExpandRange(range, EvaluatePolynomialIntegral(integrated, t));
        }
        ExpandRange(range, EvaluatePolynomialIntegral(integrated, ends[k]));
    }
    return range;
}

bool SegmentedPolynomialCurve::CanBuildFrom(const AnimationCurve& curve)
{
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return true;
    // A first key away from 0 or a last key away from 1 costs an extra flat segment. Keys at 0.2,
    // 0.5 and 0.8 need 3 - 0 + 1 = 4. The exact comparisons match those in BuildFrom, so the count
    // agrees with what is added there.
    const int segments = keys - (curve.GetKey(0).time == 0.0f ? 1 : 0) + (curve.GetKey(keys - 1).time != 1.0f ? 1 : 0);
    return segments <= kMaxSegments;
}

bool SegmentedPolynomialCurve::BuildFrom(const AnimationCurve& curve, float scalar)
{
    // Clears the offsets too, so a rebuilt object carries nothing over from an earlier
    // integration. This needs the class to stay plain data without owning members.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    segmentCount = 1;
    segmentEnds[0] = 1.01f;
    const int keys = curve.GetKeyCount();
    if (keys == 0)
    {
        SetConstant(coefficients[0], scalar);
        return true;
    }
    if (keys == 1)
    {
        SetConstant(coefficients[0], curve.GetKey(0).value * scalar);
        return true;
    }
    int n = 0;
    const auto add = [&](float end) -> float*
    {
        // Segments beyond the capacity are dropped while the result is still true, so callers
        // check CanBuildFrom first.
        if (n == kMaxSegments)
            return nullptr;
        segmentEnds[n] = end;
        return coefficients[n++];
    };
    if (curve.GetKey(0).time != 0.0f)
        if (float* c = add(curve.GetKey(0).time))
            SetConstant(c, curve.GetKey(0).value);
    for (int i = 0; i + 1 < keys; ++i)
        if (float* c = add(curve.GetKey(i + 1).time))
            HermiteCubic(curve.GetKey(i), curve.GetKey(i + 1), c);
    if (curve.GetKey(keys - 1).time != 1.0f)
        if (float* c = add(1.0f))
            SetConstant(c, curve.GetKey(keys - 1).value);
    segmentCount = n;
    // The last end lies a little beyond 1 so that a time rounded to just above 1 still finds its
    // segment. At least two keys reach this point, so n is at least 1.
    segmentEnds[n - 1] = 1.01f;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k)
            coefficients[i][k] *= scalar;
    return true;
}

void SegmentedPolynomialCurve::Integrate()
{
    integralOffsets[0] = 0.0f;
    // Each offset is the integral up to that segment's start. The last segment needs no following
    // offset, so its stretched end of 1.01 never enters the sums.
    for (int i = 0; i + 1 < segmentCount; ++i)
        integralOffsets[i + 1] = integralOffsets[i] + RawIntegral(coefficients[i], segmentEnds[i] - SegmentStart(i));
    for (int i = 0; i < segmentCount; ++i)
        Scale(coefficients[i], kIntegralScale);
}

void SegmentedPolynomialCurve::DoubleIntegrate()
{
    // The order matters: the first-integral offsets need raw coefficients, while the
    // double-integral offsets further down use the scaled ones.
    integralOffsets[0] = 0.0f;
    for (int i = 0; i + 1 < segmentCount; ++i)
        integralOffsets[i + 1] = integralOffsets[i] + RawIntegral(coefficients[i], segmentEnds[i] - SegmentStart(i));
    for (int i = 0; i < segmentCount; ++i)
        Scale(coefficients[i], kDoubleIntegralScale);
    doubleIntegralOffsets[0] = 0.0f;
    for (int i = 0; i + 1 < segmentCount; ++i)
    {
        // Crossing a segment adds the first integral at its start times the length, plus the
        // segment's own double integral, which is length squared times the scaled cubic.
        const float length = std::max(segmentEnds[i] - SegmentStart(i), 0.0f);
        doubleIntegralOffsets[i + 1] =
            doubleIntegralOffsets[i] + integralOffsets[i] * length + length * length * Horner(coefficients[i], length);
    }
}

template <bool kDouble> void SegmentedPolynomialCurve::Evaluate4(const float times[4], float out[4]) const
{
    const int last = std::max(segmentCount, 1) - 1;
    bool anyInside = false;
    for (int lane = 0; lane < 4; ++lane)
    {
        int segment = last;
        // Ends ascend, so the first end not below the time marks the segment, and a time exactly
        // on a boundary belongs to the earlier one. A time past the last end keeps the last
        // segment.
        for (int i = 0; i <= last; ++i)
            if (segmentEnds[i] >= times[lane])
            {
                segment = i;
                anyInside = true;
                break;
            }
        const float x = times[lane] - SegmentStart(segment);
        if constexpr (kDouble)
            out[lane] = doubleIntegralOffsets[segment] + integralOffsets[segment] * x +
                        x * x * Horner(coefficients[segment], x);
        else
            out[lane] = integralOffsets[segment] + x * Horner(coefficients[segment], x);
    }
    // Applies only when all four times lie past the last end; a single lane inside leaves the
    // results of the other lanes as computed.
    if (!anyInside)
        out[0] = out[1] = out[2] = out[3] = 1.0f;
}

void SegmentedPolynomialCurve::EvaluateIntegral4(const float times[4], float out[4]) const
{
    Evaluate4<false>(times, out);
}

void SegmentedPolynomialCurve::EvaluateDoubleIntegral4(const float times[4], float out[4]) const
{
    Evaluate4<true>(times, out);
}

FloatRange SegmentedPolynomialCurve::GetIntegralRange() const
{
    FloatRange range{0.0f, 0.0f};
    for (int i = 0; i < segmentCount; ++i)
    {
        const float* s = coefficients[i];
        // The range is over [0, 1]: the last segment's end of 1.01 is read as 1.
        const float start = SegmentStart(i), end = std::min(segmentEnds[i], 1.0f);
        float roots[3];
        const int count = SolveCubic(4.0f * s[0], 3.0f * s[1], 2.0f * s[2], s[3], roots);
        // There are at most three roots for four lanes, so the last lane keeps the segment's end;
        // rejected roots leave end in their lane as well, which adds nothing new.
        float times[4] = {end, end, end, end};
        for (int r = 0; r < count; ++r)
            if (start + roots[r] >= start && start + roots[r] < end)
                times[r] = start + roots[r];
        float values[4];
        EvaluateIntegral4(times, values);
        ExpandRange(range, values);
    }
    return range;
}

void PolynomialCurvePair::BuildFrom(MinMaxCurve& value)
{
    // Copies the cached cubics, scalar included, so integrating the pair leaves the value's own
    // cache intact. The cache must be valid beforehand. With a single curve both halves are equal.
    max = value.GetMaxCurve().polynomial;
    min = value.GetMode() == kMinMaxCurveTwoCurves ? value.GetMinCurve().polynomial : max;
}

void PolynomialCurvePair::Integrate()
{
    IntegratePolynomialCurve(max);
    IntegratePolynomialCurve(min);
}

void PolynomialCurvePair::DoubleIntegrate()
{
    DoubleIntegratePolynomialCurve(max);
    DoubleIntegratePolynomialCurve(min);
}

void SegmentedPolynomialCurvePair::BuildFrom(MinMaxCurve& value)
{
    // Reads the keys, not the cached cubics, so the scalar has to be passed in here. Callers first
    // check CanUseSegmentedPolynomial.
    max.BuildFrom(value.GetMaxCurve().curve, value.GetScalar());
    if (value.GetMode() == kMinMaxCurveTwoCurves)
        min.BuildFrom(value.GetMinCurve().curve, value.GetScalar());
    else
        min = max;
}

void SegmentedPolynomialCurvePair::Integrate()
{
    max.Integrate();
    min.Integrate();
}

void SegmentedPolynomialCurvePair::DoubleIntegrate()
{
    max.DoubleIntegrate();
    min.DoubleIntegrate();
}

// Takes a non-const value because asking for a curve creates it when absent. In two-curve mode
// both curves must fit, as they are evaluated as a pair.
bool CanUseSegmentedPolynomial(MinMaxCurve& value)
{
    switch (value.GetMode())
    {
    case kMinMaxCurveConstant:
    case kMinMaxCurveTwoConstants:
        return true;
    case kMinMaxCurveTwoCurves:
        return SegmentedPolynomialCurve::CanBuildFrom(value.GetMaxCurve().curve) &&
               SegmentedPolynomialCurve::CanBuildFrom(value.GetMinCurve().curve);
    default:
        return SegmentedPolynomialCurve::CanBuildFrom(value.GetMaxCurve().curve);
    }
}

FloatRange GetValueRange(MinMaxCurve& value)
{
    const float scalar = value.GetScalar(), minScalar = value.GetMinScalar();
    switch (value.GetMode())
    {
    case kMinMaxCurveConstant:
        // A single constant's range is stretched to include 0: 5 gives [0, 5] and -3 gives [-3,
        // 0].
        return scalar <= 0.0f ? FloatRange{scalar, 0.0f} : FloatRange{0.0f, scalar};
    case kMinMaxCurveTwoConstants:
        return FloatRange{std::min(minScalar, scalar), std::max(minScalar, scalar)};
    default:
        break;
    }
    const float inf = std::numeric_limits<float>::infinity();
    // The inverted start makes the first value set both ends; if it is still inverted afterwards,
    // there were no keys.
    FloatRange range{inf, -inf};
    GetCurveValueRange(value.GetMaxCurve().curve, range);
    if (value.GetMode() == kMinMaxCurveTwoCurves)
        GetCurveValueRange(value.GetMinCurve().curve, range);
    // Curves without keys evaluate to 0.
    if (range.lo > range.hi)
        return FloatRange{0.0f, 0.0f};
    // A negative scalar turns the range over: kept ordered for the bounds.
    const float a = range.lo * scalar, b = range.hi * scalar;
    return FloatRange{std::min(a, b), std::max(a, b)};
}

FloatRange GetIntegralRange(MinMaxCurve& value)
{
    const float scalar = value.GetScalar(), minScalar = value.GetMinScalar();
    switch (value.GetMode())
    {
    case kMinMaxCurveConstant:
        return FloatRange{std::min(0.0f, scalar), std::max(0.0f, scalar)};
    case kMinMaxCurveTwoConstants:
        return FloatRange{std::min(minScalar, scalar), std::max(minScalar, scalar)};
    default:
        break;
    }
    // The cached cubics are tried first, then the segmented form; both solve for the turning
    // points of the integral. The last resort only bounds it from the value range.
    if (value.IsPolynomialCacheValid())
    {
        PolynomialCurvePair pair;
        pair.BuildFrom(value);
        pair.Integrate();
        FloatRange range = GetPolynomialIntegralRange(pair.max);
        const FloatRange other = GetPolynomialIntegralRange(pair.min);
        ExpandRange(range, other.lo);
        ExpandRange(range, other.hi);
        return range;
    }
    if (CanUseSegmentedPolynomial(value))
    {
        SegmentedPolynomialCurvePair pair;
        pair.BuildFrom(value);
        pair.Integrate();
        FloatRange range = pair.max.GetIntegralRange();
        const FloatRange other = pair.min.GetIntegralRange();
        ExpandRange(range, other.lo);
        ExpandRange(range, other.hi);
        return range;
    }
    return BoundFromValues(value, 1.0f);
}

FloatRange GetDoubleIntegralRange(MinMaxCurve& value)
{
    const float scalar = value.GetScalar(), minScalar = value.GetMinScalar();
    switch (value.GetMode())
    {
    case kMinMaxCurveConstant:
        // The double integral of a constant at time 1 is half of it, from t * t / 2.
        return FloatRange{std::min(0.0f, scalar * 0.5f), std::max(0.0f, scalar * 0.5f)};
    case kMinMaxCurveTwoConstants:
        return FloatRange{std::min(minScalar, scalar) * 0.5f, std::max(minScalar, scalar) * 0.5f};
    default:
        break;
    }
    FloatRange range{0.0f, 0.0f};
    // Curves are sampled here, not solved: five steps of four lanes cover 0.05, 0.1 and so on up
    // to 1, and 0 is already in the range. The result is therefore as fine as that spacing.
    const float start[4] = {0.05f, 0.1f, 0.15f, 0.2f};
    if (value.IsPolynomialCacheValid())
    {
        PolynomialCurvePair pair;
        pair.BuildFrom(value);
        pair.DoubleIntegrate();
        for (int step = 0; step < 5; ++step)
            for (int lane = 0; lane < 4; ++lane)
            {
                const float t = start[lane] + 0.2f * step;
                ExpandRange(range, EvaluatePolynomialDoubleIntegral(pair.max, t));
                ExpandRange(range, EvaluatePolynomialDoubleIntegral(pair.min, t));
            }
        return range;
    }
    if (CanUseSegmentedPolynomial(value))
    {
        SegmentedPolynomialCurvePair pair;
        pair.BuildFrom(value);
        pair.DoubleIntegrate();
        for (int step = 0; step < 5; ++step)
        {
            float times[4], values[4];
            for (int lane = 0; lane < 4; ++lane)
                times[lane] = start[lane] + 0.2f * step;
            pair.max.EvaluateDoubleIntegral4(times, values);
            ExpandRange(range, values);
            pair.min.EvaluateDoubleIntegral4(times, values);
            ExpandRange(range, values);
        }
        return range;
    }
    return BoundFromValues(value, 0.5f);
}

// Takes a snapshot: later changes to the value do not show until Build runs again. The chosen form
// tells Evaluate which members to read; those of other forms may hold leftovers from an earlier
// Build.
void MinMaxCurveIntegrals::Build(MinMaxCurve& value)
{
    const UInt16 mode = value.GetMode();
    m_TwoValues = mode == kMinMaxCurveTwoConstants || mode == kMinMaxCurveTwoCurves;
    if (mode == kMinMaxCurveConstant || mode == kMinMaxCurveTwoConstants)
    {
        m_Form = kConstants;
        m_Max = value.GetScalar();
        m_Min = mode == kMinMaxCurveTwoConstants ? value.GetMinScalar() : m_Max;
        return;
    }
    if (value.IsPolynomialCacheValid())
    {
        m_Form = kPolynomial;
        m_Integrated.BuildFrom(value);
        // The copy has to be made while the coefficients are still raw, as each integration
        // applies its own scaling to them.
        m_DoubleIntegrated = m_Integrated;
        m_Integrated.Integrate();
        m_DoubleIntegrated.DoubleIntegrate();
        return;
    }
    if (CanUseSegmentedPolynomial(value))
    {
        m_Form = kSegmented;
        m_SegmentedIntegrated.BuildFrom(value);
        m_SegmentedDoubleIntegrated = m_SegmentedIntegrated;
        m_SegmentedIntegrated.Integrate();
        m_SegmentedDoubleIntegrated.DoubleIntegrate();
        return;
    }
    // Evaluate returns 0 for this form, so a curve with too many segments has no integral here.
    m_Form = kNone;
}

template <bool kDouble> float MinMaxCurveIntegrals::Evaluate(float a, float r) const
{
    float high = 0.0f, low = 0.0f;
    switch (m_Form)
    {
    case kConstants:
        // With m_Max = 4 and a = 0.5 the integral is 2 and the double integral is 4 * 0.25 * 0.5 =
        // 0.5.
        high = kDouble ? m_Max * a * a * 0.5f : m_Max * a;
        low = kDouble ? m_Min * a * a * 0.5f : m_Min * a;
        break;
    case kPolynomial:
        high = kDouble ? EvaluatePolynomialDoubleIntegral(m_DoubleIntegrated.max, a)
                       : EvaluatePolynomialIntegral(m_Integrated.max, a);
        low = kDouble ? EvaluatePolynomialDoubleIntegral(m_DoubleIntegrated.min, a)
                      : EvaluatePolynomialIntegral(m_Integrated.min, a);
        break;
    case kSegmented:
    {
        // The segmented evaluator works on four times at once, so the one time fills all lanes and
        // the first result is taken.
        const float t[4] = {a, a, a, a};
        float out[4];
        const SegmentedPolynomialCurvePair& pair = kDouble ? m_SegmentedDoubleIntegrated : m_SegmentedIntegrated;
        kDouble ? pair.max.EvaluateDoubleIntegral4(t, out) : pair.max.EvaluateIntegral4(t, out);
        high = out[0];
        kDouble ? pair.min.EvaluateDoubleIntegral4(t, out) : pair.min.EvaluateIntegral4(t, out);
        low = out[0];
        break;
    }
    case kNone:
        return 0.0f;
    }
    // Blending after integration equals integrating the blended value, since r does not change
    // with time: r = 0 gives the minimum and r = 1 the maximum.
    return m_TwoValues ? low + r * (high - low) : high;
}

float MinMaxCurveIntegrals::Integral(float a, float r) const
{
    return Evaluate<false>(a, r);
}

float MinMaxCurveIntegrals::DoubleIntegral(float a, float r) const
{
    return Evaluate<true>(a, r);
}
