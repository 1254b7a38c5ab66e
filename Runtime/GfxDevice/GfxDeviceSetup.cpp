/*
 * Turns the requested threading mode, the processor count and the API chosen by the shell into a
 * graphics device. InitializeGfxDevice drives the path: it computes creation flags, lets
 * CreateGfxDeviceForRenderer build a bare device or a client around one, then runs the steps that
 * need a device. The requested mode and the installed callbacks sit in file-local globals read
 * during creation, so they have to be set beforehand.
 */
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/threads/ProcessorCount.h"
#include "Runtime/core/utilities/CommandLine.h"

namespace
{
GfxThreadingMode gRequestedMode = kGfxThreadingModeAuto;
PlayerLoopHookInstaller gHookInstaller = nullptr;
BackBufferActivation gBackBufferActivation = nullptr;
RenderSurfaceMapStep gCreateRenderSurfaceMap = nullptr;
RenderSurfaceMapStep gDestroyRenderSurfaceMap = nullptr;
} // namespace

void ParseGfxThreadingOptions()
{
    // The first match wins, so force-gfx-direct beats the other two when several are given. With
    // none of them, the mode set earlier stays.
    if (HasCommandLineOption("force-gfx-direct"))
        gRequestedMode = kGfxThreadingModeDirect;
    else if (HasCommandLineOption("force-gfx-st"))
        gRequestedMode = kGfxThreadingModeNonThreaded;
    else if (HasCommandLineOption("force-gfx-mt"))
        gRequestedMode = kGfxThreadingModeThreaded;
}

GfxThreadingMode GetRequestedGfxThreadingMode()
{
    return gRequestedMode;
}
void SetRequestedGfxThreadingMode(GfxThreadingMode mode)
{
    gRequestedMode = mode;
}
void SetPlayerLoopHookInstaller(PlayerLoopHookInstaller installer)
{
    gHookInstaller = installer;
}
void SetBackBufferActivation(BackBufferActivation activate)
{
    gBackBufferActivation = activate;
}
void SetRenderSurfaceMapSteps(RenderSurfaceMapStep create, RenderSurfaceMapStep destroy)
{
    gCreateRenderSurfaceMap = create;
    gDestroyRenderSurfaceMap = destroy;
}
void DestroyRenderSurfaceMapOfDevice()
{
    if (gDestroyRenderSurfaceMap)
        gDestroyRenderSurfaceMap();
}
void ApplyGfxJobsOption(bool& graphicsJobs, SInt32& graphicsJobMode)
{
    if (!HasCommandLineOption("force-gfx-jobs"))
        return;
    const core::string value = GetCommandLineOptionValue("force-gfx-jobs");
    // Any value but "off" turns jobs on, yet only "native" and "legacy" pick a mode: "legacy"
    // gives on with mode 1, "off" leaves the mode as it was.
    graphicsJobs = value != "off";
    if (value == "native")
        graphicsJobMode = 0;
    else if (value == "legacy")
        graphicsJobMode = 1;
}

int RendererFromShellApi(int api)
{
    switch (api)
    {
    case 2:
        return kGfxRendererOpenGLES20;
    case 3:
        return kGfxRendererOpenGLES3x;
    case 4:
        return kGfxRendererMetal;
    }
    return kGfxRendererNull;
}

bool IsClientCapableRenderer(int renderer)
{
    // Bit renderer - 1 of the mask answers for that code. Metal (16) tests bit 15, which is set;
    // GLES 3 (11) tests bit 10, which is clear. The range check keeps the shift within 0 to 31.
    return renderer >= 1 && renderer <= 32 && ((0x38B803u >> (renderer - 1)) & 1u);
}

