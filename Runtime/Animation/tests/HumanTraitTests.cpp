/*
 * Checks the fixed tables that describe human bones and muscles: names, the public and internal
 * bone numberings, the links between bones and muscles, and default limits. No avatar or scene is
 * involved. Lookups outside the tables are expected to give -1, false, zero or an empty name.
 */
#include <gtest/gtest.h>

#include "Runtime/Animation/HumanTrait.h"

namespace HumanTraitTests
{
TEST(HumanTrait, NamesFollowBothNumberings)
{
    HumanTrait::InitializeNames();
    const auto& muscles = HumanTrait::GetMuscleNames();
    const auto& bones = HumanTrait::GetBoneNames();
    const auto& publicBones = HumanTrait::GetPublicBoneNames();
    ASSERT_EQ(muscles.size(), 95u);
    ASSERT_EQ(bones.size(), 55u);
    ASSERT_EQ(publicBones.size(), 55u);
    EXPECT_EQ(muscles[6], "UpperChest Front-Back");
    EXPECT_EQ(muscles[55], "Left Thumb 1 Stretched");
    EXPECT_EQ(muscles[94], "Right Little 3 Stretched");
    EXPECT_EQ(bones[9], "UpperChest");
    EXPECT_EQ(bones[25], "Left Thumb Proximal");
    EXPECT_EQ(bones[39], "Left Little Distal");
    EXPECT_EQ(bones[54], "Right Little Distal");
    EXPECT_EQ(publicBones[8], "Chest");
    EXPECT_EQ(publicBones[9], "Neck");
    EXPECT_EQ(publicBones[54], "UpperChest");
    // Finger bones count from 0 to 14 within a hand. Internally the left hand takes 25 to 39 and
    // the right 40 to 54, so 14 on the right is bone 54.
    EXPECT_EQ(HumanTrait::FingerBoneName(14, false), "Right Little Distal");
    EXPECT_EQ(HumanTrait::FingerBoneName(15, true), "");
}

TEST(HumanTrait, PublicAndInternalBonesConvertBothWays)
{
    struct Case
    {
        int publicBone;
        int internalBone;
    } const cases[] = {{0, 0}, {8, 8}, {9, 10}, {53, 54}, {54, 9}, {-1, -1}, {55, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(HumanTrait::PublicToInternalBone(c.publicBone), c.internalBone) << c.publicBone;
    // Going there and back for each internal bone shows that no two share a public number.
    for (int bone = 0; bone < HumanTrait::BoneCount; ++bone)
        EXPECT_EQ(HumanTrait::PublicToInternalBone(HumanTrait::InternalToPublicBone(bone)), bone);
    EXPECT_EQ(HumanTrait::PublicBoneFromMuscle(6), 54);
    EXPECT_EQ(HumanTrait::PublicBoneFromMuscle(95), -1);
    EXPECT_EQ(HumanTrait::PublicGetParentBone(0), -1);
    // Neck's parent is UpperChest, public 54.
    EXPECT_EQ(HumanTrait::PublicGetParentBone(9), 54);
    EXPECT_EQ(HumanTrait::PublicMuscleFromBone(54, 0), HumanTrait::MuscleFromBone(9, 0));
    EXPECT_FALSE(HumanTrait::PublicRequiredBone(55));
}

TEST(HumanTrait, MusclesAndBonesMapBothWays)
{
    for (int muscle = 0; muscle < HumanTrait::MuscleCount; ++muscle)
    {
        const int bone = HumanTrait::BoneFromMuscle(muscle);
        ASSERT_GE(bone, 0) << muscle;
        bool found = false;
        // The muscle must turn up on one of the three axes of the bone it names, so the two
        // lookups cannot drift apart.
        for (int dof = 0; dof < 3; ++dof)
            found = found || HumanTrait::MuscleFromBone(bone, dof) == muscle;
        EXPECT_TRUE(found) << muscle;
    }
    EXPECT_EQ(HumanTrait::BoneFromMuscle(55), 25);
    // Each hand has 20 muscles: the left from 55, the right from 75 up to 94.
    EXPECT_EQ(HumanTrait::BoneFromMuscle(75), 40);
    // Axes run from 0 to 2, so 3 has no muscle; neither does bone 0 on its first axis.
    EXPECT_EQ(HumanTrait::MuscleFromBone(1, 3), -1);
    EXPECT_EQ(HumanTrait::MuscleFromBone(-1, 0), -1);
    EXPECT_EQ(HumanTrait::MuscleFromBone(0, 0), -1);
}

TEST(HumanTrait, RequiredBonesParentsAndDefaultLimits)
{
    EXPECT_EQ(HumanTrait::RequiredBoneCount(), 15);
    EXPECT_TRUE(HumanTrait::RequiredBone(0));
    EXPECT_FALSE(HumanTrait::RequiredBone(9));
    // Bones 25 to 54 are the fingers, and none of them is required.
    for (int bone = 25; bone < 55; ++bone)
        EXPECT_FALSE(HumanTrait::RequiredBone(bone));
    EXPECT_EQ(HumanTrait::GetParentBone(0), -1);
    EXPECT_EQ(HumanTrait::GetParentBone(55), -1);
    EXPECT_EQ(HumanTrait::GetParentBone(1), 0);
    EXPECT_FLOAT_EQ(HumanTrait::GetMuscleDefaultMin(95), 0.0f);
    EXPECT_FLOAT_EQ(HumanTrait::GetMuscleDefaultMax(-1), 0.0f);
    // The strict comparison rules out a muscle with an empty range.
    for (int muscle = 0; muscle < HumanTrait::MuscleCount; ++muscle)
        EXPECT_LT(HumanTrait::GetMuscleDefaultMin(muscle), HumanTrait::GetMuscleDefaultMax(muscle)) << muscle;
}
} // namespace HumanTraitTests
