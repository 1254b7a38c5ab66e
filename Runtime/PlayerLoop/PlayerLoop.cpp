#include "Runtime/PlayerLoop/PlayerLoop.h"

#include "Runtime/Input/TimeManager.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/PlayerLoop/PlayerLoopSlots.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/Object.h"

namespace
{
// The frame order of the whole engine (PlayerLoopSlots.h names each slot;
// a few run out of numeric order).
const UInt8 kPreFrameSlots[34] = {PlayerLoopSlot::UpdateTime,
                                  PlayerLoopSlot::ApplyAsyncUploadSettings,
                                  PlayerLoopSlot::Unused3,
                                  PlayerLoopSlot::Unused2,
                                  PlayerLoopSlot::Unused4,
                                  PlayerLoopSlot::Unused5,
                                  PlayerLoopSlot::Unused6,
                                  PlayerLoopSlot::PreFrameNoWork7,
                                  PlayerLoopSlot::ConnectClientFrame,
                                  PlayerLoopSlot::CloudServicesFrame,
                                  PlayerLoopSlot::Unused10,
                                  PlayerLoopSlot::CompleteWebRequests,
                                  PlayerLoopSlot::RunMainThreadJobCallbacks,
                                  PlayerLoopSlot::UpdatePointerInsideScreen,
                                  PlayerLoopSlot::Unused14,
                                  PlayerLoopSlot::PreFrameNoWork15,
                                  PlayerLoopSlot::PresentPendingFrame,
                                  PlayerLoopSlot::ResetFrameStatsAtStart,
                                  PlayerLoopSlot::ReleaseFinishedDownloads,
                                  PlayerLoopSlot::UpdatePreloading,
                                  PlayerLoopSlot::LightingFrameStart,
                                  PlayerLoopSlot::RendererFrameStart,
                                  PlayerLoopSlot::Unused22,
                                  PlayerLoopSlot::CanvasUpdate,
                                  PlayerLoopSlot::MergeInputAxes,
                                  PlayerLoopSlot::Unused25,
                                  PlayerLoopSlot::Unused26,
                                  PlayerLoopSlot::RunStartupFrameDelayedCalls,
                                  PlayerLoopSlot::Unused28,
                                  PlayerLoopSlot::DeliverDeferredShellEvents,
                                  PlayerLoopSlot::Unused30,
                                  PlayerLoopSlot::DirectorFrameStart,
                                  PlayerLoopSlot::PhysicsPrepareSteps,
                                  PlayerLoopSlot::Unused33};
const UInt8 kFixedStepSlots[13] = {PlayerLoopSlot::FixedStepNoWork34,
                                   PlayerLoopSlot::Unused46,
                                   PlayerLoopSlot::DirectorFixedTime,
                                   PlayerLoopSlot::AudioFixedUpdate,
                                   PlayerLoopSlot::FixedBehaviourUpdate,
                                   PlayerLoopSlot::DirectorUpdateStage0,
                                   PlayerLoopSlot::LegacyAnimationFixedUpdate,
                                   PlayerLoopSlot::Unused40,
                                   PlayerLoopSlot::PhysicsSimulate,
                                   PlayerLoopSlot::Physics2DSimulate,
                                   PlayerLoopSlot::DirectorUpdateStage1,
                                   PlayerLoopSlot::RunFixedDelayedCalls,
                                   PlayerLoopSlot::Unused45};
const UInt8 kFrameSlots[62] = {PlayerLoopSlot::PhysicsFrameResults,
                               PlayerLoopSlot::Physics2DFrameResults,
                               PlayerLoopSlot::RememberInputResetFlag,
                               PlayerLoopSlot::GUIInputEvents,
                               PlayerLoopSlot::Unused55,
                               PlayerLoopSlot::SendMouseEvents,
                               PlayerLoopSlot::Unused52,
                               PlayerLoopSlot::WindZonesUpdate,
                               PlayerLoopSlot::Unused54,
                               PlayerLoopSlot::BehaviourUpdate,
                               PlayerLoopSlot::DirectorUpdateStage2,
                               PlayerLoopSlot::RunDynamicDelayedCalls,
                               PlayerLoopSlot::Unused59,
                               PlayerLoopSlot::DirectorUpdateStage3,
                               PlayerLoopSlot::LegacyAnimationUpdate,
                               PlayerLoopSlot::DirectorUpdateStage4,
                               PlayerLoopSlot::NetworkManagerUpdate,
                               PlayerLoopSlot::MasterServerUpdate,
                               PlayerLoopSlot::Unused65,
                               PlayerLoopSlot::GfxDeviceFrameMaintenance,
                               PlayerLoopSlot::ParticleSystemsUpdate,
                               PlayerLoopSlot::LateBehaviourUpdate,
                               PlayerLoopSlot::LateUpdateNested,
                               PlayerLoopSlot::DirectorUpdateStage5,
                               PlayerLoopSlot::RunLateDelayedCalls,
                               PlayerLoopSlot::ClothUpdate,
                               PlayerLoopSlot::FrameNoWork76,
                               PlayerLoopSlot::CanvasUpdateAgain,
                               PlayerLoopSlot::CanvasPreRenderNested,
                               PlayerLoopSlot::AudioUpdate,
                               PlayerLoopSlot::LegacyParticlesUpdate,
                               PlayerLoopSlot::ParticleSystemsFinish,
                               PlayerLoopSlot::ProceduralMaterialsUpdate,
                               PlayerLoopSlot::TextureUploads,
                               PlayerLoopSlot::CameraManagerUpdate,
                               PlayerLoopSlot::RealtimeGIUpdate,
                               PlayerLoopSlot::SkinnedMeshesUpdate,
                               PlayerLoopSlot::DeliverQueuedScriptMessages,
                               PlayerLoopSlot::SortingGroupsUpdate,
                               PlayerLoopSlot::AudioRenderFrame,
                               PlayerLoopSlot::Unused73,
                               PlayerLoopSlot::DirectorUpdateStage6,
                               PlayerLoopSlot::Unused88,
                               PlayerLoopSlot::CanvasBatchNested,
                               PlayerLoopSlot::ClothFinish,
                               PlayerLoopSlot::PlayerRender,
                               PlayerLoopSlot::FrameNoWork91,
                               PlayerLoopSlot::EndOfFrame,
                               PlayerLoopSlot::CaptureScreenshot,
                               PlayerLoopSlot::PresentStep,
                               PlayerLoopSlot::RendererSceneFrameEnd,
                               PlayerLoopSlot::AfterPresentNested,
                               PlayerLoopSlot::ScreenChange,
                               PlayerLoopSlot::ClearFrameInput,
                               PlayerLoopSlot::InputEventsFrameEnd,
                               PlayerLoopSlot::ComputeShadersFrame,
                               PlayerLoopSlot::ResetInputState,
                               PlayerLoopSlot::PendingFinalizers,
                               PlayerLoopSlot::Unused103,
                               PlayerLoopSlot::AllocatorsFrameMaintenance,
                               PlayerLoopSlot::GameCenterCallbacks,
                               PlayerLoopSlot::ResetFrameStatsAtEnd};

bool gPlayerLoopRunning = false;
bool gWorldPlayingThisFrame = false;
bool gFrameRenderingEnabled = true;
bool gFramePresentPending = true;
bool gPresentForced = true;
SInt32 gTargetFrameRate = -1;
SInt32 gPlayerState = kPlayerRunning;

// Clears the running flag however the frame ends, also when a hook throws.
struct RunningScope
{
    RunningScope() { gPlayerLoopRunning = true; }
    ~RunningScope() { gPlayerLoopRunning = false; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;
};

template <int Count> inline void CallSlots(const UInt8 (&slots)[Count])
{
    for (int i = 0; i < Count; ++i)
        CallPlayerLoopHook(slots[i]);
}

bool StepFixedFrame()
{
    // Asked afresh each pass: a hook may create or remove the manager.
    TimeManager* time = GetTimeManager();
    return time != nullptr && time->StepFixedFrame();
}
} // namespace

void PlayerLoop()
{
    if (gPlayerLoopRunning)
    {
        LogMessage("An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. "
                   "Please contact Customer Support with a sample project so that we can reproduce the problem and "
                   "troubleshoot it.",
                   0, "", 51, kLogModeError, 0);
        return;
    }
    RunningScope running;
    gWorldPlayingThisFrame = IsWorldPlaying();

    CallSlots(kPreFrameSlots);
    while (StepFixedFrame())
        CallSlots(kFixedStepSlots);
    CallSlots(kFrameSlots);
}

bool IsWorldPlayingThisFrame()
{
    return gWorldPlayingThisFrame;
}

bool IsFrameRenderingEnabled()
{
    return gFrameRenderingEnabled;
}
void SetFrameRenderingEnabled(bool enabled)
{
    gFrameRenderingEnabled = enabled;
}
bool IsFramePresentPending()
{
    return gFramePresentPending;
}
void SetFramePresentPending(bool pending)
{
    gFramePresentPending = pending;
}
bool IsPresentForced()
{
    return gPresentForced;
}
void SetPresentForced(bool forced)
{
    gPresentForced = forced;
}
SInt32 GetTargetFrameRateValue()
{
    return gTargetFrameRate;
}
void SetTargetFrameRateValue(SInt32 fps)
{
    gTargetFrameRate = fps;
}
SInt32 GetPlayerState()
{
    return gPlayerState;
}
void SetPlayerStateValue(SInt32 state)
{
    gPlayerState = state;
}
