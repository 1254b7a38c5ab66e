// The native side of the math value types: "DazazEngine.Vector3",
// "Quaternion", "Matrix4x4", "Bounds" and "Mathf". All static; value types
// by address, results through a last out address.

#include <cmath>

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/FloatToHalfTables.h"
#include "Runtime/math/Matrix3x3f.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/PerlinNoise.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"
#include "managed/engine/MathKernels.h"

namespace MathBindingsDetail
{
// Does the arithmetic behind the managed maths types in free functions that keep no state between
// calls. Interpolations come in pairs that share one kernel and differ in whether t passes through
// ClampUnit. Conversions out of a quaternion normalize it first, with identity standing in for one
// of almost no length. Most matrix results are built in a local and copied out last, so the output
// may share an input's address. Box tests work axis by axis on a centre and half sizes. The tables
// at the end tie the functions to their managed names.
constexpr float kPi = 3.1415927f;

// Limits t to 0 through 1: 1.5 gives 1 and -0.2 gives 0.
float ClampUnit(float t)
{
    // A NaN fails both tests and becomes 0.
    if (t > 1.0f)
        return 1.0f;
    return t >= 0.0f ? t : 0.0f;
}

void Vector3Slerp(const Vector3f* a, const Vector3f* b, float t, Vector3f* out)
{
    *out = Slerp(*a, *b, ClampUnit(t));
}
void Vector3SlerpUnclamped(const Vector3f* a, const Vector3f* b, float t, Vector3f* out)
{
    *out = Slerp(*a, *b, t);
}
// Works in place: the vectors are both input and output, with no separate result address.
void OrthoNormalize2(Vector3f* a, Vector3f* b)
{
    OrthoNormalize(a, b);
}
void OrthoNormalize3(Vector3f* a, Vector3f* b, Vector3f* c)
{
    OrthoNormalize(a, b, c);
}
void Vector3RotateTowards(const Vector3f* current, const Vector3f* target, float maxRadians, float maxMagnitude,
                          Vector3f* out)
{
    *out = RotateTowards(*current, *target, maxRadians, maxMagnitude);
}

void AngleAxis(float angle, const Vector3f* axis, Quaternionf* out)
{
    const float length = Magnitude(*axis);
    // The axis need not have unit length, but it needs a direction. One that is nearly zero gives
    // identity, and so does one with a NaN length, which fails this test.
    if (length > 0.000001f)
    {
        // The angle comes in degrees and a quaternion holds half of it in radians: 90 gives
        // 0.7854, so the sine and the cosine are both 0.7071.
        const float half = angle / 360.0f * 2.0f * kPi * 0.5f;
        // Dividing by the length here normalizes the axis and scales it by the sine in one step.
        const Vector3f v = *axis * (std::sin(half) / length);
        *out = Quaternionf(v.x, v.y, v.z, std::cos(half));
        return;
    }
    *out = Quaternionf::identity;
}
void FromToRotation(const Vector3f* from, const Vector3f* to, Quaternionf* out)
{
    const float fromLength = Magnitude(*from);
    const float toLength = Magnitude(*to);
    // Both vectors are divided by their lengths below, so a vector too short to have a direction
    // gives identity instead.
    if (fromLength < 0.00001f || toLength < 0.00001f)
    {
        *out = Quaternionf::identity;
        return;
    }
    *out = FromToQuaternion(*from / fromLength, *to / toLength);
}
void LookRotation(const Vector3f* forward, const Vector3f* up, Quaternionf* out)
{
    Quaternionf result = Quaternionf::identity;
    // Fails when forward and up give no usable basis; the branch below then picks a substitute.
    if (!LookRotationToQuaternion(*forward, *up, &result))
    {
        const float length = Magnitude(*forward);
        // forward still has a direction, so the rotation that carries +z onto it is used and up is
        // ignored.
        if (length > 0.00001f)
            result = FromToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), *forward / length);
        else
        {
            LogString("Look rotation viewing vector is zero");
            // Set again because the failed call was given result to write to.
            result = Quaternionf::identity;
        }
    }
    *out = result;
}
void QuaternionSlerp(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* out)
{
    *out = Slerp(*a, *b, ClampUnit(t));
}
void QuaternionSlerpUnclamped(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* out)
{
    *out = Slerp(*a, *b, t);
}
Quaternionf LerpKernel(const Quaternionf& a, Quaternionf b, float t)
{
    // A quaternion and its negative are the same rotation. Flipping b when the dot product is
    // negative blends along the shorter way. With a = (0, 0, 0, 1) and b = (0, 0, 0, -1), the flip
    // returns a for any t; without it the halfway sum would be zero and could not be normalized.
    if (Dot(a, b) < 0.0f)
        b = -b;
    // A straight blend leaves unit length between the ends, so it is scaled back. The turning
    // speed is therefore not quite even, unlike Slerp.
    return Normalize(a + (b - a) * t);
}
void QuaternionLerp(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* out)
{
    *out = LerpKernel(*a, *b, ClampUnit(t));
}
void QuaternionLerpUnclamped(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* out)
{
    *out = LerpKernel(*a, *b, t);
}
// This is the conjugate, which equals the inverse just for a unit quaternion: nothing is divided
// by the squared length.
void QuaternionInverse(const Quaternionf* q, Quaternionf* out)
{
    *out = Quaternionf(-q->x, -q->y, -q->z, q->w);
}
// Keeps an all-zero quaternion, such as a default-initialized one, from being divided by zero.
Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    const float length = Magnitude(q);
    return length < 0.00001f ? Quaternionf::identity : q / length;
}
// The axis order must stay the same as in FromEulerRad, or angles would not survive a round trip.
// Both work in radians.
void ToEulerRad(const Quaternionf* q, Vector3f* out)
{
    *out = QuaternionToEuler(NormalizedOrIdentity(*q), kOrderZXY);
}
void FromEulerRad(const Vector3f* euler, Quaternionf* out)
{
    *out = EulerToQuaternion(*euler, kOrderZXY);
}
void ToAxisAngleRad(const Quaternionf* q, Vector3f* axis, float* angle)
{
    // w is the cosine of half the angle, and the root below is its sine. For (0, 0, 0.7071,
    // 0.7071) the angle is 2 * acos(0.7071) = 1.5708, and 0.7071 / 0.7071 gives the axis (0, 0,
    // 1).
    const Quaternionf n = NormalizedOrIdentity(*q);
    *angle = 2.0f * std::acos(n.w);
    // At an angle of zero the sine is zero too and any axis would do, so x is given without
    // dividing.
    if (std::fabs(*angle) <= 0.000001f)
        *axis = Vector3f(1.0f, 0.0f, 0.0f);
    else
        *axis = Vector3f(n.x, n.y, n.z) / std::sqrt(1.0f - n.w * n.w);
}

