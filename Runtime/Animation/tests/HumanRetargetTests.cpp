/*
 * Checks that muscle values survive the trip through a skeleton and back, that muscles of absent
 * bones move onto present ones, and that goal solving and twist sharing act correctly on the
 * result. The tests build a Rig, take poses from its arena, run the retarget calls on them and
 * compare numbers. Slot 0 of Poses mostly holds parent-relative transforms and slot 1 the matching
 * global ones, which SkeletonPoseComputeGlobal must refresh whenever slot 0 changes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/ossira/human/HumanIK.h"
#include "Runtime/Animation/ossira/human/HumanPoseOperations.h"
#include "Runtime/Animation/ossira/human/HumanRetarget.h"
#include "Runtime/Animation/ossira/math/VectorOps.h"
#include "Runtime/Animation/tests/HumanRig.h"

namespace HumanRetargetTests
{
using namespace HumanRig;
using ossira::Skeleton;
using ossira::SkeletonPose;
using ossira::math::xform;

// Four poses shaped like the rig's human skeleton. Their memory belongs to the rig's arena, so the
// Rig has to outlive them and nothing here frees them.
struct Poses
{
    SkeletonPose* p[4];
    explicit Poses(Rig& rig)
    {
        for (SkeletonPose*& pose : p)
            pose = ossira::CreateSkeletonPose(rig.human->m_Skeleton.Get(), rig.arena);
    }
};

HumanPose Posed()
{
    HumanPose pose;
    HumanPoseInit(pose);
    const struct
    {
        int muscle;
        float value;
    } values[] = {{0, 0.2f},  {3, -0.15f}, {12, 0.3f}, {21, 0.4f},  {24, 0.5f}, {29, -0.2f}, {32, 0.6f},
                  {39, 0.3f}, {40, 0.2f},  {42, 0.5f}, {48, -0.3f}, {51, 0.4f}, {26, 0.2f}};
    for (const auto& v : values)
        pose.m_DoFArray[v.muscle] = v.value;
    return pose;
}

// Takes the largest difference, not a mean, so one wrong muscle cannot hide among good ones.
// Finger muscles sit in separate hand poses and are not compared.
float MaxMuscleError(const HumanPose& a, const HumanPose& b)
{
    float error = 0.0f;
    for (UInt32 m = 0; m < kLastMuscle; ++m)
        error = std::max(error, std::fabs(a.m_DoFArray[m] - b.m_DoFArray[m]));
    return error;
}

TEST(HumanRetarget, APoseDrivesTheSkeletonAndReadsBackWithASmallMuscleError)
{
    Rig rig;
    Poses s(rig);
    const HumanPose pose = Posed();
    HumanPose world;
    // Slot 0 receives the solved local pose and slot 1 is the second buffer the call needs.
    RetargetTo(rig.human, pose, nullptr, xform(), world, s.p[0], s.p[1]);
    HumanPose back;
    HumanPoseInit(back);
    // Slot 0 is now the input, so the working buffers have to be other poses.
    RetargetFrom(rig.human, s.p[0], back, s.p[1], s.p[2], s.p[3],
                 ossira::CreateSkeletonPose(rig.human->m_Skeleton.Get(), rig.arena), nullptr);
    EXPECT_LT(MaxMuscleError(pose, back), 0.05f);
    // The body frame comes back where it was put.
    EXPECT_NEAR(back.m_RootX.t.y, pose.m_RootX.t.y, 1e-3f);
    // The foot goals move from the sole up to the ankle: minus the foot
    // bottom height along the goal's own X axis.
    const xform& goal = world.m_GoalArray[kLeftFootGoal].m_X;
    // Posed sets no goal positions, so the expected translation is this offset alone: the negated
    // height, turned by the goal's rotation.
    const float4 offset = ossira::quatMulVec(goal.q, float4(-HumanFootBottomHeight(rig.human, true), 0, 0, 0));
    EXPECT_NEAR(goal.t.x, offset.x, 1e-5f);
    EXPECT_NEAR(goal.t.y, offset.y, 1e-5f);
    EXPECT_NEAR(world.m_GoalArray[kLeftHandGoal].m_X.t.y, 0.0f, 1e-6f);
}

TEST(HumanRetarget, WithoutANeckTheHeadTakesTheSum)
{
    Rig rig({kNeck, kUpperChest});
    HumanPose pose;
    HumanPoseInit(pose);
    // The neck's 0.2 joins the head's 0.1, giving 0.3 on muscle 12. Half of the upper chest's 0.4
    // reaches the chest: 0.1 + 0.2 = 0.3 on muscle 3. The emptied muscles must read zero, or a
    // share would count twice.
    pose.m_DoFArray[9] = 0.2f;
    pose.m_DoFArray[12] = 0.1f;
    pose.m_DoFArray[6] = 0.4f;
    pose.m_DoFArray[3] = 0.1f;
    // The copy leaves pose raw, so RetargetTo below has to move the shares itself.
    HumanPose fixed = pose;
    HumanFixMissingDoF(rig.human, fixed);
    EXPECT_FLOAT_EQ(fixed.m_DoFArray[12], 0.3f);
    EXPECT_EQ(fixed.m_DoFArray[9], 0.0f);
    EXPECT_FLOAT_EQ(fixed.m_DoFArray[3], 0.3f);
    EXPECT_EQ(fixed.m_DoFArray[6], 0.0f);

    // Applied through RetargetTo the head turns by the sum.
    Poses s(rig);
    HumanPose out;
    RetargetTo(rig.human, pose, nullptr, xform(), out, s.p[0], s.p[1]);
    EXPECT_EQ(out.m_DoFArray[9], 0.0f);
    const SInt32 head = rig.node[kHead];
    // Finds the head axis that muscle 12 turns, so the test does not depend on the axis order.
    // Without a match headValue would stay 0 and miss the expected 0.3.
    float headValue = 0.0f;
    for (UInt32 axis = 0; axis < 3; ++axis)
        if (HumanMuscleFromBone(kHead, axis) == 12)
            headValue = axis == 0 ? ossira::SkeletonGetDoF(rig.human->m_Skeleton.Get(), s.p[0], head).x
                                  : (axis == 1 ? ossira::SkeletonGetDoF(rig.human->m_Skeleton.Get(), s.p[0], head).y
                                               : ossira::SkeletonGetDoF(rig.human->m_Skeleton.Get(), s.p[0], head).z);
    EXPECT_NEAR(headValue, 0.3f, 1e-3f);
}

TEST(HumanRetarget, ShouldersMissingMoveTheirShareOntoTheArms)
{
    Rig rig({kLeftShoulder, kRightShoulder, kChest, kUpperChest});
    HumanPose pose;
    HumanPoseInit(pose);
    // A value of 1 makes the result show the share directly: the arm muscles go from zero to 0.15
    // and 0.28125. The other arm, from muscle 46 to 48, gets the same 0.15.
    pose.m_DoFArray[37] = 1.0f;
    pose.m_DoFArray[38] = 1.0f;
    pose.m_DoFArray[46] = 1.0f;
    pose.m_DoFArray[6] = 0.4f;
    pose.m_DoFArray[3] = 0.1f;
    pose.m_DoFArray[0] = 0.05f;
    HumanFixMissingDoF(rig.human, pose);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[39], 0.15f);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[40], 0.28125f);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[48], 0.15f);
    EXPECT_EQ(pose.m_DoFArray[37], 0.0f);
    // Spine gets its own, the chest's and half the upper chest's.
    EXPECT_FLOAT_EQ(pose.m_DoFArray[0], 0.05f + 0.1f + 0.2f);
}

TEST(HumanRetarget, ReadingBackLeavesMusclesOfAbsentBonesAlone)
{
    Rig rig({kLeftEye, kRightEye, kJaw});
    HumanPose pose;
    HumanPoseInit(pose);
    // A marker that reading back must not overwrite, hence the exact comparison. The finger value
    // below works the same way, as the rig gives its human no hands.
    pose.m_DoFArray[19] = 0.7f;
    ossira::human::SkeletonPoseToHumanPose(rig.human, rig.human->m_SkeletonPose.Get(), pose);
    EXPECT_EQ(pose.m_DoFArray[19], 0.7f);
    pose.m_LeftHandPose.m_DoFArray[1] = 0.25f;
    ossira::human::SkeletonPoseToHumanPose(rig.human, rig.human->m_SkeletonPose.Get(), pose);
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[1], 0.25f);
}

TEST(HumanRetarget, AHumanOfScaleTwoReportsHalfTheDistances)
{
    Rig rig;
    Poses s(rig);
    SkeletonPose* d = ossira::CreateSkeletonPose(rig.human->m_Skeleton.Get(), rig.arena);
    HumanPose one;
    HumanPoseInit(one);
    RetargetFrom(rig.human, rig.human->m_SkeletonPose.Get(), one, s.p[0], s.p[1], s.p[2], d, nullptr);
    // Only the scale changes between the two readings. Distances are read in units of the scale,
    // so a root height of 1.0 would become 0.5.
    rig.human->m_Scale *= 2.0f;
    HumanPose two;
    HumanPoseInit(two);
    RetargetFrom(rig.human, rig.human->m_SkeletonPose.Get(), two, s.p[0], s.p[1], s.p[2], d, nullptr);
    EXPECT_NEAR(two.m_RootX.t.y, one.m_RootX.t.y * 0.5f, 1e-5f);
    for (UInt32 goal = 0; goal < kLastGoal; ++goal)
    {
        EXPECT_NEAR(two.m_GoalArray[goal].m_X.t.x, one.m_GoalArray[goal].m_X.t.x * 0.5f, 1e-5f) << goal;
        EXPECT_NEAR(two.m_GoalArray[goal].m_X.t.y, one.m_GoalArray[goal].m_X.t.y * 0.5f, 1e-5f) << goal;
    }
    // The translation DoF stay as they were without a request.
    EXPECT_EQ(two.m_TDoFArray[0].x, 0.0f);
}

TEST(HumanRetarget, ANullMusclePoseEqualsOneEqualToThePose)
{
    Rig rig;
    Poses s(rig);
    const HumanPose pose = Posed();
    HumanPose a, b;
    RetargetTo(rig.human, pose, nullptr, xform(), a, s.p[0], s.p[1]);
    RetargetTo(rig.human, pose, &pose, xform(), b, s.p[2], s.p[3]);
    for (UInt32 i = 0; i < s.p[0]->m_Count; ++i)
    {
        EXPECT_NEAR(s.p[0]->m_X[i].t.y, s.p[2]->m_X[i].t.y, 1e-5f) << i;
        // For unit quaternions a dot product of 1 means the same rotation with the same sign.
        EXPECT_NEAR(ossira::math::dot(s.p[0]->m_X[i].q, s.p[2]->m_X[i].q), 1.0f, 1e-5f) << i;
    }
    EXPECT_EQ(a.m_GoalArray[2].m_X.t.x, b.m_GoalArray[2].m_X.t.x);
}

TEST(HumanRetarget, TranslationDoFReadAndApplyTheBoneOffsets)
{
    Rig rig;
    rig.human->m_HasTDoF = true;
    Poses s(rig);
    SkeletonPose* d = ossira::CreateSkeletonPose(rig.human->m_Skeleton.Get(), rig.arena);
    SkeletonPose* moved = ossira::CreateSkeletonPose(rig.human->m_Skeleton.Get(), rig.arena);
    ossira::SkeletonPoseCopy(rig.human->m_SkeletonPose.Get(), moved);
    const SInt32 spine = rig.node[kSpine];
    moved->m_X[spine].t.z += 0.05f;
    HumanPose pose;
    HumanPoseInit(pose);
    RetargetFrom(rig.human, moved, pose, s.p[0], s.p[1], s.p[2], d, nullptr);
    // The human's flag is not enough: with a null request the offset is not read.
    EXPECT_EQ(pose.m_TDoFArray[0].z, 0.0f);
    const int request = 1;
    RetargetFrom(rig.human, moved, pose, s.p[0], s.p[1], s.p[2], d, &request);
    EXPECT_GT(ossira::math::length3(pose.m_TDoFArray[0]), 0.01f);

    // Applied back, the spine sits where the moved pose had it.
    HumanPose world;
    RetargetTo(rig.human, pose, nullptr, xform(), world, s.p[0], s.p[1]);
    ossira::SkeletonPoseComputeGlobal(rig.human->m_Skeleton.Get(), s.p[0], s.p[1]);
    ossira::SkeletonPoseComputeGlobal(rig.human->m_Skeleton.Get(), moved, s.p[2]);
    const SInt32 hips = rig.node[kHips];
    // Measuring from the hips removes any difference in where the whole body stands.
    const float4 expected = s.p[2]->m_X[spine].t - s.p[2]->m_X[hips].t;
    const float4 got = s.p[1]->m_X[spine].t - s.p[1]->m_X[hips].t;
    EXPECT_NEAR(got.z, expected.z, 5e-3f);
    EXPECT_NEAR(got.y, expected.y, 5e-3f);
}

// IK and twist start from a retargeted pose in world space.
struct Solved
{
    // The member order matters: s is built from rig, and members are initialised in the order they
    // are declared.
    Rig rig;
    Poses s{rig};
    HumanPose world;
    Solved()
    {
        const HumanPose pose = Posed();
        RetargetTo(rig.human, pose, nullptr, xform(), world, s.p[0], s.p[1]);
        // Leaves slot 0 local and slot 1 global for the same pose, the pair HumanGoalIK is given.
        // Slots 2 and 3 stay free for work.
        ossira::SkeletonPoseComputeGlobal(rig.human->m_Skeleton.Get(), s.p[0], s.p[1]);
    }
};

TEST(HumanGoalIK, AllWeightsZeroChangeNothing)
{
    Solved solved;
    SkeletonPose* before = ossira::CreateSkeletonPose(solved.rig.human->m_Skeleton.Get(), solved.rig.arena);
    ossira::SkeletonPoseCopy(solved.s.p[0], before);
    // A look-at position without weight must not turn the head.
    solved.world.m_LookAtPosition = float4(1, 2, 3, 0);
    HumanGoalIK(solved.rig.human, solved.world, solved.s.p[0], solved.s.p[1], solved.s.p[2]);
    // Rounding can leave a quaternion's length slightly off 1, so the exact test compares with its
    // product with itself.
    for (UInt32 i = 0; i < before->m_Count; ++i)
        EXPECT_EQ(ossira::math::dot(before->m_X[i].q, solved.s.p[0]->m_X[i].q),
                  ossira::math::dot(before->m_X[i].q, before->m_X[i].q))
            << i;
}

TEST(HumanGoalIK, APositionWeightOfHalfAimsAtTheMidpoint)
{
    Solved solved;
    const Skeleton* skeleton = solved.rig.human->m_Skeleton.Get();
    const SInt32 hand = solved.rig.node[kLeftHand];
    const float4 start = ossira::math::vec3(solved.s.p[1]->m_X[hand].t);
    // The goal lies about 0.206 from the start, so the midpoint is about 0.103 from both ends. The
    // error allowed below is a quarter of the distance, about 0.052, so a hand that stayed put or
    // went all the way would fail.
    const float4 goal = start + float4(0.1f, -0.15f, 0.1f, 0.0f);
    HumanGoal& target = solved.world.m_GoalArray[kLeftHandGoal];
    target.m_X.t = goal;
    target.m_WeightT = 0.5f;
    HumanGoalIK(solved.rig.human, solved.world, solved.s.p[0], solved.s.p[1], solved.s.p[2]);
    // The solve changes slot 0, so slot 1 is recomputed before measuring. That also gives the
    // second solve a matching pair.
    ossira::SkeletonPoseComputeGlobal(skeleton, solved.s.p[0], solved.s.p[1]);
    const float4 reached = ossira::math::vec3(solved.s.p[1]->m_X[hand].t);
    const float4 midpoint = (start + goal) * 0.5f;
    EXPECT_LT(ossira::math::length3(reached - midpoint), 0.25f * ossira::math::length3(goal - start));

    // Full weight reaches the goal.
    target.m_WeightT = 1.0f;
    // Starts from the half-way pose, not the original one. target refers into solved.world, so the
    // new weight is seen.
    HumanGoalIK(solved.rig.human, solved.world, solved.s.p[0], solved.s.p[1], solved.s.p[2]);
    ossira::SkeletonPoseComputeGlobal(skeleton, solved.s.p[0], solved.s.p[1]);
    EXPECT_LT(ossira::math::length3(ossira::math::vec3(solved.s.p[1]->m_X[hand].t) - goal), 0.01f);
}

TEST(HumanTwist, TwistMovesToTheChildWhileTheHandKeepsItsWorldOrientation)
{
    Solved solved;
    Human* human = solved.rig.human;
    const Skeleton* skeleton = human->m_Skeleton.Get();
    const SInt32 forearm = solved.rig.node[kLeftLowerArm];
    const SInt32 hand = solved.rig.node[kLeftHand];
    float4 values = ossira::SkeletonGetDoF(skeleton, solved.s.p[0], forearm);
    values.x = 0.6f;
    ossira::SkeletonSetDoF(skeleton, solved.s.p[0], values, forearm);
    ossira::SkeletonPoseComputeGlobal(skeleton, solved.s.p[0], solved.s.p[1]);
    const float4 handBefore = solved.s.p[1]->m_X[hand].q;
    const float4 handPositionBefore = solved.s.p[1]->m_X[hand].t;

    SkeletonPose* copy = ossira::CreateSkeletonPose(skeleton, solved.rig.arena);
    ossira::SkeletonPoseCopy(solved.s.p[0], copy);
    // At 1 the bone keeps its whole twist, at 0 the child takes it. The first case runs on a copy
    // so that the second still starts from 0.6.
    HumanTwistBone(human, copy, solved.s.p[2], kLeftLowerArm, kLeftHand, 1.0f);
    EXPECT_NEAR(ossira::SkeletonGetDoF(skeleton, copy, forearm).x, 0.6f, 1e-4f);

    HumanTwistBone(human, solved.s.p[0], solved.s.p[2], kLeftLowerArm, kLeftHand, 0.0f);
    EXPECT_NEAR(ossira::SkeletonGetDoF(skeleton, solved.s.p[0], forearm).x, 0.0f, 1e-3f);
    ossira::SkeletonPoseComputeGlobal(skeleton, solved.s.p[0], solved.s.p[1]);
    // q and -q are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::fabs(ossira::math::dot(handBefore, solved.s.p[1]->m_X[hand].q)), 1.0f, 1e-4f);
    EXPECT_NEAR(handPositionBefore.x, solved.s.p[1]->m_X[hand].t.x, 1e-4f);

    // The whole solve keeps hands and feet where they face.
    const float4 footBefore = solved.s.p[1]->m_X[solved.rig.node[kRightFoot]].q;
    HumanTwistSolve(human, solved.s.p[0], solved.s.p[2]);
    ossira::SkeletonPoseComputeGlobal(skeleton, solved.s.p[0], solved.s.p[1]);
    EXPECT_NEAR(std::fabs(ossira::math::dot(footBefore, solved.s.p[1]->m_X[solved.rig.node[kRightFoot]].q)), 1.0f,
                1e-4f);
}

TEST(HumanTwist, ABoneWhoseStoredNodeIsMissingIsSkipped)
{
    Solved solved;
    // One index is negative, the other far beyond the rig's 26 nodes. Neither may be used to index
    // a pose.
    solved.rig.human->m_HumanBoneIndex[kLeftHand] = -1;
    solved.rig.human->m_HumanBoneIndex[kRightHand] = 9999;
    HumanTwistSolve(solved.rig.human, solved.s.p[0], solved.s.p[2]);
    solved.world.m_GoalArray[kRightHandGoal].m_WeightT = 1.0f;
    solved.world.m_GoalArray[kRightHandGoal].m_WeightR = 1.0f;
    HumanGoalIK(solved.rig.human, solved.world, solved.s.p[0], solved.s.p[1], solved.s.p[2]);
    // Nothing is compared: the test passes by getting here without a crash.
    SUCCEED();
}

TEST(HumanGoalIK, PolynomialCosineMatchesTheLibrary)
{
    // The angles include zero, values close to half pi and pi, and a negative one.
    for (float angle : {0.0f, 0.3f, 1.0f, 1.5707963f, 2.5f, 3.1f, -0.7f})
        EXPECT_NEAR(PolynomialCos(angle), std::cos(angle), 1e-4f) << angle;
}
} // namespace HumanRetargetTests
