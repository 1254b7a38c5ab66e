/*
 * Checks the operations that copy, mirror, mix and layer whole human poses, and two helpers for
 * the goals of hands and feet. MakePose derives a full pose from one seed, so different seeds give
 * poses that differ, and ExpectSamePose compares two of them. Most checks reach the same pose in
 * two ways, for example by mirroring twice or by subtracting and adding back, while others look at
 * single entries inside and outside a mask. A tolerance of zero asks for equal values, where an
 * operation should copy and not calculate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Animation/ossira/human/HumanPoseOperations.h"

namespace HumanPoseOperationsTests
{
using namespace ossira::human;
using ossira::math::float4;
using ossira::math::xform;

float4 UnitQ(float x, float y, float z, float w)
{
    return ossira::math::quatNormalize(float4(x, y, z, w));
}

// Every part that the operations touch holds a distinct value.
HumanPose MakePose(float seed)
{
    HumanPose pose;
    HumanPoseInit(pose);
    for (UInt32 k = 0; k < 5; ++k)
    {
        // Index 0 is the root and 1 to 4 are the four goals, so one loop fills all five
        // transforms.
        xform& x = k == 0 ? pose.m_RootX : pose.m_GoalArray[k - 1].m_X;
        x.t = float4(seed + k, 0.5f * k - seed, 0.25f * seed, 0.0f);
        // The w of 1 keeps the length above zero for any seed, so the quaternion can be
        // normalized.
        x.q = UnitQ(0.1f * k + seed * 0.2f, -0.2f, 0.3f * seed, 1.0f);
        x.s = float4(1.0f, 1.0f, 1.0f, 1.0f);
    }
    for (UInt32 i = 0; i < kLastMuscle; ++i)
        pose.m_DoFArray[i] = seed * 0.01f * float(i + 1);
    for (UInt32 i = 0; i < kHandMuscleCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = seed * 0.02f * float(i + 1);
        // Another factor and sign than on the left, so that swapped hands show.
        pose.m_RightHandPose.m_DoFArray[i] = -seed * 0.03f * float(i + 1);
    }
    for (UInt32 i = 0; i < kLastTDoF; ++i)
        pose.m_TDoFArray[i] = float4(seed * i, -seed, 0.5f * i, 0.0f);
    return pose;
}

void ExpectSamePose(const HumanPose& a, const HumanPose& b, float tolerance)
{
    for (UInt32 k = 0; k < 5; ++k)
    {
        const xform& x = k == 0 ? a.m_RootX : a.m_GoalArray[k - 1].m_X;
        const xform& y = k == 0 ? b.m_RootX : b.m_GoalArray[k - 1].m_X;
        EXPECT_NEAR(x.t.x, y.t.x, tolerance) << k;
        EXPECT_NEAR(x.t.y, y.t.y, tolerance) << k;
        EXPECT_NEAR(x.t.z, y.t.z, tolerance) << k;
        // q and -q are the same rotation, so the sign is matched before the components are
        // compared.
        const float4 q = ossira::math::quatAlign(x.q, y.q);
        EXPECT_NEAR(q.x, y.q.x, tolerance) << k;
        EXPECT_NEAR(q.y, y.q.y, tolerance) << k;
        EXPECT_NEAR(q.z, y.q.z, tolerance) << k;
        EXPECT_NEAR(q.w, y.q.w, tolerance) << k;
    }
    for (UInt32 i = 0; i < kLastMuscle; ++i)
        EXPECT_NEAR(a.m_DoFArray[i], b.m_DoFArray[i], tolerance) << i;
    for (UInt32 i = 0; i < kHandMuscleCount; ++i)
    {
        EXPECT_NEAR(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i], tolerance);
        EXPECT_NEAR(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i], tolerance);
    }
    for (UInt32 i = 0; i < kLastTDoF; ++i)
    {
        EXPECT_NEAR(a.m_TDoFArray[i].x, b.m_TDoFArray[i].x, tolerance);
        EXPECT_NEAR(a.m_TDoFArray[i].y, b.m_TDoFArray[i].y, tolerance);
    }
}

TEST(HumanPoseOperations, MaskedCopyClearsWhatTheMaskLeavesOut)
{
    const HumanPose src = MakePose(1.5f);
    HumanPose cleared = MakePose(0.0f);
    HumanPoseClear(cleared);

    HumanPose dst = MakePose(3.0f);
    // An empty mask must leave a cleared pose and nothing of what dst held before.
    HumanPoseCopyMasked(dst, src, HumanPoseMask{0, 0, 0});
    ExpectSamePose(dst, cleared, 0.0f);

    HumanPoseCopyMasked(dst, src, HumanPoseMaskFull());
    ExpectSamePose(dst, src, 0.0f);

    // Root, muscle 3, right foot goal, right hand, translation 1.
    const HumanPoseMask some{1u | (1u << 4), (1u << (57 - 32)) | (1u << (61 - 32)) | (1u << (63 - 32)), 0};
    // Bit 0 is the root and muscle i is bit 1 + i, so muscle 3 is bit 4. Bits from 32 on are in
    // the second word: 57 is the right foot goal, 61 the right hand and 62 + i translation i. As
    // dst still holds all of src here, an entry that was skipped and not cleared would show.
    HumanPoseCopyMasked(dst, src, some);
    EXPECT_EQ(dst.m_RootX.t, src.m_RootX.t);
    EXPECT_EQ(dst.m_DoFArray[3], src.m_DoFArray[3]);
    EXPECT_EQ(dst.m_DoFArray[2], 0.0f);
    EXPECT_EQ(dst.m_GoalArray[1].m_X.q, src.m_GoalArray[1].m_X.q);
    // A cleared rotation is the identity and not four zeros.
    EXPECT_EQ(dst.m_GoalArray[0].m_X.q, float4(0, 0, 0, 1));
    EXPECT_EQ(dst.m_RightHandPose.m_DoFArray[5], src.m_RightHandPose.m_DoFArray[5]);
    EXPECT_EQ(dst.m_LeftHandPose.m_DoFArray[5], 0.0f);
    EXPECT_EQ(dst.m_TDoFArray[1], src.m_TDoFArray[1]);
    EXPECT_EQ(dst.m_TDoFArray[0], float4(0, 0, 0, 0));

    // Masking in place must give the same as copying through the mask.
    HumanPose applied = src;
    HumanPoseApplyMask(applied, some);
    ExpectSamePose(applied, dst, 0.0f);
}

TEST(HumanPoseOperations, MirrorTwiceAndSubThenAddGiveThePoseBack)
{
    const HumanPose start = MakePose(0.7f);
    HumanPose mirrored = start;
    HumanPoseMirror(mirrored);
    // Paired muscles trade sides, here 21 with 29, while a muscle of the middle such as 1 has no
    // partner and changes its sign.
    EXPECT_EQ(mirrored.m_DoFArray[21], start.m_DoFArray[29]);
    EXPECT_EQ(mirrored.m_DoFArray[1], -start.m_DoFArray[1]);
    EXPECT_EQ(mirrored.m_LeftHandPose.m_DoFArray[0], start.m_RightHandPose.m_DoFArray[0]);
    EXPECT_EQ(mirrored.m_TDoFArray[4].x, -start.m_TDoFArray[5].x);
    HumanPoseMirror(mirrored);
    ExpectSamePose(mirrored, start, 1e-5f);

    const HumanPose a = MakePose(0.4f);
    const HumanPose b = MakePose(-0.9f);
    HumanPose difference;
    HumanPoseInit(difference);
    HumanPoseSub(difference, a, b);
    HumanPose back;
    HumanPoseInit(back);
    // b comes first, as in the subtraction, because rotations cannot be swapped: the difference is
    // what leads from b to a.
    HumanPoseAdd(back, b, difference);
    ExpectSamePose(back, a, 1e-5f);
}

TEST(HumanPoseOperations, AccumulateFinishAndLayers)
{
    HumanPose src = MakePose(1.0f);
    HumanPose negated = src;
    // The same rotation with the opposite sign. Added up as they are, the two halves would cancel
    // to zero, so the accumulation has to match the signs.
    negated.m_RootX.q = -src.m_RootX.q;

    HumanPose acc;
    HumanPoseInit(acc);
    HumanPoseZero(acc);
    HumanPoseAccumulate(acc, src, 0.5f);
    HumanPoseAccumulate(acc, negated, 0.5f);
    // The second argument is the sum of the weights given so far, 0.5 + 0.5.
    HumanPoseFinishMix(acc, 1.0f);
    const float4 q = acc.m_RootX.q;
    EXPECT_NEAR(std::fabs(ossira::math::dot(q, src.m_RootX.q)), 1.0f, 1e-5f);

    // A quarter of the weight: the missing three quarters go to the identity.
    HumanPoseZero(acc);
    HumanPoseAccumulate(acc, src, 0.25f);
    HumanPoseFinishMix(acc, 0.25f);
    const float4 expected = UnitQ(src.m_RootX.q.x * 0.25f, src.m_RootX.q.y * 0.25f, src.m_RootX.q.z * 0.25f,
                                  src.m_RootX.q.w * 0.25f + 0.75f);
    EXPECT_NEAR(acc.m_RootX.q.x, expected.x, 1e-5f);
    EXPECT_NEAR(acc.m_RootX.q.w, expected.w, 1e-5f);
    // A muscle is simply scaled, as its neutral value is 0: 0.11 x 0.25 = 0.0275.
    EXPECT_NEAR(acc.m_DoFArray[10], src.m_DoFArray[10] * 0.25f, 1e-6f);

    const HumanPose base = MakePose(-0.5f);
    // Neither weight may change the pose. NaN needs its own care, as a test such as weight <= 0 is
    // false for it.
    for (float weight : {0.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        HumanPose dst = base;
        HumanPoseBlendLayer(dst, src, HumanPoseMaskFull(), weight);
        ExpectSamePose(dst, base, 0.0f);
        HumanPoseAddLayer(dst, src, HumanPoseMaskFull(), weight);
        ExpectSamePose(dst, base, 0.0f);
    }
    HumanPose dst = base;
    const HumanPoseMask rootAndFirstMuscle{3u, 0, 0};
    // A weight above 1 counts as 1, so the masked parts equal src exactly. Unlike the masked copy,
    // a layer keeps what the mask leaves out.
    HumanPoseBlendLayer(dst, src, rootAndFirstMuscle, 1.5f);
    EXPECT_EQ(dst.m_RootX.q, src.m_RootX.q);
    EXPECT_EQ(dst.m_DoFArray[0], src.m_DoFArray[0]);
    EXPECT_EQ(dst.m_DoFArray[1], base.m_DoFArray[1]);
    EXPECT_EQ(dst.m_GoalArray[0].m_X.t, base.m_GoalArray[0].m_X.t);

    dst = base;
    HumanPoseBlendLayer(dst, src, rootAndFirstMuscle, 0.5f);
    // Halfway between -0.005 and 0.01, which is 0.0025.
    EXPECT_NEAR(dst.m_DoFArray[0], 0.5f * (base.m_DoFArray[0] + src.m_DoFArray[0]), 1e-6f);
    EXPECT_NEAR(dst.m_RootX.t.x, 0.5f * (base.m_RootX.t.x + src.m_RootX.t.x), 1e-6f);

    dst = base;
    HumanPoseAddLayer(dst, src, rootAndFirstMuscle, 1.0f);
    EXPECT_NEAR(dst.m_DoFArray[0], base.m_DoFArray[0] + src.m_DoFArray[0], 1e-6f);
    EXPECT_EQ(dst.m_DoFArray[1], base.m_DoFArray[1]);
}

TEST(HumanPoseOperations, GoalAxisRotationAndHint)
{
    const float4 hand = HumanGoalAxisRotation(2);
    UInt32 bits;
    // Compares the exact bits, which a tolerance or a rounded literal would not; memcpy reads them
    // without breaking the aliasing rules.
    std::memcpy(&bits, &hand.x, sizeof(bits));
    EXPECT_EQ(bits, 0x3F3504F7u);
    EXPECT_EQ(HumanGoalAxisRotation(1), float4(0.5f, -0.5f, 0.5f, 0.5f));
    EXPECT_EQ(HumanGoalAxisRotation(3).y, hand.x);

    ossira::memory::OssiraAllocator allocator{kMemAnimation};
    ossira::Skeleton* skeleton = ossira::CreateSkeleton(3, 0, allocator);
    ossira::SkeletonPose* pose = ossira::CreateSkeletonPose(skeleton, allocator);
    Human* human = CreateHuman(skeleton, pose, 0, 0, allocator);
    // Node 1 serves as both knee and elbow and node 2 as both foot and hand, so one pose covers
    // the two hints.
    human->m_HumanBoneIndex[kLeftLowerLeg] = 1;
    human->m_HumanBoneIndex[kLeftFoot] = 2;
    human->m_HumanBoneIndex[kLeftLowerArm] = 1;
    human->m_HumanBoneIndex[kLeftHand] = 2;
    human->m_Scale = 2.0f;
    pose->m_X[1].t = float4(0.0f, 0.5f, 0.0f, 0.0f);
    const float4 knee = HumanGoalHintPosition(human, pose, kLeftFootGoal);
    // The knee is at 0.5 and the offset is 0.25 x 2, which leaves 0.
    EXPECT_NEAR(knee.y, 0.0f, 1e-6f); // 0.25 x scale below the knee along the foot's Y
    // The hint of a hand is the elbow itself, without an offset.
    EXPECT_EQ(HumanGoalHintPosition(human, pose, kLeftHandGoal).y, 0.5f);
    DestroyHuman(human, allocator);
    ossira::DestroySkeletonPose(pose, allocator);
    ossira::DestroySkeleton(skeleton, allocator);
}
} // namespace HumanPoseOperationsTests
