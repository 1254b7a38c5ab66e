/*
 * Implements the managed Mathf class. Some methods forward to engine calls declared in
 * MathfDetail, while the rest compute here: trigonometry and logarithms in double, interpolation,
 * angle and spring helpers in float. The angle methods build on MathfDegreesDifference, and the
 * spring variants all end in MathfSpringDamp, which keeps its state between calls in the caller's
 * velocity. MathfStaticInit has to run before Epsilon is read, as it picks the value from
 * MathfFloatLimits.
 */
#include "managed/engine/Mathf.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/core/log/ValueContract.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Array.h"

namespace DazazEngine
{
namespace MathfDetail
{
// Copies the bits unchanged through memcpy, which avoids the undefined behaviour of reading an
// integer through a float pointer.
float FromBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

// A double to int32 as the runtime converts: NaN to 0, out of range to the
// nearest bound.
int32_t SaturateToInt(double value)
{
    return SaturateToInt32(value);
}

// Shared by the Min and Max array methods. Null is rejected by NullCheck and an empty array gives
// 0. The first element seeds the result, and since comparisons with NaN are false, position
// matters: {NaN, 1} gives NaN, while {1, NaN} gives 1.
template <typename T> T ScanArray(System::ArrayOf<T>* values, bool wantSmaller)
{
    ro2ded::NullCheck(values);
    const int32_t length = values->get_Length();
    if (length == 0)
        return T(0);
    const T* data = values->Data();
    T result = data[0];
    for (int32_t i = 1; i < length; ++i)
    {
        if (wantSmaller ? data[i] < result : data[i] > result)
            result = data[i];
    }
    return result;
}

// The template signature and the parameter list in the string describe the same arguments, so a
// change to one needs the same change to the other.
ro2ded::InternalCall<int32_t(int32_t)> closestPowerOfTwo("DazazEngine.Mathf::ClosestPowerOfTwo(System.Int32)");
ro2ded::InternalCall<float(float)> gammaToLinear("DazazEngine.Mathf::GammaToLinearSpace(System.Single)");
ro2ded::InternalCall<float(float)> linearToGamma("DazazEngine.Mathf::LinearToGammaSpace(System.Single)");
ro2ded::InternalCall<bool(int32_t)> isPowerOfTwo("DazazEngine.Mathf::IsPowerOfTwo(System.Int32)");
ro2ded::InternalCall<int32_t(int32_t)> nextPowerOfTwo("DazazEngine.Mathf::NextPowerOfTwo(System.Int32)");
ro2ded::InternalCall<float(float, float)> perlinNoise("DazazEngine.Mathf::PerlinNoise(System.Single,System.Single)");
ro2ded::InternalCall<uint16_t(float)> floatToHalf("DazazEngine.Mathf::FloatToHalf(System.Single)");
ro2ded::InternalCall<float(uint16_t)> halfToFloat("DazazEngine.Mathf::HalfToFloat(System.UInt16)");
ro2ded::InternalCall<void(float, Color*)> colorTemperature(
    "DazazEngine.Mathf::INTERNAL_CALL_CorrelatedColorTemperatureToRGB(System.Single,DazazEngine.Color&)");
} // namespace MathfDetail

// Sets both limits from IEEE 754 bit patterns, so no arithmetic that might flush a denormal to
// zero takes part. An exponent field of 1 with an empty fraction is 2^-126; the lowest fraction
// bit alone is 2^-149.
void MathfFloatLimits::ClassConstructor()
{
    SmallestNormal = MathfDetail::FromBits(0x00800000u);
    SmallestDenormal = MathfDetail::FromBits(0x00000001u);
}

void MathfFloatLimits::DefineClass(ro2ded::ClassBuilder<MathfFloatLimits>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "MathfFloatLimits")
        .StaticField("SmallestNormal", &SmallestNormal, ro2ded::kFieldPublic)
        .StaticField("SmallestDenormal", &SmallestDenormal, ro2ded::kFieldPublic);
}

