/*
 * Checks graphs through the director: command order, traversal, timing, destruction, stage
 * callbacks, script callbacks and the player loop hooks. Play and Stop show their effect on the
 * director's lists only after ProcessCommands, so most tests queue something, process it and then
 * compare what the playables and outputs recorded. Tests that call Evaluate repeatedly advance the
 * frame id in between, because a playable ignores a second update with the same id.
 */
#include <gtest/gtest.h>

#include "Runtime/Director/tests/DirectorTestSupport.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "tests/support/LogCapture.h"

namespace director_tests
{
namespace
{
using ro2ded::ClassOf;

// Starts each test with a graph whose one output reads root, so evaluating the graph reaches root
// and whatever is connected below it.
class GraphTest : public DirectorTest
{
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        graph = Director().CreateGraph();
        output = NewOutput(graph);
        root = NewPlayable(graph);
        output->SetSourcePlayable(root);
    }
    PlayableGraph* graph = nullptr;
    TestOutput* output = nullptr;
    TestPlayable* root = nullptr;
};

// The three commands are applied one by one and not merged, which gives the states 1, 0, 1. Until
// then the graph stays in the stopped list even though its flag has changed. Play and stop
// evaluations only notify, so no prepare is counted.
TEST_F(GraphTest, PlayStopPlayInOneFrameEvaluatesEachInOrderAndEndsPlaying)
{
    EXPECT_TRUE(InList(Director().GetStoppedGraphs(), graph));
    graph->Play();
    graph->Stop();
    graph->Play();
    EXPECT_TRUE(InList(Director().GetStoppedGraphs(), graph));
    Director().ProcessCommands();
    // Play evaluates with play state 1, stop with 0.
    EXPECT_EQ((std::vector<int>{1, 0, 1}), root->states);
    EXPECT_TRUE(InList(Director().GetPlayingGraphs(), graph));
    EXPECT_FALSE(InList(Director().GetStoppedGraphs(), graph));
    EXPECT_EQ(0, root->prepares);
    ASSERT_EQ(1u, Director().GetWorkerGraphs(2).size());
    EXPECT_EQ(graph, Director().GetWorkerGraphs(2)[0].graph);
    EXPECT_TRUE(graph->GetFlags() & kGraphInWorkerList);
}

// Play sets the flag but queues no command in manual mode, so processing has nothing that would
// move the graph to the playing list.
TEST_F(GraphTest, AManualGraphIsFlaggedPlayingButStaysStopped)
{
    graph->SetTimeMode(kGraphTimeManual);
    graph->Play();
    Director().ProcessCommands();
    EXPECT_TRUE(graph->IsPlaying());
    EXPECT_TRUE(InList(Director().GetStoppedGraphs(), graph));
    EXPECT_FALSE(InList(Director().GetPlayingGraphs(), graph));
}

// Each command evaluation pushes the opposite command again.
class Bouncing : public TestPlayable
{
public:
    // The base call records the state first. Stop and Play both take effect here because the flag
    // was already flipped when the command now being evaluated was queued.
    void OnPlayStateChanged(int state) override
    {
        TestPlayable::OnPlayStateChanged(state);
        if (state == 1)
            GetGraph()->Stop();
        else
            GetGraph()->Play();
    }
};

// Each pass evaluates one command, which queues the next, so ten passes record ten states. The
// command left over starts the second call, which adds ten more.
TEST_F(DirectorTest, CommandProcessingStopsAfterTenPasses)
{
    PlayableGraph* graph = Director().CreateGraph();
    TestOutput* output = NewOutput(graph);
    Bouncing* bouncing = NewPlayable<Bouncing>(graph);
    output->SetSourcePlayable(bouncing);
    graph->Play();
    Director().ProcessCommands();
    EXPECT_EQ(10u, bouncing->states.size());
    Director().ProcessCommands();
    EXPECT_EQ(20u, bouncing->states.size());
}

// The shared playable fills two inputs of root. The second path finds its frame id already
// recorded and stops, so its time is 0.25 and not 0.5, and the playable below it is not advanced
// twice either.
TEST_F(GraphTest, APlayableReachedTwiceAdvancesOnce)
{
    TestPlayable* shared = NewPlayable(graph);
    TestPlayable* below = NewPlayable(graph);
    ASSERT_TRUE(root->SetInputConnection(shared, -1));
    ASSERT_TRUE(root->SetInputConnection(shared, -1));
    ASSERT_TRUE(Playable::Connect(below, To(shared), 0, -1));
    graph->Evaluate(kPlayableEvaluateUpdate, 0.25);
    EXPECT_DOUBLE_EQ(0.25, shared->GetTime());
    EXPECT_EQ(1, shared->prepares);
    EXPECT_EQ(1, below->prepares);
    EXPECT_DOUBLE_EQ(0.25, below->GetTime());
    EXPECT_EQ(1, output->m_TopologyChanged);

    // Without a new frame id the next Evaluate would skip the playables; with it, 0.25 + 0.25
    // gives 0.5.
    graph->AdvanceFrameId();
    graph->Evaluate(kPlayableEvaluateUpdate, 0.25);
    EXPECT_DOUBLE_EQ(0.5, shared->GetTime());
    EXPECT_EQ(2, shared->prepares);
}

// Root advances by 0.1 x 2 = 0.2, the child by 0.1 x 2 x 0.5 = 0.1. The child's time is compared
// with a tolerance because the effective speed passes through float.
TEST_F(GraphTest, SpeedsMultiplyDownTheTree)
{
    TestPlayable* child = NewPlayable(graph);
    ASSERT_TRUE(Playable::Connect(child, To(root), 0, -1));
    root->SetSpeed(2.0);
    child->SetSpeed(0.5);
    graph->Evaluate(kPlayableEvaluateUpdate, 0.1);
    EXPECT_DOUBLE_EQ(0.2, root->GetTime());
    EXPECT_NEAR(0.1, child->GetTime(), 1e-7);
    EXPECT_DOUBLE_EQ(0.1, graph->GetLastDeltaTime());
}

// The lower playable is not paused itself but inherits state 0 from its parent. Inputs of a paused
// playable are still visited, which is how it hears of the state. Three frames leave one entry in
// each list, since only a change is reported.
TEST_F(GraphTest, APausedInputGetsNoAdvanceAndItsInputsRunPaused)
{
    TestPlayable* paused = NewPlayable(graph);
    TestPlayable* below = NewPlayable(graph);
    ASSERT_TRUE(Playable::Connect(paused, To(root), 0, -1));
    ASSERT_TRUE(Playable::Connect(below, To(paused), 0, -1));
    paused->SetPlayState(0);
    for (int frame = 0; frame < 3; ++frame)
    {
        graph->AdvanceFrameId();
        graph->Evaluate(kPlayableEvaluateUpdate, 0.1);
    }
    EXPECT_EQ(0.0, paused->GetTime());
    EXPECT_EQ(0, paused->prepares);
    EXPECT_EQ(0, below->prepares);
    EXPECT_EQ(std::vector<int>{0}, paused->states);
    EXPECT_EQ(std::vector<int>{0}, below->states);
    EXPECT_EQ(std::vector<int>{1}, root->states);
}

// The delta is stored before the check for outputs, so it reads 0.5 although the playable's time
// stays 0.
TEST_F(DirectorTest, AGraphWithoutOutputsWarnsAndStillTakesTheDelta)
{
    PlayableGraph* graph = Director().CreateGraph();
    TestPlayable* playable = NewPlayable(graph);
    LogCapture log;
    graph->Evaluate(kPlayableEvaluateUpdate, 0.5);
    EXPECT_EQ(1, log.CountMessages("PlayableGraph being evaluated with no outputs. Playables will not be updated",
                                   kLogTypeWarning));
    EXPECT_EQ(0.5, graph->GetLastDeltaTime());
    EXPECT_EQ(0.0, playable->GetTime());
}

// Unlike a graph with no outputs, this one still has an output whose source is null; it is skipped
// silently, so no warning is expected.
TEST_F(GraphTest, OutputsWhoseSourceWentEvaluateNothing)
{
    graph->DestroyPlayable(root->GetHandle());
    graph->DestroyPendingPlayables();
    LogCapture log;
    graph->Evaluate(kPlayableEvaluateUpdate, 0.5);
    EXPECT_EQ(0.5, graph->GetLastDeltaTime());
    EXPECT_EQ(0, log.CountMessages("PlayableGraph", kLogTypeWarning));
}

TEST_F(GraphTest, DestroyingAGraphInvalidatesItsHandleAtOnceAndDeletesItLater)
{
    PlayableHandle handle = graph->GetHandle();
    PlayableHandle playableHandle = root->GetHandle();
    // The states go to a vector of the test, since root itself is deleted before they are
    // compared.
    std::vector<int> states;
    root->stateLog = &states;
    graph->Play();
    Director().ProcessCommands();
    // Only the graph's handle goes stale here; its playables keep valid handles until the queued
    // destroy is processed. After that neither graph nor root may be dereferenced.
    Director().DestroyGraph(handle);
    EXPECT_FALSE(IsValid(handle));
    EXPECT_TRUE(IsValid(playableHandle));
    Director().DestroyGraph(handle); // stale: ignored
    Director().ProcessCommands();
    EXPECT_FALSE(IsValid(playableHandle));
    EXPECT_TRUE(Director().GetWorkerGraphs(2).empty());
    EXPECT_FALSE(InList(Director().GetPlayingGraphs(), graph));
    // The play and destroy evaluations reached the playable.
    EXPECT_EQ((std::vector<int>{1, 0}), states);
}

// Values out of range warn and leave the defaults, stage 2 and mode 0. A valid stage is taken
// while the graph is stopped, but once Play has set the flag the change to 3 is ignored and stage
// 4 stays.
TEST_F(GraphTest, UpdateStagesAndTimeModesAreCheckedAndChosen)
{
    LogCapture log;
    graph->SetUpdateStage(9);
    graph->SetTimeMode(-1);
    EXPECT_EQ(2, graph->GetUpdateStage());
    EXPECT_EQ(0, graph->GetTimeMode());
    EXPECT_EQ(1, log.CountMessages("PlayableGraph update stage 9 is not one of 0 to 6", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("PlayableGraph time mode -1 is not one of 0 to 3", kLogTypeWarning));
    graph->SetUpdateStage(4);
    EXPECT_EQ(4, graph->GetUpdateStage());
    graph->Play();
    graph->SetUpdateStage(3);
    EXPECT_EQ(4, graph->GetUpdateStage());

    DirectorFrameTime time{};
    time.deltaTime = 0.5f;
    time.unscaledDeltaTime = 0.25f;
    time.clockDeltaTime = 0.125;
    // Indexed by time mode: external clock, game, unscaled, manual. The values are exact in
    // binary, so float and double compare equal, and a manual graph gets no delta.
    const double expected[] = {0.125, 0.5, 0.25, 0.0};
    for (int mode = 0; mode < 4; ++mode)
    {
        PlayableGraph* other = Director().CreateGraph();
        other->SetTimeMode(mode);
        EXPECT_EQ(expected[mode], DirectorManager::GraphDeltaTime(*other, time)) << mode;
    }
}

// Stage 3 is asked for by two outputs with the same callback, so it runs once with both, in the
// order they were added. Stage 4 makes the second call.
TEST_F(GraphTest, StageCallbacksAreGroupedByCallbackAcrossOutputs)
{
    TestOutput* second = NewOutput(graph, {3, 4});
    TestOutput* third = NewOutput(graph, {3});
    graph->Play();
    Director().ProcessCommands();
    ASSERT_EQ(1u, Director().GetStageCallbacks(3).size());
    EXPECT_EQ(2u, Director().GetStageCallbacks(3)[0].outputs.size());
    Director().RunStageCallbacks(3);
    Director().RunStageCallbacks(4);
    ASSERT_EQ(2u, TestOutput::s_StageCalls.size());
    EXPECT_EQ(3, TestOutput::s_StageCalls[0].stage);
    EXPECT_EQ((std::vector<PlayableOutput*>{second, third}), TestOutput::s_StageCalls[0].outputs);
    EXPECT_EQ(4, TestOutput::s_StageCalls[1].stage);

    TestOutput::s_StageCalls.clear();
    // EvaluateNow builds its own groups without the director's lists and must arrive at the same
    // two calls.
    graph->EvaluateNow(0.0);
    ASSERT_EQ(2u, TestOutput::s_StageCalls.size());
    EXPECT_EQ((std::vector<PlayableOutput*>{second, third}), TestOutput::s_StageCalls[0].outputs);
}

// The scripted playable is not connected to root, yet it keeps the graph off the worker list,
// because UpdateWorkerFlag looks at every playable of the graph.
TEST_F(GraphTest, ScriptObjectsKeepTheGraphOnTheMainThread)
{
    NewPlayable(graph, kPlayableTypeAnimation, ClassOf<RecordingScript>());
    graph->Play();
    Director().ProcessCommands();
    EXPECT_TRUE(Director().GetWorkerGraphs(2).empty());
    ASSERT_EQ(1u, Director().GetMainThreadGraphs(2).size());
    EXPECT_FALSE(graph->GetFlags() & kGraphInWorkerList);
}

// A class without callbacks gets -1, which still resolves to a record of null methods. Clearing
// the cache makes index 4 resolve to null methods as well, and the same class then comes back as
// 5, so an index must not be kept across a clear.
TEST_F(DirectorTest, ScriptMethodsAreCachedPerClass)
{
    SInt16 silent = Director().FindScriptMethods(ClassOf<SilentScript>());
    EXPECT_EQ(-1, silent);
    EXPECT_EQ(-1, Director().FindScriptMethods(ClassOf<SilentScript>()));
    EXPECT_TRUE(Director().GetScriptMethods(silent).methods[kScriptPrepareFrame].IsNull());

    SInt16 recording = Director().FindScriptMethods(ClassOf<RecordingScript>());
    EXPECT_EQ(4, recording); // generation 0, first record
    EXPECT_EQ(recording, Director().FindScriptMethods(ClassOf<RecordingScript>()));
    for (int i = 0; i < kScriptOnGraphStop + 1; ++i)
        EXPECT_EQ(i != kScriptProcessFrame, !Director().GetScriptMethods(recording).methods[i].IsNull()) << i;

    Director().ClearScriptMethodCache();
    EXPECT_TRUE(Director().GetScriptMethods(recording).methods[kScriptPrepareFrame].IsNull());
    SInt16 second = Director().FindScriptMethods(ClassOf<RecordingScript>());
    EXPECT_EQ(5, second);

    // The shut-down event after every object is gone clears the cache too,
    // after applying the commands still queued.
    PlayableGraph* graph = Director().CreateGraph();
    NewOutput(graph);
    graph->Play();
    GetGlobalCallbacks().sceneObjectsDestroyed.Invoke();
    EXPECT_TRUE(InList(Director().GetPlayingGraphs(), graph));
    EXPECT_TRUE(Director().GetScriptMethods(second).methods[kScriptPrepareFrame].IsNull());
}

// Play reaches the two inputs in port order, and each gets its graph start before its state. The
// paused one reports state 0 once and is never prepared, so the two updates add two PrepareFrame
// calls, both for the playing script.
TEST_F(GraphTest, ScriptPlayablesHearTheirCallbacksInOrder)
{
    TestPlayable* script = NewPlayable(graph, kPlayableTypeAnimation, ClassOf<RecordingScript>());
    TestPlayable* paused = NewPlayable(graph, kPlayableTypeAnimation, ClassOf<RecordingScript>());
    ASSERT_TRUE(Playable::Connect(script, To(root), 0, -1));
    ASSERT_TRUE(root->SetInputConnection(paused, -1));
    root->SetInputWeight(0, 0.5f);
    paused->SetPlayState(0);
    graph->Play();
    Director().ProcessCommands();
    graph->AdvanceFrameId();
    graph->Evaluate(kPlayableEvaluateUpdate, 0.1);
    graph->AdvanceFrameId();
    graph->Evaluate(kPlayableEvaluateUpdate, 0.1);

    std::vector<std::string> names;
    int pausedReports = 0;
    for (const ScriptCall& call : RecordingScript::s_Calls)
    {
        names.push_back(call.name);
        if (std::string(call.name) == "OnPlayStateChanged" && call.state == 0)
            ++pausedReports;
    }
    EXPECT_EQ((std::vector<std::string>{"OnGraphStart", "OnPlayStateChanged", "OnGraphStart", "OnPlayStateChanged",
                                        "PrepareFrame", "PrepareFrame"}),
              names);
    EXPECT_EQ(1, pausedReports);
    // Entry 4 is the first PrepareFrame. Its weight is 1 x 0.5 from port 0, and its frame id is
    // one below the current one because the id was advanced again for the second update.
    const ScriptCall& prepare = RecordingScript::s_Calls[4];
    EXPECT_EQ(0.5f, prepare.frame.weight);
    EXPECT_EQ(0.5f, prepare.frame.effectiveWeight);
    EXPECT_DOUBLE_EQ(0.1, prepare.frame.deltaTime);
    EXPECT_EQ(graph->GetFrameId() - 1, prepare.frame.frameId);

    RecordingScript::s_Calls.clear();
    graph->Stop();
    Director().ProcessCommands();
    graph->DestroyPlayable(script->GetHandle());
    graph->DestroyPendingPlayables();
    names.clear();
    for (const ScriptCall& call : RecordingScript::s_Calls)
        names.push_back(call.name);
    // The playing script hears its state change and then the stop. The paused one was already at
    // state 0, so it gets only the stop. OnDestroy comes last, from the deletion of the first
    // script.
    EXPECT_EQ((std::vector<std::string>{"OnPlayStateChanged", "OnGraphStop", "OnGraphStop", "OnDestroy"}), names);
}

// One PlayerLoop call has to apply the queued play, prepare the playable once and run stages 3, 4
// and 5 in that order. Destroying the director must leave all nine slots without an owner.
TEST_F(DirectorTest, TheNineHooksAreTheDirectorsAndRunTheStages)
{
    const int slots[] = {31, 35, 38, 43, 57, 60, 62, 74, 87};
    for (int slot : slots)
        EXPECT_STREQ("director", GetPlayerLoopHookOwner(slot)) << slot;

    PlayableGraph* graph = Director().CreateGraph();
    TestOutput* output = NewOutput(graph, {3, 4, 5});
    TestPlayable* playable = NewPlayable(graph);
    output->SetSourcePlayable(playable);
    graph->SetTimeMode(kGraphTimeGame);
    graph->Play();
    PlayerLoop();
    ASSERT_TRUE(IsWorldPlayingThisFrame());
    std::vector<int> stages;
    for (const StageCall& call : TestOutput::s_StageCalls)
        stages.push_back(call.stage);
    EXPECT_EQ((std::vector<int>{3, 4, 5}), stages);
    EXPECT_EQ(1, playable->prepares);
    EXPECT_TRUE(InList(Director().GetPlayingGraphs(), graph));

    DestroyDirectorManager();
    for (int slot : slots)
        EXPECT_EQ(nullptr, GetPlayerLoopHookOwner(slot)) << slot;
    // Puts a director back, so that code running after this test finds one again.
    CreateDirectorManager();
}
} // namespace
} // namespace director_tests
