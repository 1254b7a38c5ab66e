// The pose playable: it outputs its allocated pose until a capture, then
// exactly the output that followed the capture request.
#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationPosePlayable.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace AnimationPosePlayableTests
{
class AnimationPosePlayableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateDirectorManager();
        graph = GetDirectorManager().CreateGraph();
        layout = ossira::ValueArrayConstantCreateUniform(1, 3, heap);
        pose = NewWithLabel<AnimationPosePlayable>(kMemDirector);
        graph->AddPlayable(pose);
        constant.valueLayout = layout;
    }
    void TearDown() override
    {
        // The outputs go first, then the director with its graph and the pose, and the layout
        // last, because the others were built from it.
        for (ossira::PlayableNodeOutput* output : outputs)
            ossira::NodeOutputDestroy(output, heap);
        DestroyDirectorManager();
        ossira::ValueArrayConstantDestroy(layout, heap);
    }
    // Reads the root motion and humanoid flags from the constant at the time of the call, so a
    // test has to set them beforehand. The fixture keeps each output until TearDown, and the
    // returned pointer stays valid for the whole test.
    ossira::PlayableNodeOutput* NewOutput()
    {
        outputs.push_back(ossira::NodeOutputCreate(layout, constant.rootMotion, constant.humanoid, true, heap));
        return outputs.back();
    }
    // Writes base, base + 1, base + 2 and so on and marks every value as written, so a mix-up of
    // indices shows.
    static void Fill(ossira::PlayableNodeOutput* output, float base)
    {
        for (UInt32 i = 0; i < output->values->m_FloatCount; ++i)
        {
            output->values->m_FloatValues[i] = base + float(i);
            output->mask->m_FloatValues[i] = 1;
        }
    }
    ossira::PlayableNodeOutput* EvaluateFresh(bool footIKBefore = false)
    {
        ossira::PlayableNodeOutput* output = NewOutput();
        // The output starts at -100, -99 and -98 with a full mask, so anything the evaluation
        // fails to overwrite stands out from the expected pose.
        Fill(output, -100.0f);
        // The wrapper carries the foot IK request in and out: it enters with the caller's value,
        // and what the pose leaves in it is kept in lastFootIK.
        AnimationNodeOutputWrapper wrapper{output, footIKBefore};
        pose->Evaluate(constant, input, wrapper);
        lastFootIK = wrapper.footIK;
        return output;
    }

    ossira::memory::OssiraAllocator heap{kMemAnimation};
    ossira::ValueArrayConstant* layout = nullptr;
    PlayableGraph* graph = nullptr;
    AnimationPosePlayable* pose = nullptr;
    AnimationEvaluationConstant constant;
    AnimationEvaluationInput input;
    std::vector<ossira::PlayableNodeOutput*> outputs;
    bool lastFootIK = false;
};

TEST_F(AnimationPosePlayableTest, BeforeACaptureTheAllocatedPoseIsOutput)
{
    pose->Allocate(constant);
    // Fatal on purpose, as the loop below reads through this pointer.
    ASSERT_NE(nullptr, pose->GetStoredPose());
    ossira::PlayableNodeOutput* output = EvaluateFresh();
    for (UInt32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(pose->GetStoredPose()->values->m_FloatValues[i], output->values->m_FloatValues[i]);
        EXPECT_EQ(pose->GetStoredPose()->mask->m_FloatValues[i], output->mask->m_FloatValues[i]);
    }
    pose->Deallocate();
    EXPECT_EQ(nullptr, pose->GetStoredPose());
    EXPECT_FALSE(pose->IsAllocated());
}

TEST_F(AnimationPosePlayableTest, ACaptureFreezesExactlyTheNextOutput)
{
    pose->Allocate(constant);
    // This output holds 5, 6 and 7, the values the pose must hold after the capture.
    ossira::PlayableNodeOutput* evaluated = NewOutput();
    Fill(evaluated, 5.0f);
    // Without a request the output is not taken.
    pose->PostEvaluate(constant, evaluated);
    EXPECT_NE(5.0f, EvaluateFresh()->values->m_FloatValues[0]);

    pose->RequestCapture();
    pose->PostEvaluate(constant, evaluated);
    // One post-evaluation uses up the request, so a further capture needs a new RequestCapture.
    EXPECT_FALSE(pose->IsCapturePending());
    ossira::PlayableNodeOutput* later = NewOutput();
    Fill(later, 50.0f);
    // No request is pending now, so 50, 51 and 52 must not replace the captured values.
    pose->PostEvaluate(constant, later);
    ossira::PlayableNodeOutput* output = EvaluateFresh();
    for (UInt32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(5.0f + float(i), output->values->m_FloatValues[i]);
        EXPECT_EQ(1, output->mask->m_FloatValues[i]);
    }
}

TEST_F(AnimationPosePlayableTest, AHumanoidPoseReplacesTheFootIKRequest)
{
    // Set before Allocate and before any output is created, since both take the constant as it is
    // at that moment.
    constant.humanoid = true;
    pose->Allocate(constant);
    // The request comes in as true and leaves as false, because the pose's own setting is still
    // off and replaces it rather than being combined with it.
    EvaluateFresh(true);
    EXPECT_FALSE(lastFootIK);
    pose->SetFootIK(true);
    // The opposite case: the request comes in as false and the pose's own setting turns it on.
    ossira::PlayableNodeOutput* output = EvaluateFresh(false);
    EXPECT_TRUE(lastFootIK);
    EXPECT_TRUE(output->humanFlag);
    EXPECT_FALSE(output->motionFlag);
    // A generic animator keeps the request gathered so far.
    constant.humanoid = false;
    EvaluateFresh(true);
    EXPECT_TRUE(lastFootIK);
}
} // namespace AnimationPosePlayableTests
