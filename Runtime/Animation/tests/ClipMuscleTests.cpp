/*
 * Checks how curve values reach transforms and human poses through the constant's slot table, and
 * which constants validation refuses. The fixture binds chosen slots to one curve each, and the
 * tests read those curves back from sampled values or from the delta start and stop. Slots without
 * a curve keep the index -1 and fall back to a neutral value. The later tests build on that: one
 * adds looping, mirroring and a motion record on top of the sampled pose, the last one breaks the
 * table step by step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/ossira/PlayableNodeOutput.h"
#include "Runtime/Animation/ossira/animation/ClipMuscle.h"
#include "Runtime/Animation/ossira/human/HumanPoseOperations.h"

namespace ClipMuscleTests
{
using ossira::ClipMuscleConstant;
using ossira::math::float4;
using ossira::math::xform;

// A constant over a clip of constant curves only, so the sampled values are
// the curve values themselves.
class ClipMuscleTest : public ::testing::Test
{
public:
    // The clip and the constant point into these two vectors, so the vectors must outlive each
    // call that reads the constant.
    std::vector<float> values;
    std::vector<ossira::ValueDelta> deltas;
    ossira::Clip clip;
    ClipMuscleConstant constant;

    // Gives slot its own curve holding value (start) and value + 10 (stop).
    void Animate(UInt32 slot, float value)
    {
        // Taken before the push, so the size is the index the new curve is about to get: 0 for the
        // first call, 1 for the second.
        constant.m_IndexArray[slot] = SInt32(values.size());
        values.push_back(value);
        deltas.push_back({value, value + 10.0f});
        clip.m_ConstantClip.dataSize = UInt32(values.size());
        // Bound again on each call because push_back may move the storage and leave the earlier
        // pointer dangling.
        clip.m_ConstantClip.data = values.data();
        constant.m_Clip = &clip;
        constant.m_ValueArrayDeltaCount = UInt32(deltas.size());
        constant.m_ValueArrayDelta = deltas.data();
    }
};

void ExpectFloat4(const float4& expected, const float4& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, actual.y, 1e-5f);
    EXPECT_NEAR(expected.z, actual.z, 1e-5f);
    EXPECT_NEAR(expected.w, actual.w, 1e-5f);
}

TEST_F(ClipMuscleTest, NoCurvesReadTheIdentityAndAZeroPose)
{
    // The clip is there but empty and no slot is bound, which is why the reads below can be given
    // a null value array.
    constant.m_Clip = &clip;
    EXPECT_FALSE(ossira::HasMotionCurves(&constant));
    EXPECT_FALSE(ossira::HasRootCurves(&constant));
    const xform x = ossira::GetXFormFromValues(&constant, nullptr, ossira::kRootSlot);
    ExpectFloat4(float4(0, 0, 0, 0), x.t);
    ExpectFloat4(float4(0, 0, 0, 1), x.q);
    ExpectFloat4(float4(1, 1, 1, 1), x.s);
    ossira::human::HumanPose pose;
    // Starts off non-zero so that the check shows the read writing 0 into an unbound muscle, not
    // merely leaving it alone.
    pose.m_DoFArray[3] = 5.0f;
    ossira::GetHumanPoseFromValues(&constant, nullptr, pose);
    EXPECT_EQ(0.0f, pose.m_DoFArray[3]);
}

TEST_F(ClipMuscleTest, SlotsFeedTransformsMusclesAndTranslationDoFs)
{
    Animate(ossira::kMotionSlot + 1, 2.0f);
    // A transform takes seven slots, translation x, y, z and then quaternion x, y, z, w. With w =
    // 3 and the other three unbound, (0, 0, 0, 3) normalises to (0, 0, 0, 1).
    Animate(ossira::kRootSlot + 6, 3.0f); // only w: the identity after normalising
    Animate(ossira::kRootSlot + 0, 1.5f);
    // Goals follow each other seven slots apart, so + 7 selects m_GoalArray[1] and + 2 its z.
    Animate(ossira::kGoalSlot + 7 + 2, 4.0f); // right foot z
    Animate(ossira::kBodyMuscleSlot + 54, 0.5f);
    Animate(ossira::kLeftHandMuscleSlot + 19, 0.25f);
    Animate(ossira::kRightHandMuscleSlot, -0.25f);
    // Translation entries take three slots each: 3 * 7 + 1 is the y of m_TDoFArray[7].
    Animate(ossira::kTDoFSlot + 3 * 7 + 1, 0.75f);
    EXPECT_TRUE(ossira::HasMotionCurves(&constant));
    EXPECT_TRUE(ossira::HasRootCurves(&constant));

    ExpectFloat4(float4(0, 2, 0, 0), ossira::GetXFormFromValues(&constant, values.data(), ossira::kMotionSlot).t);
    const xform root = ossira::GetXFormFromValues(&constant, values.data(), ossira::kRootSlot);
    ExpectFloat4(float4(1.5f, 0, 0, 0), root.t);
    ExpectFloat4(float4(0, 0, 0, 1), root.q);
    // The stop value is the start plus 10, so x is 1.5 + 10 = 11.5, while the start read below
    // gives the sampled 1.5 again.
    ExpectFloat4(float4(11.5f, 0, 0, 0), ossira::GetXFormFromDeltaStop(&constant, ossira::kRootSlot).t);
    ExpectFloat4(float4(1.5f, 0, 0, 0), ossira::GetXFormFromDeltaStart(&constant, ossira::kRootSlot).t);

    ossira::human::HumanPose pose;
    ossira::GetHumanPoseFromValues(&constant, values.data(), pose);
    ExpectFloat4(float4(1.5f, 0, 0, 0), pose.m_RootX.t);
    ExpectFloat4(float4(0, 0, 4, 0), pose.m_GoalArray[1].m_X.t);
    EXPECT_EQ(0.5f, pose.m_DoFArray[54]);
    EXPECT_EQ(0.25f, pose.m_LeftHandPose.m_DoFArray[19]);
    EXPECT_EQ(-0.25f, pose.m_RightHandPose.m_DoFArray[0]);
    ExpectFloat4(float4(0, 0.75f, 0, 0), pose.m_TDoFArray[7]);

    ossira::human::HumanPose start;
    ossira::GetHumanPoseFromDeltaStart(&constant, deltas.data(), start);
    EXPECT_EQ(0.5f, start.m_DoFArray[54]);
}

TEST_F(ClipMuscleTest, AllZeroQuaternionReadsTheIdentity)
{
    // Components 3 to 6 are the quaternion. Its length is 0, so dividing by it would give NaN; the
    // identity has to be returned instead.
    for (UInt32 c = 3; c < 7; ++c)
        Animate(ossira::kRootSlot + c, 0.0f);
    ExpectFloat4(float4(0, 0, 0, 1), ossira::GetXFormFromValues(&constant, values.data(), ossira::kRootSlot).q);
}

TEST_F(ClipMuscleTest, HumanPoseAppliesLoopBlendMirrorAndTheMotionRoot)
{
    Animate(ossira::kBodyMuscleSlot + 1, 0.5f); // a muscle whose sign flips in a mirror
    Animate(ossira::kGoalSlot + 0, 1.0f);       // left foot x
    // Loop blending adds this delta scaled by the position u in the clip: at time 1.25, u is 0.25
    // and the muscle reads 0.5 + 0.25 * 1 = 0.75; at u = 0.75 it reads 1.25.
    constant.m_DeltaPose.m_DoFArray[1] = 1.0f;
    ossira::MotionBlendRecord motion;
    ossira::MotionRecordReset(motion);
    // No root slot is bound here, so the height of 2 expected in the root and in the foot goal can
    // come only from this record.
    motion.motionX[0].t = ossira::math::float3(0, 2, 0);

    struct Case
    {
        bool loopTime, loopBlend, clipMirror, inputMirror;
        float time, speed, expectedMuscle;
    } cases[] = {
        {false, false, false, false, 0.25f, 1.0f, 0.5f},
        {true, false, false, false, 0.25f, 1.0f, 0.5f}, // no loop blend: delta pose unused
        {true, true, false, false, 1.25f, 1.0f, 0.75f},
        {true, true, false, false, 0.25f, -1.0f, 1.25f}, // reversed: u = 0.75
        {true, true, false, false, -0.25f, 1.0f, 1.25f}, // negative time: u = 0.75
        {false, false, true, false, 0.25f, 1.0f, -0.5f},
        {false, false, false, true, 0.25f, 1.0f, -0.5f},
        {false, false, true, true, 0.25f, 1.0f, 0.5f}, // both set cancels
    };
    for (const Case& c : cases)
    {
        constant.m_LoopTime = c.loopTime;
        constant.m_LoopBlend = c.loopBlend;
        constant.m_Mirror = c.clipMirror;
        // Input and pose are made anew for each case, so nothing carries over; the constant is
        // shared, which is why its three flags are assigned each time.
        ossira::ClipMuscleInput input;
        input.m_Time = c.time;
        input.m_Speed = c.speed;
        input.m_Mirror = c.inputMirror;
        ossira::human::HumanPose pose;
        ossira::EvaluateClipHumanPose(&constant, &input, values.data(), &motion, pose);
        EXPECT_NEAR(c.expectedMuscle, pose.m_DoFArray[1], 1e-5f) << c.time << " " << c.loopBlend;
        ExpectFloat4(float4(0, 2, 0, 0), pose.m_RootX.t);
        // The foot goal is composed with the root: mirrored, it becomes the right foot at -x.
        const bool mirrored = c.clipMirror != c.inputMirror;
        ExpectFloat4(float4(mirrored ? -1.0f : 1.0f, 2, 0, 0), pose.m_GoalArray[mirrored ? 1 : 0].m_X.t);
    }
}

TEST_F(ClipMuscleTest, ValidateRefusesSlotsAndArraysThatMissTheCurves)
{
    Animate(ossira::kRootSlot, 1.0f);
    core::string error;
    EXPECT_TRUE(ossira::ClipMuscleConstantValidate(&constant, &error)) << error.c_str();
    // The clip has one curve, so 0 is the sole valid index and 1 is already one past the end.
    constant.m_IndexArray[ossira::kBodyMuscleSlot] = 1;
    EXPECT_FALSE(ossira::ClipMuscleConstantValidate(&constant, &error));
    // Of the negative values -1 means "no curve"; -2 has no such meaning and is refused.
    constant.m_IndexArray[ossira::kBodyMuscleSlot] = -2;
    EXPECT_FALSE(ossira::ClipMuscleConstantValidate(&constant, &error));
    // Put back to unbound first, so the next refusal is due to the reference pose count, for which
    // no array was set.
    constant.m_IndexArray[ossira::kBodyMuscleSlot] = -1;
    constant.m_ValueArrayReferencePoseCount = 3;
    EXPECT_FALSE(ossira::ClipMuscleConstantValidate(&constant, &error));
    // Delta arrays shorter than the curves are read as missing values.
    constant.m_ValueArrayReferencePoseCount = 0;
    constant.m_ValueArrayDeltaCount = 0;
    EXPECT_TRUE(ossira::ClipMuscleConstantValidate(&constant, &error));
    // The root slot still names curve 0, but no delta is left for it, so the read gives 0 where it
    // would have given 11.
    EXPECT_EQ(0.0f, ossira::GetXFormFromDeltaStop(&constant, ossira::kRootSlot).t.x);
}

} // namespace ClipMuscleTests
