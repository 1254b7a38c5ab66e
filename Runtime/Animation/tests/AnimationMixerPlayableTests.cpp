// The mixers: weighted blends completed with the defaults, the shortcut for a
// single full-weight input, and the state machine mixer's role rotation.
#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimationPosePlayable.h"
#include "Runtime/Animation/tests/ConstantAnimationPlayable.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace AnimationMixerPlayableTests
{
using ConstantPlayable = ConstantAnimationPlayable;

// Evaluates mixers over constant leaves and compares the blended floats, their mask and the foot
// IK flag with hand-computed results. The fixture owns the layout, the defaults (10 and 11) and
// one output that is prepared afresh before every evaluation, so several evaluations can follow
// each other in a test. Its prepared mask is all 1, which separates an output that was left alone
// from one whose mask the mixer rewrote. The state machine test evaluates nothing and only follows
// which input sits on which port.
class AnimationMixerPlayableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateDirectorManager();
        graph = GetDirectorManager().CreateGraph();
        layout = ossira::ValueArrayConstantCreateUniform(1, 2, heap);
        defaults = ossira::ValueArrayCreate(layout, heap);
        defaults->m_FloatValues[0] = 10.0f;
        defaults->m_FloatValues[1] = 11.0f;
        constant.valueLayout = layout;
        constant.defaultValues = defaults;
        output = ossira::NodeOutputCreate(layout, false, false, true, heap);
    }
    // The output and the graph go before the defaults and the layout they refer to.
    void TearDown() override
    {
        ossira::NodeOutputDestroy(output, heap);
        DestroyDirectorManager();
        ossira::ValueArrayDestroy(defaults, heap);
        ossira::ValueArrayConstantDestroy(layout, heap);
    }
    template <typename T, typename... Args> T* Make(Args&&... args)
    {
        T* playable = NewWithLabel<T>(kMemDirector, std::forward<Args>(args)...);
        graph->AddPlayable(playable);
        return playable;
    }
    static PlayableDestination To(Playable* playable) { return reinterpret_cast<PlayableDestination>(playable); }
    // The wrapper starts with foot IK off, so a true result can only come from the playable. It is
    // copied to the fixture because the wrapper ends with this call.
    void Evaluate(AnimationPlayable* playable)
    {
        // The caller's preparation, left alone where nothing is written.
        output->values->m_FloatValues[0] = -1.0f;
        output->values->m_FloatValues[1] = -2.0f;
        ossira::ValueMaskFill(output->mask, 1);
        AnimationEvaluationInput input;
        AnimationNodeOutputWrapper wrapper{output, false};
        playable->Evaluate(constant, input, wrapper);
        footIK = wrapper.footIK;
    }

    ossira::memory::OssiraAllocator heap{kMemAnimation};
    ossira::ValueArrayConstant* layout = nullptr;
    ossira::ValueArray* defaults = nullptr;
    AnimationEvaluationConstant constant;
    PlayableGraph* graph = nullptr;
    ossira::PlayableNodeOutput* output = nullptr;
    bool footIK = false;
};

TEST_F(AnimationMixerPlayableTest, BlendsByWeightAndFillsTheMissingWeightWithDefaults)
{
    AnimationMixerPlayable* mixer = Make<AnimationMixerPlayable>();
    ConstantPlayable* a = Make<ConstantPlayable>(2.0f);
    ConstantPlayable* b = Make<ConstantPlayable>(4.0f);
    // Only the second input asks for foot IK, and its weight of 0.2 is enough to set the flag for
    // the whole blend.
    b->m_FootIK = true;
    ASSERT_TRUE(Playable::Connect(a, To(mixer), 0, -1));
    ASSERT_TRUE(Playable::Connect(b, To(mixer), 0, -1));
    mixer->SetInputWeight(0, 0.3f);
    mixer->SetInputWeight(1, 0.2f);
    Evaluate(mixer);
    // The weights sum to 0.5 and the default fills the rest: 0.6 + 0.8 + 5 = 6.4. No leaf writes
    // value 1, so its mask entry falls from the prepared 1 to 0 instead of receiving the default.
    EXPECT_NEAR(0.3f * 2.0f + 0.2f * 4.0f + 0.5f * 10.0f, output->values->m_FloatValues[0], 1e-5f);
    EXPECT_EQ(1, output->mask->m_FloatValues[0]);
    EXPECT_EQ(0, output->mask->m_FloatValues[1]);
    EXPECT_TRUE(footIK);

    // Normalising divides by the sum 0.5, so 0.3 and 0.2 become 0.6 and 0.4. The result is 1.2 +
    // 1.6 = 2.8, with no share for the default.
    mixer->m_NormalizeWeights = 1;
    Evaluate(mixer);
    EXPECT_NEAR(0.6f * 2.0f + 0.4f * 4.0f, output->values->m_FloatValues[0], 1e-5f);

    // All weights 0 leave an empty mask.
    mixer->m_NormalizeWeights = 0;
    mixer->SetInputWeight(0, 0.0f);
    mixer->SetInputWeight(1, 0.0f);
    Evaluate(mixer);
    EXPECT_EQ(0, output->mask->m_FloatValues[0]);
    EXPECT_EQ(0, output->mask->m_FloatValues[1]);
}

