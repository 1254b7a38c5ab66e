/*
 * Evaluates particle values given as constants or curves, and turns short curves into two cubics
 * with the scalar multiplied in. Each value owns its curve blocks and makes them on demand, so a
 * constant needs no allocation until a curve is asked for. Editing a curve, the mode or the scalar
 * leaves the cubics and their flag as they were, so UpdatePolynomialCache has to follow.
 * Evaluation reads the cubics while the flag is set, and otherwise evaluates the keys and applies
 * the scalar itself.
 */
#include "Runtime/ParticleSystem/MinMaxCurve.h"

#include <cmath>
#include <limits>

#include "Runtime/core/memory/MemorySystem.h"

bool PolynomialCurve::CanBuildFrom(const AnimationCurve& curve)
{
    const int keys = curve.GetKeyCount();
    if (keys > 3)
        return false;
    if (keys <= 1)
        return true;
    // With two or three keys the cubics must span the whole of [0, 1], as they have no flat
    // stretch before the first key or after the last: keys at 0.2 and 1 are refused.
    return std::fabs(curve.GetKey(0).time) <= 1e-4f && std::fabs(curve.GetKey(keys - 1).time - 1.0f) <= 1e-4f;
}

void HermiteCubic(const AnimationCurve::Keyframe& left, const AnimationCurve::Keyframe& right, float out[4])
{
    const float inf = std::numeric_limits<float>::infinity();
    const float m1 = left.outSlope, m2 = right.inSlope;
    // A stepped segment holds the left value; an infinite slope put through the formulas below
    // would give infinities and NaNs.
    if (m1 == inf || m2 == inf)
    {
        out[0] = out[1] = out[2] = 0.0f;
        out[3] = left.value;
        return;
    }
    // The lower limit keeps the divisions finite when two keys share a time.
    const float dt = std::max(right.time - left.time, 1e-4f);
    const float dv = right.value - left.value;
    // The cubic runs in x = time - left.time, not in a fraction of the segment. Keys (0, 0) and
    // (0.5, 1) with zero slopes give dt = 0.5, dv = 1 and coefficients -16, 12, 0, 0; at x = 0.5
    // that is -2 + 3 = 1.
    out[0] = (m1 * dt + m2 * dt - 2.0f * dv) / (dt * dt * dt);
    out[1] = (3.0f * dv - 2.0f * m1 * dt - m2 * dt) / (dt * dt);
    out[2] = m1;
    out[3] = left.value;
}

bool PolynomialCurve::BuildFrom(const AnimationCurve& curve, float scalar)
{
    if (!CanBuildFrom(curve))
        return false;
    for (int i = 0; i < 4; ++i)
        segment0[i] = segment1[i] = 0.0f;
    splitTime = 1.0f;
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return true;
    if (keys == 1)
    {
        segment0[3] = segment1[3] = curve.GetKey(0).value * scalar;
        return true;
    }
    HermiteCubic(curve.GetKey(0), curve.GetKey(1), segment0);
    if (keys == 3)
    {
        HermiteCubic(curve.GetKey(1), curve.GetKey(2), segment1);
        splitTime = curve.GetKey(1).time;
    }
    else
    {
        for (int i = 0; i < 4; ++i)
            segment1[i] = segment0[i];
        splitTime = 1.0f;
    }
    // Scaling all four coefficients scales the value, so evaluation needs no multiply, but a
    // changed scalar calls for a rebuild.
    for (int i = 0; i < 4; ++i)
    {
        segment0[i] *= scalar;
        segment1[i] *= scalar;
    }
    return true;
}

MinMaxCurveBlock::MinMaxCurveBlock()
{
    curve.InvalidateCache();
}

MinMaxCurve::MinMaxCurve()
{
    Reset(kMinMaxCurveConstant, 1.0f);
}

MinMaxCurve::MinMaxCurve(const MinMaxCurve& other)
{
    CopyFrom(other);
}

MinMaxCurve& MinMaxCurve::operator=(const MinMaxCurve& other)
{
    // On self-assignment Release would free the very blocks that CopyFrom reads.
    if (this != &other)
    {
        Release();
        CopyFrom(other);
    }
    return *this;
}

MinMaxCurve::~MinMaxCurve()
{
    Release();
}

void MinMaxCurve::Release()
{
    DeleteWithLabel(minCurve, kMemParticles);
    DeleteWithLabel(maxCurve, kMemParticles);
    minCurve = maxCurve = nullptr;
}

// Overwrites both pointers without freeing them, so assignment calls Release first. Blocks are
// copied with their polynomials, which keeps the copied cache flag true for the copy.
void MinMaxCurve::CopyFrom(const MinMaxCurve& other)
{
    minMaxState = other.minMaxState;
    flags = other.flags;
    minScalar = other.minScalar;
    scalar = other.scalar;
    minCurve =
        other.minCurve != nullptr
            ? RequireAllocation(NewWithLabel<MinMaxCurveBlock>(kMemParticles, *other.minCurve), "a particle curve")
            : nullptr;
    maxCurve =
        other.maxCurve != nullptr
            ? RequireAllocation(NewWithLabel<MinMaxCurveBlock>(kMemParticles, *other.maxCurve), "a particle curve")
            : nullptr;
}

