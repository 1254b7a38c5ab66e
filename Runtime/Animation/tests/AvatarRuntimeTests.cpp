/*
 * Checks how avatar constants, memory, workspace and output records are built and released, then
 * runs single evaluation steps on a small human rig. Instance bundles a bound humanoid with these
 * records; the tests write motion or goals into it, call a step and read the result from memory,
 * workspace or output. Steps communicate only through those records. A full pass runs
 * AvatarRetargetAndIK, AvatarSolveIK and AvatarWriteSkeletonPose in that order, so that the human
 * pose ends up in the avatar's skeleton pose.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/ossira/human/HumanPoseOperations.h"
#include "Runtime/Animation/ossira/human/HumanRetarget.h"
#include "Runtime/Animation/ossira/math/VectorOps.h"
#include "Runtime/Animation/tests/HumanRig.h"

namespace AvatarRuntimeTests
{
using namespace HumanRig;
using namespace ossira;
using math::xform;

TEST(AvatarRuntime, RunTimeConstantsMapHumanNodesByNameId)
{
    Rig rig;
    const AvatarConstant* avatar = rig.avatar;
    // Both skeletons of the rig have the same nodes in the same order, so every mapping checked
    // here takes a node to itself.
    ASSERT_EQ(avatar->m_HumanSkeletonIndexCount, rig.skeleton->m_Count);
    EXPECT_EQ(avatar->m_HumanSkeletonIndexArray[rig.node[kHead]], rig.node[kHead]);
    EXPECT_EQ(avatar->m_HumanSkeletonReverseIndexArray[3], 3);
    EXPECT_EQ(avatar->m_RootMotionSkeletonIndexCount, 0u);

    // A human node whose id the avatar skeleton lacks maps to -1.
    rig.human->m_Skeleton->m_ID[rig.node[kJaw]] = 5555;
    AvatarConstant* other =
        AvatarConstantBuild(rig.skeleton, rig.pose, rig.defaultPose, rig.human, nullptr, -1, xform(), rig.arena);
    EXPECT_EQ(other->m_HumanSkeletonIndexArray[rig.node[kJaw]], -1);
    // The avatar node loses its partner as well, so the reverse map also holds -1.
    EXPECT_EQ(other->m_HumanSkeletonReverseIndexArray[rig.node[kJaw]], -1);

    // Neither human nor root-motion bone: no index arrays.
    memory::OssiraAllocator heap(kMemAnimation);
    AvatarConstant* generic =
        AvatarConstantBuild(rig.skeleton, rig.pose, rig.defaultPose, nullptr, nullptr, -1, xform(), heap);
    EXPECT_TRUE(generic->m_HumanSkeletonIndexArray.IsNull());
    EXPECT_TRUE(generic->m_RootMotionSkeletonIndexArray.IsNull());
    EXPECT_EQ(generic->m_RootMotionBoneIndex, -1);
    AvatarConstantRelease(generic, heap);

    // A root-motion bone without a human maps the root-motion skeleton.
    AvatarConstant* motion =
        AvatarConstantBuild(rig.skeleton, rig.pose, rig.defaultPose, nullptr, rig.skeleton, 2, xform(), heap);
    ASSERT_EQ(motion->m_RootMotionSkeletonIndexCount, rig.skeleton->m_Count);
    EXPECT_EQ(motion->m_RootMotionSkeletonIndexArray[4], 4);
    AvatarConstantRelease(motion, heap);
}

TEST(AvatarRuntime, RecordsStartAtTheirRestValues)
{
    Rig rig;
    memory::OssiraAllocator heap(kMemAnimation);
    AvatarEvalInput* input = AvatarEvalInputCreate(heap);
    EXPECT_EQ(input->m_TargetIndex, -1);
    EXPECT_EQ(input->m_FeetPivotActive, 1.0f);
    EXPECT_FALSE(input->m_AdjustFeetGoals);
    AvatarMemory* memory = AvatarMemoryCreate(heap);
    EXPECT_EQ(memory->m_PivotWeight, 0.5f);
    EXPECT_TRUE(memory->m_FirstEval);
    EXPECT_FALSE(memory->m_SkeletonPoseOutputReady);
    // The transform starts with the identity rotation, whose w is 1; an all-zero quaternion would
    // not be a rotation.
    EXPECT_EQ(memory->m_AvatarX.q.w, 1.0f);

    // Steps of no length keep the first-evaluation state, the first real
    // step leaves it for good.
    input->m_DeltaTime = 0.0f;
    // The flag depends on the step length and is sticky: a step of 0 keeps it, 0.02 clears it, and
    // a later 0 does not set it again.
    AvatarFirstEvalUpdate(*memory, *input);
    EXPECT_TRUE(memory->m_FirstEval);
    input->m_DeltaTime = 0.02f;
    AvatarFirstEvalUpdate(*memory, *input);
    EXPECT_FALSE(memory->m_FirstEval);
    input->m_DeltaTime = 0.0f;
    AvatarFirstEvalUpdate(*memory, *input);
    EXPECT_FALSE(memory->m_FirstEval);

    AvatarWorkspace* workspace = AvatarWorkspaceCreate(rig.avatar, heap);
    ASSERT_NE(workspace->m_BodySkeletonPoseScratch, nullptr);
    // The body poses are sized by the human skeleton, not by the avatar's.
    EXPECT_EQ(workspace->m_BodySkeletonPoseLocal->m_Count, rig.human->m_Skeleton->m_Count);
    AvatarOutput* output = AvatarOutputCreate(rig.avatar, false, heap);
    EXPECT_NE(output->m_SkeletonPoseOutput, nullptr);
    EXPECT_NE(output->m_SkeletonMatrixPose, nullptr);
    EXPECT_NE(output->m_HumanPose, nullptr);
    EXPECT_NE(output->m_SecondHumanPose, nullptr);
    EXPECT_EQ(output->m_Values, nullptr);
    // Creation leaves values and motion unbound. Binding with true adds the motion record, already
    // reset to an identity root rotation.
    AvatarOutputBindValues(output, true, nullptr, heap);
    ASSERT_NE(output->m_MotionOutput, nullptr);
    EXPECT_EQ(output->m_MotionOutput->rootX.q.w, 1.0f);
    // Unbinding removes the motion record and nulls its pointer, while the poses stay until the
    // output is destroyed.
    AvatarOutputUnbindValues(output, heap);
    EXPECT_EQ(output->m_MotionOutput, nullptr);

    AvatarOutputDestroy(output, heap);
    AvatarWorkspaceDestroy(workspace, heap);
    AvatarMemoryDestroy(memory, heap);
    // Destroying null memory must be accepted, so owners need no check of their own.
    AvatarMemoryDestroy(nullptr, heap);
    AvatarEvalInputDestroy(input, heap);
}

TEST(AvatarRuntime, AGenericOutputWithTheSkipFlagHasNoPoses)
{
    Rig rig;
    memory::OssiraAllocator heap(kMemAnimation);
    AvatarConstant* generic =
        AvatarConstantBuild(rig.skeleton, rig.pose, rig.defaultPose, nullptr, nullptr, -1, xform(), heap);
    // The flag leaves out the skeleton poses, and without a human there is no human pose either,
    // so callers must expect null in all three.
    AvatarOutput* output = AvatarOutputCreate(generic, true, heap);
    EXPECT_EQ(output->m_SkeletonPoseOutput, nullptr);
    EXPECT_EQ(output->m_SkeletonMatrixPose, nullptr);
    EXPECT_EQ(output->m_HumanPose, nullptr);
    AvatarOutputDestroy(output, heap);
    AvatarWorkspace* workspace = AvatarWorkspaceCreate(generic, heap);
    // Without a human skeleton there is nothing to size the body poses by, so the pointer stays
    // null.
    EXPECT_EQ(workspace->m_BodySkeletonPoseLocal, nullptr);
    AvatarWorkspaceDestroy(workspace, heap);
    // A humanoid output with the flag keeps the local pose only.
    output = AvatarOutputCreate(rig.avatar, true, heap);
    EXPECT_NE(output->m_SkeletonPoseOutput, nullptr);
    EXPECT_EQ(output->m_SkeletonMatrixPose, nullptr);
    AvatarOutputDestroy(output, heap);
    AvatarConstantRelease(generic, heap);
}

// A bound humanoid avatar with motion.
struct Instance
{
    // Member order matters: the records below are created by their initialisers, in declaration
    // order, from the rig's avatar and the heap, so both must come first.
    Rig rig;
    memory::OssiraAllocator heap{kMemAnimation};
    AvatarEvalInput* input = AvatarEvalInputCreate(heap);
    AvatarMemory* memory = AvatarMemoryCreate(heap);
    AvatarWorkspace* workspace = AvatarWorkspaceCreate(rig.avatar, heap);
    AvatarOutput* output = AvatarOutputCreate(rig.avatar, false, heap);
    // Binding runs in the body, when all members exist, and it is what makes Motion valid.
    Instance() { AvatarOutputBindValues(output, true, nullptr, heap); }
    // The records are destroyed here in the body, before the members themselves, so the heap they
    // return to and the rig are still alive.
    ~Instance()
    {
        AvatarOutputDestroy(output, heap);
        AvatarWorkspaceDestroy(workspace, heap);
        AvatarMemoryDestroy(memory, heap);
        AvatarEvalInputDestroy(input, heap);
    }
    MotionBlendRecord& Motion() { return *output->m_MotionOutput; }
};

TEST(AvatarSteps, MotionDeltasComeFromVelocitiesAndTheStep)
{
    MotionBlendRecord motion;
    MotionRecordReset(motion);
    // Velocity 2 along Z for 0.5 seconds moves 1. A turn rate of pi for the same time is an angle
    // of pi / 2, and a quaternion holds the sine and cosine of half of it, pi / 4.
    motion.velocity = math::float4(1, 0, 2, 0);
    motion.angularVelocity = math::float4(0, 3.14159265f, 0, 0);
    motion.deltaTime = 0.5f;
    const xform delta = MotionDeltaX(motion);
    EXPECT_FLOAT_EQ(delta.t.z, 1.0f);
    EXPECT_NEAR(delta.q.y, std::sin(3.14159265f * 0.25f), 1e-6f);
    EXPECT_NEAR(delta.q.w, std::cos(3.14159265f * 0.25f), 1e-6f);
    // No rotation leaves no axis to normalise, so this case must give the exact identity.
    motion.angularVelocity = math::float4(0, 0, 0, 0);
    EXPECT_EQ(MotionDeltaRotation(motion).w, 1.0f);
}

TEST(AvatarSteps, AStepOfZeroGivesPivotWeightHalfAndNoVelocity)
{
    Instance a;
    MotionBlendRecord& motion = a.Motion();
    motion.velocity = math::float4(1, 0, 0, 0);
    motion.leftFootX.t = math::float4(0.3f, 0, 0, 0);
    motion.pivotScale = 1.0f;
    // With no time passed, a speed cannot be formed by dividing by the step. The foot offset and
    // the old pivot are nonzero on purpose, so a result of exactly 0 shows that neither leaks into
    // the velocity.
    motion.deltaTime = 0.0f;
    a.memory->m_FirstEval = false;
    a.memory->m_Pivot = math::float4(0.5f, 0, 0, 0);
    AvatarComputeBodyAndPivot(a.rig.avatar, *a.input, *a.memory, *a.workspace, *a.output);
    EXPECT_EQ(a.memory->m_PivotWeight, 0.5f);
    EXPECT_EQ(motion.velocity.x, 0.0f);
    EXPECT_EQ(motion.velocity.z, 0.0f);
}

TEST(AvatarSteps, ThePivotWeightFollowsTheSlowerFootUnlessPivotScaleIsZero)
{
    struct Case
    {
        float pivotScale;
        // The left foot moves 0.3 and the right 0.1, so the weight shifts towards the slower right
        // foot: 0.75, which is also 0.3 / (0.3 + 0.1). A pivot scale of 0 keeps it at the neutral
        // 0.5.
        float expected;
    } const cases[] = {{1.0f, 0.25f + 0.5f}, {0.0f, 0.5f}};
    for (const Case& c : cases)
    {
        Instance a;
        MotionBlendRecord& motion = a.Motion();
        motion.deltaTime = 0.1f;
        motion.leftFootX.t = math::float4(0.3f, 0, 0, 0);
        motion.rightFootX.t = math::float4(0.1f, 0, 0, 0);
        motion.pivotScale = c.pivotScale;
        a.output->m_HumanPose->m_GoalArray[kLeftFootGoal].m_X.t = math::float4(-1, 0, 0, 0);
        a.output->m_HumanPose->m_GoalArray[kRightFootGoal].m_X.t = math::float4(1, 0, 0, 0);
        AvatarComputeBodyAndPivot(a.rig.avatar, *a.input, *a.memory, *a.workspace, *a.output);
        EXPECT_NEAR(a.memory->m_PivotWeight, c.expected, 1e-6f) << c.pivotScale;
        // The pivot lies between the foot goals at -1 and 1 according to the weight: 0.75 gives -1
        // + 1.5 = 0.5, and 0.5 gives the middle, 0.
        EXPECT_NEAR(a.memory->m_Pivot.x, -1.0f + 2.0f * c.expected, 1e-6f);
    }
}

TEST(AvatarSteps, BodyTransformAndIntegrationScaleTheMotionByTheHuman)
{
    Instance a;
    MotionBlendRecord& motion = a.Motion();
    motion.velocity = math::float4(0, 0, 1, 0);
    motion.deltaTime = 0.5f;
    a.memory->m_AvatarX.t = math::float4(1, 0, 0, 0);
    AvatarComputeBodyAndPivot(a.rig.avatar, *a.input, *a.memory, *a.workspace, *a.output);
    const float scale = a.rig.human->m_Scale;
    // The motion is in human units: velocity 1 for 0.5 seconds is 0.5, multiplied by the human
    // scale. The avatar's own position, x = 1, is added unscaled.
    EXPECT_NEAR(a.workspace->m_BodyX.t.z, 0.5f * scale, 1e-5f);
    EXPECT_NEAR(a.workspace->m_BodyX.t.x, 1.0f, 1e-6f);
    AvatarIntegrateMotion(a.rig.avatar, *a.input, *a.output, *a.memory);
    // Exactly one step of displacement is expected, so the body computation must not have moved
    // the stored avatar transform already.
    EXPECT_NEAR(a.memory->m_AvatarX.t.z, 0.5f * scale, 1e-5f);
}

TEST(AvatarSteps, FeetSpacingMovesOnlyTheHorizontalComponents)
{
    Instance a;
    a.rig.human->m_FeetSpacing = 0.1f;
    HumanGoal& left = a.output->m_HumanPose->m_GoalArray[kLeftFootGoal];
    left.m_X.t = math::float4(0, 0.2f, 0, 0);
    // The goal turned 90 degrees about Y: its Z axis points along X.
    left.m_X.q = math::float4(0, std::sqrt(0.5f), 0, std::sqrt(0.5f));
    AvatarAdjustFootGoal(0, a.rig.avatar, *a.input, *a.memory, *a.workspace, *a.output);
    // The step switches the goal fully on for position and rotation, although the test never set a
    // weight.
    EXPECT_EQ(left.m_WeightT, 1.0f);
    EXPECT_EQ(left.m_WeightR, 1.0f);
    // The spacing of 0.1, times the human scale, is applied sideways relative to the goal's
    // rotation, which here means negative X for the left foot. The height of 0.2 must not change.
    EXPECT_NEAR(left.m_X.t.x, -0.1f * a.rig.human->m_Scale, 1e-5f);
    EXPECT_FLOAT_EQ(left.m_X.t.y, 0.2f);
}

TEST(AvatarSteps, FootSpeedLimitHoldsASlowFootAndSkipsTheFirstEvaluation)
{
    struct Case
    {
        bool firstEval;
        float footSpeed;
        // The goal wants to jump from the remembered 0 to 1. The first evaluation allows it,
        // having no earlier foot position to hold. A speed of 0.05 counts as standing and gives 0,
        // not 0.005; a speed of 0.5 allows 0.5 * 0.1 = 0.05.
        float expectedX;
    } const cases[] = {{true, 0.0f, 1.0f}, {false, 0.05f, 0.0f}, {false, 0.5f, 0.5f * 0.1f}};
    for (const Case& c : cases)
    {
        Instance a;
        a.input->m_StabilizeFeet = true;
        a.memory->m_FirstEval = c.firstEval;
        a.Motion().deltaTime = 0.1f;
        a.Motion().leftFootSpeeds[0] = c.footSpeed;
        a.output->m_HumanPose->m_GoalArray[kLeftFootGoal].m_X.t = math::float4(1, 0, 0, 0);
        AvatarAdjustFootGoal(0, a.rig.avatar, *a.input, *a.memory, *a.workspace, *a.output);
        EXPECT_NEAR(a.output->m_HumanPose->m_GoalArray[kLeftFootGoal].m_X.t.x, c.expectedX, 1e-5f) << c.footSpeed;
    }
}

TEST(AvatarSteps, RetargetSolveAndWriteFillTheAvatarPose)
{
    Instance a;
    HumanPose& pose = *a.output->m_HumanPose;
    // The human pose of the rig's rest pose.
    const Skeleton* humanSkeleton = a.rig.human->m_Skeleton.Get();
    SkeletonPose* scratch[4];
    for (SkeletonPose*& s : scratch)
        s = CreateSkeletonPose(humanSkeleton, a.rig.arena);
    // Turns the rest skeleton pose into a human pose, using the four scratch poses as working
    // space, so the steps below have a known result to reproduce.
    RetargetFrom(a.rig.human, a.rig.human->m_SkeletonPose.Get(), pose, scratch[0], scratch[1], scratch[2], scratch[3],
                 nullptr);
    // Set to 1 so that the cleared weight after the retarget step is a visible change.
    pose.m_GoalArray[kLeftHandGoal].m_WeightT = 1.0f;
    AvatarRetargetAndIK(a.rig.avatar, *a.input, *a.output, *a.memory, *a.workspace, true);
    // The goal weights are cleared after retargeting.
    EXPECT_EQ(pose.m_GoalArray[kLeftHandGoal].m_WeightT, 0.0f);
    // Must follow the retarget step and come before the write, because it works on the workspace
    // pose that the one fills and the other copies out.
    AvatarSolveIK(a.rig.avatar, *a.input, *a.output, *a.memory, *a.workspace, true);
    // The solve also stores the foot goal in the memory, which outlives the evaluation.
    EXPECT_EQ(a.memory->m_LeftFootX.t.x, pose.m_GoalArray[kLeftFootGoal].m_X.t.x);
    EXPECT_NE(pose.m_GoalArray[kLeftHandGoal].m_HintT.y, 0.0f);
    AvatarWriteSkeletonPose(a.rig.avatar, *a.input, *a.output, xform(), *a.workspace);

    // The rest pose comes back: every node's global position as the rig's.
    SkeletonPose* global = CreateSkeletonPose(a.rig.skeleton, a.rig.arena);
    SkeletonPose* expected = CreateSkeletonPose(a.rig.skeleton, a.rig.arena);
    // Global positions are compared because errors in local transforms add up along the chain, so
    // hands and feet show a fault anywhere above them. The tolerance allows for the solver's
    // rounding.
    SkeletonPoseComputeGlobal(a.rig.skeleton, a.output->m_SkeletonPoseOutput, global);
    SkeletonPoseComputeGlobal(a.rig.skeleton, a.rig.pose, expected);
    for (UInt32 bone : {kHips, kHead, kLeftHand, kRightFoot})
    {
        const SInt32 n = a.rig.node[bone];
        EXPECT_NEAR(global->m_X[n].t.x, expected->m_X[n].t.x, 2e-3f) << bone;
        EXPECT_NEAR(global->m_X[n].t.y, expected->m_X[n].t.y, 2e-3f) << bone;
        EXPECT_NEAR(global->m_X[n].t.z, expected->m_X[n].t.z, 2e-3f) << bone;
    }
}

TEST(AvatarSteps, AStepWhoseStoredNodeIsMissingIsSkipped)
{
    Instance a;
    AvatarConstant* avatar = a.rig.avatar;
    // Covers both kinds of unusable entry: -1 for no partner, and an index far past the end of the
    // avatar skeleton.
    avatar->m_HumanSkeletonIndexArray[3] = -1;
    avatar->m_HumanSkeletonIndexArray[4] = 100000;
    // The count now claims twice the nodes the human skeleton has, so the steps must also bound
    // their loops by the skeleton and not read past the map.
    avatar->m_HumanSkeletonIndexCount = 2 * a.rig.human->m_Skeleton->m_Count;
    a.rig.human->m_HumanBoneIndex[kLeftFoot] = 100000;
    AvatarRetargetAndIK(avatar, *a.input, *a.output, *a.memory, *a.workspace, true);
    // Gives the left foot goal full weight, so the solve really reaches the foot whose bone index
    // is out of range instead of passing over an inactive goal.
    a.output->m_HumanPose->m_GoalArray[kLeftFootGoal].m_WeightT = 1.0f;
    AvatarSolveIK(avatar, *a.input, *a.output, *a.memory, *a.workspace, true);
    AvatarWriteSkeletonPose(avatar, *a.input, *a.output, xform(), *a.workspace);
    // Node 3 kept the avatar's own pose.
    EXPECT_EQ(a.output->m_SkeletonPoseOutput->m_X[3].t.x, a.rig.pose->m_X[3].t.x);
}
} // namespace AvatarRuntimeTests
