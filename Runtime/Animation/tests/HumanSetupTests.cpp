/*
 * Checks the setup of a human from a T-pose: mass shares, body frame, bone axes, colliders and
 * finger axes. The fixture creates a skeleton with an unmapped human, and a test calls MapBones to
 * choose the present bones before HumanAdjustMass, HumanSetupAxes and HumanSetupColliders use that
 * mapping. Expected values follow from the positions in kTPose, so changing that table changes the
 * numbers here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/ossira/human/HumanSetup.h"
#include "Runtime/Animation/tests/HumanRig.h"

namespace HumanSetupTests
{
using namespace ossira::human;
using ossira::math::float4;

// The shared T-pose: one node per body bone (node = bone index), every node
// with its own axes.
using HumanRig::kTPose;

class HumanSetupTest : public ::testing::Test
{
protected:
    ossira::memory::OssiraAllocator allocator{kMemAnimation};
    ossira::Skeleton* skeleton = nullptr;
    ossira::SkeletonPose* defaultPose = nullptr;
    ossira::SkeletonPose* global = nullptr;
    Human* human = nullptr;

    void SetUp() override
    {
        skeleton = ossira::CreateSkeleton(kLastBone, kLastBone, allocator);
        global = ossira::CreateSkeletonPose(skeleton, allocator);
        defaultPose = ossira::CreateSkeletonPose(skeleton, allocator);
        for (UInt32 i = 0; i < kLastBone; ++i)
        {
            // There is no separate root node as in Rig, so the trait's parent bone numbers serve
            // directly as node numbers.
            skeleton->m_Node[i].m_ParentId = HumanTraitParentBone(i);
            skeleton->m_Node[i].m_AxesId = static_cast<SInt32>(i);
            global->m_X[i].t = kTPose[i];
        }
        human = CreateHuman(skeleton, defaultPose, 0, kLastBone, allocator);
    }
    void TearDown() override
    {
        // The human refers to the skeleton and the default pose, so it goes first and they are
        // released after it.
        DestroyHuman(human, allocator);
        ossira::DestroySkeletonPose(defaultPose, allocator);
        ossira::DestroySkeletonPose(global, allocator);
        ossira::DestroySkeleton(skeleton, allocator);
    }
    // Makes each bone its own node, then unmaps the absent ones with -1. The nodes of absent bones
    // stay in the skeleton; only the mapping says they are missing.
    void MapBones(std::initializer_list<UInt32> absent = {})
    {
        for (UInt32 i = 0; i < kLastBone; ++i)
            human->m_HumanBoneIndex[i] = static_cast<SInt32>(i);
        for (UInt32 bone : absent)
            human->m_HumanBoneIndex[bone] = -1;
    }
    float TotalMass() const
    {
        float total = 0.0f;
        for (float m : human->m_HumanBoneMass)
            total += m;
        return total;
    }
};

TEST_F(HumanSetupTest, TPoseGivesAnIdentityBodyFrameAndAxesForEveryBone)
{
    EXPECT_TRUE(human->m_Handles.IsNull());
    EXPECT_NEAR(TotalMass(), 1.0f, 1e-6f);
    EXPECT_EQ(HumanGetBoneAxes(human, kHead).m_Type, 3u); // not mapped yet: the default axes
    MapBones();
    HumanAdjustMass(human);
    HumanSetupAxes(human, global);
    HumanSetupColliders(human, global);

    const ossira::math::xform root = HumanComputeRootX(human, global);
    EXPECT_NEAR(root.q.w, 1.0f, 1e-5f);
    EXPECT_NEAR(human->m_RootX.q.w, 1.0f, 1e-5f);
    // The scale is the height of the body frame above the ground, which for this figure lies
    // around hip to chest level.
    EXPECT_FLOAT_EQ(human->m_Scale, human->m_RootX.t.y);
    EXPECT_GT(human->m_Scale, 0.9f);
    EXPECT_LT(human->m_Scale, 1.3f);

    // The default local pose puts the legs under the hips.
    EXPECT_NEAR(defaultPose->m_X[kLeftUpperLeg].t.y, -0.05f, 1e-5f);
    // Hip joint to knee: 0.95 - 0.5 = 0.45.
    EXPECT_NEAR(HumanGetBoneAxes(human, kLeftUpperLeg).m_Length, 0.45f, 1e-5f);
    // The foot bone sits at y = 0.1 above a ground at 0.
    EXPECT_NEAR(HumanFootBottomHeight(human, true), 0.1f, 1e-6f);
    EXPECT_NEAR(HumanGetBoneAxes(human, kHead).m_Length, 0.1f, 1e-5f);
    EXPECT_NEAR(HumanGetBoneAxes(human, kJaw).m_Length, 0.1f, 1e-6f);
    EXPECT_EQ(HumanGetBoneAxes(human, kSpine).m_Type, 1u);

    // In the T-pose the spine reads zero muscle values and the knees read
    // fully stretched.
    const float4 spine = ossira::SkeletonGetDoF(skeleton, defaultPose, kSpine);
    EXPECT_NEAR(spine.x, 0.0f, 1e-4f);
    EXPECT_NEAR(spine.z, 0.0f, 1e-4f);
    EXPECT_NEAR(ossira::SkeletonGetDoF(skeleton, defaultPose, kLeftLowerLeg).z, 1.0f, 1e-3f);

    EXPECT_EQ(human->m_ColliderIndex[kHips], 0);
    // With no bone missing, collider numbers equal bone numbers, and the jaw is the last of 25.
    EXPECT_EQ(human->m_ColliderIndex[kJaw], 24);
    const ossira::human::Collider& hips = human->m_ColliderArray[0];
    EXPECT_EQ(hips.m_X.t.x, 0.0f);
    EXPECT_NEAR(hips.m_X.s.y, 0.2f, 1e-6f);
    const ossira::human::Collider& leftForearm = human->m_ColliderArray[kLeftLowerArm];
    EXPECT_EQ(leftForearm.m_Type, 4u);
    EXPECT_EQ(leftForearm.m_MinLimitX, -130.0f);
    EXPECT_EQ(leftForearm.m_YMotionType, 1u);
}

TEST_F(HumanSetupTest, MissingBonesPassTheirMassOn)
{
    MapBones({kNeck, kLeftShoulder, kRightShoulder, kUpperChest, kChest, kLeftToes, kRightToes});
    HumanAdjustMass(human);
    // Sum of the raw masses, by which the shares are divided. The spine's own 2.5 plus those of
    // the five absent trunk bones make 28.5, a share of about 0.345.
    const float total = 82.5f;
    EXPECT_NEAR(human->m_HumanBoneMass[kSpine], (2.5f + 12 + 12 + 1 + 0.5f + 0.5f) / total, 1e-6f);
    EXPECT_NEAR(human->m_HumanBoneMass[kLeftFoot], 1.0f / total, 1e-6f);
    // A bone that passed its mass on keeps none, so the total stays 1.
    EXPECT_EQ(human->m_HumanBoneMass[kChest], 0.0f);
    EXPECT_NEAR(TotalMass(), 1.0f, 1e-6f);
}

TEST_F(HumanSetupTest, MassPositionsFollowWhatIsPresent)
{
    MapBones({kUpperChest, kLeftShoulder});
    const float4 chest = HumanBoneMassPosition(human, global, kChest);
    // The mean of three points: y is (1.25 + 1.45 + 1.45) / 3, about 1.383, and the arms cancel
    // out in x.
    const float4 expected = (kTPose[kChest] + kTPose[kLeftUpperArm] + kTPose[kRightUpperArm]) * 0.33333334f;
    EXPECT_NEAR(chest.y, expected.y, 1e-6f);
    EXPECT_NEAR(chest.x, expected.x, 1e-6f);
    // The left forearm's mass position is taken from the upper arm.
    const float4 forearm = HumanBoneMassPosition(human, global, kLeftLowerArm);
    EXPECT_NEAR(forearm.x, (kTPose[kLeftUpperArm].x + kTPose[kLeftHand].x) * 0.5f, 1e-6f);
    const float4 right = HumanBoneMassPosition(human, global, kRightLowerArm);
    // The right forearm starts from its own position: (0.45 + 0.7) / 2 = 0.575.
    EXPECT_NEAR(right.x, (kTPose[kRightLowerArm].x + kTPose[kRightHand].x) * 0.5f, 1e-6f);
}

TEST_F(HumanSetupTest, HandAxesUseNeighbourPhalanges)
{
    Hand* hand = CreateHand(allocator);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->m_HandBoneIndex[14], -1);
    // The index finger runs along the arm's line: proximal, intermediate, distal.
    hand->m_HandBoneIndex[3] = kLeftHand;
    // The skeleton has no finger nodes, so arm nodes stand in as phalanges. They lie at x = -0.7,
    // -0.45 and -0.2, which gives a spacing of 0.25.
    hand->m_HandBoneIndex[4] = kLeftLowerArm;
    hand->m_HandBoneIndex[5] = kLeftUpperArm;
    HandSetupAxes(hand, global, skeleton, true);
    EXPECT_NEAR(skeleton->m_AxesArray[kLeftHand].m_Length, 0.25f, 1e-5f);
    // A distal phalanx: the factor scales the bone vector and then its length.
    EXPECT_NEAR(skeleton->m_AxesArray[kLeftUpperArm].m_Length, 0.75f * 0.75f * 0.25f, 1e-5f);
    // Limits are stored in radians: 50 degrees is about 0.873.
    EXPECT_NEAR(skeleton->m_AxesArray[kLeftHand].m_Limit.m_Max.z, 50.0f * 0.017453292f, 1e-6f);
    DestroyHand(hand, allocator);
}
} // namespace HumanSetupTests
