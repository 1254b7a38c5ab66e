/*
 * Evaluates cubic curves for floats and vectors, interpolates quaternions and handles signed and
 * limited angles. Each curve has one template, and the public variants only pick its value type.
 * For smooth rotation through keys, SquadControlPoint takes logarithms of the neighbours relative
 * to a key, averages them and maps the result back with QuaternionExp. The results depend on the
 * arguments alone, and the curve parameter t is not clamped, so values outside 0 to 1 extrapolate.
 */
#include "game/Motion/SplineMath.h"

#include <algorithm>
#include <cmath>

#include "platform/ro2ded/ClassBuilder.h"

using DazazEngine::Quaternion;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

namespace
{
// One form for every value type: floats, 2- and 3-vectors.
template <typename T> T Bezier(float t, T p0, T p1, T p2, T p3)
{
    // The weights sum to 1. The curve starts at p0 and ends at p3, while p1 and p2 only pull on
    // it: at t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8.
    const float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

template <typename T> T KochanekBartels(T p0, T p1, T p2, T p3, float t, float tension, float bias)
{
    // The curve runs from p1 to p2; p0 and p3 only shape the tangents m0 and m1. Tension 1 makes k
    // zero and flattens both tangents; bias 1 takes each tangent wholly from the segment before
    // its point. With both at 0, m0 is (p2 - p0) / 2, which gives the same curve as CatmullRom.
    const float k = 1.0f - tension;
    const T m0 = (p1 - p0) * ((1.0f + bias) * k / 2.0f) + (p2 - p1) * ((1.0f - bias) * k / 2.0f);
    const T m1 = (p2 - p1) * ((1.0f + bias) * k / 2.0f) + (p3 - p2) * ((1.0f - bias) * k / 2.0f);
    const float t2 = t * t, t3 = t2 * t;
    return p1 * (2.0f * t3 - 3.0f * t2 + 1.0f) + m0 * (t3 - 2.0f * t2 + t) + m1 * (t3 - t2) +
           p2 * (3.0f * t2 - 2.0f * t3);
}

template <typename T> T CatmullRom(T p0, T p1, T p2, T p3, float t)
{
    // Coefficients of a cubic through p1 at t = 0 and p2 at t = 1. The outer points get negative
    // weights in between, so the curve can overshoot: 0, 1, 1, 0 gives 1.125 at t = 0.5.
    const T a = p0 * -0.5f + p1 * 1.5f - p2 * 1.5f + p3 * 0.5f;
    const T b = p0 - p1 * 2.5f + p2 * 2.0f - p3 * 0.5f;
    const T c = p0 * -0.5f + p2 * 0.5f;
    return a * (t * t * t) + b * (t * t) + c * t + p1;
}

Quaternion Scaled(Quaternion q, float s)
{
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}

Quaternion Sum(Quaternion a, Quaternion b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
} // namespace

Vector3 SplineMath::BezierPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3)
{
    return Bezier(t, p0, p1, p2, p3);
}

Vector2 SplineMath::BezierPoint2(float t, Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3)
{
    return Bezier(t, p0, p1, p2, p3);
}

float SplineMath::BezierPointFloat(float a, float b, float c, float d, float t)
{
    // The argument order differs from the other Bezier variants: the curve runs from a to c, with
    // d as the first control value and b as the second.
    return Bezier(t, a, d, b, c);
}

Vector3 SplineMath::KochanekBartelsPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t, float tension,
                                         float bias)
{
    return KochanekBartels(p0, p1, p2, p3, t, tension, bias);
}

Vector2 SplineMath::KochanekBartelsPoint2(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float t, float tension,
                                          float bias)
{
    return KochanekBartels(p0, p1, p2, p3, t, tension, bias);
}

float SplineMath::KochanekBartelsPointFloat(float p0, float p1, float p2, float p3, float t, float tension, float bias)
{
    return KochanekBartels(p0, p1, p2, p3, t, tension, bias);
}

Vector3 SplineMath::CatmullRomPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t)
{
    return CatmullRom(p0, p1, p2, p3, t);
}

Vector2 SplineMath::CatmullRomPoint2(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float t)
{
    return CatmullRom(p0, p1, p2, p3, t);
}

float SplineMath::CatmullRomPointFloat(float p0, float p1, float p2, float p3, float t)
{
    return CatmullRom(p0, p1, p2, p3, t);
}

Quaternion SplineMath::QuaternionNormalise(Quaternion q)
{
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A zero quaternion has no direction to keep, so it becomes the identity instead of dividing
    // by zero.
    if (n > 0.0f)
        return {q.x / n, q.y / n, q.z / n, q.w / n};
    return Quaternion::identity();
}

Quaternion SplineMath::QuaternionLog(Quaternion q)
{
    // For a unit quaternion this length is the sine of half the rotation angle. The result is the
    // axis times that half angle: 90 degrees about y gives y = 0.785.
    const float theta = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    // Near zero the sine and the angle agree, so the vector part already is the logarithm, and the
    // division is avoided.
    if (static_cast<double>(theta) < 1e-6)
        return {q.x, q.y, q.z, 0.0f};
    const float s = std::acos(q.w) / theta;
    return {q.x * s, q.y * s, q.z * s, 0.0f};
}

Quaternion SplineMath::QuaternionExp(Quaternion q)
{
    const float theta = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    // Sine over angle tends to 1 here, so the vector part passes unchanged. The input's w is
    // ignored in both branches.
    if (static_cast<double>(theta) < 1e-6)
        return {q.x, q.y, q.z, std::cos(theta)};
    const float s = std::sin(theta) / theta;
    return {q.x * s, q.y * s, q.z * s, std::cos(theta)};
}