void MatrixInverse(const Matrix4x4f* m, Matrix4x4f* out)
{
    Matrix4x4f copy = *m;
    Matrix4x4f::Invert(*m, copy);
    *out = copy;
}
void MatrixTranspose(const Matrix4x4f* m, Matrix4x4f* out)
{
    Matrix4x4f copy = *m;
    // Transposes in place, hence the copy: the caller's m must stay unchanged.
    copy.Transpose();
    *out = copy;
}
bool MatrixIsIdentity(const Matrix4x4f* m)
{
    // Compared with a small tolerance, so a matrix that is off by rounding still counts as
    // identity.
    return m->IsIdentity(0.00001f);
}
float MatrixDeterminant(const Matrix4x4f* m)
{
    return m->GetDeterminant();
}
void MatrixTRS(const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale, Matrix4x4f* out)
{
    // Written in place: SetTRS reads every input before it stores, and a
    // copy of a matrix just stored element by element waits on those stores.
    out->SetTRS(*position, *rotation, *scale);
}
void MatrixOrtho(float left, float right, float bottom, float top, float zNear, float zFar, Matrix4x4f* out)
{
    Matrix4x4f result;
    result.SetOrtho(left, right, bottom, top, zNear, zFar);
    *out = result;
}
void MatrixPerspective(float fov, float aspect, float zNear, float zFar, Matrix4x4f* out)
{
    Matrix4x4f result;
    // Five elements are assigned below, so the other eleven have to be zero beforehand.
    for (float& element : result.m_Data)
        element = 0.0f;
    // fov is the full vertical angle in degrees. For 90 and an aspect of 2, half is 0.7854 and f
    // is 1, so the x scale is 0.5 and the y scale 1.
    const float half = fov * 0.5f / 360.0f * 2.0f * kPi;
    const float f = std::cos(half) / std::sin(half);
    result.Get(0, 0) = f / aspect;
    result.Get(1, 1) = f;
    // Maps depth to -1 through 1, looking down -z; zNear and zFar must differ. With 1 and 3 the
    // two terms are -2 and -3: z = -1 gives 2 - 3 = -1 over a w of 1, and z = -3 gives 6 - 3 = 3
    // over a w of 3, which is 1.
    result.Get(2, 2) = (zNear + zFar) / (zNear - zFar);
    result.Get(2, 3) = 2.0f * zNear * zFar / (zNear - zFar);
    // Puts -z into w, so that the later divide shrinks things with distance.
    result.Get(3, 2) = -1.0f;
    *out = result;
}
void MatrixLookAt(const Vector3f* from, const Vector3f* to, const Vector3f* up, Matrix4x4f* out)
{
    Quaternionf rotation = Quaternionf::identity;
    // Unlike LookRotation, a failure here has no substitute direction and logs nothing: when from
    // equals to, the matrix keeps its position and does not turn.
    if (!LookRotationToQuaternion(*to - *from, *up, &rotation))
        rotation = Quaternionf::identity;
    Matrix4x4f result;
    QuaternionToMatrix(rotation, result);
    // The bottom row and last column are set by hand, so they do not depend on what
    // QuaternionToMatrix leaves there. The position goes in as it is, not negated: the matrix
    // places an object at from and is not a view matrix.
    for (int column = 0; column < 3; ++column)
        result.Get(3, column) = 0.0f;
    result.Get(0, 3) = from->x;
    result.Get(1, 3) = from->y;
    result.Get(2, 3) = from->z;
    result.Get(3, 3) = 1.0f;
    *out = result;
}

