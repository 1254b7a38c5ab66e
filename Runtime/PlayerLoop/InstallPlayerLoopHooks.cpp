/*
 * Small argument-free functions connect the engine's managers to the numbered slots of the player
 * loop, and InstallPlayerLoopHooks writes them into those slots. Most look their manager up on
 * every call and do nothing when it is absent. Several also ask the loop whether the world plays
 * or rendering is enabled this frame. Some hooks only call further slots, which is how nested
 * slots get their place in the frame. The input reset works through two hooks that share a flag
 * within one frame.
 */
#include "Runtime/PlayerLoop/InstallPlayerLoopHooks.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/PlayerLoop/PlayerLoopSlots.h"
#include "Runtime/core/jobs/BackgroundJobQueue.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/utilities/CommandLine.h"

namespace
{
// Slots whose owner fills them with a function that does nothing.
void NoWorkHook() {}

// Used as a pair: the time hook skips the step unless both are set.
bool (*gCameraPreFrameStepNeeded)() = nullptr;
void (*gCameraPreFrameStep)() = nullptr;

void UpdateTimeHook()
{
    // Runs ahead of the time update, so the step still sees the time values of the previous frame.
    if (gCameraPreFrameStepNeeded != nullptr && gCameraPreFrameStep != nullptr && gCameraPreFrameStepNeeded())
        gCameraPreFrameStep();
    if (TimeManager* time = GetTimeManager())
        time->Update();
}

void RunMainThreadJobCallbacksHook()
{
    if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
        queue->ExecuteMainThreadJobs();
}

void MergeInputAxesHook()
{
    // Uses the answer taken at the start of the frame, so a change made by an earlier hook counts
    // from the next frame on.
    if (!IsWorldPlayingThisFrame())
        return;
    if (InputManager* input = GetInputManager())
        input->ProcessInput();
}

// The mask chooses which kind of waiting calls may run now; the hooks below differ mainly in the
// mask they pass.
void RunDelayedCalls(int modeMask)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->Update(modeMask);
}

void RunStartupFrameDelayedCallsHook()
{
    RunDelayedCalls(DelayedCallManager::kRunStartupFrame);
}

void RunFixedDelayedCallsHook()
{
    // Runs once per fixed step, so possibly several times in a frame or not at all.
    if (IsWorldPlayingThisFrame())
        RunDelayedCalls(DelayedCallManager::kRunFixedFrameRate);
}

void RunDynamicDelayedCallsHook()
{
    // There is no check for a playing world here, unlike in the fixed-step version.
    RunDelayedCalls(DelayedCallManager::kRunDynamicFrameRate);
}

void FixedBehaviourUpdateHook()
{
    if (IsWorldPlayingThisFrame())
        GetFixedBehaviourManager().UpdateAll();
}

void BehaviourUpdateHook()
{
    // Runs whether or not the world plays; the fixed update above is the one that is held back.
    GetBehaviourManager().UpdateAll();
}

void LateBehaviourUpdateHook()
{
    GetLateBehaviourManager().UpdateAll();
}

// The input reset request as it stood at slot 49 of this frame.
bool gInputResetFlagAtFrameStart = false;

// Without an input manager the request counts as not set.
bool InputResetFlag()
{
    const InputManager* input = GetInputManager();
    return input != nullptr && input->GetTextFieldInput();
}

void RememberInputResetFlagHook()
{
    gInputResetFlagAtFrameStart = InputResetFlag();
}

void ResetInputStateHook()
{
    // Resets only when the request appeared during this frame. False at the remembered point and
    // true here resets the axes; true at both points does not, so a request that stays set causes
    // one reset rather than one per frame.
    if (!InputResetFlag() || gInputResetFlagAtFrameStart)
        return;
    if (InputManager* input = GetInputManager())
        input->ResetInputAxes();
}

// A hook takes no arguments, so the manager's table index is a template parameter and each index
// gets a function of its own.
template <int Slot> void NetworkUpdateHook()
{
    if (!IsWorldPlayingThisFrame())
        return;
    if (GameManager* manager = GetManagerFromTable(Slot))
        manager->NetworkUpdate();
}

void LateUpdateNestedHook()
{
    // Nested slots are not in the phase lists that PlayerLoop walks; they run only when a hook
    // such as this one calls them.
    CallPlayerLoopHook(PlayerLoopSlot::AfterLateUpdate);
}

void CanvasPreRenderNestedHooks()
{
    CallPlayerLoopHook(PlayerLoopSlot::CanvasPreRender);
    CallPlayerLoopHook(PlayerLoopSlot::CanvasPreRenderCallbacks);
}

void CanvasBatchNestedHooks()
{
    // Flag 2 comes before flag 1, and the order of these two calls is what fixes it.
    CallPlayerLoopHook(PlayerLoopSlot::CanvasBatchFlag2);
    CallPlayerLoopHook(PlayerLoopSlot::CanvasBatchFlag1);
}

void EndOfFrameHook()
{
    // With rendering disabled, neither the end-of-frame calls nor the nested slot after them runs.
    if (!IsFrameRenderingEnabled())
        return;
    RunDelayedCalls(DelayedCallManager::kEndOfFrame);
    CallPlayerLoopHook(PlayerLoopSlot::AfterEndOfFrame);
}

void AfterPresentNestedHook()
{
    if (IsFrameRenderingEnabled())
        CallPlayerLoopHook(PlayerLoopSlot::AfterPresent);
}

void ClearFrameInputHook()
{
    if (InputManager* input = GetInputManager())
        input->NewFrame();
}

void InputEventsFrameEndHook()
{
    if (GUIEventManager* events = GetGUIEventManager())
        events->Clear();
}

