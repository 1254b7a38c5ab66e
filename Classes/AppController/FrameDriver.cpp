/*
 * Connects the graphics back end and the engine loop to the app controller.
 * InstallGfxShellServicesForShell hands the device a table of plain functions; through these it
 * creates, binds and releases its rendering context, and its ready, present and frame-rate events
 * travel back to the controller. RunFrameOnMainDisplay goes the other way: it binds a context,
 * counts the frame, tells the observer, then runs the input step and the engine frame. The calls
 * that go through the controller tolerate its absence and fall back to 0, null, false or doing
 * nothing.
 */
#include "Classes/AppController/FrameDriver.h"

#include <algorithm>

#include "Classes/AppController/DazazAppController.h"
#include "Classes/AppController/DazazFrameStats.h"
#include "Classes/AppController/DisplayManager.h"
#include "Classes/AppController/DisplayRenderSurfaces.h"
#include "Classes/AppController/DisplaySurfaceMTL.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "platform/gles/EAGLContext.h"

namespace
{
// A single observer slot, with the pointer handed back to it unchanged; null means nobody is told.
ShellFrameObserver gFrameObserver = nullptr;
void* gFrameObserverData = nullptr;
int gFrameNumber = 0;

eagl::Context* MainContext()
{
    return static_cast<eagl::Context*>(GetShellEAGLContext());
}

// The context chosen at launch is the master: the main display's context
// shares its objects, and the graphics device renders on the display's
// context, where the display's framebuffers are.
bool CreateMasterContext(int)
{
    eagl::Context* master = MainContext();
    // The display set-up has to come before MainDisplayGLESContext is read below, as the engine is
    // to render on the context that set-up leaves behind.
    if (master == nullptr || !InitMainDisplayRendering())
        return false;
    eagl::Context* display = MainDisplayGLESContext();
    SetEngineRenderingContext(display);
    const bool current = eagl::SetCurrentContext(display != nullptr ? display : master);
    // The display's surface may have another size than the screen the
    // cameras last took their aspect from.
    if (CameraManager* cameras = GetCameraManager())
        cameras->ResetCameraAspects();
    ResetFinalBlit();
    return current;
}
// Looks for a context in order: the one the engine already renders on, then the main display's,
// and as a last resort a full creation. The one found is stored again, so after ReleaseMaster the
// next call picks up the display's context.
bool MakeMasterCurrent()
{
    eagl::Context* display = GetEngineRenderingContext();
    if (display == nullptr)
        display = MainDisplayGLESContext();
    if (display == nullptr)
        return CreateMasterContext(0);
    SetEngineRenderingContext(display);
    return eagl::SetCurrentContext(display);
}
void ClearCurrent()
{
    eagl::SetCurrentContext(nullptr);
}
// The pointer's value serves as an identity to compare contexts by; it is not an object the caller
// may use or own.
std::uint64_t CurrentGLContext()
{
    return reinterpret_cast<std::uintptr_t>(eagl::CurrentContext());
}
void ReleaseMaster()
{
    SetEngineRenderingContext(nullptr);
    eagl::SetCurrentContext(nullptr);
}
} // namespace

int DazazSelectedRenderingAPI()
{
    DazazAppController* controller = GetAppController();
    return controller ? controller->selectedRenderingApi() : 0;
}

// Declared in EngineEntryPoints.h; the graphics device reaches it as getSelectedGraphicsApi.
int GetShellRenderingApi()
{
    return DazazSelectedRenderingAPI();
}

// A target of 120 gives 60, 45 stays 45, and 0 or a negative value gives 30.
int GetEffectiveTargetFrameRate()
{
    const int target = GetTargetFrameRateValue();
    return target > 0 ? std::min(target, 60) : 30;
}

