/*
 * Bends an already built pose toward a look-at point and four limb goals, and spreads limb twist
 * between bones. HumanGoalIK runs the look-at first, through spine, neck, head and eyes, then
 * pulls the limb ends to their goal positions and hints, and sets goal rotations in a loop of its
 * own at the end. These steps read the global pose and store their result in the local one, so the
 * globals of a chain are rebuilt from the locals before the next step reads them. HumanTwistSolve
 * is a separate pass on local rotations that needs just a scratch pose.
 */
#include "Runtime/Animation/ossira/human/HumanIK.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/ossira/human/HumanPoseOperations.h"
#include "Runtime/Animation/ossira/human/HumanRetarget.h"
#include "Runtime/Animation/ossira/math/VectorOps.h"

namespace ossira
{
namespace human
{
using math::float4;
using math::xform;

namespace human_ik_detail
{
const float4 kIdentityQ(0.0f, 0.0f, 0.0f, 1.0f);

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

float4 PostQ(const Skeleton* skeleton, SInt32 node)
{
    // The post rotation takes a node's rotation into its axes frame. An axes id that is negative
    // or past m_AxesCount yields the identity, so such a node's frame is its plain rotation.
    const SInt32 axesId = skeleton->m_Node[node].m_AxesId;
    return axesId >= 0 && static_cast<UInt32>(axesId) < skeleton->m_AxesCount ? skeleton->m_AxesArray[axesId].m_PostQ
                                                                              : kIdentityQ;
}

float4 Position(const SkeletonPose* pose, SInt32 node)
{
    return math::vec3(pose->m_X[node].t);
}

float4 Frame(const Skeleton* skeleton, const SkeletonPose* globalPose, SInt32 node)
{
    return math::quatNormalize(math::quatMul(globalPose->m_X[node].q, PostQ(skeleton, node)));
}

// Turns one node toward the target and refreshes the globals from it down to
// the head, so the next node of the chain sees the turn.
void TurnNode(const Human* human, SkeletonPose* localPose, SkeletonPose* globalPose, SInt32 node, const float4& pivot,
              const float4& axis, const float4& target, float weight, SInt32 refreshEnd)
{
    const Skeleton* skeleton = human->m_Skeleton.Get();
    const float4 r =
        LookAtRotation(Position(globalPose, node), pivot, Frame(skeleton, globalPose, node), axis, target, weight);
    // The turn is a rotation in global space, so it multiplies from the left. The local rotation
    // is then recovered from this global one, which requires the parent's global rotation to be
    // current.
    globalPose->m_X[node].q = math::quatNormalize(math::quatMul(r, globalPose->m_X[node].q));
    SkeletonPoseComputeLocalQChain(skeleton, globalPose, localPose, node, node);
    if (refreshEnd >= 0)
        SkeletonPoseComputeGlobalNode(skeleton, localPose, globalPose, refreshEnd, node);
}

void LookAt(const Human* human, HumanPose& pose, SkeletonPose* localPose, SkeletonPose* globalPose)
{
    const Skeleton* skeleton = human->m_Skeleton.Get();
    const float4 w(Clamp01(pose.m_LookAtWeight.x), Clamp01(pose.m_LookAtWeight.y), Clamp01(pose.m_LookAtWeight.z),
                   Clamp01(pose.m_LookAtWeight.w));
    const SInt32 head = HumanBoneNode(human, kHead);
    if (head < 0)
        return;
    const SInt32 leftEye = HumanBoneNode(human, kLeftEye);
    const SInt32 rightEye = HumanBoneNode(human, kRightEye);
    const bool eyes = leftEye >= 0 && rightEye >= 0;
    float4 target = math::vec3(pose.m_LookAtPosition);

    if (w.x > 0.0f)
    {
        // The turn is measured from the point between the eyes when both exist. Their rest
        // translations are averaged as offsets in the head's frame, then scaled and rotated by the
        // head's current global transform.
        float4 pivot = Position(globalPose, head);
        if (eyes && !human->m_SkeletonPose.IsNull())
        {
            const SkeletonPose* rest = human->m_SkeletonPose.Get();
            const float4 middle = (math::vec3(rest->m_X[leftEye].t) + math::vec3(rest->m_X[rightEye].t)) * 0.5f;
            pivot += quatMulVec(globalPose->m_X[head].q, math::mul3(middle, globalPose->m_X[head].s));
        }
        const float d = math::length3(target - pivot);
        // The head faces along minus Y of its frame. LookAtRotation also steps against the axis it
        // is given, so the up axis passed further down means this same direction.
        const float4 facing = quatMulVec(Frame(skeleton, globalPose, head), float4(0.0f, -d, 0.0f, 0.0f));
        float4 g = math::quatArc(facing, target - pivot);
        // A quaternion and its negative are the same rotation; w is made positive so that it can
        // be compared with the cosine of a half angle.
        if (g.w < 0.0f)
            g = -g;
        // c is the cosine of half the allowed angle, (1 - w.x) * 180 degrees. A weight of 0.5
        // allows 90 degrees, so c = 0.707. A target 120 degrees away has g.w = 0.5, which gives k
        // = 0.293, a vector part scaled by 0.707 and w = 0.793: the target is drawn in to about 75
        // degrees.
        const float c = PolynomialCos((1.0f - w.x) * 180.0f * 0.017453292f * 0.5f);
        // A weight near 0 brings c close to cos(90 degrees), so the second test keeps the division
        // by c away from zero.
        if (c > g.w && c > 0.0f)
        {
            const float k = (c - g.w) / c;
            g = float4(g.x * (1.0f - k), g.y * (1.0f - k), g.z * (1.0f - k), c + (1.0f - c) * k);
        }
        // The spine, neck, head and eyes below aim at this limited point, no longer at the
        // requested one.
        target = pivot + quatMulVec(g, facing);
    }

    const float4 up(0.0f, 1.0f, 0.0f, 0.0f);
    if (w.y > 0.0f)
    {
        const SInt32 spine = HumanBoneNode(human, kSpine);
        const SInt32 chest = HumanBoneNode(human, kChest);
        const SInt32 upperChest = HumanBoneNode(human, kUpperChest);
        // The spine halves its weight when there is a chest, and the chest when there is an upper
        // chest. With w.y = 0.8 and all three present, the weights are 0.4, 0.4 and 0.8, each
        // applied to a bone the earlier turns have already carried along.
        if (spine >= 0)
            TurnNode(human, localPose, globalPose, spine, Position(globalPose, spine), up, target,
                     chest >= 0 ? w.y * 0.5f : w.y, head);
        if (chest >= 0)
            TurnNode(human, localPose, globalPose, chest, Position(globalPose, chest), up, target,
                     upperChest >= 0 ? w.y * 0.5f : w.y, head);
        if (upperChest >= 0)
            TurnNode(human, localPose, globalPose, upperChest, Position(globalPose, upperChest), up, target, w.y, head);
    }
    if (w.z > 0.0f)
    {
        const SInt32 neck = HumanBoneNode(human, kNeck);
        if (neck >= 0)
            TurnNode(human, localPose, globalPose, neck, Position(globalPose, neck), up, target, w.z * 0.5f, head);
        // The point between the eyes moves when the head turns, so a single turn does not land on
        // the target. The pivot is therefore read again in each of the three passes. The weight is
        // squared: 0.5 becomes 0.25 per pass.
        for (int i = 0; i < 3; ++i)
        {
            const float4 pivot = eyes ? (Position(globalPose, leftEye) + Position(globalPose, rightEye)) * 0.5f
                                      : Position(globalPose, head);
            TurnNode(human, localPose, globalPose, head, pivot, up, target, w.z * w.z, eyes ? leftEye : -1);
            // TurnNode refreshed the globals down to the left eye. The right eye hangs on another
            // branch, and both the next pivot and the eye stage read it.
            if (eyes)
                SkeletonPoseComputeGlobalNode(skeleton, localPose, globalPose, rightEye, head);
        }
    }
    if (w.w > 0.0f)
    {
        // The look direction runs against the axis, so minus X here makes the eyes look along plus
        // X of their frame.
        const float4 side(-1.0f, 0.0f, 0.0f, 0.0f);
        for (SInt32 eye : {leftEye, rightEye})
            if (eye >= 0)
                TurnNode(human, localPose, globalPose, eye, Position(globalPose, eye), side, target, w.w, eye);
    }
}

struct LimbNodes
{
    SInt32 top, middle, end;
    bool Present() const { return top >= 0 && middle >= 0 && end >= 0; }
};

LimbNodes GoalNodes(const Human* human, UInt32 goal)
{
    // Column 0 of the table is the goal bone itself and is skipped. A bone without a node comes
    // back as -1 and makes Present false.
    return {HumanBoneNode(human, static_cast<UInt32>(HumanGoalBoneChain[goal][1])),
            HumanBoneNode(human, static_cast<UInt32>(HumanGoalBoneChain[goal][2])),
            HumanBoneNode(human, static_cast<UInt32>(HumanGoalBoneChain[goal][3]))};
}
} // namespace human_ik_detail

float PolynomialCos(float angle)
{
    // cos(a) = sin(a + pi/2), in turns reduced to [-0.25, 0.25].
    float x = angle * 0.15915494f + 0.25f;
    // Brings the turns into [-0.5, 0.5); the folds then mirror the outer quarters inward, where
    // the sine has the same value. For an angle of pi/2, x starts at 0.5, becomes -0.5 and folds
    // to 0, so the result is 0.
    x -= std::floor(x + 0.5f);
    if (x > 0.25f)
        x = 0.5f - x;
    else if (x < -0.25f)
        x = -0.5f - x;
    const float x2 = x * x;
    return x * (6.283185f + x2 * (-41.34166f + x2 * (81.60182f + x2 * (-76.56862f + x2 * 39.657032f))));
}

float4 LookAtRotation(const float4& nodePosition, const float4& pivot, const float4& frame, const float4& axis,
                      const float4& target, float weight)
{
    const float d = math::length3(target - pivot);
    // This is the point seen now, at the target's distance from the pivot. The returned arc turns
    // about the node, which may lie away from the pivot, as the head does from the eyes.
    const float4 looking = math::vec3(pivot) - quatMulVec(frame, axis * d);
    const float4 r = math::quatArc(looking - math::vec3(nodePosition), math::vec3(target) - math::vec3(nodePosition));
    // Scaling x, y and z but not w scales the tangent of the half angle, not the angle. Half of a
    // 90 degree arc gives a tangent of 0.5, about 53 degrees.
    return math::quatNormalize(float4(r.x * weight, r.y * weight, r.z * weight, r.w));
}

void HumanSetGoalRotation(const Human* human, const float4& rotation, UInt32 goal, SkeletonPose* localPose,
                          SkeletonPose* globalPose, SkeletonPose* scratchPose)
{
    const Skeleton* skeleton = human->m_Skeleton.Get();
    const human_ik_detail::LimbNodes nodes = human_ik_detail::GoalNodes(human, goal);
    if (!nodes.Present())
        return;
    const SInt32 parent = skeleton->m_Node[nodes.end].m_ParentId;
    const float4 parentQ = parent >= 0 ? globalPose->m_X[parent].q : human_ik_detail::kIdentityQ;
    // The wanted rotation is global, so it is made local against the parent's global rotation,
    // which the caller must have refreshed. globalPose is read here and not updated.
    localPose->m_X[nodes.end].q = math::quatNormalize(math::quatMul(math::quatConj(parentQ), rotation));
    // One pass hands the end's twist to the middle bone while the end keeps its orientation.
    RetargetLowerLimbSolve(human, localPose, scratchPose, static_cast<UInt32>(HumanGoalBoneChain[goal][2]),
                           static_cast<UInt32>(HumanGoalBoneChain[goal][3]), 1, 0.05f);
}

void HumanGoalIK(const Human* human, HumanPose& humanPose, SkeletonPose* localPose, SkeletonPose* globalPose,
                 SkeletonPose* scratchPose)
{
    using namespace human_ik_detail;
    const Skeleton* skeleton = human->m_Skeleton.Get();
    if (skeleton == nullptr || skeleton->m_Count == 0)
        return;
    LookAt(human, humanPose, localPose, globalPose);

    const SInt32 hips = HumanBoneNode(human, kHips);
    for (UInt32 i = 0; i < kLastGoal; ++i)
    {
        const LimbNodes nodes = GoalNodes(human, i);
        if (!nodes.Present() || hips < 0)
            continue;
        const HumanGoal& goal = humanPose.m_GoalArray[i];
        if (goal.m_WeightT > 0.0f)
        {
            const float w = Clamp01(goal.m_WeightT);
            // The look-at may have turned the spine but refreshed just its own chain, so the
            // limb's globals are rebuilt from the hips down.
            SkeletonPoseComputeGlobalNode(skeleton, localPose, globalPose, nodes.end, hips);
            const float4 end = Position(globalPose, nodes.end);
            // With a weight of 0.25, an end at x = 0 and a goal at x = 1, the limb aims at x =
            // 0.25.
            const float4 target = end + (math::vec3(goal.m_X.t) - end) * w;
            const float stretch = w * (i < 2 ? human->m_LegStretch : human->m_ArmStretch);
            LimbStretch(skeleton, nodes.top, nodes.middle, nodes.end, target, stretch, localPose, globalPose);
            SkeletonPoseComputeGlobalNode(skeleton, localPose, globalPose, nodes.end, nodes.top);
            // The weight is already in the target: the limb aims its end
            // at the point between where it is and the goal.
            LimbIK(skeleton, nodes.top, nodes.middle, nodes.end, target, localPose, globalPose, 1.0f);
        }
        // The hint has its own weight and also runs when the position weight is zero.
        if (goal.m_HintWeightT > 0.0f)
        {
            SkeletonPoseComputeGlobalNode(skeleton, localPose, globalPose, nodes.end, nodes.top);
            LimbHint(skeleton, nodes.top, nodes.middle, nodes.end, goal.m_HintT, localPose, globalPose,
                     Clamp01(goal.m_HintWeightT), 0.05f);
        }
    }
    // Rotations wait until the limbs are placed, because turning the upper bones carries the end's
    // orientation along.
    for (UInt32 j = 0; j < kLastGoal; ++j)
    {
        const LimbNodes nodes = GoalNodes(human, j);
        const HumanGoal& goal = humanPose.m_GoalArray[j];
        // The negated comparison also skips a weight that is NaN.
        if (!nodes.Present() || hips < 0 || !(goal.m_WeightR > 0.0f))
            continue;
        const float w = Clamp01(goal.m_WeightR);
        SkeletonPoseComputeGlobalNode(skeleton, localPose, globalPose, nodes.end, hips);
        const float4 postQ = PostQ(skeleton, nodes.end);
        const float4 c = Frame(skeleton, globalPose, nodes.end);
        // Goal rotations are given in the end's axes frame, so the blend is done there. quatAlign
        // picks the sign of the goal nearer to c, which keeps the blend on the short way round.
        const float4 g = math::quatAlign(goal.m_X.q, c);
        const float4 r = math::quatNormalize(c + (g - c) * w);
        // Taking the post rotation off again turns the blended frame back into the node's own
        // rotation.
        HumanSetGoalRotation(human, math::quatNormalize(math::quatMul(r, math::quatConj(postQ))), j, localPose,
                             globalPose, scratchPose);
    }
}

void HumanTwistBone(const Human* human, SkeletonPose* localPose, SkeletonPose* scratchPose, UInt32 bone,
                    UInt32 childBone, float share)
{
    const Skeleton* skeleton = human->m_Skeleton.Get();
    const SInt32 n = HumanBoneNode(human, bone);
    const SInt32 c = HumanBoneNode(human, childBone);
    // Stored indices may name no node: the pair is left alone then.
    if (n < 0 || c < 0)
        return;
    const SInt32 attachment = skeleton->m_Node[n].m_ParentId;
    // With the attachment at identity, the scratch rotations below are relative to it, and the
    // rest of the skeleton need not be computed.
    if (attachment >= 0)
        scratchPose->m_X[attachment].q = human_ik_detail::kIdentityQ;
    SkeletonPoseComputeGlobalQNode(skeleton, localPose, scratchPose, c, n);
    const float4 savedChild = scratchPose->m_X[c].q;
    const float4 savedBone = localPose->m_X[n].q;
    float4 values = SkeletonGetDoF(skeleton, localPose, n);
    // The x lane is the twist about the bone. A value of 0.6 with a share of 0.5 stays as 0.3
    // here; the child's local rotation takes up the difference.
    values.x *= share;
    SkeletonSetDoF(skeleton, localPose, values, n);
    // Rebuilding the rotation from changed values can shift where the bone points, so its axis is
    // aligned to the saved rotation.
    SkeletonAlignBoneAxis(skeleton, savedBone, localPose->m_X[n].q, n);
    SkeletonPoseComputeGlobalQNode(skeleton, localPose, scratchPose, c, n);
    // The child's earlier rotation is put back before its local one is derived, so the child keeps
    // its orientation although its parent has turned.
    scratchPose->m_X[c].q = savedChild;
    SkeletonPoseComputeLocalQChain(skeleton, scratchPose, localPose, c, c);
}

void HumanTwistSolve(const Human* human, SkeletonPose* localPose, SkeletonPose* scratchPose)
{
    if (human->m_Skeleton.IsNull() || human->m_Skeleton->m_Count == 0)
        return;
    // The lower pair goes before the upper one. The other way round, twist that the lower bone
    // took over from the upper would be shared a second time with the hand or foot.
    HumanTwistBone(human, localPose, scratchPose, kLeftLowerArm, kLeftHand, human->m_ForeArmTwist);
    HumanTwistBone(human, localPose, scratchPose, kLeftUpperArm, kLeftLowerArm, human->m_ArmTwist);
    HumanTwistBone(human, localPose, scratchPose, kRightLowerArm, kRightHand, human->m_ForeArmTwist);
    HumanTwistBone(human, localPose, scratchPose, kRightUpperArm, kRightLowerArm, human->m_ArmTwist);
    HumanTwistBone(human, localPose, scratchPose, kLeftLowerLeg, kLeftFoot, human->m_LegTwist);
    HumanTwistBone(human, localPose, scratchPose, kLeftUpperLeg, kLeftLowerLeg, human->m_UpperLegTwist);
    HumanTwistBone(human, localPose, scratchPose, kRightLowerLeg, kRightFoot, human->m_LegTwist);
    HumanTwistBone(human, localPose, scratchPose, kRightUpperLeg, kRightLowerLeg, human->m_UpperLegTwist);
}
} // namespace human
} // namespace ossira
