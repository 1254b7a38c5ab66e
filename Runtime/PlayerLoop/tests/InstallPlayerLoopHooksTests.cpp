/*
 * Runs frames, or a single slot, through the hooks that InstallPlayerLoopHooks puts in place over
 * live time, delayed-call and input managers, and checks what ran at which stage. The fixture
 * builds the class registry, then the managers, then installs the hooks; callbacks record
 * themselves in gRuns or gSlotCalls, which the tests compare with the expected order. Extra hooks
 * are written straight into the slot table, past the owner check, and the state scope puts the
 * table back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/PlayerLoop/InstallPlayerLoopHooks.h"
#include "Runtime/PlayerLoop/tests/PlayerLoopTestSupport.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/utilities/CommandLine.h"

namespace
{
std::vector<std::string> gRuns;

// User data of a delayed call: its name, and optionally a name to call again
// with the same mode from inside the callback.
struct DelayedNote
{
    std::string name;
    std::string again;
    int mode = 0;
    InstanceID object = kInstanceIDNone;
};

// Records the note's name and, if a second name is set, renames the note and queues itself once
// more with no delay in the same mode. Clearing the second name before queuing ends the chain
// after one repeat.
int RunNote(Object*, void* userData)
{
    DelayedNote& note = *static_cast<DelayedNote*>(userData);
    gRuns.push_back(note.name);
    if (!note.again.empty())
    {
        note.name = note.again;
        note.again.clear();
        GetDelayedCallManager()->CallDelayed(&RunNote, note.object, 0.0f, &note, 0.0f, nullptr, note.mode);
    }
    return 0;
}

// The note is queued by address, so it must stay alive until the call has run or been cleared.
void CallDelayedFrom(InstanceID object, DelayedNote& note)
{
    note.object = object;
    note.mode = DelayedCallManager::kRunDynamicFrameRate;
    GetDelayedCallManager()->CallDelayed(&RunNote, object, 0.0f, &note, 0.0f, nullptr, note.mode);
}
} // namespace

// A script stand-in in all three update managers: records its callbacks and
// starts a coroutine-like delayed call from Update and from LateUpdate.
class ScriptStageBehaviour : public Behaviour
{
    REGISTER_CLASS(ScriptStageBehaviour, Behaviour);

public:
    ScriptStageBehaviour(MemoryLabel label, ObjectCreationMode mode)
        : Behaviour(label, mode), m_UpdateNode(this), m_FixedNode(this), m_LateNode(this)
    {
    }

    void Update() override
    {
        gRuns.push_back("Update");
        m_FromUpdate.name = "started in Update";
        CallDelayedFrom(GetInstanceID(), m_FromUpdate);
    }
    void FixedUpdate() override { gRuns.push_back("FixedUpdate"); }
    void LateUpdate() override
    {
        gRuns.push_back("LateUpdate");
        m_FromLateUpdate.name = "started in LateUpdate";
        CallDelayedFrom(GetInstanceID(), m_FromLateUpdate);
    }
    void AddToManager() override
    {
        GetBehaviourManager().AddBehaviour(m_UpdateNode, 0);
        GetFixedBehaviourManager().AddBehaviour(m_FixedNode, 0);
        GetLateBehaviourManager().AddBehaviour(m_LateNode, 0);
    }
    void RemoveFromManager() override
    {
        GetBehaviourManager().RemoveBehaviour(m_UpdateNode);
        GetFixedBehaviourManager().RemoveBehaviour(m_FixedNode);
        GetLateBehaviourManager().RemoveBehaviour(m_LateNode);
    }

private:
    // One node per manager, because the script sits in three lists at the same time.
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedNode;
    BehaviourListNode m_LateNode;
    DelayedNote m_FromUpdate;
    DelayedNote m_FromLateUpdate;
};

namespace
{

// The player's hooks over live managers: classes initialised (behaviour
// managers, the time manager's clock for delayed calls), the time, delayed
// call and input managers in their slots.
class InstallPlayerLoopHooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetInitCleanupRegistry().RunInitializers();
        // The registry is rebuilt from nothing for each test. The two test classes have to be
        // registered before the type indices are built, so that they are indexed together with the
        // engine's classes.
        DestroyTypeRegistry();
        InitializeObjectCore();
        TypeRegistry& registry = *GetTypeRegistry();
        RegisterAllClasses(registry);
        registry.RegisterClass(MakeClassDescriptor<TestNamedAsset>(9701, kClassFlagNone));
        registry.RegisterClass(MakeClassDescriptor<ScriptStageBehaviour>(9851, kClassFlagNone));
        registry.BuildTypeIndices();
        GetMessageHandler().Initialize(&registry, Object::GetClassTypeRecord());
        registry.InitializeAllClasses();
        GetMessageHandler().ResolveCallbacks();

        // False because the registry is already set up above; the default would set it up a second
        // time.
        time = std::make_unique<TimeManagerScope>(false);
        delayed = CreateObject<DelayedCallManager>();
        SetManagerPtrInContext(kDelayedCallManager, delayed);
        input = CreateObject<InputManager>();
        input->Reset();
        SetManagerPtrInContext(kInputManager, input);
        target = CreateObject<TestNamedAsset>();
        gRuns.clear();
        gSlotCalls.clear();
        // The state member emptied the hook record when the fixture was constructed, so no earlier
        // owner can refuse these installations.
        InstallPlayerLoopHooks();
    }
    void TearDown() override
    {
        SetBatchMode(false);
        // The manager slots are emptied before the objects are deleted, so the table never hands
        // out a deleted manager.
        SetManagerPtrInContext(kDelayedCallManager, nullptr);
        SetManagerPtrInContext(kInputManager, nullptr);
        Object::Delete(delayed);
        Object::Delete(input);
        Object::Delete(target);
        // The time manager is itself an object of a registered class, so it goes before the
        // classes are cleaned up.
        time.reset();
        GetTypeRegistry()->CleanupAllClasses();
        GetMessageHandler().Cleanup();
    }

    // Queues with no delay on an object that lives for the whole test, so the mode alone decides
    // the stage at which the note runs.
    void CallDelayed(DelayedNote& note, int mode)
    {
        note.mode = mode;
        note.object = target->GetInstanceID();
        delayed->CallDelayed(&RunNote, note.object, 0.0f, &note, 0.0f, nullptr, mode);
    }

    PlayerLoopStateScope state;
    std::unique_ptr<TimeManagerScope> time;
    DelayedCallManager* delayed = nullptr;
    InputManager* input = nullptr;
    TestNamedAsset* target = nullptr;
};
} // namespace

TEST_F(InstallPlayerLoopHooksTest, DelayedCallsRunAtTheirFrameStages)
{
    struct Case
    {
        bool rendering;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {true, {"startup", "fixed", "coroutine", "after late update", "end of frame"}},
        // Batch frames run no end-of-frame calls; they stay queued.
        {false, {"startup", "fixed", "coroutine", "after late update"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rendering ? "rendering" : "not rendering");
        gRuns.clear();
        // The coroutine note queues itself again under its second name. That call, made from
        // inside the first dynamic pass, waits for the pass after LateUpdate instead of running at
        // once.
        DelayedNote startup{"startup", ""}, fixed{"fixed", ""}, coroutine{"coroutine", "after late update"},
            endOfFrame{"end of frame", ""};
        // Queued in the exact reverse of the expected order, so the result can only come from the
        // stages and not from the order of queuing.
        CallDelayed(endOfFrame, DelayedCallManager::kEndOfFrame);
        CallDelayed(coroutine, DelayedCallManager::kRunDynamicFrameRate);
        CallDelayed(fixed, DelayedCallManager::kRunFixedFrameRate);
        CallDelayed(startup, DelayedCallManager::kRunStartupFrame);
        // Only the wall clock moves here. The frame's own time update in slot 0 makes the step
        // due.
        time->ArrangeFixedSteps(1, false);
        const int frames = time->time->GetFrameCount();
        SetFrameRenderingEnabled(c.rendering);

        PlayerLoop();

        EXPECT_EQ(c.expected, gRuns);
        // Slot 0 advanced the frame clock.
        EXPECT_EQ(frames + 1, time->time->GetFrameCount());
        // Without rendering the end-of-frame call is still queued and points at a note local to
        // this pass of the loop, so it must be dropped before the note goes away.
        delayed->ClearAll();
    }
}

namespace
{
InputManager* gInput = nullptr;
void StartTextInput()
{
    gInput->SetTextFieldInput(true);
}
} // namespace

TEST_F(InstallPlayerLoopHooksTest, FrameEndClearsKeyEdgesAndResetsInputWhenTextInputStarted)
{
    const int key = 97;
    input->SetKeyState(key, true);
    ASSERT_TRUE(input->GetKeyDown(key));
    // The key-down edge lasts one frame, while the held state survives the frame end.
    PlayerLoop();
    EXPECT_FALSE(input->GetKeyDown(key));
    EXPECT_TRUE(input->GetKey(key));

    // Text input starting during the frame drops the held input at its end.
    gInput = input;
    // Slot 57 runs among the frame slots, so text input is off when this frame starts and on when
    // it ends.
    GetPlayerLoopHooks().slots[57] = &StartTextInput;
    PlayerLoop();
    EXPECT_FALSE(input->GetKey(key));

    // Already on at the frame start: nothing is dropped.
    input->SetKeyState(key, true);
    // The hook in slot 57 runs again, but text input was already on, so the frame sees no change
    // from off to on.
    PlayerLoop();
    EXPECT_TRUE(input->GetKey(key));
    gInput = nullptr;
}

TEST_F(InstallPlayerLoopHooksTest, NestedSlotsRunFromTheirCallers)
{
    // Only the nested slots get recorders; the installed hooks around them stay. An entry in the
    // list therefore shows that a nested slot was reached through its caller.
    for (int slot = kPlayerLoopFirstNestedSlot; slot < kPlayerLoopHookCount; ++slot)
        GetPlayerLoopHooks().slots[slot] = kRecordingHooks.slots[slot];
    // 96 is nested too, but its number lies below the first nested slot, so the loop above misses
    // it.
    GetPlayerLoopHooks().slots[96] = kRecordingHooks.slots[96];
    struct Case
    {
        bool rendering;
        // The whole list is compared, so it also shows what is not called: 118 and 96 drop out
        // without rendering, and 110, 115 and 116 do not run in either case.
        std::vector<int> expected;
    };
    // 119 runs from the player's slot 21 (its frame tests).
    const Case cases[] = {
        {true, {117, 111, 112, 114, 113, 118, 96}},
        {false, {117, 111, 112, 114, 113}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rendering ? "rendering" : "not rendering");
        gSlotCalls.clear();
        SetFrameRenderingEnabled(c.rendering);
        PlayerLoop();
        EXPECT_EQ(c.expected, gSlotCalls);
    }
}

namespace
{
class CountingGfxDevice : public FakeGfxDevice
{
public:
    void PresentFrame() override { ++presents; }
    bool IsValidFrameState() override { return valid; }
    void ResetFrameStats() override { ++statResets; }

    bool valid = true;
    int presents = 0;
    int statResets = 0;
};
} // namespace

// The loop resets the device's frame statistics at the frame start while the
// device is lost (17) and at the frame end while it is valid (106); the
// presents of slots 16 and 94 belong to the player (its frame tests).
TEST_F(InstallPlayerLoopHooksTest, FrameStatisticsResetFollowsTheFrameState)
{
    CountingGfxDevice device;
    SetGfxDevice(&device);
    // Both states must give exactly one reset. A valid device is skipped at 17 and reset at 106; a
    // lost one is reset at 17 and skipped at 106.
    for (bool valid : {true, false})
    {
        SCOPED_TRACE(valid ? "valid" : "lost");
        device.valid = valid;
        device.presents = device.statResets = 0;
        PlayerLoop();
        EXPECT_EQ(1, device.statResets);
        EXPECT_EQ(0, device.presents);
    }
    // These slots are still free after the installation, which is why the frames above presented
    // nothing.
    EXPECT_EQ(nullptr, GetPlayerLoopHooks().slots[16]);
    EXPECT_EQ(nullptr, GetPlayerLoopHooks().slots[21]);
    EXPECT_EQ(nullptr, GetPlayerLoopHooks().slots[94]);
    // The device is a local object, so the global pointer is cleared before it goes out of scope.
    SetGfxDevice(nullptr);
}

TEST_F(InstallPlayerLoopHooksTest, ScriptCallbacksAndCoroutinesRunInFrameOrder)
{
    ScriptStageBehaviour* script = CreateObject<ScriptStageBehaviour>();
    script->AddToManager();
    // Two steps are arranged, hence two FixedUpdate entries ahead of the single Update.
    time->ArrangeFixedSteps(2, false);

    PlayerLoop();

    // A call started in Update runs in the pass after Update; one started in
    // LateUpdate in the pass after LateUpdate.
    EXPECT_EQ((std::vector<std::string>{"FixedUpdate", "FixedUpdate", "Update", "started in Update", "LateUpdate",
                                        "started in LateUpdate"}),
              gRuns);
    // The list nodes and the delayed notes are members of the script. It leaves the managers and
    // the queue is cleared before it is deleted, or both would keep pointers into freed memory.
    script->RemoveFromManager();
    delayed->ClearAll();
    Object::Delete(script);
}

namespace
{
bool gCameraStepWanted = false;
std::vector<int> gCameraStepFrames;
bool CameraStepWanted()
{
    return gCameraStepWanted;
}
void RecordCameraStep()
{
    // Stores the frame count as it stands when the step runs, which tells whether the time update
    // came before or after it.
    gCameraStepFrames.push_back(GetTimeManager()->GetFrameCount());
}
} // namespace

TEST_F(InstallPlayerLoopHooksTest, TimeHookRunsTheCameraStepFirstAndOnlyWhenAsked)
{
    SetCameraPreFrameStep(&CameraStepWanted, &RecordCameraStep);
    gCameraStepFrames.clear();
    const int start = GetTimeManager()->GetFrameCount();
    CallPlayerLoopHook(0);
    EXPECT_TRUE(gCameraStepFrames.empty());
    gCameraStepWanted = true;
    // The first call moved the count to start + 1 without running the step. This one runs the step
    // while the count is still start + 1, then moves it on: from 5, the step records 6 and the
    // count ends at 7.
    CallPlayerLoopHook(0);
    // Before the time update of its own frame.
    EXPECT_EQ(std::vector<int>{start + 1}, gCameraStepFrames);
    EXPECT_EQ(start + 2, GetTimeManager()->GetFrameCount());
    SetCameraPreFrameStep(nullptr, nullptr);
    gCameraStepWanted = false;
}