void Mathf::MathfStaticInit()
{
    // Must come first: the two limits read below are filled in by the class constructor of
    // MathfFloatLimits.
    MathfFloatLimits::EnsureClassConstructed();
    // Where denormals are flushed, the smallest denormal would behave as 0 and be useless as a
    // tolerance, so the smallest normal float takes its place.
    MathfEpsilon =
        MathfFloatLimits::DenormalsFlushed ? MathfFloatLimits::SmallestNormal : MathfFloatLimits::SmallestDenormal;
}

int32_t Mathf::ClosestPowerOfTwo(int32_t value)
{
    return MathfDetail::closestPowerOfTwo(value);
}
float Mathf::GammaToLinearSpace(float value)
{
    return MathfDetail::gammaToLinear(value);
}
float Mathf::LinearToGammaSpace(float value)
{
    return MathfDetail::linearToGamma(value);
}
bool Mathf::IsPowerOfTwo(int32_t value)
{
    return MathfDetail::isPowerOfTwo(value);
}
int32_t Mathf::NextPowerOfTwo(int32_t value)
{
    return MathfDetail::nextPowerOfTwo(value);
}
float Mathf::PerlinNoise(float x, float y)
{
    return MathfDetail::perlinNoise(x, y);
}
uint16_t Mathf::FloatToHalf(float value)
{
    return MathfDetail::floatToHalf(value);
}
float Mathf::HalfToFloat(uint16_t value)
{
    return MathfDetail::halfToFloat(value);
}
Color Mathf::MathfColorTemperatureToRgb(float kelvin)
{
    // The call returns its colour through the pointer, so a channel it leaves alone stays 0, alpha
    // included.
    Color result{0.0f, 0.0f, 0.0f, 0.0f};
    MathfDetail::colorTemperature(kelvin, &result);
    return result;
}

// Angles are in radians. Like the functions down to MathfLogBase, this works in double and rounds
// to float once at the end.
float Mathf::MathfSin(float f)
{
    return float(std::sin(double(f)));
}
float Mathf::MathfCos(float f)
{
    return float(std::cos(double(f)));
}
float Mathf::MathfTan(float f)
{
    return float(std::tan(double(f)));
}
float Mathf::MathfAsin(float f)
{
    return float(std::asin(double(f)));
}
float Mathf::MathfAcos(float f)
{
    return float(std::acos(double(f)));
}
float Mathf::MathfAtan(float f)
{
    return float(std::atan(double(f)));
}
float Mathf::MathfAtan2(float y, float x)
{
    return float(std::atan2(double(y), double(x)));
}
float Mathf::MathfPow(float f, float p)
{
    return float(std::pow(double(f), double(p)));
}
// The narrowing can overflow: for f = 100 the double result is about 2.7e43, beyond the float
// range, and becomes infinity.
float Mathf::MathfExp(float f)
{
    return float(std::exp(double(f)));
}
float Mathf::MathfLog(float f)
{
    return float(std::log(double(f)));
}
float Mathf::MathfLog10(float f)
{
    return float(std::log10(double(f)));
}
float Mathf::MathfLogBase(float f, float p)
{
    const double quotient = std::log(double(f)) / std::log(double(p));
    // Turns negative zero into plain zero. With f = 1 and p = 0.5 the quotient is 0 / -0.693,
    // which is -0.0; it compares equal to 0.0 and so is returned as 0.
    return quotient == 0.0 ? 0.0f : float(quotient);
}

float Mathf::MathfMinOfArray(System::ArrayOf<float>* values)
{
    return MathfDetail::ScanArray(values, true);
}
float Mathf::MathfMaxOfArray(System::ArrayOf<float>* values)
{
    return MathfDetail::ScanArray(values, false);
}
int32_t Mathf::MathfMinIntOfArray(System::ArrayOf<int32_t>* values)
{
    return MathfDetail::ScanArray(values, true);
}
int32_t Mathf::MathfMaxIntOfArray(System::ArrayOf<int32_t>* values)
{
    return MathfDetail::ScanArray(values, false);
}

