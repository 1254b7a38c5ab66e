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
#include "Runtime/core/jobs/BackgroundJobQueue.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/utilities/CommandLine.h"

namespace
{
// Slots whose owner fills them with a function that does nothing.
void NoWorkHook() {}

bool (*gCameraPreFrameStepNeeded)() = nullptr;
void (*gCameraPreFrameStep)() = nullptr;

void UpdateTimeHook()
{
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
    if (!IsWorldPlayingThisFrame())
        return;
    if (InputManager* input = GetInputManager())
        input->ProcessInput();
}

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
    if (IsWorldPlayingThisFrame())
        RunDelayedCalls(DelayedCallManager::kRunFixedFrameRate);
}

void RunDynamicDelayedCallsHook()
{
    RunDelayedCalls(DelayedCallManager::kRunDynamicFrameRate);
}

void FixedBehaviourUpdateHook()
{
    if (IsWorldPlayingThisFrame())
        GetFixedBehaviourManager().UpdateAll();
}

void BehaviourUpdateHook()
{
    GetBehaviourManager().UpdateAll();
}

void LateBehaviourUpdateHook()
{
    GetLateBehaviourManager().UpdateAll();
}

// The input reset request as it stood at slot 49 of this frame.
bool gInputResetFlagAtFrameStart = false;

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
    if (!InputResetFlag() || gInputResetFlagAtFrameStart)
        return;
    if (InputManager* input = GetInputManager())
        input->ResetInputAxes();
}

template <int Slot> void NetworkUpdateHook()
{
    if (!IsWorldPlayingThisFrame())
        return;
    if (GameManager* manager = GetManagerFromTable(Slot))
        manager->NetworkUpdate();
}

void LateUpdateNestedHook()
{
    CallPlayerLoopHook(117);
}

void CanvasPreRenderNestedHooks()
{
    CallPlayerLoopHook(111);
    CallPlayerLoopHook(112);
}

void CanvasBatchNestedHooks()
{
    CallPlayerLoopHook(114);
    CallPlayerLoopHook(113);
}

void EndOfFrameHook()
{
    if (!IsFrameRenderingEnabled())
        return;
    RunDelayedCalls(DelayedCallManager::kEndOfFrame);
    CallPlayerLoopHook(118);
}

void AfterPresentNestedHook()
{
    if (IsFrameRenderingEnabled())
        CallPlayerLoopHook(96);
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
    if (!IsGfxDeviceActive())
        return -1;
    return GetGfxDevice().IsValidFrameState() ? 1 : 0;
}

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

const char* const kPlayerLoopHooksOwner = "player loop";

void InstallLoopHook(int slot, PlayerLoopHook hook)
{
    SetPlayerLoopHook(slot, hook, kPlayerLoopHooksOwner);
}

// The graphics device installs its buffer-swap hook through this.
void InstallGraphicsDeviceHook(int slot, PlayerLoopHook hook)
{
    SetPlayerLoopHook(slot, hook, "graphics device");
}
} // namespace

void SetCameraPreFrameStep(bool (*isNeeded)(), void (*run)())
{
    gCameraPreFrameStepNeeded = isNeeded;
    gCameraPreFrameStep = run;
}

void InstallPlayerLoopHooks()
{
    InstallLoopHook(0, &UpdateTimeHook);
    InstallLoopHook(7, &NoWorkHook);
    InstallLoopHook(12, &RunMainThreadJobCallbacksHook);
    InstallLoopHook(15, &NoWorkHook);
    InstallLoopHook(17, &ResetFrameStatsAtStartHook);
    InstallLoopHook(24, &MergeInputAxesHook);
    InstallLoopHook(27, &RunStartupFrameDelayedCallsHook);
    InstallLoopHook(34, &NoWorkHook);
    InstallLoopHook(37, &FixedBehaviourUpdateHook);
    InstallLoopHook(44, &RunFixedDelayedCallsHook);
    InstallLoopHook(49, &RememberInputResetFlagHook);
    InstallLoopHook(56, &BehaviourUpdateHook);
    InstallLoopHook(58, &RunDynamicDelayedCallsHook);
    InstallLoopHook(63, &NetworkUpdateHook<kNetworkManager>);
    InstallLoopHook(64, &NetworkUpdateHook<kMasterServerInterface>);
    InstallLoopHook(68, &LateBehaviourUpdateHook);
    InstallLoopHook(69, &LateUpdateNestedHook);
    InstallLoopHook(71, &CanvasPreRenderNestedHooks);
    // Again, for calls started during LateUpdate.
    InstallLoopHook(75, &RunDynamicDelayedCallsHook);
    InstallLoopHook(89, &CanvasBatchNestedHooks);
    InstallLoopHook(91, &NoWorkHook);
    InstallLoopHook(92, &EndOfFrameHook);
    InstallLoopHook(98, &ClearFrameInputHook);
    InstallLoopHook(99, &InputEventsFrameEndHook);
    InstallLoopHook(101, &ResetInputStateHook);
    InstallLoopHook(104, &AllocatorsFrameMaintenanceHook);
    InstallLoopHook(106, &ResetFrameStatsAtEndHook);
    InstallLoopHook(107, &AfterPresentNestedHook);

    SetPlayerLoopHookInstaller(&InstallGraphicsDeviceHook);
}