void MinMaxCurve::Flatten(MinMaxCurveBlock& block, float level)
{
    // The level only decides between 1 and nearly 0, because evaluation multiplies by scalar: a
    // maximum of 5 becomes a flat curve of 1, and 1 * 5 = 5.
    const float v = std::fabs(level) > 1e-6f ? 1.0f : std::fabs(level);
    const AnimationCurve::Keyframe keys[2] = {AnimationCurve::Keyframe(0.0f, v), AnimationCurve::Keyframe(1.0f, v)};
    block.curve.Assign(keys, keys + 2);
    block.curve.InvalidateCache();
}

void MinMaxCurve::FlattenMinCurve()
{
    if (minCurve != nullptr)
        Flatten(*minCurve, minScalar);
}

void MinMaxCurve::FlattenMaxCurve()
{
    if (maxCurve != nullptr)
        Flatten(*maxCurve, scalar);
}

MinMaxCurveBlock& MinMaxCurve::GetMaxCurve()
{
    if (maxCurve == nullptr)
    {
        maxCurve = RequireAllocation(NewWithLabel<MinMaxCurveBlock>(kMemParticles), "a particle curve");
        FlattenMaxCurve();
    }
    return *maxCurve;
}

MinMaxCurveBlock& MinMaxCurve::GetMinCurve()
{
    if (minCurve == nullptr)
    {
        minCurve = RequireAllocation(NewWithLabel<MinMaxCurveBlock>(kMemParticles), "a particle curve");
        FlattenMinCurve();
    }
    return *minCurve;
}

void MinMaxCurve::Reset(UInt16 mode, float value)
{
    minMaxState = mode;
    // Both scalars are set before the flattening below, which reads them.
    minScalar = scalar = value;
    flags &= ~1u;
    FlattenMinCurve();
    FlattenMaxCurve();
    if (mode == kMinMaxCurveCurve || mode == kMinMaxCurveTwoCurves)
    {
        const AnimationCurve::Keyframe line[2] = {AnimationCurve::Keyframe(0.0f, 0.0f, 0.0f, 1.0f),
                                                  AnimationCurve::Keyframe(1.0f, 1.0f, 1.0f, 0.0f)};
        GetMaxCurve().curve.Assign(line, line + 2);
        maxCurve->curve.InvalidateCache();
        if (mode == kMinMaxCurveTwoCurves)
        {
            GetMinCurve().curve.Assign(line, line + 2);
            minCurve->curve.InvalidateCache();
        }
    }
    UpdatePolynomialCache();
}

bool MinMaxCurve::RebuildPolynomialCache()
{
    if (minMaxState != kMinMaxCurveCurve && minMaxState != kMinMaxCurveTwoCurves)
        return false;
    // Creates a block that the mode needs but the value lacks. In two-curve mode the result is
    // true only when both curves could be built, since one flag covers both.
    MinMaxCurveBlock& max = GetMaxCurve();
    const bool built = max.polynomial.BuildFrom(max.curve, scalar);
    if (minMaxState == kMinMaxCurveTwoCurves)
    {
        MinMaxCurveBlock& min = GetMinCurve();
        if (built)
            return min.polynomial.BuildFrom(min.curve, scalar);
    }
    return built;
}

void MinMaxCurve::UpdatePolynomialCache()
{
    flags = UInt8((flags & ~1u) | (RebuildPolynomialCache() ? 1u : 0u));
}

float MinMaxCurve::Evaluate(float t, float r) const
{
    switch (minMaxState)
    {
    case kMinMaxCurveConstant:
        return scalar;
    case kMinMaxCurveTwoConstants:
        return minScalar + r * (scalar - minScalar);
    default:
        break;
    }
    // Curve evaluation with a cache of its own: worker threads read the
    // same curve at once.
    const auto curveValue = [&](const MinMaxCurveBlock* block)
    {
        if (block == nullptr)
            return 0.0f;
        // The polynomial already contains the scalar; only the key path below multiplies by it.
        if (IsPolynomialCacheValid())
            return block->polynomial.Evaluate(t);
        AnimationCurve::Cache cache;
        return block->curve.Evaluate(t, &cache) * scalar;
    };
    const float high = curveValue(maxCurve);
    if (minMaxState != kMinMaxCurveTwoCurves)
        return high;
    const float low = curveValue(minCurve);
    return low + r * (high - low);
}

float EvaluateMinMaxCurveAs(const MinMaxCurve& curve, UInt16 mode, bool polynomial, float t, float r)
{
    switch (mode)
    {
    case kMinMaxCurveConstant:
        return curve.GetScalar();
    case kMinMaxCurveTwoConstants:
        return curve.GetMinScalar() + r * (curve.GetScalar() - curve.GetMinScalar());
    default:
        break;
    }
    // The mode comes from another value, so this one may have no blocks; it then counts as a flat
    // curve at its scalar. The caller sets polynomial only if this curve's own cubics were built.
    const auto value = [&](const MinMaxCurveBlock* block)
    {
        if (block == nullptr)
            return curve.GetScalar();
        if (polynomial)
            return block->polynomial.Evaluate(t);
        AnimationCurve::Cache cache;
        return block->curve.Evaluate(t, &cache) * curve.GetScalar();
    };
    const float high = value(curve.FindMaxCurve());
    if (mode != kMinMaxCurveTwoCurves)
        return high;
    const float low = value(curve.FindMinCurve());
    return low + r * (high - low);
}