// Rounds in double and then saturates, so a large input does not wrap: 2.1 gives 3, -2.1 gives -2,
// and 3e9 gives 2147483647. MathfFloorToInt works the same way downwards, with -2.1 giving -3.
int32_t Mathf::MathfCeilToInt(float f)
{
    return MathfDetail::SaturateToInt(std::ceil(double(f)));
}
int32_t Mathf::MathfFloorToInt(float f)
{
    return MathfDetail::SaturateToInt(std::floor(double(f)));
}
// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t Mathf::MathfRoundToInt(float f)
{
    return MathfDetail::SaturateToInt(MathfDetail::RoundHalfEven(f));
}

// Takes the shorter way round. From 350 to 10 the wrapped difference is 20, so t = 0.5 gives 360;
// from 10 to 350 it is 340, which becomes -20, and the midpoint is 0. The result is not wrapped
// back into one turn.
float Mathf::MathfLerpDegrees(float a, float b, float t)
{
    float d = MathfWrap(b - a, 360.0f);
    if (d > 180.0f)
        d = d + -360.0f;
    return ValueTypeDetail::ClampUnit(t) * d + a;
}

// Does not step past the target: from 0 towards 10 by 3 the values are 3, 6, 9 and then 10, as the
// last gap of 1 is within maxDelta. A negative maxDelta fails the distance test and moves away, so
// -3 gives -3 from the same start.
float Mathf::MathfStepTowards(float current, float target, float maxDelta)
{
    if (std::fabs(target - current) <= maxDelta)
        return target;
    const float sign = target - current < 0.0f ? -1.0f : 1.0f;
    return current + sign * maxDelta;
}

float Mathf::MathfStepTowardsDegrees(float current, float target, float maxDelta)
{
    const float delta = MathfDegreesDifference(current, target);
    if (-maxDelta < delta && delta < maxDelta)
        return target;
    // Steps along the short arc, so 350 towards 10 by 5 gives 355. When the gap equals maxDelta
    // the strict test above fails and the result is current + delta, which may be a full turn from
    // target: by 20 it is 370, not 10.
    return MathfStepTowards(current, current + delta, maxDelta);
}

// Signed shortest turn from current to target: 10 to 350 gives -20 and 350 to 10 gives 20. Exactly
// half a turn stays at +180, because only values above 180 are shifted.
float Mathf::MathfDegreesDifference(float current, float target)
{
    float d = MathfWrap(target - current, 360.0f);
    if (d > 180.0f)
        d = d - 360.0f;
    return d;
}

float Mathf::MathfSmoothInterpolate(float from, float to, float t)
{
    const float c = ValueTypeDetail::ClampUnit(t);
    // This is 3c² - 2c³, whose slope is 0 at both ends. At c = 0.25 it is 0.1875 - 0.03125 =
    // 0.15625, so going from 0 to 10 gives 1.5625.
    const float u = c * (c * 3.0f) + c * (c * (c * -2.0f));
    return to * u + from * (1.0f - u);
}

// Applies the power curve to the magnitude as a share of absmax and puts the sign back afterwards,
// because pow of a negative base with a fractional exponent is NaN. With value -1, absmax 2 and
// gamma 2, the share 0.5 becomes 0.25 and the result is -0.5. Magnitudes above absmax come back
// unchanged.
float Mathf::MathfSignedGamma(float value, float absmax, float gamma)
{
    const bool negative = value < 0.0f;
    const float a = std::fabs(value);
    if (a > absmax)
        return negative ? -a : a;
    const float r = std::pow(a / absmax, gamma);
    return negative ? -(r * absmax) : r * absmax;
}

float Mathf::MathfLerpFraction(float a, float b, float value)
{
    // An empty range has no fraction, and this return keeps the division below from dividing by
    // zero. A reversed range works: a = 10, b = 0, value = 2.5 gives -7.5 / -10 = 0.75.
    if (a == b)
        return 0.0f;
    const float q = (value - a) / (b - a);
    if (q < 0.0f)
        return 0.0f;
    return MathfMin(q, 1.0f);
}

