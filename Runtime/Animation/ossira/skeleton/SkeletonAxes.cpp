#include "Runtime/Animation/ossira/skeleton/SkeletonAxes.h"

#include <algorithm>
#include <cmath>

namespace ossira
{
using math::float4;

namespace skeleton_axes_detail
{
const float kPi = 3.14159265f;
const float kHalfPi = 1.5707964f;

inline float4 Cross3(const float4& a, const float4& b)
{
    return float4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f);
}

inline float Dot3(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline float Length3(const float4& a)
{
    return std::sqrt(Dot3(a, a));
}

inline float4 Xyz(const float4& a)
{
    return float4(a.x, a.y, a.z, 0.0f);
}

inline float Lane(const float4& v, int k)
{
    return k == 0 ? v.x : (k == 1 ? v.y : v.z);
}

inline const Axes* AxesOf(const Skeleton* skeleton, SInt32 index)
{
    const SInt32 axesId = skeleton->m_Node[index].m_AxesId;
    return axesId < 0 ? nullptr : &skeleton->m_AxesArray[axesId];
}

// sin(2 pi x) on [-0.25, 0.25].
inline float SinTurnPolynomial(float x)
{
    const float x2 = x * x;
    const float x4 = x2 * x2;
    return x * (6.283185f - 41.34166f * x2 + x4 * (81.60182f - 76.56862f * x2) + 39.657032f * x4 * x4);
}

inline float FoldTurn(float u)
{
    return 0.25f - std::fabs(u - std::nearbyint(u));
}

} // namespace skeleton_axes_detail

float4 QuatFromFrame(const float4& x, const float4& y, const float4& z)
{
    const float trace = x.x + y.y + z.z;
    float4 q;
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = float4((y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s);
    }
    else if (x.x > y.y && x.x > z.z)
    {
        const float s = std::sqrt(1.0f + x.x - y.y - z.z) * 2.0f;
        q = float4(0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s);
    }
    else if (y.y > z.z)
    {
        const float s = std::sqrt(1.0f + y.y - x.x - z.z) * 2.0f;
        q = float4((y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s);
    }
    else
    {
        const float s = std::sqrt(1.0f + z.z - x.x - y.y) * 2.0f;
        q = float4((z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s);
    }
    return math::quatNormalize(q);
}

namespace skeleton_axes_detail
{
// X axis of a rotation: the direction the bone points along.
inline float4 BoneAxisOf(const float4& rotation, const float4& postQ)
{
    const float4 u = math::quatNormalize(math::quatMul(rotation, postQ));
    return float4(2.0f * (u.x * u.x + u.w * u.w) - 1.0f, 2.0f * (u.x * u.y + u.z * u.w), 2.0f * (u.x * u.z - u.y * u.w),
                  0.0f);
}
} // namespace skeleton_axes_detail

float AxesFastAtan(float x)
{
    const float ax = std::fabs(x);
    const float r = ax > 1.0f ? 1.0f / ax : ax;
    const float r2 = r * r;
    const float p =
        r * (0.99999946f +
             r2 * (-0.3332646f +
                   r2 * (0.19881524f +
                         r2 * (-0.13487266f + r2 * (0.08387136f + r2 * (-0.037013143f + r2 * 0.007862508f))))));
    const float a = ax > 1.0f ? skeleton_axes_detail::kHalfPi - p : p;
    return x < 0.0f ? -a : a;
}

float AxesFastAtan2(float y, float x)
{
    if (x == 0.0f)
        return y > 0.0f ? skeleton_axes_detail::kHalfPi : (y < 0.0f ? -skeleton_axes_detail::kHalfPi : 0.0f);
    const float a = AxesFastAtan(y / x);
    if (x > 0.0f)
        return a;
    return y < 0.0f ? a - skeleton_axes_detail::kPi : a + skeleton_axes_detail::kPi;
}

float AxesFastAcos(float x)
{
    x = std::clamp(x, -1.0f, 1.0f);
    if (x == 0.0f)
        return skeleton_axes_detail::kHalfPi;
    const float a = AxesFastAtan(std::sqrt(1.0f - x * x) / std::fabs(x));
    return x < 0.0f ? skeleton_axes_detail::kPi - a : a;
}

void AxesFastSinCos(float angle, float& sine, float& cosine)
{
    const float t = angle * 0.15915494f;
    cosine = skeleton_axes_detail::SinTurnPolynomial(skeleton_axes_detail::FoldTurn(t));
    sine = skeleton_axes_detail::SinTurnPolynomial(skeleton_axes_detail::FoldTurn(t - 0.25f));
}

float AxesUnproject(float value, float minimum, float maximum)
{
    if (value < 0.0f)
        return minimum < 0.0f ? -value * minimum : (minimum > 0.0f ? value : 0.0f);
    return maximum > 0.0f ? value * maximum : (maximum < 0.0f ? value : 0.0f);
}

float AxesProject(float angle, float minimum, float maximum)
{
    if (angle < 0.0f)
        return minimum < 0.0f ? -angle / minimum : (minimum > 0.0f ? angle : 0.0f);
    return maximum > 0.0f ? angle / maximum : (maximum < 0.0f ? angle : 0.0f);
}

float4 SkeletonNodeToAxes(const Skeleton* skeleton, const SkeletonPose* localPose, SInt32 index)
{
    const float4 q = localPose->m_X[index].q;
    const Axes* axes = skeleton_axes_detail::AxesOf(skeleton, index);
    if (axes == nullptr)
    {
        const float w = std::fabs(q.w) < 1e-6f ? 1e-6f : q.w;
        return float4(q.x / w, q.y / w, q.z / w, 0.0f);
    }
    const float4 r = math::quatNormalize(math::quatMul(math::quatMul(math::quatConj(axes->m_PreQ), q), axes->m_PostQ));
    const float4& lo = axes->m_Limit.m_Min;
    const float4& hi = axes->m_Limit.m_Max;
    float angle[3];
    if (axes->m_Type == 3)
    {
        const float x = r.x, y = r.y, z = r.z, w = r.w;
        float p = 2.0f * (x * z - w * y);
        if (p * p < 0.9999959f)
        {
            angle[0] = AxesFastAtan2(2.0f * (w * x + y * z), w * w - x * x - y * y + z * z);
            angle[1] = -AxesFastAtan(p / std::sqrt(1.0f - p * p));
            angle[2] = AxesFastAtan2(2.0f * (w * z + x * y), w * w + x * x - y * y - z * z);
        }
        else
        {
            // Gimbal lock: Y is a quarter turn, Z is 0 and the rest is X.
            p = std::clamp(p, -1.0f, 1.0f);
            angle[1] = p > 0.0f ? -skeleton_axes_detail::kHalfPi : skeleton_axes_detail::kHalfPi;
            float s, c;
            AxesFastSinCos(angle[1] * 0.5f, s, c);
            const float4 rest = math::quatMul(float4(0.0f, -s, 0.0f, c), r);
            angle[0] = 2.0f * AxesFastAtan2(rest.x, rest.w);
            angle[2] = 0.0f;
        }
    }
    else
    {
        const float w = std::fabs(r.w) < 1e-6f ? 1e-6f : r.w;
        float tx = r.x / w, ty = r.y / w, tz = r.z / w;
        const float d = 1.0f + tx * tx;
        if (axes->m_Type == 1)
        {
            const float y = (ty - tz * tx) / d, z = (tz + ty * tx) / d;
            ty = y;
            tz = z;
        }
        else if (axes->m_Type == 2)
        {
            const float y = (ty + tz * tx) / d, z = (tz - ty * tx) / d;
            ty = y;
            tz = z;
        }
        const float t[3] = {tx, ty, tz};
        for (int k = 0; k < 3; ++k)
        {
            const float signedT = std::signbit(skeleton_axes_detail::Lane(axes->m_Sgn, k)) ? -t[k] : t[k];
            angle[k] = 2.0f * std::atan(signedT);
        }
    }
    return float4(AxesProject(angle[0], lo.x, hi.x), AxesProject(angle[1], lo.y, hi.y),
                  AxesProject(angle[2], lo.z, hi.z), 0.0f);
}

void SkeletonNodeFromAxes(const Skeleton* skeleton, SkeletonPose* localPose, const float4* values, SInt32 index)
{
    const float4 v = *values;
    const Axes* axes = skeleton_axes_detail::AxesOf(skeleton, index);
    if (axes == nullptr)
    {
        localPose->m_X[index].q = math::quatNormalize(float4(v.x, v.y, v.z, 1.0f));
        return;
    }
    float4 r;
    if (axes->m_Type == 3)
    {
        float sx, cx, sy, cy, sz, cz;
        AxesFastSinCos(v.x * 0.5f, sx, cx);
        AxesFastSinCos(v.y * 0.5f, sy, cy);
        AxesFastSinCos(v.z * 0.5f, sz, cz);
        r = float4(cy * cz * sx - sy * cx * sz, cy * sx * sz + sy * cx * cz, cy * cx * sz - sy * cz * sx,
                   cy * cx * cz + sy * sx * sz);
    }
    else
    {
        float t[3];
        for (int k = 0; k < 3; ++k)
        {
            float a =
                AxesUnproject(skeleton_axes_detail::Lane(v, k), skeleton_axes_detail::Lane(axes->m_Limit.m_Min, k),
                              skeleton_axes_detail::Lane(axes->m_Limit.m_Max, k));
            // Wrap into [-pi, pi) keeping the sign, then take the half angle.
            const float twoPi = 2.0f * skeleton_axes_detail::kPi;
            const float shifted = std::fabs(a) + skeleton_axes_detail::kPi;
            float wrapped = shifted - std::floor(shifted / twoPi) * twoPi - skeleton_axes_detail::kPi;
            if (a < 0.0f)
                wrapped = -wrapped;
            a = std::clamp(wrapped * 0.5f, -1.5707954f, 1.5707954f);
            float s, c;
            AxesFastSinCos(a, s, c);
            t[k] = s / c;
            if (std::signbit(skeleton_axes_detail::Lane(axes->m_Sgn, k)))
                t[k] = -t[k];
        }
        if (axes->m_Type == 1)
            r = float4(t[0], t[1] + t[0] * t[2], t[2] - t[0] * t[1], 1.0f);
        else if (axes->m_Type == 2)
            r = float4(t[0], t[1] - t[0] * t[2], t[2] + t[0] * t[1], 1.0f);
        else
            r = float4(t[0], t[1], t[2], 1.0f);
        r = math::quatNormalize(r);
    }
    localPose->m_X[index].q =
        math::quatNormalize(math::quatMul(math::quatMul(axes->m_PreQ, r), math::quatConj(axes->m_PostQ)));
}

void SkeletonAlignBoneAxis(const Skeleton* skeleton, const float4& sourceQ, float4& destinationQ, SInt32 index)
{
    const Axes* axes = skeleton_axes_detail::AxesOf(skeleton, index);
    if (axes == nullptr)
        return;
    const float4 b = skeleton_axes_detail::BoneAxisOf(destinationQ, axes->m_PostQ);
    const float4 l = skeleton_axes_detail::BoneAxisOf(sourceQ, axes->m_PostQ);
    const float4 c = skeleton_axes_detail::Cross3(b, l);
    const float4 arc(c.x, c.y, c.z,
                     skeleton_axes_detail::Dot3(b, l) +
                         skeleton_axes_detail::Length3(b) * skeleton_axes_detail::Length3(l));
    destinationQ = math::quatNormalize(math::quatMul(arc, destinationQ));
}

void SkeletonPoseAlignBoneAxis(const Skeleton* skeleton, const SkeletonPose* sourcePose, SkeletonPose* destinationPose,
                               SInt32 index)
{
    SkeletonAlignBoneAxis(skeleton, sourcePose->m_X[index].q, destinationPose->m_X[index].q, index);
}

void SkeletonSetupAxes(Skeleton* skeleton, const SkeletonPose* globalPose, SInt32 index, SInt32 childIndex, float scale,
                       bool sideFlag, const BoneAxesDefaults& limits)
{
    const SInt32 axesId = skeleton->m_Node[index].m_AxesId;
    if (axesId < 0)
        return;
    Axes& axes = skeleton->m_AxesArray[axesId];
    const float toRadians = 0.017453292f;
    axes.m_Limit.m_Min = float4(limits.m_Min.x * toRadians, limits.m_Min.y * toRadians, limits.m_Min.z * toRadians,
                                limits.m_Min.w * toRadians);
    axes.m_Limit.m_Max = float4(limits.m_Max.x * toRadians, limits.m_Max.y * toRadians, limits.m_Max.z * toRadians,
                                limits.m_Max.w * toRadians);
    axes.m_Sgn = sideFlag ? limits.m_Sgn : float4(-limits.m_Sgn.x, limits.m_Sgn.y, -limits.m_Sgn.z, 0.0f);
    axes.m_Type = static_cast<UInt32>(limits.m_Type);

    const float4 reference = skeleton_axes_detail::Xyz(limits.m_Post);
    float4 x(1.0f, 0.0f, 0.0f, 0.0f), y(0.0f, 1.0f, 0.0f, 0.0f), z(0.0f, 0.0f, 1.0f, 0.0f);
    float u = 1.0f;
    const math::xform& node = globalPose->m_X[index];
    if (childIndex >= 0)
    {
        const float4 bone = skeleton_axes_detail::Xyz(globalPose->m_X[childIndex].t - node.t) * scale;
        const float length = skeleton_axes_detail::Length3(bone);
        const float4 side = skeleton_axes_detail::Cross3(reference, bone);
        if (length > 1e-30f && skeleton_axes_detail::Length3(side) > 1e-30f)
        {
            u = length;
            x = bone * (1.0f / length);
            y = math::quatNormalize(skeleton_axes_detail::Cross3(reference, x));
            y.w = 0.0f;
            z = skeleton_axes_detail::Cross3(x, y);
        }
    }
    if (limits.m_RefAxis != 0)
    {
        float4 a;
        switch (limits.m_RefAxis)
        {
        case 1:
            a = float4(1, 0, 0, 0);
            break;
        case 2:
            a = float4(0, 1, 0, 0);
            break;
        case 3:
            a = float4(0, 0, 1, 0);
            break;
        case -1:
            a = float4(-1, 0, 0, 0);
            break;
        case -2:
            a = float4(0, -1, 0, 0);
            break;
        default:
            a = float4(0, 0, -1, 0);
            break;
        }
        const float4 side = skeleton_axes_detail::Cross3(reference, a);
        const float sideLength = skeleton_axes_detail::Length3(side);
        if (sideLength > 1e-30f)
        {
            x = a;
            y = side * (1.0f / sideLength);
            z = skeleton_axes_detail::Cross3(x, y);
        }
    }
    axes.m_Length = std::fabs(scale) * u;

    const float4 frame = QuatFromFrame(x, y, z);
    axes.m_PostQ = math::quatNormalize(math::quatMul(math::quatConj(node.q), frame));
    const SInt32 parent = skeleton->m_Node[index].m_ParentId;
    const float4 parentQ = parent < 0 ? float4(0.0f, 0.0f, 0.0f, 1.0f) : globalPose->m_X[parent].q;
    float4 pre = math::quatNormalize(limits.m_Pre);
    if (!sideFlag)
        pre.w = -pre.w;
    axes.m_PreQ = math::quatNormalize(math::quatMul(math::quatMul(math::quatConj(parentQ), pre), frame));
}
} // namespace ossira
