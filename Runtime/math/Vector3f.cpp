/*
 * Interpolates and steps between vectors by turning the direction and changing the length
 * separately, and builds orthonormal sets and robust unit vectors. Slerp and RotateTowards share
 * one pattern: short or nearly parallel inputs take a straight-line path, and the others turn
 * about an axis perpendicular to both.
 */
#include "Runtime/math/Vector3f.h"

#include <cmath>

#include "Runtime/math/Matrix3x3f.h"

namespace
{
// Cosine of about 0.26 degrees; closer than that to parallel or opposite, the cross product is too
// short to give a reliable axis.
constexpr float kParallelCosine = 0.99999f;
}

Vector3f Slerp(const Vector3f& from, const Vector3f& to, float t)
{
    const float fromMag = Magnitude(from);
    const float toMag = Magnitude(to);
    if (fromMag < kEpsilonNormalSqrt || toMag < kEpsilonNormalSqrt)
        return Lerp(from, to, t);

    const float c = Dot(from, to) / (fromMag * toMag);
    if (c > kParallelCosine)
        return Lerp(from, to, t);

    const Vector3f fromDir = from / fromMag;
    Vector3f axis;
    float angle;
    if (c < -kParallelCosine)
    {
        // Opposite directions: any perpendicular axis will do.
        axis = OrthoNormalVectorFast(fromDir);
        angle = t * kPI;
    }
    else
    {
        axis = Normalize(Cross(from, to));
        angle = std::acos(c) * t;
    }
    Matrix3x3f rotation;
    rotation.SetAxisAngle(axis, angle);
    // Length blends linearly apart from the direction: lengths 1 and 3 at t = 0.5 give 2.
    const float length = (1.0f - t) * fromMag + t * toMag;
    return rotation.MultiplyVector3(fromDir) * length;
}

Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta, float maxMagnitudeDelta)
{
    const float currentMag = Magnitude(current);
    const float targetMag = Magnitude(target);
    if (currentMag <= kEpsilonNormalSqrt || targetMag <= kEpsilonNormalSqrt)
        return MoveTowards(current, target, maxMagnitudeDelta);

    const Vector3f c = current / currentMag;
    const Vector3f g = target / targetMag;
    const float d = Dot(c, g);
    if (d > kParallelCosine)
        return MoveTowards(current, target, maxMagnitudeDelta);

    Vector3f axis;
    float angle;
    if (d < -kParallelCosine)
    {
        axis = OrthoNormalVectorFast(c);
        angle = maxRadiansDelta;
    }
    else
    {
        const float between = std::acos(d);
        axis = Normalize(Cross(c, g));
        // Capping the step at the angle between the vectors stops the turn from overshooting the
        // target.
        angle = maxRadiansDelta < between ? maxRadiansDelta : between;
    }
    Matrix3x3f rotation;
    rotation.SetAxisAngle(axis, angle);
    const Vector3f dir = rotation.MultiplyVector3(c);

    const float delta = targetMag - currentMag;
    float length;
    // The length moves by at most maxMagnitudeDelta and stops at the target: from 5 towards 2 with
    // a limit of 1 it becomes 4.
    if (delta > 0.0f)
        length = currentMag + (maxMagnitudeDelta < delta ? maxMagnitudeDelta : delta);
    else
        length = currentMag - (maxMagnitudeDelta < -delta ? maxMagnitudeDelta : -delta);
    return dir * length;
}

namespace
{
void NormalizeNormal(Vector3f& n)
{
    const float mag = Magnitude(n);
    n = mag > kEpsilonNormalSqrt ? n / mag : Vector3f(1.0f, 0.0f, 0.0f);
}
} // namespace

void OrthoNormalize(Vector3f* normal, Vector3f* tangent)
{
    // The normal must be unit length first, since the projection below subtracts n * Dot(n,
    // tangent), which is the part along n only for a unit n.
    NormalizeNormal(*normal);
    const Vector3f& n = *normal;
    Vector3f t = *tangent - n * Dot(n, *tangent);
    const float mag = Magnitude(t);
    *tangent = mag < kEpsilonNormalSqrt ? OrthoNormalVectorFast(n) : t / mag;
}

void OrthoNormalize(Vector3f* normal, Vector3f* tangent, Vector3f* binormal)
{
    NormalizeNormal(*normal);
    const Vector3f& n = *normal;

    Vector3f t = *tangent - n * Dot(n, *tangent);
    float mag = Magnitude(t);
    t = mag > kEpsilonNormalSqrt ? t / mag : OrthoNormalVectorFast(n);
    *tangent = t;

    // The earlier vectors take priority: the normal keeps its direction, the tangent loses its
    // part along it, and the binormal loses both. Otherwise the binormal stays on its original
    // side, so the set may be left- or right-handed.
    Vector3f b = *binormal - (t * Dot(t, *binormal) + n * Dot(n, *binormal));
    mag = Magnitude(b);
    *binormal = mag > kEpsilonNormalSqrt ? b / mag : Cross(n, t);
}

Vector3f NormalizeRobust(const Vector3f& v, float& invLength)
{
    // Components this small count as zero, so a vector of noise has no
    // direction instead of a random one.
    float c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = std::fabs(v[i]) <= kEpsilonNormalSqrt ? 0.0f : v[i];
    const float ax = std::fabs(c[0]), ay = std::fabs(c[1]), az = std::fabs(c[2]);

    int dominant;
    if (ay > ax)
        dominant = az > ay ? 2 : 1;
    else
        dominant = az > ax ? 2 : 0;

    const float m = std::fabs(c[dominant]);
    // With no direction left, the result is the y axis, and invLength 0 lets a caller tell this
    // case apart.
    if (m == 0.0f)
    {
        invLength = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    // Divide by the dominant magnitude first so that squaring cannot
    // overflow or underflow.
    const int i1 = (dominant + 1) % 3;
    const int i2 = (dominant + 2) % 3;
    const float u = c[i1] / m;
    const float w = c[i2] / m;
    // For (0, 3, 4) the dominant component is 4, u is 0 and w is 0.75, so l is 0.8; the result is
    // (0, 0.6, 0.8) and invLength is 0.2.
    const float l = static_cast<float>(1.0 / std::sqrt(static_cast<double>(u) * u + static_cast<double>(w) * w + 1.0));
    Vector3f result;
    result[i1] = u * l;
    result[i2] = w * l;
    // The division used the magnitude m, so the dominant component's sign has to be restored here;
    // u and w kept theirs.
    result[dominant] = c[dominant] < 0.0f ? -l : l;
    invLength = l / m;
    return result;
}
