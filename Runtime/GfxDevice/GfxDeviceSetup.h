#pragma once

#include "Runtime/core/Types.h"

class GfxDevice;

// Requested threading: 0 direct, 1 multithreaded client, 2 single-threaded
// client, 3 automatic (the start value).
enum GfxThreadingMode
{
    kGfxThreadingModeDirect = 0,
    kGfxThreadingModeThreaded = 1,
    kGfxThreadingModeNonThreaded = 2,
    kGfxThreadingModeAuto = 3
};

// Creation flags of CreateGfxDeviceForRenderer.
enum GfxCreateDeviceFlags
{
    kGfxCreateThreaded = 0x1,
    kGfxCreatePassThrough = 0x2,
    kGfxCreateDirect = 0x4,
    kGfxCreateClientOnly = 0x8,
    kGfxCreateNoWorkerThread = 0x10,
    kGfxCreateSecondary = 0x20
};

void ParseGfxThreadingOptions();
GfxThreadingMode GetRequestedGfxThreadingMode();
void SetRequestedGfxThreadingMode(GfxThreadingMode mode);

// The renderer code of a shell API id: 2 -> 8, 3 -> 11, 4 -> 16, else 4.
int RendererFromShellApi(int api);
// Whether a renderer's device may sit behind the threaded client.
bool IsClientCapableRenderer(int renderer);
// The creation flags InitializeGfxDevice passes for this situation.
int ComputeGfxDeviceCreationFlags(GfxThreadingMode requested, int processorCount, bool interactive, int renderer,
                                  int extraFlags);

GfxDevice* InitializeGfxDevice(int extraFlags);
GfxDevice* CreateGfxDeviceForRenderer(int renderer, int flags);
GfxDevice* CreateRealGfxDevice(int renderer, int passThroughBit);

// The player-loop hook table is the core loop's; it installs this function
// so that device creation can put the device's buffer swap into the slot the
// loop keeps for it.
typedef void (*PlayerLoopHook)();
typedef void (*PlayerLoopHookInstaller)(PlayerLoopHook hook);
void SetPlayerLoopHookInstaller(PlayerLoopHookInstaller installer);

// Render textures live above the device: their layer installs the step
// that makes the back buffer the active target once a device is created.
typedef void (*BackBufferActivation)();
void SetBackBufferActivation(BackBufferActivation activate);

// The render-surface map of the render textures lives as long as the
// device: creation makes it, DestroyGfxDevice destroys it.
typedef void (*RenderSurfaceMapStep)();
void SetRenderSurfaceMapSteps(RenderSurfaceMapStep create, RenderSurfaceMapStep destroy);
void DestroyRenderSurfaceMapOfDevice();

// Applies the "force-gfx-jobs" option, when given, to the player settings
// graphics-jobs flag and mode (0 native, 1 legacy).
void ApplyGfxJobsOption(bool& graphicsJobs, SInt32& graphicsJobMode);