int ComputeGfxDeviceCreationFlags(GfxThreadingMode m, int cpus, bool interactive, int renderer, int extra)
{
    // An explicit threaded request needs neither several processors nor an interactive run; auto
    // and direct need both to get the threaded bit.
    const bool threaded =
        m == kGfxThreadingModeThreaded || (cpus > 1 && interactive && m != kGfxThreadingModeNonThreaded);
    int flags = threaded ? kGfxCreateThreaded : 0;
    // Direct may stand next to the threaded bit and then wins in CreateGfxDeviceForRenderer. Auto
    // on an interactive run with 4 processors gives 1 for Metal and 5 for GLES 3.
    if (m == kGfxThreadingModeDirect || !IsClientCapableRenderer(renderer))
        flags |= kGfxCreateDirect;
    return flags | extra;
}

GfxDevice* CreateRealGfxDevice(int renderer, int passThroughBit)
{
    switch (renderer)
    {
    case kGfxRendererOpenGLES20:
    case kGfxRendererOpenGLES3x:
    case kGfxRendererOpenGLCore:
        return CreateGfxDeviceGLES();
    case kGfxRendererMetal:
        return CreateGfxDeviceMetal();
    }
    return nullptr;
}

GfxDevice* CreateGfxDeviceForRenderer(int renderer, int flags)
{
    if (flags & kGfxCreateDirect)
        return CreateRealGfxDevice(renderer, flags & kGfxCreatePassThrough);
    PrintToConsole("GfxDevice: creating device client; threaded=%i\n", flags & kGfxCreateThreaded);
    SetActiveGfxThreadingMode(2 - (flags & kGfxCreateThreaded));
    const bool threaded = (flags & kGfxCreateThreaded) != 0;
    const int clientFlags = flags & (kGfxCreateClientOnly | kGfxCreateSecondary);
    if (flags & kGfxCreateClientOnly)
        return NewWithLabel<GfxDeviceClient>(kMemGfxDevice, kMemGfxDevice, threaded, clientFlags,
                                             UInt32(GfxDeviceClient::kDefaultStreamSize));
    GfxDevice* real = CreateRealGfxDevice(renderer, flags & kGfxCreatePassThrough);
    if (!real)
    {
        // Takes back the mode set above, since no client comes out of a failed creation.
        SetActiveGfxThreadingMode(0);
        return nullptr;
    }
    SetRealGfxDevice(real);
    // The cast is unchecked: a renderer that gets here must have a device class derived from
    // GfxThreadableDevice.
    GfxDeviceClient* client = CreateGfxDeviceClient(static_cast<GfxThreadableDevice*>(real), threaded, clientFlags);
    // Without a render thread the client runs the device on this thread.
    if (threaded && !client->IsThreaded())
        SetActiveGfxThreadingMode(2);
    return client;
}

GfxDevice* InitializeGfxDevice(int extra)
{
    if (PlayerSettings* settings = GetPlayerSettingsPointer())
        ApplyGfxJobsOption(settings->graphicsJobs, settings->graphicsJobMode);
    if (!(extra & kGfxCreateSecondary))
        GetGlobalCallbacks().beforeGfxDeviceCreated.Invoke();

    const bool interactive = IsInteractiveRun();
    const int renderer = RendererFromShellApi(GetGfxShellServices().getSelectedGraphicsApi());
    const int flags = ComputeGfxDeviceCreationFlags(gRequestedMode, GetProcessorCount(), interactive, renderer, extra);
    GfxDevice* device = CreateGfxDeviceForRenderer(renderer, flags);
    // After a failed creation no device is made current and the shell is not told that graphics
    // are ready.
    if (!device)
        return nullptr;

    // A secondary device leaves the current device, the texture id map and the installed callbacks
    // alone.
    if (!(extra & kGfxCreateSecondary))
    {
        // The steps below receive no device argument, so the new device is made current before
        // they run.
        SetGfxDevice(device);
        GetGraphicsCaps().SetupAfterDeviceCreation();
        CreateTextureIdMap();
        if (gCreateRenderSurfaceMap)
            gCreateRenderSurfaceMap();
        if (gBackBufferActivation)
            gBackBufferActivation();
        if (gHookInstaller)
            gHookInstaller(&GfxDevice::CallPlayerLoopBufferSwap);
    }
    else
        GetGraphicsCaps().SetupAfterDeviceCreation();
    GetGfxShellServices().notifyGraphicsReady();
    return device;
}
