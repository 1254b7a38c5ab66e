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
// An animator of its own class, without a game object.
class RecordingAnimator : public Animator
{
    // The class must also be registered with the object world before CreateObject can make one,
    // which SetUp does through RegisterTestClass.
    REGISTER_CLASS(RecordingAnimator, Animator);

public:
    RecordingAnimator(MemoryLabel label, ObjectCreationMode mode) : Animator(label, mode) {}
};

// The animator passes the director holds for a stage and their outputs.
std::vector<std::pair<DirectorStageCallbackFunction, size_t>> CallbacksOf(int stage)
{
    // Each entry is reduced to its callback and its number of outputs, so a test can compare a
    // whole stage with one equality. That comparison also fails on an extra entry or a different
    // order.
    std::vector<std::pair<DirectorStageCallbackFunction, size_t>> list;
    for (const DirectorStageCallback& entry : GetDirectorManager().GetStageCallbacks(stage))
        list.push_back({entry.callback, entry.outputs.size()});
    return list;
}

class AnimationPlayableOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the object world has to exist with the class registered before
        // CreateObject below, and the director has to exist before it can make a graph.
        StartObjectWorld([](TypeRegistry& registry) { RegisterTestClass<RecordingAnimator>(registry, 9440); });
        CreateDirectorManager();
        graph = GetDirectorManager().CreateGraph();
        output = NewWithLabel<AnimationPlayableOutput>(kMemDirector, 0u, graph);
        // The graph gets the output and the source here, and the fixture never deletes either
        // itself; only the animator is deleted by hand.
        graph->AddOutput(output);
        source = NewWithLabel<Playable>(kMemDirector, nullptr, 0);
        graph->AddPlayable(source);
        animator = CreateObject<RecordingAnimator>();
    }
    void TearDown() override
    {
        // A test that deletes the animator itself must set the member to null, or it would be
        // deleted twice here. The animator goes while the director and the object world are still
        // up.
        if (animator != nullptr)
            Object::Delete(animator);
        DestroyDirectorManager();
        StopObjectWorld();
    }

    // Asks the output for its stage requests and returns their stage numbers in request order. It
    // also checks that the update pass is requested first and the write pass second.
    std::vector<int> Stages()
    {
        dynamic_array<DirectorStageCallbackRequest> list(kMemTempAlloc);
        output->GetStageCallbacks(list);
        std::vector<int> stages;
        for (const DirectorStageCallbackRequest& request : list)
            stages.push_back(request.stage);
        EXPECT_EQ(2u, list.size());
        // EXPECT_EQ does not stop the function, so this guard keeps the two index accesses in
        // range when the count is wrong. The fatal ASSERT macros can't be used in a function that
        // returns a value.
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
    // With no target there is no update mode to read, and the output still requests stages 3 and
    // 4.
    EXPECT_EQ((std::vector<int>{3, 4}), Stages());
    output->SetTarget(animator);
    // Each case pairs an update mode with its expected stages. Modes 0 and 2 share 3 and 4, and
    // only mode 1 moves the passes to 0 and 1.
    const std::pair<int, std::vector<int>> cases[] = {{0, {3, 4}}, {1, {0, 1}}, {2, {3, 4}}};
    for (const auto& [mode, stages] : cases)
    {
        // The field is written directly with no call to the output, so the stages have to follow
        // the mode as it is when they are requested.
        animator->m_UpdateMode = mode;
        EXPECT_EQ(stages, Stages()) << mode;
    }
}

TEST_F(AnimationPlayableOutputTest, TheBoundOutputsFollowSourceAndTarget)
{
    output->SetTarget(animator);
    // A target alone does not bind the output; the animator lists it only once a source is set as
    // well.
    EXPECT_TRUE(animator->GetBoundOutputs().empty());
    ASSERT_TRUE(output->SetSourcePlayable(source));
    ASSERT_EQ(1u, animator->GetBoundOutputs().size());
    // Setting the same source again must not list the output a second time.
    output->SetSourcePlayable(source);
    EXPECT_EQ(1u, animator->GetBoundOutputs().size());

    // Destruction takes two steps: this call queues the playable and DestroyPendingPlayables
    // carries it out. The source pointer must not be used after that.
    graph->DestroyPlayable(source->GetHandle());
    graph->DestroyPendingPlayables();
    EXPECT_TRUE(animator->GetBoundOutputs().empty());
    // Losing the source unbinds the output but leaves its target in place.
    EXPECT_EQ(animator, output->GetTarget());
}

TEST_F(AnimationPlayableOutputTest, ADestroyedAnimatorLeavesTheOutputWithoutTarget)
{
    output->SetTarget(animator);
    output->SetSourcePlayable(source);
    // Mode 1 gives stages 0 and 1, which differ from the 3 and 4 of an output without target. With
    // mode 0 the last check would pass even if the deleted animator were still consulted.
    animator->m_UpdateMode = 1;
    EXPECT_EQ((std::vector<int>{0, 1}), Stages());
    Object::Delete(animator);
    // Keeps TearDown from deleting the animator again.
    animator = nullptr;
    EXPECT_EQ(nullptr, output->GetTarget());
    EXPECT_EQ((std::vector<int>{3, 4}), Stages());
}

TEST_F(AnimationPlayableOutputTest, TheDirectorRunsTheAnimatorsStepsAtItsStages)
{
    using Callbacks = std::vector<std::pair<DirectorStageCallbackFunction, size_t>>;
    output->SetTarget(animator);
    output->SetSourcePlayable(source);
    graph->SetTimeMode(kGraphTimeGame);
    graph->Play();
    DirectorManager& director = GetDirectorManager();
    director.ProcessCommands();
    director.GetGameTime().deltaTime = 0.25f;
    director.EvaluateStage(2);
    // One entry with one output: the update pass sits in stage 3 and the write pass in stage 4, as
    // mode 0 asks.
    EXPECT_EQ((Callbacks{{&Animator::UpdateStageCallback, 1}}), CallbacksOf(3));
    EXPECT_EQ((Callbacks{{&Animator::WriteStageCallback, 1}}), CallbacksOf(4));
    // An animator without a game object has nothing to evaluate or write.
    for (int stage = 0; stage < kDirectorStageCount; ++stage)
        director.RunStageCallbacks(stage);
    EXPECT_FALSE(animator->IsInitialized());

    // Animate physics takes the fixed-step stages once the lists are rebuilt.
    animator->m_UpdateMode = 1;
    graph->Stop();
    graph->Play();
    director.ProcessCommands();
    // The old entry has to be gone from stage 3, not merely joined by a new one in stage 0.
    EXPECT_TRUE(director.GetStageCallbacks(3).empty());
    EXPECT_EQ((Callbacks{{&Animator::UpdateStageCallback, 1}}), CallbacksOf(0));
    EXPECT_EQ((Callbacks{{&Animator::WriteStageCallback, 1}}), CallbacksOf(1));
}
} // namespace AnimationPlayableOutputTests
