/*
 * Tests the animation state machine, its memory records and its damping helper against a small
 * two-layer controller built in code. MachineFixture builds the constant, memory and workspace,
 * wires two recording mixers into the first state machine's output and initialises it, so a test
 * starts in the default state. Tests then change parameters through Set, step time with Update,
 * and read the outcome from the memory record, the output's flags and codes, and what the mixers
 * stored. Condition, exit time and selector rules are also tested by direct calls that need no
 * update. The later tests check the layout and ownership of controller and avatar snapshots.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Animation/ossira/AvatarMemory.h"
#include "Runtime/Animation/tests/ControllerTestBuilder.h"

namespace StateMachineRuntimeTests
{
using namespace ControllerTestBuilder;

// A mixer that records what the state machine sets.
class RecordingMixer final : public MotionSetMixer
{
public:
    // Clip -1 stands for a free input: IsInputConnected compares with it, and DisconnectInput and
    // Clear write it back.
    explicit RecordingMixer(UInt32 inputs) : clips(inputs, -1), weights(inputs, 0.0f), states(inputs), codes(inputs, 0)
    {
    }
    UInt32 GetInputCount() const override { return static_cast<UInt32>(clips.size()); }
    bool ConnectClip(UInt32 input, SInt32 clip) override
    {
        // Compared before the write, so binding the clip an input already has returns false.
        const bool changed = clips[input] != clip;
        clips[input] = clip;
        return changed;
    }
    // Frees the clip slot but keeps the input's weight, state and code, so those may still hold
    // values from an earlier binding.
    void DisconnectInput(UInt32 input) override { clips[input] = -1; }
    bool IsInputConnected(UInt32 input) const override { return clips[input] != -1; }
    void SetInputWeight(UInt32 input, float weight) override { weights[input] = weight; }
    float GetInputWeight(UInt32 input) const override { return weights[input]; }
    void SetInputState(UInt32 input, const ClipInputState& state) override { states[input] = state; }
    void NotifyInput(UInt32 input, SInt32 code) override { codes[input] = code; }
    void SetMixerWeight(float weight) override { mixerWeight = weight; }
    void Clear() override
    {
        // Resets the clips alone. Weights, states, codes and the mixer weight keep their last
        // values after a clear.
        std::fill(clips.begin(), clips.end(), -1);
        ++clears;
    }

    std::vector<SInt32> clips;
    std::vector<float> weights;
    std::vector<ClipInputState> states;
    std::vector<SInt32> codes;
    // Stays at -1 until SetMixerWeight is called, which tells a weight that was set to 0 from one
    // that was not set.
    float mixerWeight = -1.0f;
    int clears = 0;
};

// Stands in for the playable that receives state machine messages. With invalidateOnMessage set, a
// message turns IsValid false, so a test can reach the path where the playable is lost in the
// middle of a selector walk.
class RecordingPlayable final : public ControllerPlayableReference
{
public:
    bool IsValid() const override { return valid; }
    bool HasStateMachineBehaviours() const override { return true; }
    void SendStateMachineMessage(UInt32 fullPathID, SInt32 code) override
    {
        // Stored before the playable turns invalid, so the message that invalidates it is recorded
        // too.
        messages.push_back({fullPathID, code});
        if (invalidateOnMessage)
            valid = false;
    }
    // A message can clear this but nothing here sets it again; a test has to restore it by hand.
    bool valid = true;
    bool invalidateOnMessage = false;
    std::vector<std::pair<UInt32, SInt32>> messages;
};

// The first state machine of the two-layer constant with its run-time
// records and mixers.
struct MachineFixture
{
    MachineFixture()
    {
        // The constant lives in the arena and has no destroy call in the destructor. Memory and
        // workspace come from the heap and are destroyed there.
        constant = MakeTwoLayerConstant(arena);
        machine = constant->m_StateMachineArray[0].Get();
        memory = CreateControllerMemory(constant, heap);
        workspace = CreateControllerWorkspace(constant, heap);
        output = workspace->m_StateMachineOutput[0];
        output->m_MotionSetCount = 1;
        // With one motion set, the address of a single pointer serves as the whole mixer array. It
        // points into the fixture, so the fixture must stay in place while the output is in use.
        output->m_CurrentMixers = &currentPointer;
        output->m_NextMixers = &nextPointer;
        input.m_ParameterConstant = constant->m_Values.Get();
        // The input refers to the value array owned by the memory record, so a value written by
        // Set is seen by the next Update without a copy.
        input.m_Values = memory->m_Values.Get();
        // Consumed triggers are marked in these workspace bytes, which is where the any-state test
        // looks for them.
        input.m_TriggerBytes = workspace->m_ParameterBytes;
        input.m_TriggerByteCount = workspace->m_ParameterByteCount;
        // The expected numbers below depend on this step: a transition lasting 0.25 s moves on by
        // 0.1 / 0.25 = 0.4 per update.
        input.m_DeltaTime = 0.1f;
        // Has to come after the mixers and input are filled in, because it already binds the
        // default state's clip; one test checks that binding without any Update.
        InitStateMachine(*machine, input, *output, Memory(), *workspace->m_StateMachineWorkspace[0]);
    }
    // The body runs before the members are destroyed, so the heap still exists when both records
    // are given back to it.
    ~MachineFixture()
    {
        DestroyControllerWorkspace(workspace, heap);
        DestroyControllerMemory(memory, heap);
    }
    StateMachineMemory& Memory() { return *memory->m_StateMachineMemory[0]; }
    void Update() { UpdateStateMachine(*machine, input, *output, Memory(), *workspace->m_StateMachineWorkspace[0]); }
    // Writes a parameter by name, converting the float to the declared type: an int is truncated,
    // and any type other than float or int becomes true when the value is not 0. The name must
    // exist in the constant, since the index found is used directly.
    void Set(const char* name, float value)
    {
        const ValueConstant& entry =
            constant->m_Values->m_ValueArray[ValueConstantFind(constant->m_Values.Get(), NameID(name))];
        ValueArray& values = *memory->m_Values;
        // m_Index counts within the array of the parameter's own type. It is not the position in
        // m_ValueArray.
        if (entry.m_Type == kFloatType)
            values.m_FloatValues[entry.m_Index] = value;
        else if (entry.m_Type == kIntType)
            values.m_IntValues[entry.m_Index] = static_cast<SInt32>(value);
        else
            values.m_BoolValues[entry.m_Index] = value != 0.0f;
    }

    memory::ChainedAllocator arena{4096, kMemAnimation};
    memory::OssiraAllocator heap{kMemAnimation};
    ControllerConstant* constant = nullptr;
    StateMachineConstant* machine = nullptr;
    ControllerMemory* memory = nullptr;
    ControllerWorkspace* workspace = nullptr;
    StateMachineOutput* output = nullptr;
    // Four inputs are more than the states here use: Idle binds one clip and Run two, so unused
    // inputs can be checked as well.
    RecordingMixer current{4};
    RecordingMixer next{4};
    MotionSetMixer* currentPointer = &current;
    MotionSetMixer* nextPointer = &next;
    StateMachineInput input;
};

// Calls EvaluateCondition directly for pairs of mode and parameter type. Crouch and Jump are not
// set here, so their rows read the defaults, true and false.
TEST(StateMachineCondition, ModesAgainstParameterKinds)
{
    MachineFixture f;
    f.Set("Mode", 3);
    f.Set("Speed", 0.5f);
    struct Case
    {
        UInt32 mode;
        const char* parameter;
        float threshold;
        bool holds;
    };
    // A mode that does not suit the parameter's type gives false: If on the int Mode, or Equals on
    // the float Speed even though 0.5 equals 0.5. Greater is strict, so 0.5 against 0.5 fails. The
    // rows with the bare modes 0, 5 and 8 and the one with an unknown parameter expect false too.
    const Case cases[] = {
        {kConditionEquals, "Mode", 3.0f, true},
        {kConditionNotEqual, "Mode", 3.0f, false},
        {kConditionIf, "Mode", 0.0f, false},
        {kConditionGreater, "Mode", 2.5f, true},
        {kConditionLess, "Speed", 0.75f, true},
        {kConditionGreater, "Speed", 0.5f, false},
        {kConditionEquals, "Speed", 0.5f, false},
        {5, "Speed", 0.0f, false},
        {0, "Crouch", 0.0f, false},
        {kConditionIf, "Crouch", 0.0f, true},
        {kConditionIfNot, "Crouch", 0.0f, false},
        {kConditionIf, "Missing", 0.0f, false},
        {kConditionIfNot, "Jump", 0.0f, true},
        {8, "Jump", 0.0f, false},
    };
    for (const Case& c : cases)
    {
        ConditionConstant condition;
        condition.m_ConditionMode = c.mode;
        condition.m_EventID = NameID(c.parameter);
        condition.m_EventThreshold = c.threshold;
        EXPECT_EQ(c.holds, EvaluateCondition(condition, f.input.m_ParameterConstant, f.input.m_Values))
            << c.mode << " " << c.parameter;
    }
}

TEST(StateMachineTransition, ExitTimesWithinEveryLoopOrOnce)
{
    struct Case
    {
        float exitTime;
        float previous;
        float current;
        bool fires;
        float overshoot;
    };
    // An exit time below 1 is tested in every loop: going from 1.7 to 1.8 passes 1.75 and
    // overshoots by 0.05, and going from 0.9 to 1.8 passes the same point. An exit time above 1 is
    // an absolute time that passes once: 2.4 to 2.6 fires with overshoot 0.1, while 3.4 to 3.6
    // does not, although the fraction is the same.
    const Case cases[] = {
        {0.75f, 0.7f, 0.8f, true, 0.05f}, {0.75f, 1.7f, 1.8f, true, 0.05f}, {0.75f, 0.8f, 0.9f, false, 0},
        {0.75f, 0.9f, 1.8f, true, 0.05f}, {2.5f, 2.4f, 2.6f, true, 0.1f},   {2.5f, 3.4f, 3.6f, false, 0},
        {2.5f, 0.4f, 0.6f, false, 0},
    };
    for (const Case& c : cases)
    {
        TransitionConstant transition;
        transition.m_HasExitTime = true;
        transition.m_ExitTime = c.exitTime;
        float overshoot = -1.0f;
        // StateTimes takes the current time first, the reverse of the table's order. The parameter
        // pointers may be null because the transition has no conditions to evaluate.
        EXPECT_EQ(c.fires,
                  EvaluateTransition(transition, StateTimes{c.current, c.previous}, nullptr, nullptr, overshoot))
            << c.exitTime << " " << c.previous << " " << c.current;
        // The overshoot is compared for firing rows alone; for the others this test sets no rule
        // on its value.
        if (c.fires)
        {
            EXPECT_NEAR(c.overshoot, overshoot, 1e-5f);
        }
    }
    // Neither exit time nor conditions: never.
    TransitionConstant never;
    float overshoot = 0.0f;
    EXPECT_FALSE(EvaluateTransition(never, StateTimes{0.9f, 0.1f}, nullptr, nullptr, overshoot));
}

TEST(StateMachineSelector, DestinationsThroughSelectorsAndTheirMessages)
{
    MachineFixture f;
    RecordingPlayable playable;
    f.input.m_Playable = &playable;
    f.Set("Mode", 2);
    // kSelectorStateEncoding starts the walk at selector 0. Mode 2 leads into the sub state
    // machine Base.Sub, which sends one enter message and sets the output flag, and ends at state
    // 1.
    EXPECT_EQ(1u, ResolveSelectorDestination(*f.machine, kSelectorStateEncoding, f.input, *f.output));
    ASSERT_EQ(1u, playable.messages.size());
    EXPECT_EQ(NameID("Base.Sub"), playable.messages[0].first);
    EXPECT_EQ(kStateMachineEnterMessage, playable.messages[0].second);
    EXPECT_NE(0u, f.output->m_Flags & kOutputEnteredSubStateMachine);
    f.Set("Mode", 1);
    EXPECT_EQ(0u, ResolveSelectorDestination(*f.machine, kSelectorStateEncoding, f.input, *f.output));
    // No selector transition holding, a missing destination, or a playable
    // the message invalidated: state 0.
    SelectorStateConstant& entry = *f.machine->m_SelectorStateConstantArray[0];
    // Lowering the count hides the later transitions of the entry selector. Mode 2 still matches
    // the first one, while Mode 0 then matches none.
    entry.m_TransitionConstantCount = 1;
    f.Set("Mode", 2);
    EXPECT_EQ(1u, ResolveSelectorDestination(*f.machine, kSelectorStateEncoding, f.input, *f.output));
    f.Set("Mode", 0);
    // State 0 is a real state as well as the fallback, so the result alone does not tell a failed
    // walk from one that ended there.
    EXPECT_EQ(0u, ResolveSelectorDestination(*f.machine, kSelectorStateEncoding, f.input, *f.output));
    EXPECT_EQ(0u, ResolveSelectorDestination(*f.machine, kStateNone, f.input, *f.output));
    f.Set("Mode", 2);
    // Mode 2 would lead to state 1 again; the message sent on the way makes the playable invalid,
    // and the walk gives up.
    playable.invalidateOnMessage = true;
    EXPECT_EQ(0u, ResolveSelectorDestination(*f.machine, kSelectorStateEncoding, f.input, *f.output));
    // A selector leading to itself ends at state 0 instead of looping.
    playable.valid = true;
    playable.invalidateOnMessage = false;
    // Mode is still 2, so this transition holds on each visit and the walk has to end by its own
    // limit.
    entry.m_TransitionConstantArray[0]->m_Destination = kSelectorStateEncoding;
    EXPECT_EQ(0u, ResolveSelectorDestination(*f.machine, kSelectorStateEncoding, f.input, *f.output));
}

TEST(StateMachineUpdate, EntersTheDefaultStateAndBindsItsClip)
{
    MachineFixture f;
    EXPECT_EQ(0u, f.Memory().m_CurrentStateIndex);
    // Initialising alone binds Idle's clip 0 to the first input. The second input stays free.
    EXPECT_EQ(0, f.current.clips[0]);
    EXPECT_EQ(-1, f.current.clips[1]);
    EXPECT_EQ(1.0f, f.current.weights[0]);
    EXPECT_EQ(1.0f, f.Memory().m_MotionSetAutoWeightArray[0]);
    EXPECT_EQ(0.0f, f.Memory().m_CurrentStatePreviousTime);
    EXPECT_NE(0u, f.output->m_Flags & kOutputIKOnFeet);
}

TEST(StateMachineUpdate, ConditionStartsATransitionThatBlendsAndCompletes)
{
    MachineFixture f;
    f.Update();
    EXPECT_FALSE(f.Memory().m_InTransition) << "Speed 0.25 is not above 0.5";
    // Idle lasts one second, so a step of 0.1 s gives a normalised time of 0.1.
    EXPECT_NEAR(0.1f, f.Memory().m_CurrentStatePreviousTime, 1e-6f);
    f.Set("Speed", 1.0f);
    f.Update();
    ASSERT_TRUE(f.Memory().m_InTransition);
    EXPECT_EQ(1u, f.Memory().m_NextStateIndex);
    EXPECT_EQ(kStateCodeStart, f.output->m_Codes[1]);
    EXPECT_EQ(0.0f, f.Memory().m_TransitionTime) << "no progress in the starting update";
    // Run plays clips 1 and 2 in the next mixer.
    EXPECT_EQ(1, f.next.clips[0]);
    EXPECT_EQ(2, f.next.clips[1]);
    // Duration 0.25 of Idle's one-second length: 0.4 per 0.1 s.
    f.Update();
    EXPECT_NEAR(0.4f, f.Memory().m_TransitionTime, 1e-5f);
    // The two mixer weights share 1 between them: at progress 0.4 the current state keeps 0.6.
    EXPECT_NEAR(0.6f, f.current.mixerWeight, 1e-5f);
    EXPECT_NEAR(0.4f, f.next.mixerWeight, 1e-5f);
    // Progress goes from 0.4 to 0.8 and then past 1, so the second of these updates completes the
    // transition.
    f.Update();
    f.Update();
    EXPECT_FALSE(f.Memory().m_InTransition);
    EXPECT_EQ(1u, f.Memory().m_CurrentStateIndex);
    // Code slot 0 tells of the state being left and slot 1 of the state being entered.
    EXPECT_EQ(kStateCodeEnd, f.output->m_Codes[0]);
    EXPECT_NE(0u, f.output->m_Flags & kOutputTransitionEnded);
    // Completing a transition leaves the mixers for later: the flag asks the following update to
    // clear and rebind them.
    EXPECT_TRUE(f.Memory().m_CleanAfterTransition);
    // Flags and codes tell of one update only.
    f.Update();
    EXPECT_EQ(0u, f.output->m_Flags & kOutputTransitionEnded);
    EXPECT_EQ(kStateCodeNone, f.output->m_Codes[1]);
    // The update above has already used up the flag, so it is set again to watch a single clear.
    f.Memory().m_CleanAfterTransition = true;
    // The next update clears the mixers and binds Run as the current state.
    const int clears = f.current.clears;
    f.Update();
    EXPECT_EQ(clears + 1, f.current.clears);
    EXPECT_EQ(1, f.current.clips[0]);
    EXPECT_FALSE(f.Memory().m_CleanAfterTransition);
}

TEST(StateMachineUpdate, ExitTimeTransitionOfZeroDurationCompletesInItsUpdate)
{
    MachineFixture f;
    AnimatorStateRequest play;
    // A request names its state by name ID. An ID of 0 means no request, which is how a used one
    // is recognised below.
    play.m_StateID = static_cast<SInt32>(NameID("Run"));
    f.input.m_Request = &play;
    f.Update();
    EXPECT_EQ(1u, f.Memory().m_CurrentStateIndex) << "a play request of duration 0 completes at once";
    EXPECT_EQ(0, play.m_StateID) << "the request is used up";
    f.input.m_Request = nullptr;
    // Run -> Idle at exit time 0.75 with duration 0.
    f.Set("Speed", 0.5f);
    bool startedAndEnded = false;
    // The limit of 40 updates, or 4 s, makes a transition that fails to fire end in a failed check
    // instead of an endless loop.
    for (int i = 0; i < 40 && f.Memory().m_CurrentStateIndex == 1; ++i)
    {
        f.Update();
        // Overwritten in each pass, so after the loop it describes the update that left Run: start
        // and end must both be reported there.
        startedAndEnded = f.output->m_Codes[1] == kStateCodeStart && f.output->m_Codes[0] == kStateCodeEnd;
    }
    EXPECT_EQ(0u, f.Memory().m_CurrentStateIndex);
    EXPECT_TRUE(startedAndEnded);
    EXPECT_FALSE(f.Memory().m_InTransition);
}

TEST(StateMachineUpdate, AnyStateTriggerGoesThroughTheSelectorAndIsConsumed)
{
    MachineFixture f;
    // A duration above 0 keeps the transition running after its first update, so its records can
    // still be read.
    f.machine->m_AnyStateTransitionConstantArray[0]->m_TransitionDuration = 0.5f;
    f.Set("Jump", 1.0f);
    f.Set("Mode", 2);
    f.Update();
    ASSERT_TRUE(f.Memory().m_InTransition);
    EXPECT_EQ(1u, f.Memory().m_NextStateIndex);
    EXPECT_TRUE(IsAnyStateTransition(f.Memory()));
    EXPECT_EQ(f.machine->m_AnyStateTransitionConstantArray[0].Get(),
              GetActiveTransitionConstant(f.machine, f.Memory()));
    const ValueConstant& jump =
        f.constant->m_Values->m_ValueArray[ValueConstantFind(f.constant->m_Values.Get(), NameID("Jump"))];
    // Consumption shows as a byte at the trigger's index, the same index that Set uses for its
    // value.
    EXPECT_EQ(1, f.workspace->m_ParameterBytes[jump.m_Index]);
}

TEST(StateMachineUpdate, InterruptionSourceZeroLetsNothingInterrupt)
{
    MachineFixture f;
    f.Set("Speed", 1.0f);
    f.Update();
    ASSERT_TRUE(f.Memory().m_InTransition);
    // Idle -> Run has source 0: the firing any-state trigger is not tested.
    f.Set("Jump", 1.0f);
    f.Update();
    EXPECT_EQ(0, f.Memory().m_TransitionSourceStateIndex);
    EXPECT_EQ(0u, f.output->m_Flags & kOutputInterrupted);
    // With source 1 the any-state list comes first and interrupts.
    f.machine->m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_InterruptionSource = 1;
    // Jump is still set from before, so the changed interruption source is the sole reason the
    // trigger fires now.
    f.Update();
    EXPECT_TRUE(IsAnyStateTransition(f.Memory()));
    EXPECT_NE(0u, f.output->m_Flags & kOutputInterrupted);
}

TEST(StateMachineUpdate, InterruptionSourceChoosesTheSourceOrDestinationList)
{
    for (SInt32 source : {1, 2, 4})
    {
        MachineFixture f;
        StateConstant& run = *f.machine->m_StateConstantArray[1];
        // Gives Run a second way back to Idle, which holds once Crouch is false. Crouch is true by
        // default, so it stays quiet until the first transition is running.
        TransitionConstant* back =
            AddTransition(run.m_TransitionConstantArray, run.m_TransitionConstantCount, 0, f.arena);
        AddCondition(back->m_ConditionConstantArray, back->m_ConditionConstantCount, kConditionIfNot, NameID("Crouch"),
                     0.0f, f.arena);
        back->m_TransitionDuration = 0.5f;
        TransitionConstant& toRun = *f.machine->m_StateConstantArray[0]->m_TransitionConstantArray[0];
        toRun.m_InterruptionSource = source;
        f.Set("Speed", 1.0f);
        f.Update();
        ASSERT_TRUE(f.Memory().m_InTransition);
        f.Set("Crouch", 0.0f);
        f.Update();
        // Only a source naming the destination (Run) tests Run's list.
        EXPECT_EQ(source == 1 ? 0 : 1, f.Memory().m_TransitionSourceStateIndex) << source;
        EXPECT_EQ(source != 1, (f.output->m_Flags & kOutputInterrupted) != 0) << source;
    }
}

TEST(StateMachineUpdate, EveryInterruptionTellsTheReplacedTransitionItEnded)
{
    // By a transition of the any-state list, and by a play request.
    for (bool byRequest : {false, true})
    {
        MachineFixture f;
        f.machine->m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_InterruptionSource = 1;
        f.Set("Speed", 1.0f);
        f.Update();
        ASSERT_TRUE(f.Memory().m_InTransition);
        // Slot 2 belongs to a replaced transition, so it stays empty while the first one starts
        // normally.
        EXPECT_EQ(kStateCodeNone, f.output->m_Codes[2]);
        AnimatorStateRequest play;
        play.m_StateID = static_cast<SInt32>(NameID("Idle"));
        play.m_Duration = 0.5f;
        if (byRequest)
            f.input.m_Request = &play;
        else
            f.Set("Jump", 1.0f);
        f.Update();
        EXPECT_NE(0u, f.output->m_Flags & kOutputInterrupted) << byRequest;
        EXPECT_EQ(kStateCodeEnd, f.output->m_Codes[2]) << byRequest;
        // The request is destroyed before the fixture at the end of the pass, so its address is
        // taken out of the input first.
        f.input.m_Request = nullptr;
    }
}

TEST(StateMachineUpdate, ExitTimeOfTheNextStateFiresWhileTheTransitionRuns)
{
    MachineFixture f;
    TransitionConstant& toRun = *f.machine->m_StateConstantArray[0]->m_TransitionConstantArray[0];
    toRun.m_InterruptionSource = 2;
    // At 100 times Idle's length, an update adds 0.001 of progress, so the transition cannot
    // finish within the 20 updates below.
    toRun.m_TransitionDuration = 100.0f;
    // With its usual duration of 0 this transition would complete in the update that starts it,
    // and the next state could not be checked.
    f.machine->m_StateConstantArray[1]->m_TransitionConstantArray[0]->m_TransitionDuration = 0.5f;
    f.Set("Speed", 1.0f);
    f.Update();
    ASSERT_TRUE(f.Memory().m_InTransition);
    // Run -> Idle has exit time 0.75: Run's time crosses it within the
    // long transition, and Run's list is the one tested.
    bool interrupted = false;
    for (int i = 0; i < 20 && !interrupted; ++i)
    {
        f.Update();
        interrupted = (f.output->m_Flags & kOutputInterrupted) != 0;
    }
    EXPECT_TRUE(interrupted);
    EXPECT_EQ(1, f.Memory().m_TransitionSourceStateIndex);
    EXPECT_EQ(0u, f.Memory().m_NextStateIndex);
}

TEST(StateMachineUpdate, TransitionToTheCurrentStateNeedsPermission)
{
    MachineFixture f;
    TransitionConstant& toRun = *f.machine->m_StateConstantArray[0]->m_TransitionConstantArray[0];
    // Points Idle's own transition back at Idle, the current state. Its condition holds in both
    // updates, so the permission flag alone decides.
    toRun.m_DestinationState = 0;
    f.Set("Speed", 1.0f);
    f.Update();
    EXPECT_FALSE(f.Memory().m_InTransition);
    toRun.m_CanTransitionToSelf = true;
    f.Update();
    EXPECT_TRUE(f.Memory().m_InTransition);
}

TEST(StateMachineQueries, InterruptionPassesAndStateLookup)
{
    struct Case
    {
        // kind picks the list: 0 for any-state, 1 for the source state, 2 for the destination
        // state. pass is its place in the testing order, or -1 if that list is not tested.
        SInt32 source, kind, pass;
    };
    // Sources 3 and 4 test both state lists in opposite order: with 3 the source state comes
    // first, with 4 the destination. Source 0 and the out-of-range 7 give -1.
    const Case cases[] = {{1, 0, 0}, {1, 1, 1}, {1, 2, -1}, {2, 2, 1},  {3, 1, 1},
                          {3, 2, 2}, {4, 2, 1}, {4, 1, 2},  {0, 1, -1}, {7, 2, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.pass, GetInterruptionPass(c.source, c.kind)) << c.source << " " << c.kind;
    MachineFixture f;
    EXPECT_EQ(1, FindStateIndex(f.machine, NameID("Run")));
    // A state is found by its short name as well as by its full path.
    EXPECT_EQ(1, FindStateIndex(f.machine, NameID("Base.Run")));
    EXPECT_EQ(-1, FindStateIndex(f.machine, NameID("Fly")));
    EXPECT_EQ(nullptr, GetBlendTreeConstant(f.machine->m_StateConstantArray[0].Get(), 1));
}

TEST(ControllerMemory, BuiltFromTheConstantWithDefaults)
{
    memory::ChainedAllocator arena{4096, kMemAnimation};
    memory::OssiraAllocator heap{kMemAnimation};
    ControllerConstant* constant = MakeTwoLayerConstant(arena);
    ControllerMemory* memory = CreateControllerMemory(constant, heap);
    ASSERT_EQ(2u, memory->m_LayerCount);
    EXPECT_EQ(1.0f, memory->m_LayerWeights[0]);
    EXPECT_EQ(0.5f, memory->m_LayerWeights[1]);
    EXPECT_EQ(0.25f, memory->m_Values->m_FloatValues[0]);
    EXPECT_EQ(2, memory->m_Values->m_IntValues[0]);
    EXPECT_TRUE(memory->m_Values->m_BoolValues[1]);
    ASSERT_EQ(2u, memory->m_StateMachineCount);
    // -1 means that no transition is active in a new record.
    EXPECT_EQ(-1, memory->m_StateMachineMemory[1]->m_TransitionIndex);
    EXPECT_EQ(1u, memory->m_StateMachineMemory[1]->m_MotionSetCount);
    EXPECT_EQ(0, memory->m_FirstEval);
    ControllerWorkspace* workspace = CreateControllerWorkspace(constant, heap);
    EXPECT_EQ(2u, workspace->m_ParameterByteCount);
    EXPECT_EQ(3u, workspace->m_StateMachineWorkspace[0]->m_NodeCapacity);
    EXPECT_EQ(1u, workspace->m_MotionSetIntCount);
    ControllerInput* input = CreateControllerInput(constant, heap);
    EXPECT_EQ(1.0f, input->m_Speed);
    EXPECT_EQ(0, input->m_LayerRequests[1].m_StateID);
    DestroyControllerInput(input, heap);
    DestroyControllerWorkspace(workspace, heap);
    DestroyControllerMemory(memory, heap);

    // Nothing in the constant: empty arrays and no parameter bytes.
    ControllerConstant* empty = CreateControllerConstant(0, nullptr, 0, nullptr, nullptr, nullptr, heap);
    EXPECT_TRUE(empty->m_LayerArray.IsNull());
    ControllerMemory* none = CreateControllerMemory(empty, heap);
    EXPECT_TRUE(none->m_StateMachineMemory.IsNull());
    EXPECT_TRUE(none->m_LayerWeights.IsNull());
    ControllerWorkspace* noWork = CreateControllerWorkspace(empty, heap);
    EXPECT_EQ(nullptr, noWork->m_ParameterBytes);
    DestroyControllerWorkspace(noWork, heap);
    DestroyControllerMemory(none, heap);
    // This constant was created on the heap, so unlike the arena-built one it needs its own
    // destroy call.
    DestroyControllerConstant(empty, heap);
}

TEST(ControllerMemory, SnapshotsAreByteIdenticalAndRelocatable)
{
    memory::ChainedAllocator arena{4096, kMemAnimation};
    memory::OssiraAllocator heap{kMemAnimation};
    ControllerConstant* constant = MakeTwoLayerConstant(arena);
    ControllerMemory* memory = CreateControllerMemory(constant, heap);
    // A value other than the default shows that the copy takes the live state and is not built
    // afresh from the constant.
    memory->m_StateMachineMemory[1]->m_CurrentStatePreviousTime = 0.75f;
    UInt32 firstSize = 0, secondSize = 0;
    ControllerMemory* first = CopyControllerMemory(*memory, heap, firstSize);
    ControllerMemory* second = CopyControllerMemory(*memory, heap, secondSize);
    ASSERT_NE(nullptr, first);
    ASSERT_EQ(firstSize, secondSize);
    // Comparing raw bytes also covers padding. References inside a snapshot are stored as offsets,
    // so two copies at different addresses can still match.
    EXPECT_EQ(0, std::memcmp(first, second, firstSize));
    EXPECT_EQ(0.75f, first->m_StateMachineMemory[1]->m_CurrentStatePreviousTime);
    EXPECT_EQ(0.5f, first->m_LayerWeights[1]);
    EXPECT_EQ(2, first->m_Values->m_IntValues[0]);
    // The state machine records follow the pointer array, each with its
    // weights right after it.
    const UInt8* base = reinterpret_cast<const UInt8*>(first);
    const UInt8* machine0 = reinterpret_cast<const UInt8*>(first->m_StateMachineMemory[0].Get());
    // The 16 bytes are the pointer array itself: two state machines with an 8-byte entry each.
    EXPECT_EQ(reinterpret_cast<const UInt8*>(first->m_StateMachineMemory.Get()) + 16, machine0);
    EXPECT_EQ(machine0 + sizeof(StateMachineMemory),
              reinterpret_cast<const UInt8*>(first->m_StateMachineMemory[0]->m_MotionSetAutoWeightArray.Get()));
    // Layer weights come before the value array, which lies last but still inside the block.
    EXPECT_LT(reinterpret_cast<const UInt8*>(first->m_LayerWeights.Get()),
              reinterpret_cast<const UInt8*>(first->m_Values.Get()));
    EXPECT_LT(reinterpret_cast<const UInt8*>(first->m_Values.Get()), base + firstSize);
    // A snapshot is one block, so a single Deallocate frees it. The original is made of separate
    // parts and goes through DestroyControllerMemory.
    heap.Deallocate(first);
    heap.Deallocate(second);
    DestroyControllerMemory(memory, heap);

    // No state machines and no layers: the record, then the value array.
    ControllerConstant empty;
    // Borrows the arena constant's value table, so this local constant owns nothing and must not
    // be destroyed.
    empty.m_Values = constant->m_Values.Get();
    ControllerMemory* bare = CreateControllerMemory(&empty, heap);
    UInt32 size = 0;
    ControllerMemory* copy = CopyControllerMemory(*bare, heap, size);
    // An absent array is stored as offset 0.
    EXPECT_EQ(0, copy->m_StateMachineMemory.GetOffset());
    EXPECT_EQ(0, copy->m_LayerWeights.GetOffset());
    // An offset counts from the field that holds it, not from the start of the record. The
    // record's size less the field's position therefore lands right behind the record, where the
    // values begin.
    EXPECT_EQ(static_cast<SInt64>(sizeof(ControllerMemory)) - static_cast<SInt64>(offsetof(ControllerMemory, m_Values)),
              copy->m_Values.GetOffset());
    heap.Deallocate(copy);
    DestroyControllerMemory(bare, heap);
}

TEST(ControllerMemory, DampFloat)
{
    struct Case
    {
        float dampTime, value, target, deltaTime, expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A damp time of 0, below 0 or NaN jumps straight to the target. With damp time 1 and a step
    // of 1, the value goes halfway from 0 to 4 and gives 2; a step of -1 gives the same. A value
    // already at its target stays there.
    const Case cases[] = {{0.0f, 0.0f, 4.0f, 0.1f, 4.0f},  {-1.0f, 0.0f, 4.0f, 0.1f, 4.0f},
                          {nan, 0.0f, 4.0f, 0.1f, 4.0f},   {1.0f, 0.0f, 4.0f, 1.0f, 2.0f},
                          {1.0f, 0.0f, 4.0f, -1.0f, 2.0f}, {3.0f, 2.0f, 2.0f, 0.5f, 2.0f}};
    for (const Case& c : cases)
    {
        DampedValue damped{c.dampTime, c.value};
        DampFloat(damped, c.target, c.deltaTime);
        EXPECT_FLOAT_EQ(c.expected, damped.m_Value) << c.dampTime << " " << c.deltaTime;
    }
}

TEST(AvatarMemory, SnapshotIsTheRecordAloneRoundedToSixteen)
{
    memory::OssiraAllocator heap{kMemAnimation};
    AvatarMemory memory;
    memory.m_LeftFootX.t = math::float3(1, 2, 3);
    memory.m_PivotWeight = 0.5f;
    memory.m_SkeletonPoseOutputReady = true;
    UInt32 size = 0;
    AvatarMemory* copy = CopyAvatarMemory(memory, heap, size);
    ASSERT_NE(nullptr, copy);
    // Three transforms, the pivot, its weight and two flags: 166 bytes.
    EXPECT_EQ(176u, size);
    EXPECT_EQ(math::float4(1, 2, 3, 0), copy->m_LeftFootX.t);
    EXPECT_EQ(0.5f, copy->m_PivotWeight);
    EXPECT_TRUE(copy->m_SkeletonPoseOutputReady);
    // The buffer is reused for later frames: an in-place copy fits exactly.
    memory::InPlaceAllocator buffer(copy, size);
    UInt32 again = 0;
    // Getting the same address back shows that the copy starts at the front of the buffer and that
    // the size reported earlier is enough.
    EXPECT_EQ(static_cast<void*>(copy), CopyAvatarMemory(memory, buffer, again));
    // The block still belongs to the heap; the in-place allocator merely borrowed it for the
    // second copy.
    heap.Deallocate(copy);
}
} // namespace StateMachineRuntimeTests