// The division truncates: 30 gives 2, 25 gives 2 (from 2.4), and 100 gives 0, which the lower
// bound raises to 1.
int ComputeFrameInterval(int framesPerSecond)
{
    const int interval = framesPerSecond >= 1 ? int(60.0 / framesPerSecond) : 1;
    return std::max(interval, 1);
}

void RunFrameOnMainDisplay()
{
    // The frame renders on the main display's context and gives back the
    // one that was current. Without a GLES display context (Metal, or no
    // display made yet) the engine's or the master context stays current.
    const DazazDisplaySurfaceBase* surface = MainDisplaySurface();
    // Built before the fallback below switches contexts, so that what it restores on return is the
    // caller's context.
    CurrentContextScope scope(surface);
    if (surface == nullptr || MainDisplayGLESContext() == nullptr)
    {
        if (eagl::Context* context = GetEngineRenderingContext())
            eagl::SetCurrentContext(context);
        else if (eagl::Context* master = MainContext())
            eagl::SetCurrentContext(master);
    }
    // Counted whether or not an observer is set: one installed after ten frames first hears 11.
    ++gFrameNumber;
    if (gFrameObserver != nullptr)
        gFrameObserver(gFrameNumber, gFrameObserverData);
    const ShellEngineCalls& calls = GetShellEngineCalls();
    calls.updateInputBeforeFrame();
    calls.runFrame(false);
}

void* GetShellEAGLContext()
{
    DazazAppController* controller = GetAppController();
    return controller ? controller->mainDisplayContext() : nullptr;
}

bool InitMainDisplayRendering()
{
    DazazAppController* controller = GetAppController();
    return controller != nullptr && controller->initMainDisplayRendering();
}

void NotifyGfxInited()
{
    if (DazazAppController* controller = GetAppController())
        controller->callbackGfxInited();
}

void NotifyPresent(const GfxDeviceStats& stats)
{
    if (DazazAppController* controller = GetAppController())
        controller->callbackPresent(MakeFrameStats(stats));
}

void NotifyFramerateChange(int framesPerSecond)
{
    if (DazazAppController* controller = GetAppController())
        controller->callbackFramerateChange(framesPerSecond);
}

// Must run before the graphics device is created, because the device calls these functions during
// its creation. OpenGL ES reaches the display set-up through CreateMasterContext, Metal through
// initMainDisplayRendering directly; both report presents to NotifyPresent.
void InstallGfxShellServicesForShell()
{
    GfxShellServices& services = GetGfxShellServices();
    services.createMasterGraphicsContext = &CreateMasterContext;
    services.makeMasterContextCurrent = &MakeMasterCurrent;
    services.clearCurrentContext = &ClearCurrent;
    services.currentGLContext = &CurrentGLContext;
    services.releaseMasterContext = &ReleaseMaster;
    services.presentFrame = &NotifyPresent;
    services.getSelectedGraphicsApi = &GetShellRenderingApi;
    services.notifyGraphicsReady = &NotifyGfxInited;
    GetPlayerShellServices().framerateChanged = &NotifyFramerateChange;
    // The Metal device renders into the main display's buffers on its queue.
    MetalShellServices& metal = GetMetalShellServices();
    metal.initMainDisplayRendering = &InitMainDisplayRendering;
    metal.getDevice = &GetShellMetalDevice;
    metal.getBundle = &GetMetalBundle;
    metal.getCommandQueue = &GetMainDisplayCommandQueue;
    metal.getMainColorSurface = &GetMainDisplayColorBuffer;
    metal.getMainDepthSurface = &GetMainDisplayDepthBuffer;
    metal.startFrameRendering = &StartFrameOnAllDisplays;
    metal.endFrameRendering = &EndFrameRenderingOnAllDisplays;
    metal.present = &NotifyPresent;
}

// Replaces the previous observer; passing null stops the calls. userData must stay valid for as
// long as the observer is set.
void SetShellFrameObserver(ShellFrameObserver observer, void* userData)
{
    gFrameObserver = observer;
    gFrameObserverData = userData;
}