// Bounds: centre, then extents.
struct BoundsRecord
{
    Vector3f center;
    // Half the size on each axis: an extent of 1 makes a box 2 wide.
    Vector3f extents;
};
// Laid over the ray the managed call passes by address, so the fields must keep their order.
struct RayRecord
{
    Vector3f origin;
    Vector3f direction;
};
bool BoundsContains(const BoundsRecord* bounds, const Vector3f* point)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        const float lo = bounds->center[axis] - bounds->extents[axis];
        const float hi = bounds->center[axis] + bounds->extents[axis];
        // Points on a face count as inside. The test is negated as a whole so that a NaN
        // coordinate, which fails both comparisons, is reported as outside.
        if (!((*point)[axis] >= lo && (*point)[axis] <= hi))
            return false;
    }
    return true;
}
float BoundsSqrDistance(const BoundsRecord* bounds, const Vector3f* point)
{
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        // How far the point lies beyond the face on this axis, negative when between the faces.
        // For extents of 1 around the origin, the point (3, 0, 2) gives 2, -1 and 1, so the sum is
        // 4 + 1 = 5. An inside point gives 0.
        const float d = std::fabs((*point)[axis] - bounds->center[axis]) - bounds->extents[axis];
        if (d > 0.0f)
            sum += d * d;
    }
    return sum;
}
bool BoundsIntersectRay(const RayRecord* ray, const BoundsRecord* bounds, float* distance)
{
    // The entry distance; negative when the origin is inside the box.
    return RayAABBIntersect(Ray(ray->origin, ray->direction), AABB(bounds->center, bounds->extents), *distance);
}
// Argument order as the managed call names it: box, point, result.
void BoundsClosestPoint(const BoundsRecord* bounds, const Vector3f* point, Vector3f* out)
{
    Vector3f d = *point - bounds->center;
    // When no axis is cut, the point is returned as given, because subtracting and adding back the
    // centre could change its last bits. For a centre of (1, 0, 0) and extents of 1, the point (5,
    // 0, 0.5) becomes (2, 0, 0.5).
    bool clamped = false;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float e = bounds->extents[axis];
        if (d[axis] < -e)
        {
            d[axis] = -e;
            clamped = true;
        }
        else if (d[axis] > e)
        {
            d[axis] = e;
            clamped = true;
        }
    }
    *out = clamped ? bounds->center + d : *point;
}

