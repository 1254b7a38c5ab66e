// The controller playable: its generated sub-graph, parameters, layers and
// play requests, state machines driven through the real mixers, and the
// recorder hand-over.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimationPlayableOutput.h"
#include "Runtime/Animation/AnimationPosePlayable.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/tests/ControllerTestBuilder.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "tests/support/BlendingController.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"

namespace AnimatorControllerPlayableTests
{
using namespace ControllerTestBuilder;

// Fixture that gives a test a fresh object world, director manager, graph and two-layer
// controller. The controller's constant is plain mutable data, and assigning the controller in
// Make() is what builds the playable's mixers, so tests that need a different constant edit it
// through Constant() before they call Make().
class AnimatorControllerPlayableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
        CreateDirectorManager();
        graph = GetDirectorManager().CreateGraph();
        controller = std::make_unique<ScopedObject<AnimatorController>>();
        FillTwoLayerController(**controller);
    }
    void TearDown() override
    {
        // The director manager goes down first, while the controller still exists, because
        // playables in its graph refer to that controller. The controller in turn has to be
        // released before the object world it was created in stops.
        DestroyDirectorManager();
        controller.reset();
        StopObjectWorld();
    }
    // Returns a playable whose sub-graph is already wired: the tests read its mixers straight
    // afterwards, without stepping a frame. The pointer is not owned by the caller; the graph
    // created it and destroys it.
    AnimatorControllerPlayable* Make()
    {
        AnimatorControllerPlayable* playable = graph->CreatePlayable<AnimatorControllerPlayable>();
        playable->SetAnimatorController(&**controller);
        return playable;
    }
    ControllerConstant& Constant() { return *(*controller)->GetControllerConstant(); }
    // Runs just the prepare pass, which advances the state machines and updates the mixer weights.
    // No animation values are evaluated here; tests that need values use BlendingController::Run
    // instead. Apart from deltaTime the frame info keeps its defaults.
    void Step(AnimatorControllerPlayable* playable, double delta = 0.1)
    {
        PlayableFrameInfo info{};
        info.deltaTime = delta;
        playable->PrepareFrame(info);
    }

    // Held through a pointer so that its lifetime fits inside the object world. A direct member
    // would be constructed before SetUp() starts the world and destroyed after TearDown() has
    // stopped it.
    std::unique_ptr<ScopedObject<AnimatorController>> controller;
    // Not owned: created by the director manager and left to it in TearDown().
    PlayableGraph* graph = nullptr;
};

TEST_F(AnimatorControllerPlayableTest, GeneratesOneStateMachineMixerPerLayerOverTwoClipMixers)
{
    AnimatorControllerPlayable* playable = Make();
    ASSERT_TRUE(playable->IsValid());
    AnimationLayerMixerPlayable* layers = playable->GetLayerMixer();
    ASSERT_NE(nullptr, layers);
    EXPECT_EQ(layers, playable->GetInputSource(0));
    ASSERT_EQ(2, layers->GetInputCount());
    for (int layer = 0; layer < 2; ++layer)
    {
        // The arguments are a state machine index and a motion set index, not a layer. Passing the
        // layer works here because layer n uses machine n with motion set 0; a synchronized layer
        // breaks that match.
        AnimationStateMachineMixerPlayable* machine = playable->GetStateMachineMixer(layer, 0);
        ASSERT_NE(nullptr, machine);
        EXPECT_EQ(machine, layers->GetInputSource(layer));
        ASSERT_EQ(3, machine->GetInputCount());
        // Inputs 0 and 1 hold the current and the next state, and input 2 holds the frozen pose.
        // The index is a field because an interrupted transition moves the pose to input 0.
        EXPECT_EQ(2, machine->m_PoseInput);
        // Two leaves at most per state: two clip playables and the pose.
        Playable* current = machine->GetInputSource(0);
        ASSERT_EQ(3, current->GetInputCount());
        EXPECT_NE(nullptr, dynamic_cast<AnimationClipPlayable*>(current->GetInputSource(0)));
        EXPECT_NE(nullptr, dynamic_cast<AnimationPosePlayable*>(current->GetInputSource(2)));
    }
    // Layer 0 at full weight; the additive upper layer at its default 0.5.
    EXPECT_EQ(1.0f, layers->GetInputWeight(0));
    // The layer weight is already on the mixer although no frame has been prepared.
    EXPECT_FLOAT_EQ(0.5f, layers->GetInputWeight(1));
    EXPECT_EQ(1, layers->GetLayerSettings(1).additive);
    // The prepare traversal leaves the sub-graph to the playable.
    EXPECT_FALSE(playable->HasFlag(kPlayableTraverseInputs));
    // Destroying the playable takes its sub-graph along: the playable, the
    // layer mixer and per layer 1 + 3 + 2 * 3 playables.
    EXPECT_EQ(22, graph->GetPlayableCount());
    // Destruction is deferred: this call is followed by two flushes of the pending list before the
    // count is read, so playables that get queued during the first flush are covered too.
    graph->DestroyPlayable(playable->GetHandle());
    graph->DestroyPendingPlayables();
    graph->DestroyPendingPlayables();
    EXPECT_EQ(0, graph->GetPlayableCount());
}

