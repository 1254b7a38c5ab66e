#include "Classes/AppController/DazazView.h"

#include "Classes/AppController/DazazAppController.h"
#include "Classes/AppController/EngineEntryPoints.h"
#include "Classes/AppController/FrameDriver.h"
#include "Classes/Shell/ScreenManagerIPhone.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "platform/gles/EAGLContext.h"

namespace dazazview
{
eagl::Context* MainSurface()
{
    DazazAppController* controller = GetAppController();
    return controller != nullptr ? controller->mainDisplayContext() : nullptr;
}

// The requested rendering size, else the current screen size; before the
// screen has a size, the surface keeps its own.
void WantedRenderingSize(const eagl::Context& surface, int& width, int& height)
{
    GetRequestedRenderingSize(&width, &height);
    if (width <= 0 || height <= 0)
    {
        width = surface.SurfaceWidth();
        height = surface.SurfaceHeight();
    }
}

// The surface becomes the device's back buffer; the screen takes its size.
void SetBackBufferFromSurface(const eagl::Context& surface)
{
    if (IsGfxDeviceActive())
        if (GfxDeviceGLES* device = dynamic_cast<GfxDeviceGLES*>(&GetGfxDevice()))
            device->SetBackBufferSize(surface.SurfaceWidth(), surface.SurfaceHeight());
    SetCurrentScreenSize(surface.SurfaceWidth(), surface.SurfaceHeight());
}
} // namespace dazazview

void DazazView::recreateGLESSurfaceIfNeeded()
{
    const eagl::Context* surface = dazazview::MainSurface();
    if (surface == nullptr)
        return;
    int width = 0, height = 0;
    dazazview::WantedRenderingSize(*surface, width, height);
    if (width != surface->SurfaceWidth() || height != surface->SurfaceHeight())
        recreateGLESSurface();
}

void DazazView::recreateGLESSurface()
{
    DazazAppController* controller = GetAppController();
    eagl::Context* surface = dazazview::MainSurface();
    if (controller == nullptr || surface == nullptr || !controller->isGfxInited())
        return;
    int width = 0, height = 0;
    dazazview::WantedRenderingSize(*surface, width, height);
    // A size the platform refuses leaves the surface as it was.
    if (width != surface->SurfaceWidth() || height != surface->SurfaceHeight())
        surface->RenderbufferStorage(width, height);
    dazazview::SetBackBufferFromSurface(*surface);

    AppControllerFlags& flags = GetAppControllerFlags();
    if (flags.appReady)
    {
        flags.skipPresent = true;
        if (!GetShellEngineCalls().isPlayerPaused())
            RunFrameOnMainDisplay();
        flags.skipPresent = false;
    }
}