Quaternion SplineMath::LogOfRelative(Quaternion a, Quaternion b)
{
    // The rotation that leads from a to b, in a's frame; normalising first keeps w in the range
    // acos needs. The sign of b matters: b and -b are the same rotation but give different
    // logarithms.
    return QuaternionLog(QuaternionNormalise(Quaternion::QuaternionInverse(a) * b));
}

Quaternion SplineMath::SquadControlPoint(Quaternion q0, Quaternion q1, Quaternion q2)
{
    const Quaternion sum = Sum(LogOfRelative(q1, q0), LogOfRelative(q1, q2));
    // Evenly spaced neighbours cancel out and leave q1 itself. For turns of 0, 10 and 40 degrees
    // about one axis, the relative turns -10 and 30 sum to 20, and minus a quarter of that puts
    // the control point at 5 degrees.
    return q1 * QuaternionExp(Scaled(sum, -1.0f / 4.0f));
}

Quaternion SplineMath::SlerpNoFlip(Quaternion q0, Quaternion q1, float t)
{
    // A negative dot product does not negate q1, so the blend then takes the long way round.
    const float c = Quaternion::QuaternionDot(q0, q1);
    if (c + 1.0f > 1e-5f)
    {
        float w0 = 1.0f - t, w1 = t;
        // For nearly equal inputs the sine would be close to zero, so the linear weights stay.
        // This also keeps acos from seeing a dot product rounded above 1.
        if (1.0f - c > 1e-5f)
        {
            const float theta = std::acos(c);
            const float s = std::sin(theta);
            w0 = std::sin((1.0f - t) * theta) / s;
            w1 = std::sin(t * theta) / s;
        }
        return Sum(Scaled(q0, w0), Scaled(q1, w1));
    }
    // Opposite rotations: turn q0 a quarter round in its own plane.
    constexpr float kPi = 3.1415927f;
    const float w0 = std::sin((1.0f - t) * kPi / 2.0f), w1 = std::sin(t * kPi / 2.0f);
    return {q0.x * w0 - q0.y * w1, q0.y * w0 + q0.x * w1, q0.z * w0 - q0.w * w1, q0.w * w0 + q0.z * w1};
}

Quaternion SplineMath::NlerpNoFlip(Quaternion q0, Quaternion q1, float t)
{
    // Cheaper than a slerp, but the turning speed varies with t. Exactly opposite inputs sum to
    // zero at t = 0.5 and yield the identity.
    return QuaternionNormalise(Sum(Scaled(q0, 1.0f - t), Scaled(q1, t)));
}

Quaternion SplineMath::QuaternionConjugate(Quaternion q)
{
    // Equals the inverse only for unit quaternions.
    return {-q.x, -q.y, -q.z, q.w};
}

float SplineMath::SignedAngle(Vector3 from, Vector3 to, Vector3 axis)
{
    // Rounding can push the dot product just past 1, where acos gives NaN.
    const float dot = std::clamp(Vector3::Vector3Dot(from.Vector3Normalized(), to.Vector3Normalized()), -1.0f, 1.0f);
    const float angle = std::acos(dot) * 57.29578f;
    const Vector3 side = Vector3::Vector3Cross(axis, (to - from).Vector3Normalized());
    // The sign is negative when from turns to to by the right-hand rule about axis: x to y about z
    // gives -90, y to x gives 90.
    return Vector3::Vector3Dot(from, side) < 0.0f ? -angle : angle;
}

float SplineMath::WrapClampAngle(float angle, float a, float b)
{
    // Removes at most one turn, so 800 becomes 440 and is then clamped.
    if (angle < -360.0f)
        angle += 360.0f;
    if (angle > 360.0f)
        angle -= 360.0f;
    // The limits are negated and swapped: a = -30 and b = 60 allow -60 to 30. a must not exceed b,
    // as clamp needs ordered bounds.
    return std::clamp(angle, -b, -a);
}

void SplineMath::DefineClass(ro2ded::ClassBuilder<SplineMath>& c)
{
    c.Name("Assembly-CSharp.dll", "", "SplineMath")
        .Method("BezierPoint", &SplineMath::BezierPoint)
        .Method("BezierPoint2", &SplineMath::BezierPoint2)
        .Method("BezierPointFloat", &SplineMath::BezierPointFloat)
        .Method("KochanekBartelsPoint", &SplineMath::KochanekBartelsPoint)
        .Method("KochanekBartelsPoint2", &SplineMath::KochanekBartelsPoint2)
        .Method("KochanekBartelsPointFloat", &SplineMath::KochanekBartelsPointFloat)
        .Method("CatmullRomPoint", &SplineMath::CatmullRomPoint)
        .Method("CatmullRomPoint2", &SplineMath::CatmullRomPoint2)
        .Method("CatmullRomPointFloat", &SplineMath::CatmullRomPointFloat)
        .Method("SquadControlPoint", &SplineMath::SquadControlPoint)
        .Method("SlerpNoFlip", &SplineMath::SlerpNoFlip)
        .Method("NlerpNoFlip", &SplineMath::NlerpNoFlip)
        .Method("LogOfRelative", &SplineMath::LogOfRelative)
        .Method("QuaternionLog", &SplineMath::QuaternionLog)
        .Method("QuaternionExp", &SplineMath::QuaternionExp)
        .Method("QuaternionNormalise", &SplineMath::QuaternionNormalise)
        .Method("QuaternionConjugate", &SplineMath::QuaternionConjugate)
        .Method("SignedAngle", &SplineMath::SignedAngle)
        .Method("WrapClampAngle", &SplineMath::WrapClampAngle);
}