TEST_F(AnimatorControllerPlayableTest, ParametersCheckTypesAndCurves)
{
    AnimatorControllerPlayable* playable = Make();
    // Parameters are addressed by the hash of their name, cast to a signed int, as the setters and
    // getters take it.
    const int speed = int(NameID("Speed")), crouch = int(NameID("Crouch")), jump = int(NameID("Jump"));
    const int mode = int(NameID("Mode"));
    // Starting values that differ from the expected results, so that a getter which leaves its
    // output untouched shows up in the float and integer checks.
    float f = -1.0f;
    int i = -1;
    bool b = true;
    EXPECT_EQ(kParameterMismatchType, playable->SetInteger(speed, 3));
    EXPECT_EQ(kParameterSucceeded, playable->GetFloat(speed, f));
    EXPECT_EQ(0.25f, f) << "unchanged by the refused setter";
    // Cleared first, so that SetTrigger has something to change.
    EXPECT_EQ(kParameterSucceeded, playable->SetBool(crouch, false));
    EXPECT_EQ(kParameterSucceeded, playable->SetTrigger(crouch)) << "a trigger setter on a bool sets it";
    EXPECT_EQ(kParameterSucceeded, playable->GetBool(crouch, b));
    EXPECT_TRUE(b);
    EXPECT_EQ(kParameterSucceeded, playable->SetBool(jump, true)) << "a bool setter on a trigger";
    EXPECT_EQ(kParameterDoesNotExist, playable->SetFloat(int(NameID("Missing")), 1.0f));
    EXPECT_EQ(kParameterMismatchType, playable->GetInteger(speed, i));
    // A getter that refuses the type still writes its output: i goes from -1 to 0. Callers can't
    // count on a previous value surviving a failed read.
    EXPECT_EQ(0, i);
    EXPECT_EQ(kParameterSucceeded, playable->GetInteger(mode, i));
    EXPECT_EQ(2, i);

    const dynamic_array<AnimatorControllerParameter> parameters = playable->GetParameters();
    // The list carries the defaults from the controller, addressed by position, whereas the
    // setters and getters above go by name hash.
    ASSERT_EQ(5u, parameters.size());
    EXPECT_EQ("Speed", parameters[0].name);
    EXPECT_EQ(0.25f, parameters[0].defaultFloat);
    EXPECT_EQ(int(kIntType), parameters[2].type);
    EXPECT_EQ(2, parameters[2].defaultInt);
    EXPECT_TRUE(parameters[4].defaultBool);

    // A curve of the animator drives "Blend": setters refuse, getters answer.
    GenericBinding bindings[2];
    // The first binding matches no parameter the test touches, and "Blend" sits at index 1.
    // Finding it therefore takes a match on the attribute hash; the position in the binding array
    // is not enough.
    bindings[0].attribute = NameID("Other");
    bindings[0].typeID = 95;
    bindings[1].attribute = NameID("Blend");
    bindings[1].typeID = 95;
    ossira::memory::OssiraAllocator heap{kMemAnimation};
    // One float per generic binding, so the layout's count of 2 has to agree with
    // genericBindingCount below.
    ossira::ValueArrayConstant* layout = ossira::ValueArrayConstantCreateUniform(kFloatType, 2, heap);
    AnimationEvaluationConstant constant;
    constant.valueLayout = layout;
    constant.genericBindings = bindings;
    constant.genericBindingCount = 2;
    // This is the step that ties bindings to parameters. From here on "Blend" answers as
    // curve-controlled while "Speed", which has no binding, stays free.
    playable->AllocateImpl(constant);
    const int blend = int(NameID("Blend"));
    EXPECT_EQ(kParameterIsControlledByCurve, playable->SetFloat(blend, 0.5f));
    EXPECT_EQ(kParameterIsControlledByCurve, playable->IsParameterControlledByCurve(blend));
    EXPECT_EQ(kParameterSucceeded, playable->IsParameterControlledByCurve(speed));
    EXPECT_EQ(kParameterSucceeded, playable->GetFloat(blend, f));
    // The playable drops its evaluation data before the layout is destroyed. The layout belongs to
    // the test and is freed with the allocator that created it.
    playable->Deallocate();
    ossira::ValueArrayConstantDestroy(layout, heap);
}