UInt32 NextPowerOfTwoKernel(UInt32 v)
{
    // Starting one lower makes a power of two return itself. The shifts copy the top bit into
    // every lower one: 5 becomes 4, fills to 7 and ends at 8. 0 wraps to all ones and comes back
    // to 0.
    UInt32 w = v - 1;
    w |= w >> 16;
    w |= w >> 8;
    w |= w >> 4;
    w |= w >> 2;
    w |= w >> 1;
    return w + 1;
}
int ClosestPowerOfTwo(int value)
{
    const UInt32 v = UInt32(value);
    const UInt32 n = NextPowerOfTwoKernel(v);
    // Compares the distances to the powers below and above. 5 is 1 from 4 and 3 from 8, so it
    // gives 4; 6 is 2 from both, and a tie goes up to 8.
    return int(v - n / 2 < n - v ? n / 2 : n);
}
int NextPowerOfTwo(int value)
{
    return int(NextPowerOfTwoKernel(UInt32(value)));
}
bool IsPowerOfTwo(int value)
{
    // Subtracting 1 flips the lowest set bit and those under it, so the AND clears that bit: 8 & 7
    // is 0, while 6 & 5 leaves 4. 0 passes too.
    return (value & (value - 1)) == 0;
}
float GammaToLinearSpace(float c)
{
    return ManagedMathKernels::GammaToLinear(c);
}
float LinearToGammaSpace(float c)
{
    return ManagedMathKernels::LinearToGamma(c);
}
float PerlinNoise(float x, float y)
{
    // Shifts and scales the raw noise: -0.69 becomes 0 and 0.793 becomes 1. There is no clamp, so
    // a raw value beyond those would leave the 0 to 1 range.
    return (PerlinNoise2D(x, y) + 0.69f) / 1.483f;
}
void ColorTemperatureToRGB(float kelvin, ColorRGBA* out)
{
    float rgb[3];
    ManagedMathKernels::CorrelatedColorTemperatureToRGB(kelvin, rgb);
    *out = ColorRGBA(rgb[0], rgb[1], rgb[2], 1.0f);
}
UInt16 FloatToHalfCall(float f)
{
    return FloatToHalf(f);
}
float HalfToFloat(UInt16 h)
{
    const UInt32 sign = UInt32(h & 0x8000) << 16;
    // Zero is returned early with its sign kept, so -0 stays -0.
    if ((h & 0x7FFF) == 0)
        return BitsToFloat(sign);
    // Moves the 10 fraction bits to the top of a float's 23, with the exponent right above them.
    // What remains is to correct the exponent's bias.
    const UInt32 m = UInt32(h & 0x7FFF) << 13;
    const UInt32 exponent = (h >> 10) & 0x1F;
    // Infinity and NaN: the exponent is raised from 31 to 255 and the fraction kept. 0x7C00 gives
    // 0x0F800000 + 0x70000000 = 0x7F800000, infinity.
    if (exponent == 31)
        return BitsToFloat(sign | (m + 0x70000000u));
    // Adds 112 to the exponent, the difference between the biases 127 and 15: 0x3C00 gives
    // 0x07800000 + 0x38000000 = 0x3F800000, which is 1.
    if (exponent != 0)
        return BitsToFloat(sign | (m + 0x38000000u));
    // Subnormal halves have no implied leading 1. The bits are read as 2^-14 * (1 + fraction), and
    // taking 2^-14 away leaves the fraction's part: h = 1 gives 2^-24. The sign is applied
    // afterwards, since the subtraction holds for the magnitude alone.
    const float magnitude = BitsToFloat(m + 0x38800000u) - 0.000061035156f;
    return sign != 0 ? -magnitude : magnitude;
}

// Pairs a managed name with a function's address, and is undefined again after the tables.
#define MATH_ENTRY(name, function)                                                                                     \
    {                                                                                                                  \
        name, &function                                                                                                \
    }
