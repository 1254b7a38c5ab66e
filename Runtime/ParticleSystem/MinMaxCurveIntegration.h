#pragma once

#include "Runtime/ParticleSystem/MinMaxCurve.h"

// Integrated forms of MinMaxCurve values over the normalised age, and the
// ranges of values and integrals bounds are made from. Every form already
// includes the value's scalar.

// A closed range (lo, hi).
struct FloatRange
{
    float lo;
    float hi;
};

// lo = min(lo, values), hi = max(hi, values).
void ExpandRange(FloatRange& range, const float values[4]);
void ExpandRange(FloatRange& range, float value);

// Up to three real roots of a x^3 + b x^2 + c x + d; returns their count.
int SolveCubic(float a, float b, float c, float d, float roots[3]);

// The range of the curve's values over its keys (extrema inside segments
// included) expanded into range.
void GetCurveValueRange(const AnimationCurve& curve, FloatRange& range);

// In-place integration of a polynomial curve's two segments.
void IntegratePolynomialCurve(PolynomialCurve& curve);
void DoubleIntegratePolynomialCurve(PolynomialCurve& curve);
// The first / second integral of an integrated / double-integrated curve at t.
float EvaluatePolynomialIntegral(const PolynomialCurve& integrated, float t);
float EvaluatePolynomialDoubleIntegral(const PolynomialCurve& doubleIntegrated, float t);
// Range of the first integral over [0, 1] of an integrated curve.
FloatRange GetPolynomialIntegralRange(const PolynomialCurve& integrated);

// Up to eight cubic segments; segment i starts where segment i - 1 ends.
struct SegmentedPolynomialCurve
{
    static constexpr int kMaxSegments = 8;

    float coefficients[kMaxSegments][4];
    float integralOffsets[kMaxSegments];
    float doubleIntegralOffsets[kMaxSegments];
    float segmentEnds[kMaxSegments];
    SInt32 segmentCount;

    static bool CanBuildFrom(const AnimationCurve& curve);
    // Precondition: CanBuildFrom(curve). Always true.
    bool BuildFrom(const AnimationCurve& curve, float scalar);
    void Integrate();
    void DoubleIntegrate();
    void EvaluateIntegral4(const float times[4], float out[4]) const;
    void EvaluateDoubleIntegral4(const float times[4], float out[4]) const;
    // Range of the first integral over [0, 1] of an integrated form.
    FloatRange GetIntegralRange() const;

private:
    template <bool kDouble> void Evaluate4(const float times[4], float out[4]) const;
    float SegmentStart(int i) const { return i == 0 ? 0.0f : segmentEnds[i - 1]; }
};

// The max curve's form, then the min curve's (a copy of the max one for modes
// other than two curves).
struct PolynomialCurvePair
{
    PolynomialCurve max;
    PolynomialCurve min;
    void BuildFrom(MinMaxCurve& value);
    void Integrate();
    void DoubleIntegrate();
};

struct SegmentedPolynomialCurvePair
{
    SegmentedPolynomialCurve max;
    SegmentedPolynomialCurve min;
    void BuildFrom(MinMaxCurve& value);
    void Integrate();
    void DoubleIntegrate();
};

// Whether the segmented form can hold the curves the value's mode uses.
bool CanUseSegmentedPolynomial(MinMaxCurve& value);

FloatRange GetValueRange(MinMaxCurve& value);
FloatRange GetIntegralRange(MinMaxCurve& value);
FloatRange GetDoubleIntegralRange(MinMaxCurve& value);

// The first and second integrals over normalised age of a value, built once
// per call: constants integrate exactly, curves through their polynomial
// form (the segmented one when the two-cubic cache is not valid). A curve
// neither form can hold integrates to 0.
class MinMaxCurveIntegrals
{
public:
    void Build(MinMaxCurve& value);
    // At normalised age a for random number r.
    float Integral(float a, float r) const;
    float DoubleIntegral(float a, float r) const;

private:
    template <bool kDouble> float Evaluate(float a, float r) const;
    enum Form : UInt8
    {
        kConstants,
        kPolynomial,
        kSegmented,
        kNone,
    };
    Form m_Form = kNone;
    bool m_TwoValues = false;
    float m_Min = 0.0f, m_Max = 0.0f;
    PolynomialCurvePair m_Integrated, m_DoubleIntegrated;
    SegmentedPolynomialCurvePair m_SegmentedIntegrated, m_SegmentedDoubleIntegrated;
};
