/*
 * Checks the arithmetic of mixing motion records and the life of the node outputs that hold them.
 * A mix starts from a cleared record, takes one accumulate call per input with its weight, and
 * ends with a finish call given the sum of the weights. The root-motion flag, the humanoid flag
 * and the body mask choose which groups of fields a call may touch, so the same choice goes to
 * each step of a mix. Node outputs are made and destroyed through one allocator, and parts not
 * asked for stay null.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Animation/ossira/PlayableNodeOutput.h"

namespace PlayableNodeOutputTests
{
using ossira::MotionBlendRecord;
using ossira::PlayableNodeOutput;
using ossira::human::HumanPoseMask;
using ossira::math::float4;

const HumanPoseMask kFull{0xFFFFFFFFu, 0xFFFFFFFFu, 63u};

MotionBlendRecord MakeRecord(float seed)
{
    MotionBlendRecord r;
    ossira::MotionRecordReset(r);
    r.velocity = float4(seed, 2 * seed, 0, 0);
    r.angularVelocity = float4(0, seed, 0, 0);
    for (int i = 0; i < 4; ++i)
    {
        r.motionX[i].t = float4(seed + i, 0, 1, 0);
        // Half the angle goes into sine and cosine, giving a unit turn of seed radians about the y
        // axis.
        r.motionX[i].q = ossira::math::quatNormalize(float4(0, std::sin(seed * 0.5f), 0, std::cos(seed * 0.5f)));
    }
    r.motionScalar = seed;
    r.rootX = r.motionX[1];
    r.leftFootX = r.motionX[2];
    r.rightFootX = r.motionX[3];
    r.leftFootSpeeds[0] = seed;
    // Falls as seed rises, unlike the first speed: seeds 0.5 and 2 give 2.5 and 1, so the faster
    // value comes from a different record for each index.
    r.leftFootSpeeds[1] = 3 - seed;
    r.rightFootSpeeds[0] = 2 * seed;
    r.rightFootSpeeds[1] = 1;
    r.pivotScale = seed;
    r.deltaTime = 0.1f * seed;
    return r;
}

TEST(PlayableNodeOutput, HalfWeightMixKeepsHalfTheMotion)
{
    const MotionBlendRecord input = MakeRecord(1.0f);
    MotionBlendRecord acc;
    ossira::MotionRecordClear(acc);
    ossira::MotionRecordAccumulate(acc, input, true, false, HumanPoseMask{}, 0.5f);
    ossira::MotionRecordFinish(acc, true, false, HumanPoseMask{}, 0.5f);
    EXPECT_FLOAT_EQ(acc.motionX[1].t.x, 0.5f * input.motionX[1].t.x);
    const float4 q = input.motionX[1].q;
    // The absent half of the weight counts as the identity rotation, which adds 0.5 to w alone
    // before the result is normalized.
    const float4 expected = ossira::math::quatNormalize(float4(0.5f * q.x, 0.5f * q.y, 0.5f * q.z, 0.5f * q.w + 0.5f));
    EXPECT_NEAR(acc.motionX[1].q.y, expected.y, 1e-6f);
    EXPECT_NEAR(acc.motionX[1].q.w, expected.w, 1e-6f);
    // The scalar returns to the input's 1.0 and is not halved like the translation, which goes
    // from 2 to 1.
    EXPECT_FLOAT_EQ(acc.motionScalar, 1.0f);
    EXPECT_EQ(acc.rootX.q, float4(0, 0, 0, 0)); // root group not selected without humanoid
}

TEST(PlayableNodeOutput, GroupsFollowRootMotionHumanoidAndMask)
{
    const MotionBlendRecord input = MakeRecord(2.0f);
    const MotionBlendRecord start = MakeRecord(0.5f);
    // Neither root motion nor humanoid: nothing changes.
    MotionBlendRecord r = start;
    // Weight and mask are at their fullest, so only the two false flags can hold the changes back.
    ossira::MotionRecordAccumulate(r, input, false, false, kFull, 1.0f);
    ossira::MotionRecordFinish(r, false, false, kFull, 1.0f);
    ossira::MotionRecordBlend(r, input, false, false, kFull, 0.5f);
    ossira::MotionRecordCopy(r, input, false, false, kFull);
    EXPECT_EQ(r.velocity, start.velocity);
    EXPECT_EQ(r.motionScalar, start.motionScalar);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(r.motionX[i].t, start.motionX[i].t);
        EXPECT_EQ(r.motionX[i].q, start.motionX[i].q);
    }
    EXPECT_EQ(r.rootX.q, start.rootX.q);
    EXPECT_EQ(r.leftFootSpeeds[0], start.leftFootSpeeds[0]);
    EXPECT_EQ(r.pivotScale, start.pivotScale);

    // Humanoid with only the left-foot goal bit: left foot and pivot only.
    r = start;
    // Mask bit 56 falls in the second word, which starts at bit 32, so it is shifted by 24 there.
    ossira::MotionRecordCopy(r, input, false, true, HumanPoseMask{0, 1u << (56 - 32), 0});
    EXPECT_EQ(r.leftFootX.t, input.leftFootX.t);
    EXPECT_EQ(r.leftFootSpeeds[1], input.leftFootSpeeds[1]);
    EXPECT_EQ(r.rightFootX.t, start.rightFootX.t);
    EXPECT_EQ(r.rootX.t, start.rootX.t);
    EXPECT_EQ(r.velocity, start.velocity);
    EXPECT_EQ(r.pivotScale, input.pivotScale);
}

TEST(PlayableNodeOutput, FeetSpeedsTakeTheFastestAndFullBlendCopies)
{
    const MotionBlendRecord a = MakeRecord(0.5f);
    const MotionBlendRecord b = MakeRecord(2.0f);
    MotionBlendRecord acc;
    ossira::MotionRecordClear(acc);
    ossira::MotionRecordAccumulate(acc, a, false, true, kFull, 0.5f);
    ossira::MotionRecordAccumulate(acc, b, false, true, kFull, 0.5f);
    ossira::MotionRecordFinish(acc, false, true, kFull, 1.0f);
    // Speeds take the larger input without weighting: max(0.5, 2) = 2 here and max(2.5, 1) = 2.5
    // next. The pivot scale is a weighted sum, 0.5 * 0.5 + 0.5 * 2 = 1.25.
    EXPECT_EQ(acc.leftFootSpeeds[0], 2.0f);
    EXPECT_EQ(acc.leftFootSpeeds[1], 2.5f);
    EXPECT_EQ(acc.rightFootSpeeds[0], 4.0f);
    EXPECT_FLOAT_EQ(acc.pivotScale, 1.25f);

    MotionBlendRecord out = a;
    out.motionX[0].q = float4(0, 0, 0, 2); // not unit: a copy keeps it as it is
    MotionBlendRecord in = b;
    in.motionX[0].q = float4(0, 0, 0, 3);
    ossira::MotionRecordBlend(out, in, true, true, kFull, 1.0f);
    EXPECT_EQ(out.motionX[0].q, float4(0, 0, 0, 3));
    EXPECT_EQ(out.velocity, b.velocity);
    // A blend leaves the time step alone, even at full weight.
    EXPECT_EQ(out.deltaTime, a.deltaTime);

    out = a;
    ossira::MotionRecordBlend(out, b, true, true, kFull, 0.25f);
    EXPECT_FLOAT_EQ(out.velocity.x, 0.5f + 0.25f * 1.5f);
    // The larger speed wins again; a linear mix at 0.25 would give 2.125.
    EXPECT_EQ(out.leftFootSpeeds[1], 2.5f);
}

TEST(PlayableNodeOutput, CreateResetAndCopyWithOrWithoutTheSecondPose)
{
    ossira::memory::OssiraAllocator allocator{kMemAnimation};
    ossira::ValueConstant entries[2] = {{1, ossira::kFloatType, 0}, {2, ossira::kPositionType, 0}};
    ossira::ValueArrayConstant constant;
    constant.m_Count = 2;
    constant.m_ValueArray = entries;

    PlayableNodeOutput* plain = ossira::NodeOutputCreate(&constant, false, false, false, allocator);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->motion, nullptr);
    EXPECT_EQ(plain->humanPose, nullptr);

    // The last flag leaves the second human pose out: true for one, false for two.
    PlayableNodeOutput* one = ossira::NodeOutputCreate(&constant, false, true, true, allocator);
    PlayableNodeOutput* two = ossira::NodeOutputCreate(&constant, false, true, false, allocator);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one->motion, nullptr);
    EXPECT_EQ(one->motion->rootX.q, float4(0, 0, 0, 1));
    EXPECT_NE(one->humanPose, nullptr);
    EXPECT_EQ(one->secondHumanPose, nullptr);
    ASSERT_NE(two->secondHumanPose, nullptr);

    two->values->m_FloatValues[0] = 4.0f;
    two->humanPose->m_DoFArray[3] = 0.5f;
    two->secondHumanPose->m_DoFArray[3] = 0.7f;
    // The source comes first here, while MotionRecordCopy takes the destination first. The second
    // pose of the source is passed over because the destination has none.
    ossira::NodeOutputCopy(two, one, false, true, kFull);
    EXPECT_EQ(one->values->m_FloatValues[0], 4.0f);
    EXPECT_EQ(one->humanPose->m_DoFArray[3], 0.5f);
    EXPECT_EQ(one->secondHumanPose, nullptr);

    two->motionFlag = two->humanFlag = true;
    two->motion->rootX.t = float4(1, 1, 1, 0);
    ossira::NodeOutputReset(two, true);
    EXPECT_FALSE(two->motionFlag);
    EXPECT_FALSE(two->humanFlag);
    EXPECT_EQ(two->motion->rootX.t, float4(0, 0, 0, 0));
    EXPECT_EQ(two->secondHumanPose->m_DoFArray[3], 0.0f);

    ossira::NodeOutputDestroy(plain, allocator);
    ossira::NodeOutputDestroy(one, allocator);
    ossira::NodeOutputDestroy(two, allocator);
    // Null must be accepted too.
    ossira::NodeOutputDestroy(nullptr, allocator);
}
} // namespace PlayableNodeOutputTests