TEST_F(AnimatorControllerPlayableTest, ACurveDrivenParameterTakesTheEvaluatedValueOverTheScripts)
{
    blending_controller::BlendingController blend(2, false);
    GenericBinding bindings[2];
    bindings[0].attribute = blending_controller::Hash("Speed");
    bindings[0].typeID = 95;
    // Same attribute hash, but typeID is left at its default. The parameter is expected to follow
    // value 0, the binding with typeID 95, so a match on the hash alone could pick the wrong
    // curve.
    bindings[1].attribute = blending_controller::Hash("Speed");
    blend.SetGenericBindings(bindings, 2);
    AnimatorControllerPlayable* playable = graph->CreatePlayable<AnimatorControllerPlayable>();
    playable->SetAnimatorController(&blend.Controller());
    const int speed = int(blending_controller::Hash("Speed"));
    EXPECT_EQ(kParameterSucceeded, playable->SetFloat(speed, 5.0f)) << "no curve before binding";
    // Binds and evaluates in one go. The 5.0 written above was accepted, yet the evaluated value
    // replaces it, and the next SetFloat is refused.
    blend.Run(*playable, 0.1f);
    EXPECT_EQ(kParameterIsControlledByCurve, playable->SetFloat(speed, 7.0f));
    float value = 0.0f;
    ASSERT_EQ(kParameterSucceeded, playable->GetFloat(speed, value));
    // The base layer's clip 0 under the half-weight layer's clip 2, at 0.1 s.
    const float expected = 0.5f * blend.ClipValue(0, 0, 0.1f) + 0.5f * blend.ClipValue(2, 0, 0.1f);
    // The upper layer at weight 0.5 leaves the other half to the base layer, hence equal shares of
    // both clips' first value.
    EXPECT_NEAR(expected, blend.Output().values->m_FloatValues[0], 1e-4f);
    // Compared exactly, without a tolerance: the parameter should hold the very float found in the
    // output, not a value computed a second time.
    EXPECT_EQ(blend.Output().values->m_FloatValues[0], value);
}

TEST_F(AnimatorControllerPlayableTest, WithoutConstantWarnsOnceAndAnswersUninitialised)
{
    ScopedObject<AnimatorController> empty;
    empty->SetName("Empty");
    // Capturing has to begin before the controller is assigned, since the warning is raised during
    // that assignment.
    LogCapture log;
    AnimatorControllerPlayable* playable = graph->CreatePlayable<AnimatorControllerPlayable>();
    playable->SetAnimatorController(&*empty);
    EXPECT_EQ(1,
              log.CountMessages("The Animator Controller (Empty) you have used is not valid. Animations will not play",
                                kLogTypeWarning));
    EXPECT_FALSE(playable->IsValid());
    EXPECT_EQ(0, playable->GetLayerCount());
    EXPECT_EQ(kAnimatorNotInitialized, playable->SetFloat(int(NameID("Speed")), 1.0f));
    EXPECT_EQ(kAnimatorNotInitialized, playable->SetTrigger(int(NameID("Jump"))));
    EXPECT_EQ(kAnimatorNotInitialized, playable->SetInteger(0, 1));
    // With no constant there are no layers to ask, so the answer is fixed: layer 0 reports 1 and
    // layer 1 reports 0.
    EXPECT_EQ(1.0f, playable->GetLayerWeight(0));
    EXPECT_EQ(0.0f, playable->GetLayerWeight(1));
    EXPECT_EQ(-1, playable->GetLayerIndex("Base Layer"));
    // Counts every captured message, so it also proves that the refused setters and the layer
    // queries above log nothing of their own.
    EXPECT_EQ(1u, log.messages.size());
}

