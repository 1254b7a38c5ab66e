/*
 * Solves a three-joint limb (top, middle, end) towards a target in the space of the global pose.
 * LimbStretch lengthens the local offsets when the target nears full reach, LimbIK bends the
 * middle joint to the right distance and swings the top joint onto the target, and LimbHint rolls
 * the limb about its top-to-end line towards a hint point. They read joint positions from the
 * global pose and leave their results in the local pose. Global transforms below a changed joint
 * must be recomputed before the next step reads them.
 */
#include <algorithm>
#include <cmath>

#include "Runtime/Animation/ossira/math/VectorOps.h"
#include "Runtime/Animation/ossira/skeleton/SkeletonAxes.h"

namespace ossira
{
using math::float4;

namespace limb_solvers_detail
{
using math::cross3;
using math::dot3;
using math::length3;

inline float4 Position(const SkeletonPose* pose, SInt32 index)
{
    const float4& t = pose->m_X[index].t;
    return float4(t.x, t.y, t.z, 0.0f);
}

// The rotation taking direction from onto direction to.
inline float4 ShortestArc(const float4& from, const float4& to)
{
    return math::quatArc(from, to);
}

// Interior angle at the middle joint for sides a, b and the far side squared.
inline float JointAngle(float a, float b, float farSquared)
{
    // Law of cosines: sides 1 and 1 with a squared far side of 2 give a cosine of 0, a right
    // angle. The clamp turns a target out of reach into a straight limb and one too close into a
    // folded one.
    return AxesFastAcos(std::clamp((a * a + b * b - farSquared) / (2.0f * a * b), -1.0f, 1.0f));
}

inline float4 Lerp(const float4& from, const float4& to, float t)
{
    // Aligning first makes the blend take the shorter way, since q and -q are the same rotation.
    return math::quatNormalize(from + (math::quatAlign(to, from) - from) * t);
}
} // namespace limb_solvers_detail

void LimbStretch(const Skeleton*, SInt32 top, SInt32 middle, SInt32 end, const float4& target, float stretch,
                 SkeletonPose* localPose, const SkeletonPose* globalPose)
{
    using namespace limb_solvers_detail;
    const float4 a = Position(globalPose, top);
    const float4 b = Position(globalPose, middle);
    const float4 c = Position(globalPose, end);
    const float limbLength = length3(b - a) + length3(c - b);
    if (!(limbLength > 0.0f) || !(stretch > 0.0f))
        return;
    const float ratio = length3(float4(target.x, target.y, target.z, 0.0f) - a) / limbLength;
    if (!(ratio > 1.0f - stretch))
        return;
    // The stretch eases in quadratically. With stretch 0.1 it starts at a ratio of 0.9; a ratio of
    // 1.0 gives k 0.5 and factor 1.025, and from 1.1 on the factor stays at 1.1.
    const float k = std::clamp((ratio - (1.0f - stretch)) / (2.0f * stretch), 0.0f, 1.0f);
    const float factor = 1.0f + stretch * k * k;
    math::xform& mid = localPose->m_X[middle];
    math::xform& tip = localPose->m_X[end];
    mid.t = float4(mid.t.x * factor, mid.t.y * factor, mid.t.z * factor, mid.t.w);
    tip.t = float4(tip.t.x * factor, tip.t.y * factor, tip.t.z * factor, tip.t.w);
}

void LimbIK(const Skeleton* skeleton, SInt32 top, SInt32 middle, SInt32 end, const float4& target,
            SkeletonPose* localPose, SkeletonPose* globalPose, float weight)
{
    using namespace limb_solvers_detail;
    const float4 topBefore = localPose->m_X[top].q;
    const float4 middleBefore = localPose->m_X[middle].q;

    // Straighten the middle joint into a hinge about its twist and bend axes.
    float4 values = SkeletonNodeToAxes(skeleton, localPose, middle);
    values = float4(values.x, 0.0f, values.z * 0.9f, values.w);
    SkeletonNodeFromAxes(skeleton, localPose, &values, middle);
    // The hinge edit changed only the local pose, so middle and end need new globals before their
    // positions are measured.
    SkeletonPoseComputeGlobalNode(skeleton, localPose, globalPose, end, middle);

    const float4 goal(target.x, target.y, target.z, 0.0f);
    float4 a = Position(globalPose, top);
    float4 b = Position(globalPose, middle);
    float4 c = Position(globalPose, end);
    const float upper = length3(b - a);
    const float lower = length3(c - b);
    const float4 bendAxis = cross3(b - a, c - b);
    const float bendLength = length3(bendAxis);
    // A perfectly straight limb has no bend plane, so the bend is skipped and just the top joint
    // swings.
    if (upper > 0.0f && lower > 0.0f && bendLength > 0.0f)
    {
        const float current = JointAngle(upper, lower, dot3(c - a, c - a));
        const float wanted = JointAngle(upper, lower, dot3(goal - a, goal - a));
        // Half the angle, as a quaternion needs: going from an interior angle of 120 to 90 degrees
        // bends the joint by 30, so s and co are taken at 15.
        float s, co;
        AxesFastSinCos((current - wanted) * 0.5f, s, co);
        const float4 n = bendAxis * (1.0f / bendLength);
        const float4 bend(n.x * s, n.y * s, n.z * s, co);
        globalPose->m_X[middle].q = math::quatNormalize(math::quatMul(bend, globalPose->m_X[middle].q));
        SkeletonPoseComputeLocalQChain(skeleton, globalPose, localPose, middle, middle);
    }
    localPose->m_X[middle].q = Lerp(middleBefore, localPose->m_X[middle].q, weight);

    // The swing below must start from where the end joint lies after the weighted bend, not after
    // the full one.
    SkeletonPoseComputeGlobalNode(skeleton, localPose, globalPose, end, middle);
    c = Position(globalPose, end);
    globalPose->m_X[top].q = math::quatNormalize(math::quatMul(ShortestArc(c - a, goal - a), globalPose->m_X[top].q));
    SkeletonPoseComputeLocalQChain(skeleton, globalPose, localPose, top, top);

    // The old top rotation fades out with the fourth power: at weight 0.5 it keeps 0.0625 of the
    // blend, at weight 0 all of it.
    const float rest = 1.0f - weight;
    const float4 topNew = localPose->m_X[top].q;
    localPose->m_X[top].q = Lerp(topNew, topBefore, rest * rest * rest * rest);
}

void LimbHint(const Skeleton* skeleton, SInt32 top, SInt32 middle, SInt32 end, const float4& hint,
              SkeletonPose* localPose, SkeletonPose* globalPose, float weight, float threshold)
{
    using namespace limb_solvers_detail;
    const float4 a = Position(globalPose, top);
    const float4 b = Position(globalPose, middle);
    const float4 c = Position(globalPose, end);
    const float reach = length3(c - a);
    if (!(reach > 0.0f))
        return;
    const float4 n = (c - a) * (1.0f / reach);
    const float4 toMiddle = b - a;
    const float4 toHint = float4(hint.x, hint.y, hint.z, 0.0f) - a;
    // Removing the part along the limb line leaves m and h perpendicular to it, so the turn
    // between them runs about that line and keeps the end joint in place.
    const float4 m = toMiddle - n * dot3(n, toMiddle);
    const float4 h = toHint - n * dot3(n, toHint);
    const float mLength = length3(m);
    const float hLength = length3(h);
    if (!(mLength > 0.0f) || !(hLength > 0.0f))
        return;
    const float limit = threshold * (length3(b - a) + length3(c - b));
    if (!(mLength > limit))
        return;
    // The effect ramps up as the middle joint leaves the line, which avoids a pop on nearly
    // straight limbs: with a limit of 0.1, a distance of 0.15 gives half the weight. A limit of 0
    // takes the first branch, so nothing is divided by zero.
    const float effect = mLength > 2.0f * limit ? weight : weight * (mLength - limit) / limit;
    const float4 axis = cross3(m, h) * effect;
    // Scaling the axis but not w gives a partial turn: for m and h at 90 degrees, an effect of 0.5
    // turns by about 53 degrees.
    const float4 turn = math::quatNormalize(float4(axis.x, axis.y, axis.z, dot3(m, h) + mLength * hLength));
    globalPose->m_X[top].q = math::quatNormalize(math::quatMul(turn, globalPose->m_X[top].q));
    SkeletonPoseComputeLocalQChain(skeleton, globalPose, localPose, top, top);
}
} // namespace ossira
