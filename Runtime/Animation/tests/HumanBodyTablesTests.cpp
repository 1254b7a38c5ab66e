/*
 * Checks the human body tables by asking them questions whose answers must agree. The first test
 * walks every bone and axis and follows each muscle it finds back to its bone, then does the same
 * for the hand, and ends with sums over whole tables. The second pins single entries, above all at
 * the edges of the ranges, where a lookup answers -1, 0 or an empty name.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Animation/ossira/human/HumanBodyTables.h"

namespace HumanBodyTablesTests
{
using namespace ossira::human;

TEST(HumanBodyTables, BoneAndMuscleTablesAreEachOthersInverse)
{
    int driven = 0;
    for (UInt32 bone = 0; bone < kLastBone; ++bone)
    {
        for (UInt32 axis = 0; axis < 3; ++axis)
        {
            const SInt32 muscle = HumanMuscleFromBone(bone, axis);
            // A negative muscle means that nothing drives this axis of the bone, so there is no
            // way back to check.
            if (muscle < 0)
                continue;
            ++driven;
            EXPECT_EQ(HumanBoneFromMuscle(static_cast<UInt32>(muscle)), static_cast<SInt32>(bone)) << muscle;
        }
    }
    EXPECT_EQ(driven, 55);
    for (UInt32 phalanx = 0; phalanx < kHandPhalanxCount; ++phalanx)
    {
        for (UInt32 axis = 0; axis < 3; ++axis)
        {
            const SInt32 muscle = HandMuscleFromPhalanx(phalanx, axis);
            if (muscle >= 0)
            {
                EXPECT_EQ(HandPhalanxFromMuscle(static_cast<UInt32>(muscle)), static_cast<SInt32>(phalanx));
            }
        }
    }
    float mass = 0.0f;
    int required = 0;
    for (UInt32 bone = 0; bone < kLastBone; ++bone)
    {
        mass += kHumanBoneMass[bone];
        // HumanRequiredBone answers 0 or 1, so the sum counts the required bones.
        required += HumanRequiredBone(bone);
    }
    EXPECT_FLOAT_EQ(mass, 82.5f);
    EXPECT_EQ(required, 15);
}

TEST(HumanBodyTables, LookupsOutOfRangeAndEdges)
{
    struct Case
    {
        SInt32 got, expected;
    };
    // Hand muscles run four to a finger: phalanx 4, the middle one of finger 1, gives 1 x 4 + 2 =
    // 6 on axis 2, and -1 on axis 1.
    const Case cases[] = {
        {HumanMuscleFromBone(0, 0), -1},   {HumanMuscleFromBone(0, 2), -1},  {HumanMuscleFromBone(25, 0), -1},
        {HumanMuscleFromBone(1, 3), -1},   {HumanMuscleFromBone(3, 1), -1},  {HumanMuscleFromBone(5, 2), 26},
        {HumanMuscleFromBone(5, 1), 27},   {HumanBoneFromMuscle(55), -1},    {HumanBoneFromMuscle(28), 20},
        {HumanBoneFromTDoF(8), -1},        {HumanBoneFromTDoF(6), 12},       {HumanRequiredBone(8), 0},
        {HumanRequiredBone(25), 0},        {HumanRequiredBone(11), 1},       {HandMuscleFromPhalanx(4, 2), 6},
        {HandMuscleFromPhalanx(4, 1), -1}, {HandMuscleFromPhalanx(0, 1), 1}, {HandMuscleFromPhalanx(14, 2), 19},
        {HandPhalanxFromMuscle(19), 14},   {HumanTraitParentBone(0), -1},    {HumanTraitParentBone(25), 18},
        {HumanTraitParentBone(41), 40},    {HumanTraitParentBone(54), 53},   {HumanTraitParentBone(24), 11},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;

    // Wrapping in std::string compares the text and not the pointers.
    EXPECT_EQ(std::string(HumanBoneName(9)), "UpperChest");
    EXPECT_EQ(std::string(HumanBoneName(25)), "");
    EXPECT_EQ(std::string(HumanMuscleName(54)), "Right Hand In-Out");
    EXPECT_EQ(std::string(HumanMuscleName(26)), "Left Foot Up-Down");
    EXPECT_EQ(std::string(HandFingerName(4)), "Little");
    EXPECT_EQ(std::string(HandPhalanxName(1)), "Intermediate");
    EXPECT_EQ(std::string(HandFingerDoFName(1)), "Spread");

    EXPECT_EQ(GetHumanBoneAxesDefaults(5).m_RefAxis, -2);
    EXPECT_EQ(GetHumanBoneAxesDefaults(15).m_Pre.z, -0.364f);
    EXPECT_EQ(GetHandPhalanxAxesDefaults(6).m_Max.y, 7.5f);

    const HumanPoseMask full = HumanPoseMaskFull();
    EXPECT_TRUE(full.Test(69));
    EXPECT_FALSE(full.Test(70));
    EXPECT_EQ(HumanPoseMaskHasLeftFootGoal(full), 1);
    // Bit 25 of the second 32-bit word is bit 57 of the mask, the right foot goal.
    HumanPoseMask rightOnly{0, 1u << 25, 0};
    EXPECT_EQ(HumanPoseMaskHasLeftFootGoal(rightOnly), 0);
    EXPECT_EQ(HumanPoseMaskHasRightFootGoal(rightOnly), 1);
}
} // namespace HumanBodyTablesTests