TEST_F(AnimatorControllerPlayableTest, TriggerFiresATransitionThroughTheRealMixersAndIsConsumed)
{
    // Edited before Make(). The duration is a fraction of the source state's length: 0.5 of Idle's
    // one second gives 0.5 s, so a 0.1 s step moves the blend by 0.1 / 0.5 = 0.2.
    Constant().m_StateMachineArray[0]->m_AnyStateTransitionConstantArray[0]->m_TransitionDuration = 0.5f;
    AnimatorControllerPlayable* playable = Make();
    AnimationStateMachineMixerPlayable* machine = playable->GetStateMachineMixer(0, 0);
    Playable* current = machine->GetInputSource(0);
    Playable* next = machine->GetInputSource(1);
    // Idle plays its one clip slot at full weight.
    EXPECT_EQ(1.0f, current->GetInputWeight(0));
    Step(playable);
    EXPECT_FALSE(playable->IsInTransition(0));
    AnimatorStateInfo info;
    ASSERT_TRUE(playable->GetAnimatorStateInfo(0, 0, info));
    EXPECT_EQ(SInt32(NameID("Idle")), info.nameHash);
    // Idle lasts one second, so 0.1 s of play is also 0.1 in normalized time.
    EXPECT_NEAR(0.1f, info.normalizedTime, 1e-5f);
    EXPECT_FALSE(playable->GetAnimatorStateInfo(0, 1, info)) << "no next state outside a transition";

    ASSERT_EQ(kParameterSucceeded, playable->SetTrigger(int(NameID("Jump"))));
    // The frame that takes the trigger starts the transition but does not blend yet: the machine's
    // weights are still 1 and 0 after it. The first 0.2 arrives with the following step.
    Step(playable);
    ASSERT_TRUE(playable->IsInTransition(0));
    bool jump = true;
    playable->GetBool(int(NameID("Jump")), jump);
    EXPECT_FALSE(jump) << "consumed after the update";
    // The second argument picks the state: 0 for the current one, 1 for the next. The next state
    // exists only while the layer is in transition.
    ASSERT_TRUE(playable->GetAnimatorStateInfo(0, 1, info));
    EXPECT_EQ(SInt32(NameID("Run")), info.nameHash) << "Mode 2 leads the entry selector to Run";
    // Run's two leaves went to the next mixer, blended by "Blend" 0 (its
    // default is the first threshold).
    EXPECT_EQ(1.0f, next->GetInputWeight(0));
    EXPECT_EQ(0.0f, next->GetInputWeight(1));
    EXPECT_EQ(1.0f, machine->GetInputWeight(0));
    EXPECT_EQ(0.0f, machine->GetInputWeight(1));
    AnimatorTransitionInfo transition;
    EXPECT_TRUE(playable->GetAnimatorTransitionInfo(0, transition));
    EXPECT_EQ(1, transition.anyState);
    // Half of Idle's one second: 0.2 per 0.1 s.
    Step(playable);
    EXPECT_NEAR(0.8f, machine->GetInputWeight(0), 1e-5f);
    EXPECT_NEAR(0.2f, machine->GetInputWeight(1), 1e-5f);
    // Four more steps of 0.2 on top of the first: 0.4, 0.6, 0.8, 1.0.
    for (int frame = 0; frame < 4; ++frame)
        Step(playable);
    EXPECT_EQ(0.0f, machine->GetInputWeight(0));
    EXPECT_EQ(1.0f, machine->GetInputWeight(1));
    // The transition is already over here while Run still plays from the next mixer at full
    // weight. The switch to the current mixer happens one frame later, so the two must not be
    // assumed to coincide.
    EXPECT_FALSE(playable->IsInTransition(0));
    // After the transition Run moves to the current mixer.
    Step(playable);
    EXPECT_EQ(1.0f, machine->GetInputWeight(0));
    // Run's first clip now has its weight under the current mixer, so the leaves moved along with
    // the state and the machine's input 0 went back to 1.
    EXPECT_EQ(1.0f, current->GetInputWeight(0));
    ASSERT_TRUE(playable->GetAnimatorStateInfo(0, 0, info));
    EXPECT_EQ(SInt32(NameID("Run")), info.nameHash);
}

