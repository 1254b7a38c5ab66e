#pragma once

#include "Runtime/Misc/CurveAndGradientTransfers.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"
#include "Runtime/core/Types.h"
#include "Runtime/math/AnimationCurve.h"

// The value through which nearly every numeric particle property is given: a
// constant, a curve over a normalised time, two constants or two curves (the
// two-value forms pick per particle with its random number). Simple curves
// also keep a two-cubic polynomial form that kernels evaluate without a key
// search.

enum MinMaxCurveMode : UInt16
{
    kMinMaxCurveConstant = 0,
    kMinMaxCurveCurve = 1,
    kMinMaxCurveTwoCurves = 2,
    kMinMaxCurveTwoConstants = 3,
};

// Two cubics over [0, 1]: segment0 at t, segment1 at t - splitTime beyond
// splitTime. Coefficients (a, b, c, d) give ((a*x + b)*x + c)*x + d and already
// include the owning value's scalar.
struct PolynomialCurve
{
    float segment0[4] = {0, 0, 0, 0};
    float segment1[4] = {0, 0, 0, 0};
    float splitTime = 1.0f;
    // Only in the double-integrated copies.
    float integralAtSplit = 0.0f;

    static bool CanBuildFrom(const AnimationCurve& curve);
    // False, leaving the polynomial as it was, when the curve cannot be built.
    bool BuildFrom(const AnimationCurve& curve, float scalar);
    float Evaluate(float t) const
    {
        const float* s = t > splitTime ? segment1 : segment0;
        const float x = t > splitTime ? t - splitTime : t;
        return ((s[0] * x + s[1]) * x + s[2]) * x + s[3];
    }
};

// The cubic of the curve's segment between keys i and j, as curves evaluate
// it; a stepped key (an infinite slope) gives the constant value_i.
void HermiteCubic(const AnimationCurve::Keyframe& left, const AnimationCurve::Keyframe& right, float out[4]);

// A curve and its polynomial form in one block, so a kernel touches one
// allocation per curve.
struct alignas(16) MinMaxCurveBlock
{
    MinMaxCurveBlock();
    AnimationCurve curve;
    PolynomialCurve polynomial;
};

class MinMaxCurve
{
public:
    MinMaxCurve();
    MinMaxCurve(const MinMaxCurve& other);
    MinMaxCurve& operator=(const MinMaxCurve& other);
    ~MinMaxCurve();

    static const char* GetTypeString() { return "MinMaxCurve"; }

    // Mode and value; the curves that exist are flattened, a curve mode gets
    // the rising line from 0 to 1 on its curves, and the cache is rebuilt.
    void Reset(UInt16 mode, float value);

    UInt16 GetMode() const { return minMaxState; }
    void SetMode(UInt16 mode) { minMaxState = mode; }
    float GetScalar() const { return scalar; }
    void SetScalar(float value) { scalar = value; }
    float GetMinScalar() const { return minScalar; }
    void SetMinScalar(float value) { minScalar = value; }
    bool IsPolynomialCacheValid() const { return (flags & 1u) != 0; }

    // The curve blocks, made (and flattened to two keys) when absent.
    MinMaxCurveBlock& GetMaxCurve();
    MinMaxCurveBlock& GetMinCurve();
    const MinMaxCurveBlock* FindMaxCurve() const { return maxCurve; }
    const MinMaxCurveBlock* FindMinCurve() const { return minCurve; }

    void FlattenMinCurve();
    void FlattenMaxCurve();

    // Builds the polynomial forms the mode uses; does not store the flag.
    bool RebuildPolynomialCache();
    // Rebuilds and stores the result in the cache flag (what transfers,
    // Reset and setters end with).
    void UpdatePolynomialCache();

    // The value at normalised time t (clamped by the caller) for random r.
    float Evaluate(float t, float r) const;
    // Four particles at once.
    void Evaluate4(const float t[4], const float r[4], float out[4]) const
    {
        for (int i = 0; i < 4; ++i)
            out[i] = Evaluate(t[i], r[i]);
    }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    void Release();
    void CopyFrom(const MinMaxCurve& other);
    static void Flatten(MinMaxCurveBlock& block, float level);

    UInt16 minMaxState = kMinMaxCurveConstant;
    // Bit 0: the polynomial cache is valid; the other bits are kept.
    UInt8 flags = 0;
    float minScalar = 1.0f;
    float scalar = 1.0f;
    MinMaxCurveBlock* minCurve = nullptr;
    MinMaxCurveBlock* maxCurve = nullptr;
};

template <class TransferFunction> void MinMaxCurve::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(minMaxState, "minMaxState");
    // Any other stored mode would evaluate as a curve that was never read.
    if constexpr (TransferFunction::kIsReading)
        minMaxState = UInt16(particle_stored_values::InEnum(SInt32(minMaxState), kMinMaxCurveTwoConstants + 1,
                                                            kMinMaxCurveConstant, "MinMaxCurve.minMaxState"));
    transfer.Align();
    transfer.Transfer(scalar, "scalar");
    transfer.Transfer(minScalar, "minScalar");

    // Constants stored as curves before version 2 (type trees report the
    // stored version): each constant is the first key's value times scalar.
    if constexpr (TransferFunction::kIsReading && requires { transfer.DidReadLastProperty(); })
    {
        if (transfer.IsStoredVersionAtMost(1) && minMaxState == kMinMaxCurveTwoConstants)
        {
            const auto firstValueTimes = [](const AnimationCurve& curve, float factor)
            { return curve.GetKeyCount() > 0 ? curve.GetKey(0).value * factor : 0.0f; };
            const float oldScalar = scalar;
            AnimationCurve stored;
            transfer.Transfer(AsSerialized(stored), "minCurve");
            if (transfer.DidReadLastProperty())
                minScalar = firstValueTimes(stored, oldScalar);
            AnimationCurve storedMax;
            transfer.Transfer(AsSerialized(storedMax), "maxCurve");
            if (transfer.DidReadLastProperty())
                scalar = firstValueTimes(storedMax, oldScalar);
        }
    }

    // The stream always holds both curves; one the mode does not use goes
    // through a default curve that is then dropped.
    const bool maxUsed = minMaxState == kMinMaxCurveCurve || minMaxState == kMinMaxCurveTwoCurves;
    const bool minUsed = minMaxState == kMinMaxCurveTwoCurves;
    if (maxUsed)
        transfer.Transfer(AsSerialized(GetMaxCurve().curve), "maxCurve");
    else
    {
        AnimationCurve unused;
        transfer.Transfer(AsSerialized(unused), "maxCurve");
    }
    if (minUsed)
        transfer.Transfer(AsSerialized(GetMinCurve().curve), "minCurve");
    else
    {
        AnimationCurve unused;
        transfer.Transfer(AsSerialized(unused), "minCurve");
    }
    if constexpr (TransferFunction::kIsReading)
    {
        if (maxUsed)
            GetMaxCurve().curve.InvalidateCache();
        if (minUsed)
            GetMinCurve().curve.InvalidateCache();
        UpdatePolynomialCache();
    }
}

// The value evaluated the way another value's mode says (modules whose x
// axis picks the kernel for all three): constants read the value's own
// scalars, curve modes its polynomial form when polynomial is set, else its
// curves. A curve mode reads a value without curves as its flat scalar.
float EvaluateMinMaxCurveAs(const MinMaxCurve& curve, UInt16 mode, bool polynomial, float t, float r);
