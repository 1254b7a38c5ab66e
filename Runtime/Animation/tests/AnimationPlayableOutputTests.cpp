// Animation outputs between a graph and an animator: the bound-output list
// follows the source and the target, and the director runs the animator's
// steps at the stages its update mode picks.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "tests/support/ObjectWorld.h"

namespace AnimationPlayableOutputTests
{
// An animator that records the steps the director gives it.
class RecordingAnimator : public Animator
{
    REGISTER_CLASS(RecordingAnimator, Animator);

public:
    RecordingAnimator(MemoryLabel label, ObjectCreationMode mode) : Animator(label, mode) {}
    void UpdateStep(double deltaTime) override { steps.push_back({"update", deltaTime}); }
    void WriteStep() override { steps.push_back({"write", 0.0}); }
    struct Step
    {
        std::string name;
        double deltaTime;
    };
    std::vector<Step> steps;
};

class AnimationPlayableOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry& registry) { RegisterTestClass<RecordingAnimator>(registry, 9440); });
        CreateDirectorManager();
        graph = GetDirectorManager().CreateGraph();
        output = NewWithLabel<AnimationPlayableOutput>(kMemDirector, 0u, graph);
        graph->AddOutput(output);
        source = NewWithLabel<Playable>(kMemDirector, nullptr, 0);
        graph->AddPlayable(source);
        animator = CreateObject<RecordingAnimator>();
    }
    void TearDown() override
    {
        if (animator != nullptr)
            Object::Delete(animator);
        DestroyDirectorManager();
        StopObjectWorld();
    }

    std::vector<int> Stages()
    {
        dynamic_array<DirectorStageCallbackRequest> list(kMemTempAlloc);
        output->GetStageCallbacks(list);
        std::vector<int> stages;
        for (const DirectorStageCallbackRequest& request : list)
            stages.push_back(request.stage);
        EXPECT_EQ(2u, list.size());
        if (list.size() == 2)
        {
            EXPECT_EQ(&Animator::UpdateStageCallback, list[0].callback);
            EXPECT_EQ(&Animator::WriteStageCallback, list[1].callback);
        }
        return stages;
    }

    PlayableGraph* graph = nullptr;
    AnimationPlayableOutput* output = nullptr;
    Playable* source = nullptr;
    RecordingAnimator* animator = nullptr;
};

TEST_F(AnimationPlayableOutputTest, TheUpdateModeChoosesTheStages)
{
    EXPECT_EQ((std::vector<int>{3, 4}), Stages());
    output->SetTarget(animator);
    const std::pair<int, std::vector<int>> cases[] = {{0, {3, 4}}, {1, {0, 1}}, {2, {3, 4}}};
    for (const auto& [mode, stages] : cases)
    {
        animator->m_UpdateMode = mode;
        EXPECT_EQ(stages, Stages()) << mode;
    }
}

TEST_F(AnimationPlayableOutputTest, TheBoundOutputsFollowSourceAndTarget)
{
    output->SetTarget(animator);
    EXPECT_TRUE(animator->GetBoundOutputs().empty());
    ASSERT_TRUE(output->SetSourcePlayable(source));
    ASSERT_EQ(1u, animator->GetBoundOutputs().size());
    output->SetSourcePlayable(source);
    EXPECT_EQ(1u, animator->GetBoundOutputs().size());

    graph->DestroyPlayable(source->GetHandle());
    graph->DestroyPendingPlayables();
    EXPECT_TRUE(animator->GetBoundOutputs().empty());
    EXPECT_EQ(animator, output->GetTarget());
}

TEST_F(AnimationPlayableOutputTest, ADestroyedAnimatorLeavesTheOutputWithoutTarget)
{
    output->SetTarget(animator);
    output->SetSourcePlayable(source);
    animator->m_UpdateMode = 1;
    EXPECT_EQ((std::vector<int>{0, 1}), Stages());
    Object::Delete(animator);
    animator = nullptr;
    EXPECT_EQ(nullptr, output->GetTarget());
    EXPECT_EQ((std::vector<int>{3, 4}), Stages());
}

TEST_F(AnimationPlayableOutputTest, TheDirectorRunsTheAnimatorsStepsAtItsStages)
{
    output->SetTarget(animator);
    output->SetSourcePlayable(source);
    graph->SetTimeMode(kGraphTimeGame);
    graph->Play();
    DirectorManager& director = GetDirectorManager();
    director.ProcessCommands();
    director.GetGameTime().deltaTime = 0.25f;
    director.EvaluateStage(2);
    for (int stage = 0; stage < kDirectorStageCount; ++stage)
        director.RunStageCallbacks(stage);
    ASSERT_EQ(2u, animator->steps.size());
    EXPECT_EQ("update", animator->steps[0].name);
    EXPECT_EQ(0.25, animator->steps[0].deltaTime);
    EXPECT_EQ("write", animator->steps[1].name);
    EXPECT_EQ(1u, director.GetStageCallbacks(3).size());
    EXPECT_EQ(1u, director.GetStageCallbacks(4).size());

    // Animate physics takes the fixed-step stages once the lists are rebuilt.
    animator->steps.clear();
    animator->m_UpdateMode = 1;
    graph->Stop();
    graph->Play();
    director.ProcessCommands();
    EXPECT_TRUE(director.GetStageCallbacks(3).empty());
    director.RunStageCallbacks(0);
    director.RunStageCallbacks(1);
    ASSERT_EQ(2u, animator->steps.size());
    EXPECT_EQ("update", animator->steps[0].name);
    EXPECT_EQ("write", animator->steps[1].name);
}
} // namespace AnimationPlayableOutputTests