// The state machines set their clips' times; the clips report the event
// windows they pass from the first frame that moves them on, like free
// clips, with the frame's window and the state they play for.
TEST_F(AnimatorControllerPlayableTest, StateDrivenClipsReportTheirEventWindowsOnceTheyAdvance)
{
    blending_controller::BlendingController blend(3, false);
    AnimationEvent event;
    // The event lies in the last frame's window, 0.2 to 0.3. The earlier frames still yield
    // samples, because a sample describes the window a clip passed, not an event that was hit.
    event.time = 0.25f;
    event.functionName = "Hit";
    blend.Clip(0).AddEvent(event);
    AnimatorControllerPlayable* playable = graph->CreatePlayable<AnimatorControllerPlayable>();
    playable->SetAnimatorController(&blend.Controller());
    // One step of the run: its delta, whether AdvanceFirstEval() follows the collection, and the
    // samples and time window expected from it.
    struct Frame
    {
        float delta;
        bool advanceFirstEval;
        size_t samples;
        float previousTime, time;
    };
    const Frame frames[] = {
        {0.0f, false, 0, 0.0f, 0.0f}, // not advanced yet: nothing to report
        {0.1f, false, 1, 0.0f, 0.1f}, // the first advancing frame
        {0.1f, true, 1, 0.1f, 0.2f},  // and the ones after it
        {0.1f, true, 1, 0.2f, 0.3f},
    };
    int index = 0;
    for (const Frame& frame : frames)
    {
        blend.Run(*playable, frame.delta);
        dynamic_array<AnimationEventSample> samples(kMemTempAlloc);
        playable->CollectEventSamples(samples, 1.0f);
        // Called after the samples are collected, so it affects the following frame. The second
        // row leaves it out and still expects a sample: the report depends on time having moved,
        // not on this call.
        if (frame.advanceFirstEval)
            playable->AdvanceFirstEval();
        ASSERT_EQ(frame.samples, samples.size()) << "frame " << index;
        for (const AnimationEventSample& sample : samples)
        {
            EXPECT_EQ(&blend.Clip(0), sample.clip) << "only the base layer's clip has events";
            EXPECT_NEAR(frame.previousTime, sample.previousTime, 1e-5f) << "frame " << index;
            EXPECT_NEAR(frame.time, sample.time, 1e-5f) << "frame " << index;
            EXPECT_EQ(SInt32(blending_controller::Hash("A")), sample.stateInfo.nameHash);
        }
        ++index;
    }
}

