/*
 * Does the arithmetic on human poses: clearing, copying, masking, adding, weighting, mirroring and
 * mixing. A pose is treated as two kinds of data: plain values (muscles, hand muscles, translation
 * lanes), walked by ForEachValue, and transforms (root and goals), reached by index through
 * Transforms and combined by quaternion rules. A weighted mix starts with HumanPoseZero, calls
 * HumanPoseAccumulate once per source and ends with HumanPoseFinishMix. Goal weights, hints and
 * look-at data of the target pose are left alone throughout.
 */
#include "Runtime/Animation/ossira/human/HumanPoseOperations.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ossira
{
namespace human
{
using math::float4;
using math::xform;

// The feet must stay in rows 0 and 1 and the hands in 2 and 3, because other code tells legs from
// arms by goal < 2.
const SInt32 HumanGoalBoneChain[kLastGoal][4] = {{kLeftFoot, kLeftUpperLeg, kLeftLowerLeg, kLeftFoot},
                                                 {kRightFoot, kRightUpperLeg, kRightLowerLeg, kRightFoot},
                                                 {kLeftHand, kLeftUpperArm, kLeftLowerArm, kLeftHand},
                                                 {kRightHand, kRightUpperArm, kRightLowerArm, kRightHand}};

namespace pose_ops_detail
{
inline float4 Mul(const float4& a, const float4& b)
{
    return float4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
}

inline bool FullMask(const HumanPoseMask& mask)
{
    // Bit 0 is the root, muscle i is bit i + 1, the goals start at 56, the hands are 60 and 61,
    // and the translation DoF start at 62. The six bits of word2 complete the set.
    return mask.word0 == 0xFFFFFFFFu && mask.word1 == 0xFFFFFFFFu && mask.word2 == 63u;
}

// Resets every part whose mask bit is clear; with copy, takes src's where set.
void MaskedParts(HumanPose& dst, const HumanPose* src, const HumanPoseMask& mask)
{
    const xform identity;
    // Without src, a part whose bit is set keeps the value it already has in dst.
    for (UInt32 i = 0; i < kLastMuscle; ++i)
        dst.m_DoFArray[i] = mask.Test(i + 1) ? (src ? src->m_DoFArray[i] : dst.m_DoFArray[i]) : 0.0f;
    for (UInt32 i = 0; i < kHandMuscleCount; ++i)
    {
        dst.m_LeftHandPose.m_DoFArray[i] =
            mask.Test(60) ? (src ? src->m_LeftHandPose.m_DoFArray[i] : dst.m_LeftHandPose.m_DoFArray[i]) : 0.0f;
        dst.m_RightHandPose.m_DoFArray[i] =
            mask.Test(61) ? (src ? src->m_RightHandPose.m_DoFArray[i] : dst.m_RightHandPose.m_DoFArray[i]) : 0.0f;
    }
    for (UInt32 g = 0; g < kLastGoal; ++g)
        dst.m_GoalArray[g].m_X =
            mask.Test(56 + g) ? (src ? src->m_GoalArray[g].m_X : dst.m_GoalArray[g].m_X) : identity;
    dst.m_RootX = mask.Test(0) ? (src ? src->m_RootX : dst.m_RootX) : identity;
    for (UInt32 i = 0; i < kLastTDoF; ++i)
        dst.m_TDoFArray[i] =
            mask.Test(62 + i) ? (src ? src->m_TDoFArray[i] : dst.m_TDoFArray[i]) : float4(0.0f, 0.0f, 0.0f, 0.0f);
}

inline float4 Rotate(const float4& q, const float4& v)
{
    return quatMulVec(q, v);
}

xform Compose(const xform& a, const xform& b)
{
    xform r;
    // b is placed inside a: with a.t.x = 1, a scale of 2, no rotation and b.t.x = 3, the result is
    // x = 7.
    r.t = a.t + Rotate(a.q, Mul(a.s, b.t));
    r.q = math::quatMul(a.q, b.q);
    r.s = Mul(a.s, b.s);
    return r;
}

xform* Transforms(HumanPose& pose, UInt32 k)
{
    // Index 0 is the root and 1 to kLastGoal are the goals, which is why loops over k run up to
    // and including kLastGoal.
    return k == 0 ? &pose.m_RootX : &pose.m_GoalArray[k - 1].m_X;
}

const xform* Transforms(const HumanPose& pose, UInt32 k)
{
    return k == 0 ? &pose.m_RootX : &pose.m_GoalArray[k - 1].m_X;
}

inline float4 Blend(const float4& a, const float4& b, float w)
{
    return a + (b - a) * w;
}

// Every muscle value and translation lane, as one flat walk.
template <typename F> void ForEachValue(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask, F f)
{
    // Values whose bit is clear keep what dst holds, unlike in MaskedParts, which resets them.
    for (UInt32 i = 0; i < kLastMuscle; ++i)
        if (mask.Test(i + 1))
            dst.m_DoFArray[i] = f(dst.m_DoFArray[i], src.m_DoFArray[i]);
    for (UInt32 i = 0; i < kHandMuscleCount; ++i)
    {
        if (mask.Test(60))
            dst.m_LeftHandPose.m_DoFArray[i] = f(dst.m_LeftHandPose.m_DoFArray[i], src.m_LeftHandPose.m_DoFArray[i]);
        if (mask.Test(61))
            dst.m_RightHandPose.m_DoFArray[i] = f(dst.m_RightHandPose.m_DoFArray[i], src.m_RightHandPose.m_DoFArray[i]);
    }
    for (UInt32 i = 0; i < kLastTDoF; ++i)
    {
        if (!mask.Test(62 + i))
            continue;
        float4& d = dst.m_TDoFArray[i];
        const float4& s = src.m_TDoFArray[i];
        d = float4(f(d.x, s.x), f(d.y, s.y), f(d.z, s.z), f(d.w, s.w));
    }
}

inline bool TransformSelected(const HumanPoseMask& mask, UInt32 k)
{
    // Must agree with the index order of Transforms: k = 1 is the first goal, bit 56.
    return mask.Test(k == 0 ? 0 : 56 + (k - 1));
}
} // namespace pose_ops_detail

void HumanPoseClear(HumanPose& pose)
{
    const xform identity;
    pose.m_RootX = identity;
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = identity;
    std::fill(pose.m_DoFArray, pose.m_DoFArray + kLastMuscle, 0.0f);
    std::fill(pose.m_LeftHandPose.m_DoFArray, pose.m_LeftHandPose.m_DoFArray + kHandMuscleCount, 0.0f);
    std::fill(pose.m_RightHandPose.m_DoFArray, pose.m_RightHandPose.m_DoFArray + kHandMuscleCount, 0.0f);
    std::fill(pose.m_TDoFArray, pose.m_TDoFArray + kLastTDoF, float4(0.0f, 0.0f, 0.0f, 0.0f));
}

void HumanPoseZero(HumanPose& pose)
{
    HumanPoseClear(pose);
    // Zero quaternions make the pose a neutral start for sums. Identity rotations would add a full
    // w of 1 to the mix before the first source.
    for (UInt32 k = 0; k <= kLastGoal; ++k)
        pose_ops_detail::Transforms(pose, k)->q = float4(0.0f, 0.0f, 0.0f, 0.0f);
}

void HumanPoseCopy(HumanPose& dst, const HumanPose& src, bool musclesOnly)
{
    // The translation DoF and both hands count as muscles here; the flag leaves out just the root
    // and goal transforms.
    if (!musclesOnly)
    {
        dst.m_RootX = src.m_RootX;
        for (UInt32 g = 0; g < kLastGoal; ++g)
            dst.m_GoalArray[g].m_X = src.m_GoalArray[g].m_X;
    }
    std::copy(src.m_DoFArray, src.m_DoFArray + kLastMuscle, dst.m_DoFArray);
    std::copy(src.m_LeftHandPose.m_DoFArray, src.m_LeftHandPose.m_DoFArray + kHandMuscleCount,
              dst.m_LeftHandPose.m_DoFArray);
    std::copy(src.m_RightHandPose.m_DoFArray, src.m_RightHandPose.m_DoFArray + kHandMuscleCount,
              dst.m_RightHandPose.m_DoFArray);
    std::copy(src.m_TDoFArray, src.m_TDoFArray + kLastTDoF, dst.m_TDoFArray);
}

void HumanPoseCopyMasked(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask)
{
    if (pose_ops_detail::FullMask(mask))
        HumanPoseCopy(dst, src, false);
    else
        pose_ops_detail::MaskedParts(dst, &src, mask);
}

void HumanPoseApplyMask(HumanPose& pose, const HumanPoseMask& mask)
{
    pose_ops_detail::MaskedParts(pose, nullptr, mask);
}

void HumanPoseAdd(HumanPose& dst, const HumanPose& a, const HumanPose& b)
{
    // Compose returns a new value before dst is written, and the muscles go through a copy below,
    // so dst may be the same pose as a or b.
    for (UInt32 k = 0; k <= kLastGoal; ++k)
        *pose_ops_detail::Transforms(dst, k) =
            pose_ops_detail::Compose(*pose_ops_detail::Transforms(a, k), *pose_ops_detail::Transforms(b, k));
    HumanPose sum = a;
    pose_ops_detail::ForEachValue(sum, b, HumanPoseMaskFull(), [](float x, float y) { return x + y; });
    HumanPoseCopy(dst, sum, true);
}

void HumanPoseSub(HumanPose& dst, const HumanPose& a, const HumanPose& b)
{
    for (UInt32 k = 0; k <= kLastGoal; ++k)
    {
        const xform& ax = *pose_ops_detail::Transforms(a, k);
        const xform& bx = *pose_ops_detail::Transforms(b, k);
        const float4 c = math::quatConj(bx.q);
        xform r;
        // The difference is expressed in b's frame. Adding it back with b as the first operand of
        // HumanPoseAdd gives a again, as long as b's scale is one.
        r.t = pose_ops_detail::Rotate(c, ax.t - bx.t);
        r.q = math::quatMul(c, ax.q);
        r.s = float4(1.0f, 1.0f, 1.0f, 1.0f);
        *pose_ops_detail::Transforms(dst, k) = r;
    }
    HumanPose difference = a;
    pose_ops_detail::ForEachValue(difference, b, HumanPoseMaskFull(), [](float x, float y) { return x - y; });
    HumanPoseCopy(dst, difference, true);
}

void HumanPoseWeight(HumanPose& dst, const HumanPose& src, float weight)
{
    for (UInt32 k = 0; k <= kLastGoal; ++k)
    {
        const xform& s = *pose_ops_detail::Transforms(src, k);
        xform& d = *pose_ops_detail::Transforms(dst, k);
        d.t = s.t * weight;
        // Scales the tangent of the half angle: weight 0 gives the identity, weight 1 the full
        // rotation, and 0.5 turns 90 degrees into about 53.
        d.q = math::quatNormalize(float4(s.q.x * weight, s.q.y * weight, s.q.z * weight, s.q.w));
        d.s = float4(1.0f, 1.0f, 1.0f, 1.0f);
    }
    HumanPose scaled = src;
    pose_ops_detail::ForEachValue(scaled, src, HumanPoseMaskFull(), [weight](float x, float) { return x * weight; });
    HumanPoseCopy(dst, scaled, true);
}

void HumanPoseMirror(HumanPose& pose)
{
    // The first five groups of three keep their first value and negate the other two; the three
    // pairs after them negate the second. These muscles belong to no side, so a sign change is
    // enough.
    const float bodySigns[21] = {1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    for (UInt32 i = 0; i < 21; ++i)
        pose.m_DoFArray[i] *= bodySigns[i];
    // Left and right muscles trade places in blocks, 21 to 28 with 29 to 36 and 37 to 45 with 46
    // to 54, without changing sign.
    for (UInt32 i = 0; i < 8; ++i)
        std::swap(pose.m_DoFArray[21 + i], pose.m_DoFArray[29 + i]);
    for (UInt32 i = 0; i < 9; ++i)
        std::swap(pose.m_DoFArray[37 + i], pose.m_DoFArray[46 + i]);
    std::swap(pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
    std::swap(pose.m_GoalArray[2].m_X, pose.m_GoalArray[3].m_X);
    // Mirroring across the plane x = 0 negates x of a position, and y and z of a quaternion. The
    // zero also clears the unused fourth lane of the translation.
    const float4 tSign(-1.0f, 1.0f, 1.0f, 0.0f);
    const float4 qSign(1.0f, -1.0f, -1.0f, 1.0f);
    for (UInt32 g = 0; g < kLastGoal; ++g)
    {
        xform& x = pose.m_GoalArray[g].m_X;
        x.t = pose_ops_detail::Mul(x.t, tSign);
        x.q = pose_ops_detail::Mul(x.q, qSign);
        // Mirrored goals get an extra half turn in their own frame, about Y for the feet and about
        // Z for the hands. The root gets none.
        const float4 turn = g < 2 ? float4(0.0f, 1.0f, 0.0f, 0.0f) : float4(0.0f, 0.0f, 1.0f, 0.0f);
        x.q = math::quatNormalize(math::quatMul(x.q, turn));
    }
    pose.m_RootX.t = pose_ops_detail::Mul(pose.m_RootX.t, tSign);
    pose.m_RootX.q = pose_ops_detail::Mul(pose.m_RootX.q, qSign);
    std::swap(pose.m_LeftHandPose.m_DoFArray, pose.m_RightHandPose.m_DoFArray);
    for (float4& t : pose.m_TDoFArray)
        t = pose_ops_detail::Mul(t, tSign);
    // Entries 0 to 3 lie on the centre line and just have x negated; the sided pairs 4 and 5, 6
    // and 7 also swap.
    std::swap(pose.m_TDoFArray[4], pose.m_TDoFArray[5]);
    std::swap(pose.m_TDoFArray[6], pose.m_TDoFArray[7]);
}

void HumanPoseAccumulate(HumanPose& acc, const HumanPose& src, float weight)
{
    pose_ops_detail::ForEachValue(acc, src, HumanPoseMaskFull(), [weight](float a, float s) { return a + weight * s; });
    for (UInt32 k = 0; k <= kLastGoal; ++k)
    {
        xform& a = *pose_ops_detail::Transforms(acc, k);
        const xform& s = *pose_ops_detail::Transforms(src, k);
        a.t = a.t + s.t * weight;
        // Opposite quaternion signs mean the same rotation but would cancel in a sum, so src is
        // added on the side of what has been gathered so far.
        const float sign = std::signbit(math::dot(s.q, a.q)) ? -1.0f : 1.0f;
        a.q = a.q + s.q * (weight * sign);
    }
}

void HumanPoseFinishMix(HumanPose& acc, float weightSum)
{
    // Weight missing from a full 1 is filled with identity rotation: a sum of 0.7 adds 0.3 to w.
    // Translations and muscles need no such step, since the missing share simply counts as zero. A
    // sum above 1 adds nothing and is not divided out.
    const float k = std::min(std::max(1.0f - weightSum, 0.0f), 1.0f);
    for (UInt32 i = 0; i <= kLastGoal; ++i)
    {
        xform& x = *pose_ops_detail::Transforms(acc, i);
        x.q = math::quatNormalize(x.q + float4(0.0f, 0.0f, 0.0f, k));
    }
}

void HumanPoseBlendLayer(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask, float weight)
{
    // The negated test also returns on NaN.
    if (!(weight > 0.0f))
        return;
    const bool full = weight >= 1.0f;
    // A weight of 1 or more takes src exactly. Below that the values are mixed: 0.8 and 0.4 at
    // weight 0.25 give 0.7.
    pose_ops_detail::ForEachValue(
        dst, src, mask, [full, weight](float d, float s) { return full ? s : (1.0f - weight) * d + weight * s; });
    for (UInt32 k = 0; k <= kLastGoal; ++k)
    {
        if (!pose_ops_detail::TransformSelected(mask, k))
            continue;
        xform& d = *pose_ops_detail::Transforms(dst, k);
        const xform& s = *pose_ops_detail::Transforms(src, k);
        if (full)
        {
            d = s;
            continue;
        }
        d.t = pose_ops_detail::Blend(d.t, s.t, weight);
        d.s = pose_ops_detail::Blend(d.s, s.s, weight);
        d.q = math::quatNormalize(pose_ops_detail::Blend(d.q, math::quatAlign(s.q, d.q), weight));
    }
}

void HumanPoseAddLayer(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask, float weight)
{
    if (!(weight > 0.0f))
        return;
    pose_ops_detail::ForEachValue(dst, src, mask, [weight](float d, float s) { return d + weight * s; });
    for (UInt32 k = 0; k <= kLastGoal; ++k)
    {
        if (!pose_ops_detail::TransformSelected(mask, k))
            continue;
        xform& d = *pose_ops_detail::Transforms(dst, k);
        const xform& s = *pose_ops_detail::Transforms(src, k);
        // The translation has to be added before the rotation changes, because it is laid out in
        // the frame dst had before this layer. The weight has no upper limit here, and the scale
        // of dst stays as it was.
        d.t = d.t + pose_ops_detail::Rotate(d.q, pose_ops_detail::Mul(s.t, d.s) * weight);
        d.q = math::quatMul(d.q, math::quatNormalize(float4(s.q.x * weight, s.q.y * weight, s.q.z * weight, s.q.w)));
    }
}

float4 HumanGoalAxisRotation(UInt32 goal)
{
    const UInt32 bits = 0x3F3504F7u;
    float a;
    // memcpy moves the bit pattern into the float without the aliasing violation that reading
    // through a cast pointer would be.
    std::memcpy(&a, &bits, sizeof(a));
    switch (goal)
    {
    case 0:
    case 1:
        return float4(0.5f, -0.5f, 0.5f, 0.5f);
    case 2:
        return float4(a, 0.0f, a, 0.0f);
    case 3:
        return float4(0.0f, a, 0.0f, a);
    default:
        return float4(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

float4 HumanGoalHintPosition(const Human* human, const SkeletonPose* globalPose, UInt32 goal)
{
    if (goal >= kLastGoal)
        return float4(0.0f, 0.0f, 0.0f, 0.0f);
    const SInt32 middle = human->m_HumanBoneIndex[HumanGoalBoneChain[goal][2]];
    const SInt32 end = human->m_HumanBoneIndex[HumanGoalBoneChain[goal][3]];
    const Skeleton* skeleton = human->m_Skeleton.Get();
    // Nodes outside the pose or the skeleton (damaged data) give no hint.
    if (middle < 0 || end < 0 || UInt32(middle) >= globalPose->m_Count || UInt32(end) >= globalPose->m_Count ||
        UInt32(end) >= skeleton->m_Count)
        return float4(0.0f, 0.0f, 0.0f, 0.0f);
    const float4 middlePosition = globalPose->m_X[middle].t;
    // For an arm the hint is where the elbow already is, so using it asks for no change of bend
    // direction.
    if (goal >= kLeftHandGoal)
        return middlePosition;
    const SInt32 axesId = skeleton->m_Node[end].m_AxesId;
    const float4 postQ = axesId < 0 ? float4(0.0f, 0.0f, 0.0f, 1.0f) : skeleton->m_AxesArray[axesId].m_PostQ;
    const float4 r = math::quatNormalize(math::quatMul(globalPose->m_X[end].q, postQ));
    const float4 y = pose_ops_detail::Rotate(r, float4(0.0f, 1.0f, 0.0f, 0.0f));
    // For a leg the hint moves off the knee by a quarter of the human's scale, against the Y axis
    // of the foot's axes frame, so it follows the way the foot is turned. With a scale of 2 the
    // shift is 0.5.
    return middlePosition - y * (0.25f * human->m_Scale);
}
} // namespace human
} // namespace ossira
