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

void RendererFrameStartHook()
{
    CallPlayerLoopHook(119);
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

void PresentFrame()
{
    GetGfxDevice().PresentFrame();
    SetFramePresentPending(false);
}

void PresentPendingFrameHook()
{
    if (!IsBatchMode() && GetDeviceFrameState() == 0 && IsFramePresentPending())
        PresentFrame();
}

void ResetFrameStatsAtStartHook()
{
    if (GetDeviceFrameState() == 0)
        GetGfxDevice().ResetFrameStats();
}

void PresentStepHook()
{
    if (!IsFrameRenderingEnabled() || IsBatchMode())
        return;
    // No device of this build renders on a thread of its own, so there is
    // never a threaded frame to end here.
    const int state = GetDeviceFrameState();
    if (state == 1 || (state == 0 && IsPresentForced()))
        PresentFrame();
    SetPresentForced(false);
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
} // namespace

void SetCameraPreFrameStep(bool (*isNeeded)(), void (*run)())
{
    gCameraPreFrameStepNeeded = isNeeded;
    gCameraPreFrameStep = run;
}

void InstallPlayerLoopHooks()
{
    PlayerLoopHook* slots = GetPlayerLoopHooks().slots;
    slots[0] = &UpdateTimeHook;
    slots[7] = &NoWorkHook;
    slots[12] = &RunMainThreadJobCallbacksHook;
    slots[15] = &NoWorkHook;
    slots[16] = &PresentPendingFrameHook;
    slots[17] = &ResetFrameStatsAtStartHook;
    slots[21] = &RendererFrameStartHook;
    slots[24] = &MergeInputAxesHook;
    slots[27] = &RunStartupFrameDelayedCallsHook;
    slots[34] = &NoWorkHook;
    slots[37] = &FixedBehaviourUpdateHook;
    slots[44] = &RunFixedDelayedCallsHook;
    slots[49] = &RememberInputResetFlagHook;
    slots[56] = &BehaviourUpdateHook;
    slots[58] = &RunDynamicDelayedCallsHook;
    slots[63] = &NetworkUpdateHook<kNetworkManager>;
    slots[64] = &NetworkUpdateHook<kMasterServerInterface>;
    slots[68] = &LateBehaviourUpdateHook;
    slots[69] = &LateUpdateNestedHook;
    slots[71] = &CanvasPreRenderNestedHooks;
    // Again, for calls started during LateUpdate.
    slots[75] = &RunDynamicDelayedCallsHook;
    slots[89] = &CanvasBatchNestedHooks;
    slots[91] = &NoWorkHook;
    slots[92] = &EndOfFrameHook;
    slots[94] = &PresentStepHook;
    slots[98] = &ClearFrameInputHook;
    slots[99] = &InputEventsFrameEndHook;
    slots[101] = &ResetInputStateHook;
    slots[104] = &AllocatorsFrameMaintenanceHook;
    slots[106] = &ResetFrameStatsAtEndHook;
    slots[107] = &AfterPresentNestedHook;

    SetPlayerLoopHookInstaller(&SetPlayerLoopHook);
}