TEST_F(AnimatorControllerPlayableTest, PlayRequestsByLayerAndHash)
{
    AnimatorControllerPlayable* playable = Make();
    const int idle = int(NameID("Idle")), run = int(NameID("Run"));
    // Negative infinity stands for "no time given". Zero would be a real start time and could not
    // express that.
    const float kNegativeInfinity = -std::numeric_limits<float>::infinity();
    // The state already playing, at "no time given": nothing changes.
    EXPECT_TRUE(playable->GotoState(0, idle, false, kNegativeInfinity, 0.0f, 0.0f));
    Step(playable);
    EXPECT_FALSE(playable->IsInTransition(0));
    // Layer -1 with hash 0 means layer 0; with a hash it finds the layer.
    EXPECT_TRUE(playable->GotoState(-1, run, false, kNegativeInfinity, 0.0f, 0.0f));
    Step(playable);
    AnimatorStateInfo info;
    ASSERT_TRUE(playable->GetAnimatorStateInfo(0, 0, info));
    // Run is the current state after a single step, so this request switches directly and does not
    // pass through a transition.
    EXPECT_EQ(SInt32(NameID("Run")), info.nameHash);
    {
        LogCapture log;
        // Two warnings come from one failed request: the hash is found in no layer, which leaves
        // the layer at -1, and that index is then rejected as well.
        EXPECT_FALSE(playable->GotoState(-1, int(NameID("Nowhere")), false, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(1, log.CountMessages("Animator.GotoState: State could not be found", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("Invalid Layer Index '-1'", kLogTypeWarning));
    }
    EXPECT_EQ(1, playable->GetLayerIndex("Upper"));
    EXPECT_EQ(-1, playable->GetLayerIndex("Lower"));
    EXPECT_EQ("Upper", playable->GetLayerName(1));
    // The call reports success even for the base layer, but the stored weight never reaches the
    // mixer.
    EXPECT_TRUE(playable->SetLayerWeight(0, 0.25f));
    Step(playable);
    EXPECT_EQ(1.0f, playable->GetLayerMixer()->GetInputWeight(0)) << "the base layer always weighs 1";
}

TEST_F(AnimatorControllerPlayableTest, GotoStateOnASynchronizedLayerIsRefused)
{
    // The upper layer follows the second motion set of the first machine.
    Constant().m_StateMachineArray[0]->m_MotionSetCount = 2;
    Constant().m_LayerArray[1]->m_StateMachineIndex = 0;
    Constant().m_LayerArray[1]->m_StateMachineMotionSetIndex = 1;
    AnimatorControllerPlayable* playable = Make();
    // Machine 0, motion set 1: the synchronized layer gets a mixer of its own although it shares
    // the state machine with the base layer.
    EXPECT_NE(nullptr, playable->GetStateMachineMixer(0, 1));
    LogCapture log;
    EXPECT_FALSE(playable->GotoState(1, int(NameID("Run")), false, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(1, log.CountMessages("Calling Animator.GotoState on Synchronize layer", kLogTypeWarning));
    // Layer -1 with hash 0 resolves to layer 0, which owns its state machine, so the request is
    // accepted even though the upper layer refuses.
    EXPECT_TRUE(playable->GotoState(-1, 0, false, 0.0f, 0.0f, 0.0f));
}

TEST_F(AnimatorControllerPlayableTest, LayersWithoutStateMachineAreSkippedAndReportedOnce)
{
    struct Case
    {
        UInt32 stateMachine;
        UInt32 motionSet;
    };
    // Three ways for a layer to lack its source: the marker for a refused state machine, a state
    // machine index out of range, and a valid machine 1 with motion set 3 out of range.
    for (const Case c : {Case{kLayerStateMachineRefused, 0}, Case{7, 0}, Case{1, 3}})
    {
        SCOPED_TRACE(testing::Message() << c.stateMachine << "/" << c.motionSet);
        ScopedObject<AnimatorController> damaged;
        FillTwoLayerController(*damaged);
        damaged->GetControllerConstant()->m_LayerArray[1]->m_StateMachineIndex = c.stateMachine;
        damaged->GetControllerConstant()->m_LayerArray[1]->m_StateMachineMotionSetIndex = c.motionSet;
        // Created anew for each case, so the count of one warning is not mixed with that of the
        // previous case.
        LogCapture log;
        AnimatorControllerPlayable* playable = graph->CreatePlayable<AnimatorControllerPlayable>();
        playable->SetAnimatorController(&*damaged);
        ASSERT_TRUE(playable->IsValid());
        // Several frames, to show that the warning is not repeated per frame.
        for (int frame = 0; frame < 3; ++frame)
            Step(playable);
        AnimatorStateInfo info;
        // The skipped layer answers its queries with false, and the base layer beside it keeps
        // working.
        EXPECT_FALSE(playable->GetAnimatorStateInfo(1, 0, info));
        EXPECT_FALSE(playable->IsInTransition(1));
        EXPECT_TRUE(playable->GetAnimatorStateInfo(0, 0, info));
        // The layer keeps its input of the layer mixer, silent.
        ASSERT_EQ(2, playable->GetLayerMixer()->GetInputCount());
        EXPECT_EQ(0.0f, playable->GetLayerMixer()->GetInputWeight(1));
        EXPECT_EQ(1, log.CountMessages("Animator Controller layer 1 has no state machine or motion set; it is skipped",
                                       kLogTypeWarning));
    }
}

TEST_F(AnimatorControllerPlayableTest, RestoredMemoryRewiresEachStateMachinesOwnMixers)
{
    AnimatorControllerPlayable* playable = Make();
    ossira::memory::OssiraAllocator heap{kMemAnimation};
    // Moves the controller memory into a single block with a known size. Pointers into the old
    // memory would dangle, so the clips have to be pointed at the new block, which the check on
    // idleClip covers.
    playable->MakeMemoryContiguous(heap);
    ASSERT_NE(0u, playable->GetMemory().m_ControllerMemorySize);
    // The playing clips follow the new block (their events read it).
    auto* idleClip = dynamic_cast<AnimationClipPlayable*>(
        playable->GetStateMachineMixer(0, 0)->GetInputSource(0)->GetInputSource(0));
    ASSERT_NE(nullptr, idleClip);
    EXPECT_EQ(playable->GetStateMachineMemory(0), idleClip->m_StateMachineMemory);
    // A recorded frame in which only the second state machine plays an
    // interrupted transition.
    UInt32 size = 0;
    // A separate copy, so the edits below do not touch the live memory. The test keeps ownership:
    // RestoreControllerMemory does not take the block over, and it is freed at the end.
    ControllerMemory* recorded = CopyControllerMemory(*playable->GetMemory().m_ControllerMemory, heap, size);
    ASSERT_NE(nullptr, recorded);
    // Set on machine 1 alone. If the rewiring applied one machine's flags to all mixers, the pose
    // input of machine 0 would change too.
    recorded->m_StateMachineMemory[1]->m_InInterruptedTransition = true;
    recorded->m_StateMachineMemory[1]->m_InTransition = true;
    playable->RestoreControllerMemory(recorded, heap);
    ASSERT_TRUE(playable->IsValid());
    EXPECT_TRUE(playable->GetMemory().m_ControllerMemory->m_InPlayback);
    EXPECT_EQ(2, playable->GetStateMachineMixer(0, 0)->m_PoseInput);
    EXPECT_EQ(0, playable->GetStateMachineMixer(1, 0)->m_PoseInput) << "the frozen pose plays from input 0";
    EXPECT_EQ(playable->GetStateMachineMemory(0), idleClip->m_StateMachineMemory);
    // While playing back, frames do not advance the state machines.
    const float time = playable->GetStateMachineMemory(0)->m_CurrentStatePreviousTime;
    Step(playable);
    // Exact comparison: in playback the recorded time must stay untouched, even though the step
    // passes a delta of 0.1.
    EXPECT_EQ(time, playable->GetStateMachineMemory(0)->m_CurrentStatePreviousTime);
    heap.Deallocate(recorded);
}

TEST_F(AnimatorControllerPlayableTest, BehavioursKeepTheGraphOnTheMainThread)
{
    struct Case
    {
        bool multiThreaded;
        int behaviours;
        bool onWorker;
    };
    // Worker evaluation needs both conditions: a multi-threaded state machine and no behaviours.
    // One behaviour is enough to rule it out.
    for (const Case c : {Case{true, 0, true}, Case{true, 1, false}, Case{false, 0, false}})
    {
        SCOPED_TRACE(testing::Message() << c.multiThreaded << " " << c.behaviours);
        ScopedObject<AnimatorController> other;
        FillTwoLayerController(*other);
        other->SetMultiThreadedStateMachine(c.multiThreaded);
        // Default-constructed references are sufficient: the number of entries decides, not
        // whether they point to a behaviour.
        other->GetBehaviours().resize_initialized(size_t(c.behaviours), PPtr<StateMachineBehaviourReference>());
        // Each case uses its own graph because the worker flag belongs to the graph, and a
        // playable from another case would influence it.
        PlayableGraph* own = GetDirectorManager().CreateGraph();
        AnimatorControllerPlayable* playable = own->CreatePlayable<AnimatorControllerPlayable>();
        playable->SetAnimatorController(&*other);
        EXPECT_EQ(c.behaviours != 0, playable->HasStateMachineBehaviours());
        EXPECT_EQ(c.onWorker, playable->CanEvaluateOnWorker());
        EXPECT_EQ(c.onWorker, (own->GetFlags() & kGraphCanEvaluateOnWorker) != 0);
    }
}

TEST_F(AnimatorControllerPlayableTest, GraphFactoriesLinkPlayablesAndNamedOutputs)
{
    const int before = graph->GetPlayableCount();
    AnimationMixerPlayable* mixer = graph->CreatePlayable<AnimationMixerPlayable>();
    EXPECT_EQ(graph, mixer->GetGraph());
    EXPECT_EQ(before + 1, graph->GetPlayableCount());
    PlayableHandle handle{};
    AnimationPlayableOutput* output = graph->CreateOutput<AnimationPlayableOutput>("Animation", &handle);
    ASSERT_NE(nullptr, output);
    // The output keeps the hash of the name it was created with.
    EXPECT_EQ(NameID("Animation"), output->GetNameHash());
    EXPECT_EQ(output, GetHandleObject(handle));
    // The outputs form a circular list whose head's prev is the last element, so this shows that a
    // new output is appended at the end.
    EXPECT_EQ(&output->m_GraphLink, graph->GetOutputs().prev);
}
} // namespace AnimatorControllerPlayableTests