bool Mathf::MathfNearlyEqual(float a, float b)
{
    const float epsilon = Epsilon();
    // The tolerance grows with the larger magnitude: near 1000 it is about 0.001. The epsilon * 8
    // floor matters around zero, where the relative part vanishes and the strict comparison would
    // find 0 and 0 unequal.
    return std::fabs(b - a) < MathfMax(1e-06f * MathfMax(std::fabs(a), std::fabs(b)), epsilon * 8.0f);
}

float Mathf::MathfSpringDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                             float deltaTime)
{
    // The floor keeps the division below finite, and keeps maxChange from being 0 times infinity
    // when the unlimited variants are called with a smoothTime of 0.
    smoothTime = MathfMax(smoothTime, 0.0001f);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (((x + 1.0f) + x * (x * 0.48f)) + x * (x * (x * 0.235f)));
    // Limits speed by limiting the distance the spring sees: maxSpeed 10 and smoothTime 0.5 allow
    // 5 units, so a gap of 20 is treated as 5 and goal lies 5 from current.
    const float maxChange = smoothTime * maxSpeed;
    const float change = MathfClamp(current - target, -maxChange, maxChange);
    const float goal = current - change;
    const float temp = (omega * change + velocity) * deltaTime;
    // From rest at 0 towards 10, with smoothTime 1, deltaTime 0.5 and no speed limit, change and
    // temp are both -10, so output is 10 - 20 * 0.3683, about 2.63, and the new velocity is about
    // 7.37.
    float output = goal + (change + temp) * decay;
    // True when a rising value has gone above the target, or when one that is not rising has
    // reached or passed below it; output is then set to the target. The test uses target and not
    // goal, which may have been pulled closer by the speed limit.
    if ((target - current > 0.0f) == (output > target))
    {
        output = target;
        velocity = (output - target) / deltaTime;
    }
    else
        velocity = decay * (velocity - omega * temp);
    return output;
}