TEST_F(AnimationMixerPlayableTest, OnlyAFullWeightInputTakesTheShortcut)
{
    struct Case
    {
        float weight;
        float expected0;
        UInt8 expectedMask1;
        float expected1;
    };
    // At weight 1 the leaf writes into the output directly, and the prepared mask entry 1
    // survives. At 0.999 the mixer blends, giving 1.998 + 0.01 = 2.008, and clears the mask entry
    // of the value nobody wrote. Value 1 itself is untouched in both rows.
    const Case cases[] = {
        // Straight into the output: value 1 stays as the caller prepared it.
        {1.0f, 2.0f, 1, -2.0f},
        {0.999f, 0.999f * 2.0f + 0.001f * 10.0f, 0, -2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.weight);
        AnimationMixerPlayable* mixer = Make<AnimationMixerPlayable>();
        ConstantPlayable* a = Make<ConstantPlayable>(2.0f);
        ASSERT_TRUE(Playable::Connect(a, To(mixer), 0, -1));
        mixer->SetInputWeight(0, c.weight);
        Evaluate(mixer);
        EXPECT_NEAR(c.expected0, output->values->m_FloatValues[0], 1e-5f);
        EXPECT_EQ(c.expectedMask1, output->mask->m_FloatValues[1]);
        EXPECT_EQ(c.expected1, output->values->m_FloatValues[1]);
    }
}

TEST_F(AnimationMixerPlayableTest, AFullWeightPathWithoutSourceLeavesTheOutputOrAddsNothing)
{
    AnimationMixerPlayable* mixer = Make<AnimationMixerPlayable>();
    // A generic playable produces no animation values, so even at full weight there is nothing to
    // copy. The prepared -1 and the mask of 1 remain.
    Playable* script = Make<Playable>(nullptr, kPlayableTypeGeneric);
    ASSERT_TRUE(Playable::Connect(script, To(mixer), 0, -1));
    mixer->SetInputWeight(0, 1.0f);
    Evaluate(mixer);
    EXPECT_EQ(-1.0f, output->values->m_FloatValues[0]);
    EXPECT_EQ(1, output->mask->m_FloatValues[0]);

    ConstantPlayable* a = Make<ConstantPlayable>(2.0f);
    ASSERT_TRUE(Playable::Connect(a, To(mixer), 0, -1));
    mixer->SetInputWeight(1, 0.5f);
    Evaluate(mixer);
    // The first input's weight of 1 is not counted, because it delivers nothing. The leaf's 0.5 is
    // the whole sum and the default supplies the other half: 1 + 5 = 6. Counting it would have
    // left no room for the default.
    EXPECT_NEAR(0.5f * 2.0f + 0.5f * 10.0f, output->values->m_FloatValues[0], 1e-5f);
}

TEST_F(AnimationMixerPlayableTest, TheStateMachineMixerRotatesItsRoles)
{
    AnimationStateMachineMixerPlayable* mixer = Make<AnimationStateMachineMixerPlayable>();
    AnimationMixerPlayable* current = Make<AnimationMixerPlayable>();
    AnimationMixerPlayable* next = Make<AnimationMixerPlayable>();
    AnimationPosePlayable* pose = Make<AnimationPosePlayable>();
    // The list type is spelled out because the three pointers have different types, from which a
    // bare braced list could not be deduced. The order sets the ports: current 0, next 1, pose 2.
    for (Playable* input : std::initializer_list<Playable*>{current, next, pose})
        ASSERT_TRUE(Playable::Connect(input, To(mixer), 0, -1));
    ConstantPlayable* leaf = Make<ConstantPlayable>(1.0f);
    ConstantPlayable* last = Make<ConstantPlayable>(1.0f);
    ASSERT_TRUE(Playable::Connect(leaf, To(current), 0, -1));
    ASSERT_TRUE(Playable::Connect(last, To(current), 0, -1));
    current->SetInputWeight(0, 1.0f);
    current->SetInputWeight(1, 1.0f);
    mixer->SetInputWeight(1, 0.5f);
    // From port 0 the other input is port 1. The pose is found through m_PoseInput, which moves
    // when the pose does.
    EXPECT_EQ(next, mixer->GetOtherInput(0));
    EXPECT_EQ(pose, mixer->GetPoseInput());

    // The transition ends: next becomes current and the old current is emptied.
    mixer->UpdateRoles(false, false);
    EXPECT_EQ(2, mixer->m_PoseInput);
    mixer->StartTransition();
    EXPECT_EQ(next, mixer->GetInputSource(0));
    EXPECT_EQ(current, mixer->GetInputSource(1));
    // Emptying zeroes the weight of the first input, while the last input keeps its weight of 1.
    EXPECT_EQ(0.0f, current->GetInputWeight(0));
    EXPECT_EQ(1.0f, current->GetInputWeight(1));
    EXPECT_EQ(0.0f, mixer->GetInputWeight(1));

    // An interruption plays on from the frozen pose.
    mixer->UpdateRoles(true, true);
    EXPECT_EQ(0, mixer->m_PoseInput);
    EXPECT_EQ(pose, mixer->GetInputSource(0));
    EXPECT_EQ(next, mixer->GetInputSource(2));
    EXPECT_TRUE(pose->GetFootIK());

    // The next transition start puts the pose back on port 2.
    mixer->UpdateRoles(false, false);
    EXPECT_EQ(2, mixer->m_PoseInput);
    EXPECT_EQ(current, mixer->GetInputSource(0));
    EXPECT_EQ(next, mixer->GetInputSource(1));
    EXPECT_EQ(pose, mixer->GetInputSource(2));
    EXPECT_FALSE(pose->GetFootIK());
}
} // namespace AnimationMixerPlayableTests
