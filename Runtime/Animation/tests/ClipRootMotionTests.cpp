/*
 * Drives the root motion evaluation with hand-made previous and current values and checks the
 * record it fills: transforms, velocities, step time and foot speeds. Times in the input are
 * normalised, so a step in seconds is their difference times the clip length, divided by the
 * magnitude of the speed. The fixture keeps one record across runs, and a test may change an input
 * and run again. The last two tests call the cycle and velocity helpers directly, without a clip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Animation/ossira/animation/ClipRootMotion.h"

namespace ClipRootMotionTests
{
using ossira::ClipMuscleConstant;
using ossira::ClipMuscleInput;
using ossira::MotionBlendRecord;
using ossira::math::float4;
using ossira::math::xform;

// With three lanes the w of a translation is left out of the comparison; quaternions and
// velocities use all four.
void ExpectNear4(const float4& expected, const float4& actual, int lanes = 4)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.z, actual.z, 1e-4f);
    if (lanes == 4)
    {
        EXPECT_NEAR(expected.w, actual.w, 1e-4f);
    }
}

// Each animated slot gets a curve with a previous, a current, a start and a
// stop value.
class RootMotionTest : public ::testing::Test
{
public:
    // Parallel arrays: the index stored for a slot addresses the previous value, the current value
    // and the delta of the same curve.
    std::vector<float> previous, current;
    std::vector<ossira::ValueDelta> deltas;
    ClipMuscleConstant constant;
    ClipMuscleInput input;
    MotionBlendRecord record;

    void Animate(UInt32 slot, float prev, float cur, float start, float stop)
    {
        constant.m_IndexArray[slot] = SInt32(previous.size());
        previous.push_back(prev);
        current.push_back(cur);
        deltas.push_back({start, stop});
        constant.m_ValueArrayDeltaCount = UInt32(deltas.size());
        // Set again after each push, as the vector may have moved its storage.
        constant.m_ValueArrayDelta = deltas.data();
    }
    void Run(bool humanoid = false)
    {
        ossira::EvaluateClipRootMotion(&constant, &input, previous.data(), current.data(), record, humanoid);
    }
};

TEST_F(RootMotionTest, GenericClipWithoutMotionLeavesTheResetRecord)
{
    // A stale velocity from an earlier step; the run has to clear it even though the clip has no
    // motion to replace it with.
    record.velocity = float4(5, 5, 5, 5);
    input.m_PreviousTime = 0.1f;
    input.m_Time = 0.5f;
    Run();
    ExpectNear4(float4(0, 0, 0, 0), record.velocity);
    ExpectNear4(float4(0, 0, 0, 1), record.motionX[1].q);
    // The times differ by 0.4, yet without motion curves the step time stays 0.
    EXPECT_EQ(0.0f, record.deltaTime);
}

TEST_F(RootMotionTest, LoopingMotionContinuesAcrossTheSeam)
{
    // Motion x runs from 0 to 4 over the clip; 0.9 -> 1.1 wraps once.
    Animate(ossira::kMotionSlot, 3.6f, 0.4f, 0.0f, 4.0f);
    constant.m_LoopTime = true;
    constant.m_StopTime = 2.0f;
    input.m_PreviousTime = 0.9f;
    input.m_Time = 1.1f;
    Run();
    // The step is (1.1 - 0.9) * 2 s = 0.4 s.
    EXPECT_NEAR(0.4f, record.deltaTime, 1e-5f);
    // Across the seam the motion covers 3.6 to 4 and then 0 to 0.4, 0.8 in total, and 0.8 / 0.4 s
    // = 2. The plain difference 0.4 - 3.6 would point backwards.
    EXPECT_NEAR(2.0f, record.velocity.x, 1e-3f);
    ExpectNear4(float4(0.4f, 0, 0, 0), record.motionX[1].t, 3);
    ExpectNear4(float4(4.0f, 0, 0, 0), record.motionX[3].t, 3);

    // Accumulated loops: the absolute motion at 1.1 is one cycle on.
    input.m_AccumulateLoops = true;
    Run();
    // Time 1.1 holds one full cycle, worth stop minus start = 4, so x is 0.4 + 4.
    EXPECT_NEAR(4.4f, record.motionX[1].t.x, 1e-4f);
}

TEST_F(RootMotionTest, TimesPastTheFloatRangeAddNoCycles)
{
    Animate(ossira::kMotionSlot, 0.4f, 0.4f, 0.0f, 4.0f);
    constant.m_LoopTime = true;
    input.m_AccumulateLoops = true;
    // Infinity has no whole number of cycles, and converting it to an integer is undefined in C++.
    // The cases cover infinite times of either sign and a step from a finite time.
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float previous, time;
    } cases[] = {{inf, inf}, {0.5f, inf}, {-inf, -inf}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.time);
        input.m_PreviousTime = c.previous;
        input.m_Time = c.time;
        Run();
        // The motion read from the values, with no cycle of 4 added.
        EXPECT_NEAR(0.4f, record.motionX[1].t.x, 1e-4f);
        // The cycle step is 0 in y, and infinity times 0 is NaN, which fails this comparison.
        EXPECT_NEAR(0.0f, record.motionX[1].t.y, 1e-4f);
    }
}

TEST_F(RootMotionTest, SameTimeWithoutLoopIsTheIdentity)
{
    Animate(ossira::kMotionSlot, 1.0f, 1.0f, 0.0f, 4.0f);
    input.m_PreviousTime = input.m_Time = 0.25f;
    Run();
    ExpectNear4(float4(0, 0, 0, 0), record.velocity);
    ExpectNear4(float4(0, 0, 0, 0), record.angularVelocity);
}

TEST_F(RootMotionTest, RootMotionWithEveryBakeKeepsMovementInTheRoot)
{
    Animate(ossira::kRootSlot + 0, 1.0f, 2.0f, 0.0f, 4.0f);
    Animate(ossira::kRootSlot + 1, 0.5f, 0.7f, 0.0f, 1.0f);
    Animate(ossira::kRootSlot + 4, 0.1f, 0.3f, 0.0f, 0.5f); // some yaw
    // With all three flags set the movement stays in the body root, motionX[0], and no velocity is
    // taken out of it.
    constant.m_LoopBlendOrientation = constant.m_LoopBlendPositionY = constant.m_LoopBlendPositionXZ = true;
    input.m_PreviousTime = 0.25f;
    input.m_Time = 0.5f;
    Run();
    ExpectNear4(float4(0, 0, 0, 0), record.velocity);
    ExpectNear4(float4(0, 0, 0, 0), record.angularVelocity);
    EXPECT_EQ(0.0f, record.pivotScale);
    ExpectNear4(float4(2.0f, 0.7f, 0, 0), record.motionX[0].t, 3);

    constant.m_LoopBlendPositionXZ = false;
    Run();
    EXPECT_EQ(1.0f, record.pivotScale);
    // With XZ released, x moves from 1 to 2 in 0.25 s, which is a velocity of 4.
    EXPECT_NEAR(4.0f, record.velocity.x, 1e-4f);
}

TEST_F(RootMotionTest, OrientationOffsetWrapsToAQuarterTurn)
{
    // A root curve that stays at 0 makes the clip count as having root motion, while the result
    // shows the offset alone.
    Animate(ossira::kRootSlot + 0, 0.0f, 0.0f, 0.0f, 0.0f);
    const float half = std::sqrt(0.5f);
    // 450 - 360 and -270 + 360 are both 90. The quaternion holds the half angle, so y and w are
    // the sine and cosine of 45 degrees, sqrt(0.5).
    for (float degrees : {90.0f, 450.0f, -270.0f})
    {
        constant.m_OrientationOffsetY = degrees;
        Run();
        ExpectNear4(float4(0, half, 0, half), record.motionX[1].q);
        ExpectNear4(float4(0, half, 0, half), record.motionX[2].q);
    }
}

TEST_F(RootMotionTest, RemoveStartOffsetMeasuresFromTheStart)
{
    // Start and current are both 1 and the stop is 3; measured from the start they become 0, 0 and
    // 2.
    Animate(ossira::kMotionSlot, 1.0f, 1.0f, 1.0f, 3.0f);
    input.m_RemoveStartOffset = true;
    Run();
    ExpectNear4(float4(0, 0, 0, 0), record.motionX[2].t, 3);
    ExpectNear4(float4(0, 0, 0, 1), record.motionX[2].q);
    ExpectNear4(float4(0, 0, 0, 0), record.motionX[1].t, 3);
    ExpectNear4(float4(2, 0, 0, 0), record.motionX[3].t, 3);
}

TEST_F(RootMotionTest, SpeedZeroGivesNoStepAndNegativeSpeedUsesItsMagnitude)
{
    Animate(ossira::kRootSlot + 2, 0.0f, 1.0f, 0.0f, 1.0f);
    Animate(ossira::kGoalSlot + 0, 0.0f, 0.5f, 0.0f, 0.0f);
    input.m_PreviousTime = 0.0f;
    input.m_Time = 0.5f;
    // The step time is divided by the speed, so 0 needs its own path: no step and zero velocities,
    // not infinite ones.
    input.m_Speed = 0.0f;
    Run(true);
    EXPECT_EQ(0.0f, record.deltaTime);
    ExpectNear4(float4(0, 0, 0, 0), record.velocity);
    ExpectNear4(float4(0, 0, 0, 0), record.leftFootX.t, 3);
    EXPECT_EQ(0.0f, record.leftFootSpeeds[0]);

    input.m_Speed = -2.0f;
    Run(true);
    // 0.5 / |-2| = 0.25; the sign must not make the step time negative.
    EXPECT_NEAR(0.25f, record.deltaTime, 1e-6f);
    EXPECT_NE(0.0f, record.leftFootSpeeds[0]);
}

TEST(XFormCycles, PowerAndCyclesFollowTheSpeedSign)
{
    xform step;
    step.t = ossira::math::float3(1, 0, 0);
    EXPECT_EQ(3.0f, ossira::XFormPower(step, 3).t.x);
    // A negative power gives the identity, not the inverse, so the caller has to deal with the
    // direction.
    EXPECT_EQ(0.0f, ossira::XFormPower(step, -2).t.x);
    xform start, stop, x;
    stop.t = ossira::math::float3(2, 0, 0);
    // One cycle moves by stop - start = 2, so two cycles add 4. A count of -1 gives -2 at positive
    // speed and, with the sign of the speed reversed, +2.
    EXPECT_EQ(4.0f, ossira::XFormAddCycles(x, start, stop, 2, 1.0f).t.x);
    EXPECT_EQ(-2.0f, ossira::XFormAddCycles(x, start, stop, -1, 1.0f).t.x);
    EXPECT_EQ(2.0f, ossira::XFormAddCycles(x, start, stop, -1, -1.0f).t.x);
}

TEST(MotionVelocities, AngularVelocityIsAxisTimesAngleOverTime)
{
    MotionBlendRecord record;
    ossira::MotionRecordReset(record);
    // The angle is divided by this time, so it must be set before the call.
    record.deltaTime = 0.5f;
    const float half = std::sqrt(0.5f);
    ossira::MotionRecordSetAngularVelocity(record, float4(0, half, 0, half));
    // The quaternion is a quarter turn about y: (pi / 2) / 0.5 s = pi.
    ExpectNear4(float4(0, 3.14159265f, 0, 0), record.angularVelocity);
    // A half turn stays finite.
    ossira::MotionRecordSetAngularVelocity(record, float4(0, 1, 0, 0));
    // Here w is 0, so a formula dividing by w would break down; the angle is pi, and pi / 0.5 s =
    // 2 pi.
    ExpectNear4(float4(0, 2.0f * 3.14159265f, 0, 0), record.angularVelocity);
}
} // namespace ClipRootMotionTests