float Mathf::MathfSpringDampFrame(float current, float target, float& velocity, float smoothTime, float maxSpeed)
{
    const float deltaTime = Time::get_deltaTime();
    return MathfSpringDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::MathfSpringDampFrameUnlimited(float current, float target, float& velocity, float smoothTime)
{
    const float deltaTime = Time::get_deltaTime();
    // An infinite maxSpeed makes maxChange infinite, so the clamp has no effect.
    return MathfSpringDamp(current, target, velocity, smoothTime, std::numeric_limits<float>::infinity(), deltaTime);
}

float Mathf::MathfSpringDampDegrees(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                                    float deltaTime)
{
    // Replaces target with the equivalent angle nearest to current, so the spring turns the short
    // way: 350 towards 10 aims at 370. Results can therefore lie outside 0 to 360.
    target = current + MathfDegreesDifference(current, target);
    return MathfSpringDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::MathfSpringDampDegreesFrame(float current, float target, float& velocity, float smoothTime, float maxSpeed)
{
    const float deltaTime = Time::get_deltaTime();
    return MathfSpringDampDegrees(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::MathfSpringDampDegreesFrameUnlimited(float current, float target, float& velocity, float smoothTime)
{
    const float deltaTime = Time::get_deltaTime();
    return MathfSpringDampDegrees(current, target, velocity, smoothTime, std::numeric_limits<float>::infinity(),
                                  deltaTime);
}

void Mathf::DefineClass(ro2ded::ClassBuilder<Mathf>& c)
{
    // Overloads share a managed name but have distinct C++ names, so their addresses need no
    // casts. The SpringDamp versions differ in parameter count, while Min and Max also differ by
    // type.
    c.Name(kEngineAssembly, kEngineNamespace, "Mathf")
        .StaticField("Epsilon", &MathfEpsilon, ro2ded::kFieldPublic)
        .Method("ClosestPowerOfTwo", &Mathf::ClosestPowerOfTwo)
        .Method("GammaToLinearSpace", &Mathf::GammaToLinearSpace)
        .Method("LinearToGammaSpace", &Mathf::LinearToGammaSpace)
        .Method("IsPowerOfTwo", &Mathf::IsPowerOfTwo)
        .Method("NextPowerOfTwo", &Mathf::NextPowerOfTwo)
        .Method("PerlinNoise", &Mathf::PerlinNoise)
        .Method("FloatToHalf", &Mathf::FloatToHalf)
        .Method("HalfToFloat", &Mathf::HalfToFloat)
        .Method("ColorTemperatureToRgb", &Mathf::MathfColorTemperatureToRgb)
        .Method("Sin", &Mathf::MathfSin)
        .Method("Cos", &Mathf::MathfCos)
        .Method("Tan", &Mathf::MathfTan)
        .Method("Asin", &Mathf::MathfAsin)
        .Method("Acos", &Mathf::MathfAcos)
        .Method("Atan", &Mathf::MathfAtan)
        .Method("Atan2", &Mathf::MathfAtan2)
        .Method("Pow", &Mathf::MathfPow)
        .Method("Exp", &Mathf::MathfExp)
        .Method("Log", &Mathf::MathfLog)
        .Method("Log", &Mathf::MathfLogBase)
        .Method("Log10", &Mathf::MathfLog10)
        .Method("Sqrt", &Mathf::MathfSqrt)
        .Method("Abs", &Mathf::MathfAbs)
        .Method("Abs", &Mathf::MathfAbsInt)
        .Method("Min", &Mathf::MathfMin)
        .Method("Min", &Mathf::MathfMinInt)
        .Method("Min", &Mathf::MathfMinOfArray)
        .Method("Min", &Mathf::MathfMinIntOfArray)
        .Method("Max", &Mathf::MathfMax)
        .Method("Max", &Mathf::MathfMaxInt)
        .Method("Max", &Mathf::MathfMaxOfArray)
        .Method("Max", &Mathf::MathfMaxIntOfArray)
        .Method("Ceil", &Mathf::MathfCeil)
        .Method("Floor", &Mathf::MathfFloor)
        .Method("CeilToInt", &Mathf::MathfCeilToInt)
        .Method("FloorToInt", &Mathf::MathfFloorToInt)
        .Method("Round", &Mathf::MathfRound)
        .Method("RoundToInt", &Mathf::MathfRoundToInt)
        .Method("Sign", &Mathf::MathfSign)
        .Method("Clamp", &Mathf::MathfClamp)
        .Method("Clamp", &Mathf::MathfClampInt)
        .Method("ClampUnit", &Mathf::MathfClampUnit)
        .Method("Lerp", &Mathf::MathfLerp)
        .Method("LerpUnclamped", &Mathf::MathfLerpUnclamped)
        .Method("LerpDegrees", &Mathf::MathfLerpDegrees)
        .Method("Wrap", &Mathf::MathfWrap)
        .Method("Bounce", &Mathf::MathfBounce)
        .Method("StepTowards", &Mathf::MathfStepTowards)
        .Method("StepTowardsDegrees", &Mathf::MathfStepTowardsDegrees)
        .Method("DegreesDifference", &Mathf::MathfDegreesDifference)
        .Method("SmoothInterpolate", &Mathf::MathfSmoothInterpolate)
        .Method("SignedGamma", &Mathf::MathfSignedGamma)
        .Method("LerpFraction", &Mathf::MathfLerpFraction)
        .Method("NearlyEqual", &Mathf::MathfNearlyEqual)
        .Method("SpringDamp", &Mathf::MathfSpringDamp)
        .Method("SpringDamp", &Mathf::MathfSpringDampFrame)
        .Method("SpringDamp", &Mathf::MathfSpringDampFrameUnlimited)
        .Method("SpringDampDegrees", &Mathf::MathfSpringDampDegrees)
        .Method("SpringDampDegrees", &Mathf::MathfSpringDampDegreesFrame)
        .Method("SpringDampDegrees", &Mathf::MathfSpringDampDegreesFrameUnlimited);
}
} // namespace DazazEngine
