/*
 * Converts between a skeleton pose and a human pose made of muscles, root and goals. RetargetFrom
 * bends a working copy of the skeleton until muscles can express it, reads the muscles, rebuilds
 * the pose from them and derives the body frame and goals. RetargetTo goes the other way: it
 * applies scale and world transform, sets the muscles on the default pose and hangs the hips under
 * the body frame. Both go through the same per-bone conversions, and LimbSolve moves rotation a
 * child's muscles cannot hold into its parent. Goals are stored divided by the human's scale and
 * relative to the body frame.
 */
#include "Runtime/Animation/ossira/human/HumanRetarget.h"

#include <cmath>
#include <initializer_list>

#include "Runtime/Animation/ossira/human/HumanPoseOperations.h"
#include "Runtime/Animation/ossira/human/HumanSetup.h"
#include "Runtime/Animation/ossira/math/VectorOps.h"

namespace ossira
{
namespace human
{
using math::float4;
using math::xform;

namespace human_retarget_detail
{
const float4 kIdentityQ(0.0f, 0.0f, 0.0f, 1.0f);
const float kRadiansToDegrees = 57.29578f;

// The parent bone each translation DoF is measured from.
const UInt32 kTDoFParent[kLastTDoF] = {kHips, kSpine, kChest, kUpperChest, kHips, kHips, kUpperChest, kUpperChest};

SInt32 NodeInRange(const Skeleton* skeleton, SInt32 node)
{
    return skeleton != nullptr && node >= 0 && static_cast<UInt32>(node) < skeleton->m_Count ? node : -1;
}

// Calls f(node, finger, phalanx, bend muscle of the phalanx within its
// finger) for every phalanx whose node is present.
template <class F> void ForEachPhalanx(const Hand* hand, const Skeleton* skeleton, F f)
{
    // Each finger has four values: 0, 2 and 3 bend the phalanges in order, and 1 is a second value
    // of the first phalanx, which the callers handle themselves.
    static const UInt32 kPhalanxMuscle[kLastPhalanx] = {0, 2, 3};
    for (UInt32 finger = 0; finger < kLastFinger; ++finger)
        for (UInt32 phalanx = 0; phalanx < kLastPhalanx; ++phalanx)
        {
            const SInt32 node = NodeInRange(skeleton, hand->m_HandBoneIndex[finger * kLastPhalanx + phalanx]);
            if (node >= 0)
                f(node, finger, phalanx, kPhalanxMuscle[phalanx]);
        }
}

SInt32 ParentNode(const Skeleton* skeleton, SInt32 node)
{
    return skeleton->m_Node[node].m_ParentId;
}

const Axes* NodeAxes(const Skeleton* skeleton, SInt32 node)
{
    const SInt32 axesId = skeleton->m_Node[node].m_AxesId;
    return axesId >= 0 && static_cast<UInt32>(axesId) < skeleton->m_AxesCount ? &skeleton->m_AxesArray[axesId]
                                                                              : nullptr;
}

float4 PostQ(const Skeleton* skeleton, SInt32 node)
{
    const Axes* axes = NodeAxes(skeleton, node);
    return axes == nullptr ? kIdentityQ : axes->m_PostQ;
}

float Lane(const float4& v, UInt32 lane)
{
    return lane == 0 ? v.x : (lane == 1 ? v.y : v.z);
}

void SetLane(float4& v, UInt32 lane, float value)
{
    (lane == 0 ? v.x : (lane == 1 ? v.y : v.z)) = value;
}

float4 Position(const SkeletonPose* pose, SInt32 node)
{
    return math::vec3(pose->m_X[node].t);
}

void MoveMuscles(HumanPose& pose, std::initializer_list<int> to, std::initializer_list<int> from, float share)
{
    auto target = to.begin();
    for (int source : from)
    {
        // The two lists are walked in step, so to must hold at least as many entries as from. The
        // source is cleared, so a second call moves nothing more.
        pose.m_DoFArray[*target++] += share * pose.m_DoFArray[source];
        pose.m_DoFArray[source] = 0.0f;
    }
}

// The child's rotation in its axes frame, as half-angle tangents of the
// twist (x) and of the swing about y and z.
struct SwingTwist
{
    float twist;
    float swingY;
    float swingZ;
};

SwingTwist SplitSwingTwist(const Axes& axes, const float4& localQ)
{
    const float4 q =
        math::quatNormalize(math::quatMul(math::quatMul(math::quatConj(axes.m_PreQ), localQ), axes.m_PostQ));
    // Near a half turn w goes to zero; the small floor keeps the divisions below finite.
    const float w = std::fabs(q.w) < 1e-6f ? 1e-6f : q.w;
    const float tx = q.x / w, ty = q.y / w, tz = q.z / w;
    const float d = 1.0f + tx * tx;
    // The rotation is the twist followed by the swing, so ty = swingY + twist * swingZ and tz =
    // swingZ - twist * swingY, and these lines solve for the swing. With twist 0.5, ty = 0.4 and
    // tz = 0.3, d is 1.25 and the swing is 0.2 and 0.4.
    return {tx, (ty - tz * tx) / d, (tz + ty * tx) / d};
}

float4 FromAxesFrame(const Axes& axes, const float4& q)
{
    // Undoes the frame change of SplitSwingTwist. The input may have any length, such as tangents
    // with w = 1, because it is normalised first.
    return math::quatNormalize(
        math::quatMul(math::quatMul(axes.m_PreQ, math::quatNormalize(q)), math::quatConj(axes.m_PostQ)));
}

// One limb pass: the child loses the part of its rotation its muscles cannot
// express, the parent turns about its own axis so that the child keeps its
// orientation relative to the limb's attachment.
void LimbSolve(const Human* human, SkeletonPose* C, SkeletonPose* D, UInt32 upperBone, UInt32 lowerBone, int iterations,
               float tolerance, bool upperPass)
{
    const Skeleton* skeleton = human->m_Skeleton.Get();
    const SInt32 p = HumanBoneNode(human, upperBone);
    const SInt32 c = HumanBoneNode(human, lowerBone);
    if (p < 0 || c < 0)
        return;
    const Axes* axes = NodeAxes(skeleton, c);
    if (axes == nullptr)
        return;
    const SInt32 attachment = ParentNode(skeleton, p);
    // The attachment is set to identity so that rotations in D are relative to it; for p the
    // global and local rotations then coincide.
    if (attachment >= 0)
        D->m_X[attachment].q = kIdentityQ;
    SkeletonPoseComputeGlobalQNode(skeleton, C, D, c, p);
    const float4 reference = C->m_X[p].q;
    const float4 savedChild = D->m_X[c].q;
    float previous = 0.0f;
    for (int i = 0; i < iterations; ++i)
    {
        const SwingTwist split = SplitSwingTwist(*axes, C->m_X[c].q);
        // The upper pass removes the child's swing about y, the lower pass its twist. That is the
        // part the parent has to take over.
        const float residual = upperPass ? split.swingY : split.twist;
        const float angle = std::fabs(2.0f * std::atan(residual)) * kRadiansToDegrees;
        if (angle < tolerance)
            break;
        // Close to the goal the angle may start to grow again. With a tolerance of 0.1 degrees,
        // the upper pass stops once it is below 1 degree and larger than the time before.
        if (upperPass && i > 0 && angle < 10.0f * tolerance && angle > previous)
            break;
        previous = angle;
        // Quaternion of the parts that stay: in the upper pass twist and swing z, in the lower
        // pass both swings. The product in y comes from combining twist and swing z with swing y
        // at zero.
        const float4 kept = upperPass ? float4(split.twist, split.twist * split.swingZ, split.swingZ, 1.0f)
                                      : float4(0.0f, split.swingY, split.swingZ, 1.0f);
        C->m_X[c].q = FromAxesFrame(*axes, kept);
        SkeletonPoseComputeGlobalQNode(skeleton, C, D, c, c);
        // Turns the parent by what the child has lost, which would give the child its old
        // orientation back exactly.
        C->m_X[p].q =
            math::quatNormalize(math::quatMul(math::quatMul(savedChild, math::quatConj(D->m_X[c].q)), C->m_X[p].q));
        // The correction may also have swung the parent. Aligning its axis to the starting
        // rotation leaves a turn about the bone, so the limb's middle joint does not move.
        SkeletonAlignBoneAxis(skeleton, reference, C->m_X[p].q, p);
        SkeletonPoseComputeGlobalQNode(skeleton, C, D, c, p);
        // The child's saved orientation is forced back and its local rotation derived from it.
        // Whatever the parent could not absorb returns to the child and is measured in the next
        // pass; leaving the loop at any pass keeps the orientation.
        D->m_X[c].q = savedChild;
        SkeletonPoseComputeLocalQChain(skeleton, D, C, c, c);
    }
}

void RetargetBoneDirection(const Human* human, const SkeletonPose* A, HumanPose& humanPose, SkeletonPose* B,
                           SkeletonPose* C, UInt32 bone, UInt32 chainTop)
{
    const Skeleton* skeleton = human->m_Skeleton.Get();
    const SInt32 node = HumanBoneNode(human, bone);
    const SInt32 top = HumanBoneNode(human, chainTop);
    if (node < 0 || top < 0)
        return;
    SkeletonPoseToHumanBoneDoF(human, C, humanPose, bone);
    // Reading the muscles and writing them straight back strips the rotation that no muscle of
    // this bone holds.
    HumanBoneDoFToSkeletonPose(human, humanPose, C, bone);
    SkeletonPoseComputeGlobalQNode(skeleton, C, B, node, top);
    // Stripping may have changed where the bone points, so it is aimed again as in A. The bones
    // from top down to this one must have been treated before, since the globals in B are built
    // from their locals in C.
    SkeletonPoseAlignBoneAxis(skeleton, A, B, node);
    SkeletonPoseComputeLocalQChain(skeleton, B, C, node, top);
}

void RetargetLimbEnd(const Human* human, const SkeletonPose* A, SkeletonPose* B, SkeletonPose* C, UInt32 endBone,
                     UInt32 rootBone)
{
    const Skeleton* skeleton = human->m_Skeleton.Get();
    const SInt32 end = HumanBoneNode(human, endBone);
    const SInt32 root = HumanBoneNode(human, rootBone);
    if (end < 0 || root < 0)
        return;
    const float4 r = Position(B, root);
    // Both directions start at the limb's root in B, so the whole limb swings until its end lies
    // in the direction of A's end. The distance from the root does not change.
    const float4 arc = math::quatArc(Position(B, end) - r, Position(A, end) - r);
    B->m_X[root].q = math::quatNormalize(math::quatMul(arc, B->m_X[root].q));
    SkeletonPoseComputeLocalChain(skeleton, B, C, root, root);
    SkeletonPoseComputeGlobalNode(skeleton, C, B, end, root);
}

// The offset of bone b from bone c in c's axes frame, per unit of c's scale.
float4 OffsetInParentFrame(const Skeleton* skeleton, const SkeletonPose* global, SInt32 b, SInt32 c)
{
    const xform& parent = global->m_X[c];
    const float4 frame = math::quatNormalize(math::quatMul(parent.q, PostQ(skeleton, c)));
    return math::safeDivide3(quatMulVec(math::quatConj(frame), Position(global, b) - Position(global, c)), parent.s);
}

// The translation DoF are what the bones moved from their default place
// (applying them adds them to the default pose), so the default offset is
// taken off; D receives the default global pose.
void HumanComputeTDoF(const Human* human, const SkeletonPose* A, HumanPose& humanPose, SkeletonPose* C, SkeletonPose* B,
                      SkeletonPose* D)
{
    const Skeleton* skeleton = human->m_Skeleton.Get();
    SkeletonPoseComputeGlobal(skeleton, human->m_SkeletonPose.Get(), D);
    for (UInt32 i = 0; i < kLastTDoF; ++i)
    {
        // Cleared first, so an entry whose bone or parent bone is missing reads as no translation.
        humanPose.m_TDoFArray[i] = float4(0.0f, 0.0f, 0.0f, 0.0f);
        const SInt32 b = HumanBoneNode(human, static_cast<UInt32>(HumanBoneFromTDoF(i)));
        const SInt32 c = HumanBoneNode(human, kTDoFParent[i]);
        if (b < 0 || c < 0)
            continue;
        SkeletonPoseComputeGlobalNode(skeleton, C, B, b, 0);
        // The bone is put where A has it and its locals are derived again, so entries handled
        // later build on the corrected chain.
        B->m_X[b] = A->m_X[b];
        SkeletonPoseComputeLocalChain(skeleton, B, C, b, 0);
        const float4 v = OffsetInParentFrame(skeleton, B, b, c) - OffsetInParentFrame(skeleton, D, b, c);
        // Divided by the human's scale, so that the value carries over to humans of another size;
        // HumanApplyTDoF multiplies by it again.
        humanPose.m_TDoFArray[i] = v * (1.0f / human->m_Scale);
        humanPose.m_TDoFArray[i].w = 0.0f;
    }
}
} // namespace human_retarget_detail

SInt32 HumanBoneNode(const Human* human, UInt32 bone)
{
    // A negative bone id converted to UInt32 is also past the end and gives -1.
    if (bone >= kLastBone)
        return -1;
    return human_retarget_detail::NodeInRange(human->m_Skeleton.Get(), human->m_HumanBoneIndex[bone]);
}

void HumanBoneDoFToSkeletonPose(const Human* human, const HumanPose& humanPose, SkeletonPose* localPose, UInt32 bone)
{
    const SInt32 node = HumanBoneNode(human, bone);
    if (node < 0)
        return;
    // Axes without a muscle stay at zero, so writing the bone removes any rotation about them.
    float4 values(0.0f, 0.0f, 0.0f, 0.0f);
    for (UInt32 axis = 0; axis < 3; ++axis)
    {
        const SInt32 muscle = HumanMuscleFromBone(bone, axis);
        if (muscle >= 0)
            human_retarget_detail::SetLane(values, axis, humanPose.m_DoFArray[muscle]);
    }
    SkeletonSetDoF(human->m_Skeleton.Get(), localPose, values, node);
}

void SkeletonPoseToHumanBoneDoF(const Human* human, const SkeletonPose* localPose, HumanPose& humanPose, UInt32 bone)
{
    // When the bone has no node, its muscles in humanPose keep their old values.
    const SInt32 node = HumanBoneNode(human, bone);
    if (node < 0)
        return;
    const float4 values = SkeletonGetDoF(human->m_Skeleton.Get(), localPose, node);
    for (UInt32 axis = 0; axis < 3; ++axis)
    {
        const SInt32 muscle = HumanMuscleFromBone(bone, axis);
        if (muscle >= 0)
            humanPose.m_DoFArray[muscle] = human_retarget_detail::Lane(values, axis);
    }
}

void HandPoseToSkeletonPose(const Hand* hand, const Skeleton* skeleton, const HandPose& handPose,
                            SkeletonPose* localPose)
{
    human_retarget_detail::ForEachPhalanx(hand, skeleton,
                                          [&](SInt32 node, UInt32 finger, UInt32 phalanx, UInt32 muscle)
                                          {
                                              const float* dof = handPose.m_DoFArray + finger * kLastFingerDoF;
                                              // The twist lane x stays zero. The first phalanx
                                              // takes values 1 and 0 for y and z, while the second
                                              // and third take 2 and 3 for z alone.
                                              const float4 values(0.0f, phalanx == 0 ? dof[1] : 0.0f, dof[muscle],
                                                                  0.0f);
                                              SkeletonSetDoF(skeleton, localPose, values, node);
                                          });
}

void SkeletonPoseToHandPose(const Hand* hand, const Skeleton* skeleton, const SkeletonPose* localPose,
                            HandPose& handPose)
{
    human_retarget_detail::ForEachPhalanx(hand, skeleton,
                                          [&](SInt32 node, UInt32 finger, UInt32 phalanx, UInt32 muscle)
                                          {
                                              const float4 values = SkeletonGetDoF(skeleton, localPose, node);
                                              float* dof = handPose.m_DoFArray + finger * kLastFingerDoF;
                                              dof[muscle] = values.z;
                                              if (phalanx == 0)
                                                  dof[1] = values.y;
                                          });
}

void HumanPoseToSkeletonPose(const Human* human, const HumanPose& humanPose, SkeletonPose* localPose)
{
    // Starts at bone 1, so the local transform of bone 0 stays as the caller left it. The same
    // holds for nodes that belong to no bone.
    for (UInt32 bone = 1; bone < kLastBone; ++bone)
        HumanBoneDoFToSkeletonPose(human, humanPose, localPose, bone);
    const Skeleton* skeleton = human->m_Skeleton.Get();
    if (human->m_HasLeftHand && !human->m_LeftHand.IsNull())
        HandPoseToSkeletonPose(human->m_LeftHand.Get(), skeleton, humanPose.m_LeftHandPose, localPose);
    if (human->m_HasRightHand && !human->m_RightHand.IsNull())
        HandPoseToSkeletonPose(human->m_RightHand.Get(), skeleton, humanPose.m_RightHandPose, localPose);
}

void SkeletonPoseToHumanPose(const Human* human, const SkeletonPose* localPose, HumanPose& humanPose)
{
    for (UInt32 bone = 1; bone < kLastBone; ++bone)
        SkeletonPoseToHumanBoneDoF(human, localPose, humanPose, bone);
    const Skeleton* skeleton = human->m_Skeleton.Get();
    if (human->m_HasLeftHand && !human->m_LeftHand.IsNull())
        SkeletonPoseToHandPose(human->m_LeftHand.Get(), skeleton, localPose, humanPose.m_LeftHandPose);
    if (human->m_HasRightHand && !human->m_RightHand.IsNull())
        SkeletonPoseToHandPose(human->m_RightHand.Get(), skeleton, localPose, humanPose.m_RightHandPose);
}

void HumanFixMissingDoF(const Human* human, HumanPose& pose)
{
    using human_retarget_detail::MoveMuscles;
    // A missing bone would drop its muscles when the pose is applied, so they move to a neighbour
    // that can show them.
    if (HumanBoneNode(human, kNeck) < 0)
        MoveMuscles(pose, {12, 13, 14}, {9, 10, 11}, 1.0f);
    // The upper chest must come before the chest, because its values may have to travel on to the
    // spine. With both missing and muscles 0, 3 and 6 at 0.2, 0.4 and 0.6, muscle 3 becomes 0.7
    // and then muscle 0 becomes 0.9.
    if (HumanBoneNode(human, kUpperChest) < 0)
        MoveMuscles(pose, {3, 4, 5}, {6, 7, 8}, 0.5f);
    if (HumanBoneNode(human, kChest) < 0)
        MoveMuscles(pose, {0, 1, 2}, {3, 4, 5}, 1.0f);
    if (HumanBoneNode(human, kLeftShoulder) < 0)
    {
        // The upper arm takes over a part of each shoulder muscle: 0.4 in muscle 37 adds 0.06 to
        // muscle 39.
        pose.m_DoFArray[39] += 0.15f * pose.m_DoFArray[37];
        pose.m_DoFArray[40] += 0.28125f * pose.m_DoFArray[38];
        pose.m_DoFArray[37] = 0.0f;
        pose.m_DoFArray[38] = 0.0f;
    }
    if (HumanBoneNode(human, kRightShoulder) < 0)
    {
        pose.m_DoFArray[48] += 0.15f * pose.m_DoFArray[46];
        pose.m_DoFArray[49] += 0.28125f * pose.m_DoFArray[47];
        pose.m_DoFArray[46] = 0.0f;
        pose.m_DoFArray[47] = 0.0f;
    }
}

void RetargetUpperLimbSolve(const Human* human, SkeletonPose* C, SkeletonPose* D, UInt32 upperBone, UInt32 lowerBone,
                            int iterations, float toleranceDegrees)
{
    human_retarget_detail::LimbSolve(human, C, D, upperBone, lowerBone, iterations, toleranceDegrees, true);
}

void RetargetLowerLimbSolve(const Human* human, SkeletonPose* C, SkeletonPose* D, UInt32 upperBone, UInt32 lowerBone,
                            int iterations, float toleranceDegrees)
{
    human_retarget_detail::LimbSolve(human, C, D, upperBone, lowerBone, iterations, toleranceDegrees, false);
}

// A is the reference in global space and is not changed after it is built. B and C are the working
// pose, global and local, and D is scratch space. The numbered steps depend on their order, as
// each one reads what the last left in B or C.
void RetargetFrom(const Human* human, const SkeletonPose* localPose, HumanPose& humanPose, SkeletonPose* A,
                  SkeletonPose* B, SkeletonPose* C, SkeletonPose* D, const void* tdofRequest)
{
    using namespace human_retarget_detail;
    const Skeleton* skeleton = human->m_Skeleton.Get();
    if (skeleton == nullptr || skeleton->m_Count == 0 || human->m_SkeletonPose.IsNull())
        return;
    const SkeletonPose* defaultPose = human->m_SkeletonPose.Get();

    // 1-2: the reference, and nodes without a bone back at their default.
    SkeletonPoseComputeGlobal(skeleton, localPose, A);
    SkeletonPoseCopy(A, B);
    SkeletonPoseCopy(localPose, C);
    // Nodes without axes take their default local rotation under the parent's new global one. This
    // needs parents to come before their children in the node array.
    for (UInt32 i = 1; i < skeleton->m_Count; ++i)
    {
        const SInt32 parent = ParentNode(skeleton, static_cast<SInt32>(i));
        if (skeleton->m_Node[i].m_AxesId == -1 && parent >= 0)
            B->m_X[i].q = math::quatNormalize(math::quatMul(B->m_X[parent].q, defaultPose->m_X[i].q));
    }
    SkeletonPoseComputeLocalQ(skeleton, B, C);

    // 3: translation DoF.
    if (tdofRequest != nullptr && human->m_HasTDoF)
    {
        const SInt32 hips = HumanBoneNode(human, kHips);
        // Node 0 becomes the identity and the hips receive their global transform from A as a
        // local one, so the chains rebuilt from C line up with A. This takes the hips to sit
        // directly under node 0.
        C->m_X[0] = xform();
        if (hips >= 0)
            C->m_X[hips] = A->m_X[hips];
        HumanComputeTDoF(human, A, humanPose, C, B, D);
    }

    // 4: every bone turned into what its muscles express, aimed as in A.
    const bool leftShoulder = HumanBoneNode(human, kLeftShoulder) >= 0;
    const bool rightShoulder = HumanBoneNode(human, kRightShoulder) >= 0;
    // The order runs from the body outward: shoulder, upper bone, lower bone. An arm without a
    // shoulder starts its chain at the upper arm instead.
    if (leftShoulder)
        RetargetBoneDirection(human, A, humanPose, B, C, kLeftShoulder, kLeftShoulder);
    if (rightShoulder)
        RetargetBoneDirection(human, A, humanPose, B, C, kRightShoulder, kRightShoulder);
    RetargetBoneDirection(human, A, humanPose, B, C, kLeftUpperArm, leftShoulder ? kLeftShoulder : kLeftUpperArm);
    RetargetBoneDirection(human, A, humanPose, B, C, kRightUpperArm, rightShoulder ? kRightShoulder : kRightUpperArm);
    RetargetBoneDirection(human, A, humanPose, B, C, kLeftUpperLeg, kLeftUpperLeg);
    RetargetBoneDirection(human, A, humanPose, B, C, kRightUpperLeg, kRightUpperLeg);
    RetargetBoneDirection(human, A, humanPose, B, C, kLeftLowerArm, kLeftUpperArm);
    RetargetBoneDirection(human, A, humanPose, B, C, kRightLowerArm, kRightUpperArm);
    RetargetBoneDirection(human, A, humanPose, B, C, kLeftLowerLeg, kLeftUpperLeg);
    RetargetBoneDirection(human, A, humanPose, B, C, kRightLowerLeg, kRightUpperLeg);

    // 5-6.
    RetargetUpperLimbSolve(human, C, D, kLeftUpperArm, kLeftLowerArm, 10, 0.1f);
    RetargetUpperLimbSolve(human, C, D, kRightUpperArm, kRightLowerArm, 10, 0.1f);
    RetargetUpperLimbSolve(human, C, D, kLeftUpperLeg, kLeftLowerLeg, 10, 0.1f);
    RetargetUpperLimbSolve(human, C, D, kRightUpperLeg, kRightLowerLeg, 10, 0.1f);
    // Reading all muscles and writing them back drops what is left that they cannot express. The
    // lost part shows up as displaced limb ends, which the next steps put right.
    SkeletonPoseToHumanPose(human, C, humanPose);
    HumanPoseToSkeletonPose(human, humanPose, C);
    SkeletonPoseComputeGlobal(skeleton, C, B);

    // 7-9: limb ends back where they were, hands and feet as in A.
    RetargetLimbEnd(human, A, B, C, kLeftFoot, kLeftUpperLeg);
    RetargetLimbEnd(human, A, B, C, kRightFoot, kRightUpperLeg);
    RetargetLimbEnd(human, A, B, C, kLeftHand, kLeftUpperArm);
    RetargetLimbEnd(human, A, B, C, kRightHand, kRightUpperArm);
    for (UInt32 bone : {kLeftHand, kRightHand, kLeftFoot, kRightFoot, kHead})
    {
        const SInt32 node = HumanBoneNode(human, bone);
        if (node < 0)
            continue;
        // The parents changed while the limb was being fitted, so the local rotation is derived
        // again from A's orientation and the new parent in B.
        B->m_X[node].q = A->m_X[node].q;
        SkeletonPoseComputeLocalQChain(skeleton, B, C, node, node);
    }
    // Hands and feet now hold twist from A that belongs further up; these passes move it into the
    // forearm or lower leg.
    RetargetLowerLimbSolve(human, C, D, kLeftLowerArm, kLeftHand, 5, 0.1f);
    RetargetLowerLimbSolve(human, C, D, kRightLowerArm, kRightHand, 5, 0.1f);
    RetargetLowerLimbSolve(human, C, D, kLeftLowerLeg, kLeftFoot, 5, 0.1f);
    RetargetLowerLimbSolve(human, C, D, kRightLowerLeg, kRightFoot, 5, 0.1f);

    // 10-11: the final muscles, and the pose they alone rebuild.
    SkeletonPoseToHumanPose(human, C, humanPose);
    // Starting again from the default pose makes sure B shows what the muscles alone produce,
    // which is the pose RetargetTo will also arrive at.
    SkeletonPoseCopy(defaultPose, C);
    HumanPoseToSkeletonPose(human, humanPose, C);
    SkeletonPoseComputeGlobal(skeleton, C, B);

    // 12: the body frame, carried from the rebuilt hips onto A's.
    const SInt32 hips = HumanBoneNode(human, kHips);
    if (hips < 0)
        return;
    const xform root = HumanComputeRootX(human, B);
    const xform& h = B->m_X[hips];
    // The body frame is expressed relative to the rebuilt hips, then placed on the hips of A.
    // Taking it from A directly would ignore the difference between A and the pose the muscles
    // give.
    const float4 p = math::safeDivide3(quatMulVec(math::quatConj(h.q), root.t - h.t), h.s);
    const float4 r = math::quatMul(math::quatConj(h.q), root.q);
    const xform& H = A->m_X[hips];
    xform rootX;
    rootX.t = H.t + quatMulVec(H.q, math::mul3(p, H.s));
    rootX.q = math::quatMul(H.q, r);
    rootX.s = math::float3(1.0f, 1.0f, 1.0f, 1.0f);
    humanPose.m_RootX = rootX;

    // 13: goals relative to the body frame, feet at the sole.
    static const UInt32 kGoalBones[kLastGoal] = {kLeftFoot, kRightFoot, kLeftHand, kRightHand};
    const float inverseScale = 1.0f / human->m_Scale;
    for (UInt32 goal = 0; goal < kLastGoal; ++goal)
    {
        const SInt32 node = HumanBoneNode(human, kGoalBones[goal]);
        if (node < 0)
            continue;
        const xform& X = A->m_X[node];
        float4 t = math::vec3(X.t);
        const float4 q = math::quatNormalize(math::quatMul(X.q, PostQ(skeleton, node)));
        // The goal of a foot is shifted from the ankle to the sole along X of its axes frame.
        // RetargetTo moves it back by the same height.
        if (goal < 2)
            t += quatMulVec(q, float4(HumanFootBottomHeight(human, goal == 0), 0.0f, 0.0f, 0.0f));
        HumanGoal& target = humanPose.m_GoalArray[goal];
        // rootX still has its unscaled translation here. Scaling m_RootX first and using it for
        // the goals would mix two units, so the root is scaled after the loop.
        target.m_X.t = quatMulVec(math::quatConj(rootX.q), t - math::vec3(rootX.t)) * inverseScale;
        target.m_X.q = math::quatMul(math::quatConj(rootX.q), q);
        target.m_X.s = math::float3(1.0f, 1.0f, 1.0f, 1.0f);
    }
    // 14.
    humanPose.m_RootX.t = humanPose.m_RootX.t * inverseScale;
}

void HumanApplyTDoF(const Human* human, const HumanPose& pose, SkeletonPose* localPose, SkeletonPose* globalPose)
{
    using namespace human_retarget_detail;
    const Skeleton* skeleton = human->m_Skeleton.Get();
    for (UInt32 i = 0; i < kLastTDoF; ++i)
    {
        const SInt32 b = HumanBoneNode(human, static_cast<UInt32>(HumanBoneFromTDoF(i)));
        const SInt32 c = HumanBoneNode(human, kTDoFParent[i]);
        if (b < 0 || c < 0)
            continue;
        const SInt32 attachment = ParentNode(skeleton, c);
        if (attachment >= 0)
            globalPose->m_X[attachment] = xform();
        globalPose->m_X[c] = localPose->m_X[c];
        SkeletonPoseComputeGlobalNode(skeleton, localPose, globalPose, b, c);
        const xform& g = globalPose->m_X[c];
        const float4 u = math::quatNormalize(math::quatMul(g.q, PostQ(skeleton, c)));
        // The stored offset is per unit of scale: a value of 0.1 with a human scale of 2 and a
        // bone scale of 1 moves the bone by 0.2 in c's axes frame.
        const float4 offset = math::mul3(g.s, pose.m_TDoFArray[i]) * human->m_Scale;
        globalPose->m_X[b].t = globalPose->m_X[b].t + quatMulVec(u, offset);
        SkeletonPoseComputeLocalChain(skeleton, globalPose, localPose, b, b);
    }
}

void RetargetTo(const Human* human, const HumanPose& pose, const HumanPose* musclePose, const xform& worldX,
                HumanPose& outPose, SkeletonPose* localPose, SkeletonPose* globalPose)
{
    using namespace human_retarget_detail;
    const Skeleton* skeleton = human->m_Skeleton.Get();
    if (skeleton == nullptr || skeleton->m_Count == 0 || human->m_SkeletonPose.IsNull())
        return;
    // 1-2: every part, weights and look-at included.
    if (&outPose != &pose)
        outPose = pose;
    xform& root = outPose.m_RootX;
    root.t = root.t * human->m_Scale;
    root.t = worldX.t + quatMulVec(worldX.q, math::mul3(root.t, worldX.s));
    root.q = math::quatMul(worldX.q, root.q);
    root.s = math::mul3(worldX.s, root.s);
    // 3: goals in the world, feet from the sole up to the ankle.
    const HumanPose& goalSource = musclePose != nullptr ? *musclePose : pose;
    for (UInt32 goal = 0; goal < kLastGoal; ++goal)
    {
        // source and target can be the same transform. Each field is read before it is written and
        // depends on no other field of source, so the update works in place.
        const xform& source = goalSource.m_GoalArray[goal].m_X;
        xform& target = outPose.m_GoalArray[goal].m_X;
        target.t = worldX.t + quatMulVec(worldX.q, math::mul3(source.t * human->m_Scale, worldX.s));
        target.q = math::quatMul(worldX.q, source.q);
        target.s = math::mul3(worldX.s, source.s);
        if (goal < 2)
        {
            const float height = HumanFootBottomHeight(human, goal == 0);
            target.t = target.t + quatMulVec(target.q, math::mul3(float4(-height, 0.0f, 0.0f, 0.0f), target.s));
        }
    }
    // 4-6.
    SkeletonPoseCopy(human->m_SkeletonPose.Get(), localPose);
    HumanFixMissingDoF(human, outPose);
    HumanPoseToSkeletonPose(human, outPose, localPose);
    SkeletonPoseComputeGlobal(skeleton, localPose, globalPose);
    // 7: hips relative to the body frame.
    const SInt32 hips = HumanBoneNode(human, kHips);
    if (hips >= 0)
    {
        // The hips are expressed in the body frame that the pose itself produces. With the body
        // frame stored in node 0 at the end, the product of both puts the hips where the root asks
        // for them.
        const xform body = HumanComputeRootX(human, globalPose);
        const xform h = globalPose->m_X[hips];
        xform& local = localPose->m_X[hips];
        local.t = quatMulVec(math::quatConj(body.q), h.t - body.t);
        local.q = math::quatMul(math::quatConj(body.q), h.q);
        local.s = h.s;
    }
    // 8.
    if (musclePose != nullptr)
    {
        // The hips computed above come from the muscles of pose and stay; the other bones are set
        // from musclePose. Its muscles arrive unadjusted, so those of missing bones have to be
        // moved again.
        HumanPoseCopy(outPose, *musclePose, true);
        HumanFixMissingDoF(human, outPose);
        HumanPoseToSkeletonPose(human, outPose, localPose);
    }
    // 9-10.
    if (human->m_HasTDoF)
        HumanApplyTDoF(human, outPose, localPose, globalPose);
    // localPose is now complete, but globalPose still dates from an earlier step and has to be
    // rebuilt before HumanGoalIK, which expects both to agree.
    localPose->m_X[0] = outPose.m_RootX;
}
} // namespace human
} // namespace ossira