// The device's frame state: 1 while its frames are valid, 0 while they are
// not (device lost); -1 without a device.
int GetDeviceFrameState()
{
    // Asked first because the device may only be fetched once it is active.
    if (!IsGfxDeviceActive())
        return -1;
    return GetGfxDevice().IsValidFrameState() ? 1 : 0;
}

// Works with ResetFrameStatsAtEndHook: a lost device (0) is reset here and a valid one (1) at the
// end, so a frame whose state does not change resets once. If the device goes from 1 to 0 in
// between, neither hook resets; from 0 to 1, both do. Without a device (-1) nothing happens.
void ResetFrameStatsAtStartHook()
{
    if (GetDeviceFrameState() == 0)
        GetGfxDevice().ResetFrameStats();
}

void ResetFrameStatsAtEndHook()
{
    if (GetDeviceFrameState() == 1)
        GetGfxDevice().ResetFrameStats();
}

void AllocatorsFrameMaintenanceHook()
{
    GetMemorySystem().FrameMaintenance(false);
}

// Passed along with every hook set below, so that a slot can be told apart by who filled it.
const char* const kPlayerLoopHooksOwner = "player loop";

void InstallLoopHook(int slot, PlayerLoopHook hook)
{
    SetPlayerLoopHook(slot, hook, kPlayerLoopHooksOwner);
}

// The graphics device installs its buffer-swap hook through this.
void InstallGraphicsDeviceHook(PlayerLoopHook hook)
{
    SetPlayerLoopHook(PlayerLoopSlot::GfxDeviceFrameMaintenance, hook, "graphics device");
}
} // namespace

// Replaces both pointers at once; passing null for either turns the step off.
void SetCameraPreFrameStep(bool (*isNeeded)(), void (*run)())
{
    gCameraPreFrameStepNeeded = isNeeded;
    gCameraPreFrameStep = run;
}

// The order of these lines does not decide when a hook runs. That comes from the slot's place in
// the loop's own lists, so a new hook can be added anywhere here.
void InstallPlayerLoopHooks()
{
    InstallLoopHook(PlayerLoopSlot::UpdateTime, &UpdateTimeHook);
    InstallLoopHook(PlayerLoopSlot::PreFrameNoWork7, &NoWorkHook);
    InstallLoopHook(PlayerLoopSlot::RunMainThreadJobCallbacks, &RunMainThreadJobCallbacksHook);
    InstallLoopHook(PlayerLoopSlot::PreFrameNoWork15, &NoWorkHook);
    InstallLoopHook(PlayerLoopSlot::ResetFrameStatsAtStart, &ResetFrameStatsAtStartHook);
    InstallLoopHook(PlayerLoopSlot::MergeInputAxes, &MergeInputAxesHook);
    InstallLoopHook(PlayerLoopSlot::RunStartupFrameDelayedCalls, &RunStartupFrameDelayedCallsHook);
    InstallLoopHook(PlayerLoopSlot::FixedStepNoWork34, &NoWorkHook);
    InstallLoopHook(PlayerLoopSlot::FixedBehaviourUpdate, &FixedBehaviourUpdateHook);
    InstallLoopHook(PlayerLoopSlot::RunFixedDelayedCalls, &RunFixedDelayedCallsHook);
    InstallLoopHook(PlayerLoopSlot::RememberInputResetFlag, &RememberInputResetFlagHook);
    InstallLoopHook(PlayerLoopSlot::BehaviourUpdate, &BehaviourUpdateHook);
    InstallLoopHook(PlayerLoopSlot::RunDynamicDelayedCalls, &RunDynamicDelayedCallsHook);
    InstallLoopHook(PlayerLoopSlot::NetworkManagerUpdate, &NetworkUpdateHook<kNetworkManager>);
    InstallLoopHook(PlayerLoopSlot::MasterServerUpdate, &NetworkUpdateHook<kMasterServerInterface>);
    InstallLoopHook(PlayerLoopSlot::LateBehaviourUpdate, &LateBehaviourUpdateHook);
    InstallLoopHook(PlayerLoopSlot::LateUpdateNested, &LateUpdateNestedHook);
    InstallLoopHook(PlayerLoopSlot::CanvasPreRenderNested, &CanvasPreRenderNestedHooks);
    // Again, for calls started during LateUpdate.
    InstallLoopHook(PlayerLoopSlot::RunLateDelayedCalls, &RunDynamicDelayedCallsHook);
    InstallLoopHook(PlayerLoopSlot::CanvasBatchNested, &CanvasBatchNestedHooks);
    InstallLoopHook(PlayerLoopSlot::FrameNoWork91, &NoWorkHook);
    InstallLoopHook(PlayerLoopSlot::EndOfFrame, &EndOfFrameHook);
    InstallLoopHook(PlayerLoopSlot::ClearFrameInput, &ClearFrameInputHook);
    InstallLoopHook(PlayerLoopSlot::InputEventsFrameEnd, &InputEventsFrameEndHook);
    InstallLoopHook(PlayerLoopSlot::ResetInputState, &ResetInputStateHook);
    InstallLoopHook(PlayerLoopSlot::AllocatorsFrameMaintenance, &AllocatorsFrameMaintenanceHook);
    InstallLoopHook(PlayerLoopSlot::ResetFrameStatsAtEnd, &ResetFrameStatsAtEndHook);
    InstallLoopHook(PlayerLoopSlot::AfterPresentNested, &AfterPresentNestedHook);

    // The device does not exist yet at this point, so it is given a function to call later instead
    // of having its slot filled now.
    SetPlayerLoopHookInstaller(&InstallGraphicsDeviceHook);
}
