#pragma once

// The player loop's slots, one name each: the only place their numbers are
// written. PlayerLoop (PlayerLoop.cpp) calls slots 0-109 in the frame order
// below (not quite numeric); the nested slots (96, 110-119) are called from
// inside other hooks. A module installs its hook under the slot's name
// (SetPlayerLoopHook, PlayerLoopHooks.h); the slots named Unused are left
// empty by every module, and those marked "no work" hold a hook that does
// nothing.
namespace PlayerLoopSlot
{
enum : int
{
    // Pre-frame phase, once per frame, in this order (3 runs before 2).
    // The camera pre-frame step, then the time manager's update.
    UpdateTime = 0,
    // The device's time-sliced asynchronous upload with the current quality
    // level's time slice and buffer size (the app fills it).
    ApplyAsyncUploadSettings = 1,
    Unused3 = 3,
    Unused2 = 2,
    Unused4 = 4,
    Unused5 = 5,
    Unused6 = 6,
    PreFrameNoWork7 = 7, // no work
    ConnectClientFrame = 8,
    CloudServicesFrame = 9,
    Unused10 = 10,
    CompleteWebRequests = 11,
    RunMainThreadJobCallbacks = 12,
    UpdatePointerInsideScreen = 13,
    Unused14 = 14,
    PreFrameNoWork15 = 15, // no work
    PresentPendingFrame = 16,
    ResetFrameStatsAtStart = 17,
    ReleaseFinishedDownloads = 18,
    UpdatePreloading = 19,
    LightingFrameStart = 20,
    RendererFrameStart = 21, // then nested TextCacheFrame
    Unused22 = 22,
    CanvasUpdate = 23,
    MergeInputAxes = 24,
    Unused25 = 25,
    Unused26 = 26,
    RunStartupFrameDelayedCalls = 27, // delayed calls, mode mask 4
    Unused28 = 28,
    DeliverDeferredShellEvents = 29,
    Unused30 = 30,
    DirectorFrameStart = 31,
    PhysicsPrepareSteps = 32,
    Unused33 = 33,

    // Fixed-step phase, once per fixed step, in this order (46 second).
    FixedStepNoWork34 = 34, // no work
    Unused46 = 46,
    DirectorFixedTime = 35,
    AudioFixedUpdate = 36,
    FixedBehaviourUpdate = 37,
    DirectorUpdateStage0 = 38,
    LegacyAnimationFixedUpdate = 39, // the first update list
    Unused40 = 40,
    PhysicsSimulate = 41,
    Physics2DSimulate = 42,
    DirectorUpdateStage1 = 43,
    RunFixedDelayedCalls = 44, // delayed calls, mode mask 1
    Unused45 = 45,

    // Frame phase, once per frame, in this order.
    PhysicsFrameResults = 47,
    Physics2DFrameResults = 48,
    RememberInputResetFlag = 49,
    GUIInputEvents = 50,
    Unused55 = 55,
    SendMouseEvents = 51,
    Unused52 = 52,
    WindZonesUpdate = 53,
    Unused54 = 54,
    BehaviourUpdate = 56,
    DirectorUpdateStage2 = 57,
    RunDynamicDelayedCalls = 58, // delayed calls, mode mask 2: coroutines and invokes
    Unused59 = 59,
    DirectorUpdateStage3 = 60,
    LegacyAnimationUpdate = 61, // the second update list
    DirectorUpdateStage4 = 62,
    NetworkManagerUpdate = 63,
    MasterServerUpdate = 64,
    Unused65 = 65,
    GfxDeviceFrameMaintenance = 66, // the graphics device's buffer swap
    ParticleSystemsUpdate = 67,
    LateBehaviourUpdate = 68,
    LateUpdateNested = 69, // calls nested AfterLateUpdate
    DirectorUpdateStage5 = 74,
    RunLateDelayedCalls = 75, // delayed calls, mode mask 2 again, for calls LateUpdate started
    ClothUpdate = 108,
    FrameNoWork76 = 76, // no work
    CanvasUpdateAgain = 70,
    CanvasPreRenderNested = 71, // calls nested CanvasPreRender, then CanvasPreRenderCallbacks
    AudioUpdate = 72,
    LegacyParticlesUpdate = 77,
    ParticleSystemsFinish = 78,
    ProceduralMaterialsUpdate = 79,
    // The texture module's step before rendering: the material-rendered
    // (custom) render textures (the app fills it).
    TextureUploads = 80,
    CameraManagerUpdate = 81,
    RealtimeGIUpdate = 82,
    SkinnedMeshesUpdate = 83,
    DeliverQueuedScriptMessages = 84,
    SortingGroupsUpdate = 85,
    AudioRenderFrame = 86,
    Unused73 = 73,
    DirectorUpdateStage6 = 87,
    Unused88 = 88,
    CanvasBatchNested = 89, // calls nested CanvasBatchFlag2, then CanvasBatchFlag1
    ClothFinish = 109,
    PlayerRender = 90,
    FrameNoWork91 = 91, // no work
    EndOfFrame = 92,    // end-of-frame coroutines, then nested AfterEndOfFrame
    CaptureScreenshot = 93,
    PresentStep = 94,
    RendererSceneFrameEnd = 95,
    AfterPresentNested = 107, // calls nested AfterPresent
    ScreenChange = 97,
    ClearFrameInput = 98,
    InputEventsFrameEnd = 99,
    ComputeShadersFrame = 100,
    ResetInputState = 101,
    PendingFinalizers = 102, // the app's managed finalizers on the main thread
    Unused103 = 103,
    AllocatorsFrameMaintenance = 104,
    GameCenterCallbacks = 105,
    ResetFrameStatsAtEnd = 106,

    // Nested slots, called from inside other hooks.
    AfterPresent = 96, // from AfterPresentNested; empty
    Unused110 = 110,
    CanvasPreRender = 111,          // from CanvasPreRenderNested and the render step before cameras
    CanvasPreRenderCallbacks = 112, // right after CanvasPreRender
    CanvasBatchFlag1 = 113,         // from CanvasBatchNested, after CanvasBatchFlag2
    CanvasBatchFlag2 = 114,         // from CanvasBatchNested
    CanvasOverlays = 115,           // the render step, once per display
    GUIRepaint = 116,               // the render step, once per display after its cameras
    AfterLateUpdate = 117,          // from LateUpdateNested; empty
    AfterEndOfFrame = 118,          // from EndOfFrame; empty
    TextCacheFrame = 119,           // from RendererFrameStart

    Count = 120,
    FirstNested = 110,
};
} // namespace PlayerLoopSlot