const ScriptingInternalCall kVector3Calls[] = {
    MATH_ENTRY("DazazEngine.Vector3::INTERNAL_CALL_Slerp", Vector3Slerp),
    MATH_ENTRY("DazazEngine.Vector3::INTERNAL_CALL_SlerpUnclamped", Vector3SlerpUnclamped),
    MATH_ENTRY("DazazEngine.Vector3::INTERNAL_CALL_Internal_OrthoNormalize2", OrthoNormalize2),
    MATH_ENTRY("DazazEngine.Vector3::INTERNAL_CALL_Internal_OrthoNormalize3", OrthoNormalize3),
    MATH_ENTRY("DazazEngine.Vector3::INTERNAL_CALL_RotateTowards", Vector3RotateTowards),
};
const ScriptingInternalCall kQuaternionCalls[] = {
    MATH_ENTRY("DazazEngine.Quaternion::INTERNAL_CALL_AngleAxis", AngleAxis),
    MATH_ENTRY("DazazEngine.Quaternion::INTERNAL_CALL_FromToRotation", FromToRotation),
    MATH_ENTRY("DazazEngine.Quaternion::INTERNAL_CALL_LookRotation", LookRotation),
    MATH_ENTRY("DazazEngine.Quaternion::INTERNAL_CALL_Slerp", QuaternionSlerp),
    MATH_ENTRY("DazazEngine.Quaternion::INTERNAL_CALL_SlerpUnclamped", QuaternionSlerpUnclamped),
    MATH_ENTRY("DazazEngine.Quaternion::INTERNAL_CALL_Lerp", QuaternionLerp),
    MATH_ENTRY("DazazEngine.Quaternion::INTERNAL_CALL_LerpUnclamped", QuaternionLerpUnclamped),
    MATH_ENTRY("DazazEngine.Quaternion::INTERNAL_CALL_Inverse", QuaternionInverse),
    MATH_ENTRY("DazazEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad", ToEulerRad),
    MATH_ENTRY("DazazEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad", FromEulerRad),
    MATH_ENTRY("DazazEngine.Quaternion::INTERNAL_CALL_Internal_ToAxisAngleRad", ToAxisAngleRad),
};
const ScriptingInternalCall kMatrixCalls[] = {
    MATH_ENTRY("DazazEngine.Matrix4x4::INTERNAL_CALL_Inverse", MatrixInverse),
    MATH_ENTRY("DazazEngine.Matrix4x4::INTERNAL_CALL_Transpose", MatrixTranspose),
    MATH_ENTRY("DazazEngine.Matrix4x4::get_isIdentity", MatrixIsIdentity),
    MATH_ENTRY("DazazEngine.Matrix4x4::INTERNAL_CALL_Determinant", MatrixDeterminant),
    MATH_ENTRY("DazazEngine.Matrix4x4::INTERNAL_CALL_TRS", MatrixTRS),
    MATH_ENTRY("DazazEngine.Matrix4x4::INTERNAL_CALL_Ortho", MatrixOrtho),
    MATH_ENTRY("DazazEngine.Matrix4x4::INTERNAL_CALL_Perspective", MatrixPerspective),
    MATH_ENTRY("DazazEngine.Matrix4x4::INTERNAL_CALL_LookAt", MatrixLookAt),
};
const ScriptingInternalCall kBoundsCalls[] = {
    MATH_ENTRY("DazazEngine.Bounds::INTERNAL_CALL_Internal_Contains", BoundsContains),
    MATH_ENTRY("DazazEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance", BoundsSqrDistance),
    MATH_ENTRY("DazazEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay", BoundsIntersectRay),
    MATH_ENTRY("DazazEngine.Bounds::INTERNAL_CALL_Internal_GetClosestPoint", BoundsClosestPoint),
};
const ScriptingInternalCall kMathfCalls[] = {
    MATH_ENTRY("DazazEngine.Mathf::ClosestPowerOfTwo", ClosestPowerOfTwo),
    MATH_ENTRY("DazazEngine.Mathf::GammaToLinearSpace", GammaToLinearSpace),
    MATH_ENTRY("DazazEngine.Mathf::LinearToGammaSpace", LinearToGammaSpace),
    MATH_ENTRY("DazazEngine.Mathf::INTERNAL_CALL_CorrelatedColorTemperatureToRGB", ColorTemperatureToRGB),
    MATH_ENTRY("DazazEngine.Mathf::IsPowerOfTwo", IsPowerOfTwo),
    MATH_ENTRY("DazazEngine.Mathf::NextPowerOfTwo", NextPowerOfTwo),
    MATH_ENTRY("DazazEngine.Mathf::PerlinNoise", PerlinNoise),
    MATH_ENTRY("DazazEngine.Mathf::FloatToHalf", FloatToHalfCall),
    MATH_ENTRY("DazazEngine.Mathf::HalfToFloat", HalfToFloat),
};
#undef MATH_ENTRY

// One group per managed class: a new function goes into the table of the class that declares it.
const InternalCallGroup kVector3Group("DazazEngine.Vector3", kVector3Calls);
const InternalCallGroup kQuaternionGroup("DazazEngine.Quaternion", kQuaternionCalls);
const InternalCallGroup kMatrixGroup("DazazEngine.Matrix4x4", kMatrixCalls);
const InternalCallGroup kBoundsGroup("DazazEngine.Bounds", kBoundsCalls);
const InternalCallGroup kMathfGroup("DazazEngine.Mathf", kMathfCalls);
} // namespace MathBindingsDetail
