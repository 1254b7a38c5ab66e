#pragma once

#include <cmath>
#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Object.h"

// The scalar math functions of scripts and of the other math types: single
// precision, each expression in its stated order (results are compared bit
// for bit), nothing allocated.
namespace DazazEngine
{
namespace MathfDetail
{
// Round half to even, worked in double on the widened argument. Adding and
// taking away 2^52 leaves the nearest whole number with ties to even (the
// default rounding mode), in line instead of a modf, fmod and floor per call.
// A zero result is negative for a negative argument only (-0 gives +0);
// larger magnitudes, infinities and NaN are whole already. In the header, so
// that per-character and per-vertex rounding is not a call.
inline double RoundHalfEven(float f)
{
    const double x = f;
    constexpr double kWhole = 4503599627370496.0; // 2^52: every double this large is whole
    if (!(std::fabs(x) < kWhole))
        return x;
    const bool negative = x < 0.0;
    const double shift = negative ? -kWhole : kWhole;
    const double rounded = (x + shift) - shift;
    return negative ? -std::fabs(rounded) : rounded;
}
} // namespace MathfDetail

// The limits behind the engine's float epsilon.
struct MathfFloatLimits : System::Object
{
    static inline float SmallestNormal = 0.0f;
    static inline float SmallestDenormal = 0.0f;
    static constexpr bool DenormalsFlushed = true;
    static inline ro2ded::ClassConstructorState s_ClassConstructor;
    static void ClassConstructor();
    static void EnsureClassConstructed() { ro2ded::EnsureClassConstructed(s_ClassConstructor, &ClassConstructor); }
    static void DefineClass(ro2ded::ClassBuilder<MathfFloatLimits>& c);
};

struct Mathf : System::Object
{
    static constexpr float kDegreesToRadians = 0.017453292f;
    static constexpr float kRadiansToDegrees = 57.29578f;

    // The smallest normal float while denormals are flushed; set once.
    static inline float MathfEpsilon = 0.0f;
    static inline ro2ded::ClassConstructorState s_ClassConstructor;
    static void MathfStaticInit();
    static void EnsureClassConstructed() { ro2ded::EnsureClassConstructed(s_ClassConstructor, &MathfStaticInit); }
    static float Epsilon()
    {
        EnsureClassConstructed();
        return MathfEpsilon;
    }

    // Internal calls.
    static int32_t ClosestPowerOfTwo(int32_t value);
    static float GammaToLinearSpace(float value);
    static float LinearToGammaSpace(float value);
    static bool IsPowerOfTwo(int32_t value);
    static int32_t NextPowerOfTwo(int32_t value);
    static float PerlinNoise(float x, float y);
    static uint16_t FloatToHalf(float value);
    static float HalfToFloat(uint16_t value);
    static Color MathfColorTemperatureToRgb(float kelvin);

    static float MathfSin(float f);
    static float MathfCos(float f);
    static float MathfTan(float f);
    static float MathfAsin(float f);
    static float MathfAcos(float f);
    static float MathfAtan(float f);
    static float MathfAtan2(float y, float x);
    static float MathfPow(float f, float p);
    static float MathfExp(float f);
    static float MathfLog(float f);
    static float MathfLog10(float f);
    static float MathfLogBase(float f, float p);
    static float MathfSqrt(float f) { return std::sqrt(f); }
    static float MathfAbs(float f) { return std::fabs(f); }
    static int32_t MathfAbsInt(int32_t value) { return value < 0 ? int32_t(0u - uint32_t(value)) : value; }
    static float MathfMin(float a, float b) { return a < b ? a : b; }
    static float MathfMax(float a, float b) { return a > b ? a : b; }
    static int32_t MathfMinInt(int32_t a, int32_t b) { return a < b ? a : b; }
    static int32_t MathfMaxInt(int32_t a, int32_t b) { return a > b ? a : b; }
    static float MathfMinOfArray(System::ArrayOf<float>* values);
    static float MathfMaxOfArray(System::ArrayOf<float>* values);
    static int32_t MathfMinIntOfArray(System::ArrayOf<int32_t>* values);
    static int32_t MathfMaxIntOfArray(System::ArrayOf<int32_t>* values);
    static float MathfCeil(float f) { return std::ceil(f); }
    static float MathfFloor(float f) { return std::floor(f); }
    static int32_t MathfCeilToInt(float f);
    static int32_t MathfFloorToInt(float f);
    static float MathfRound(float f) { return float(MathfDetail::RoundHalfEven(f)); }
    static int32_t MathfRoundToInt(float f);
    static float MathfSign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
    static float MathfClamp(float value, float min, float max)
    {
        if (value < min)
            return min;
        return value > max ? max : value;
    }
    static int32_t MathfClampInt(int32_t value, int32_t min, int32_t max)
    {
        if (value < min)
            return min;
        return value > max ? max : value;
    }
    static float MathfClampUnit(float value) { return ValueTypeDetail::ClampUnit(value); }
    static float MathfLerp(float a, float b, float t) { return (b - a) * ValueTypeDetail::ClampUnit(t) + a; }
    static float MathfLerpUnclamped(float a, float b, float t) { return (b - a) * t + a; }
    // current moved towards target by at most maxDelta (a negative maxDelta
    // moves away).
    static float MathfMoveTowards(float current, float target, float maxDelta)
    {
        if (std::fabs(target - current) <= maxDelta)
            return target;
        return current + MathfSign(target - current) * maxDelta;
    }
    static float MathfLerpDegrees(float a, float b, float t);
    static float MathfWrap(float t, float length) { return t - std::floor(t / length) * length; }
    static float MathfBounce(float t, float length)
    {
        return length - std::fabs(MathfWrap(t, length + length) - length);
    }
    static float MathfStepTowards(float current, float target, float maxDelta);
    static float MathfStepTowardsDegrees(float current, float target, float maxDelta);
    static float MathfDegreesDifference(float current, float target);
    static float MathfSmoothInterpolate(float from, float to, float t);
    static float MathfSignedGamma(float value, float absmax, float gamma);
    static float MathfLerpFraction(float a, float b, float value);
    static bool MathfNearlyEqual(float a, float b);
    static float MathfSpringDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                                 float deltaTime);
    static float MathfSpringDampFrame(float current, float target, float& velocity, float smoothTime, float maxSpeed);
    static float MathfSpringDampFrameUnlimited(float current, float target, float& velocity, float smoothTime);
    static float MathfSpringDampDegrees(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                                        float deltaTime);
    static float MathfSpringDampDegreesFrame(float current, float target, float& velocity, float smoothTime,
                                             float maxSpeed);
    static float MathfSpringDampDegreesFrameUnlimited(float current, float target, float& velocity, float smoothTime);

    static void DefineClass(ro2ded::ClassBuilder<Mathf>& c);
};
} // namespace DazazEngine
