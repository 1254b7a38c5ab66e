/*
 * Holds one connection per platform screen, each owning its layer and either a Metal or a GLES
 * surface, and drives them through building, frames and presenting. Screen notifications add or
 * drop connections and then push the new list to the engine's display table. The size and buffer
 * queries build a missing view and surface on first use, while a new rendering size is only noted
 * and takes effect after the next present. The calls installed for the shell answer for the main
 * screen from the platform until its connection has a surface.
 */
#include "Classes/AppController/DisplayManager.h"
#include "platform/metal/MetalCommands.h"

#include <cmath>
#include <vector>

#include "Classes/AppController/DazazAppController.h"
#include "Classes/AppController/DisplayList.h"
#include "Classes/AppController/DisplayRenderSurfaces.h"
#include "Classes/AppController/EngineEntryPoints.h"
#include "Classes/AppController/RenderPluginDelegate.h"
#include "platform/gles/EAGLContext.h"
#include "platform/ios/DisplayShellCalls.h"
#include "platform/ios/NSNotificationCenter.h"
#include "platform/ios/UIScreen.h"

namespace
{
// Returns the slot itself, so callers can fill it, empty it or look whether a manager exists
// without making one.
std::unique_ptr<DisplayManager>& Singleton()
{
    // The centre the manager observes is made first, so it outlives the manager.
    static NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    (void)center;
    static std::unique_ptr<DisplayManager> manager;
    return manager;
}

float ScreenPixelScale(const UIScreen& screen)
{
    // A scale that is not a number or is zero counts as 1, which keeps the layer from getting a
    // zero or meaningless size.
    const double native = screen.nativeScale();
    if (std::isnan(native) || native == 0)
        return 1.0f;
    return float(native);
}

} // namespace

// The screen must not be null. Its preferred mode is set before the current mode is read, so the
// size kept here is that of the mode just chosen; the layer's size replaces it once there is a
// view.
DisplayConnection::DisplayConnection(UIScreen* screen) : m_Screen(screen)
{
    screen->setCurrentMode(screen->preferredMode());
    screen->setOverscanCompensation(2);
    m_ScreenSize = screen->currentMode().size;
}

DisplayConnection::~DisplayConnection()
{
    if (DazazDisplaySurfaceMTL* s = m_SurfaceMTL.get())
    {
        // The lock lives inside the surface, so it is held in this inner block and let go before
        // the member that owns the surface is destroyed after the body.
        ScopedMutexLock lock(s->recordLock);
        ReleaseScreenSurfaceMTL(s);
        ReleaseRenderTargetMTL(s);
        ReleaseDepthBufferMTL(s);
        ReleaseEngineBuffersMTL(s);
        mtl::Release(s->frameCommandQueue);
        s->frameCommandQueue = nullptr;
    }
    // A connection has at most one of the two surfaces; without a GLES one there is nothing left
    // to release.
    if (m_Surface == nullptr)
        return;
    DazazDisplaySurfaceGLES* surface = m_Surface.get();
    ReleaseScreenSurfaceGLES(surface);
    ReleaseRenderTargetGLES(surface);
    ReleaseDepthBufferGLES(surface);
    ReleaseEngineBuffersGLES(surface);
    // On the main screen the context may be the master one, which this connection merely borrows;
    // destroying it here would pull it from under its other users.
    if (surface->glContext != nullptr && !m_SharesMasterContext)
    {
        // A context of the connection's own must not stay current on this thread once it is
        // destroyed.
        if (eagl::CurrentContext() == surface->glContext)
            eagl::SetCurrentContext(nullptr);
        eagl::DestroyContext(surface->glContext);
    }
    surface->drawLayer = nullptr;
}

// Null before rendering is set up and under Metal, so callers have to check the result.
DazazDisplaySurfaceGLES* DisplayConnection::surfaceGLES() const
{
    if (m_Surface != nullptr && m_Surface->api == apiMetal)
        ShellInternalError("_surface->api != apiMetal");
    return m_Surface.get();
}

// Rounds to whole pixels and takes the rounded size as the screen size, so the two agree. A width
// of 414 points at scale 2.608 comes to about 1079.7 and is stored as 1080.
void DisplayConnection::createWithLayerSize(double widthPixels, double heightPixels)
{
    m_HasView = true;
    m_Layer.width = std::uint32_t(std::lround(float(widthPixels)));
    m_Layer.height = std::uint32_t(std::lround(float(heightPixels)));
    m_ScreenSize = CGSize{double(m_Layer.width), double(m_Layer.height)};
}

// Sizes the layer of an external screen from its bounds in points times its pixel scale. The main
// screen must have had its layer size set beforehand, as asking for it here is reported as an
// internal error. The argument has no effect, and a second call keeps the existing layer size.
void DisplayConnection::createView(bool)
{
    if (m_Screen == &UIScreen::mainScreen())
        ShellInternalError("DisplayConnection for mainScreen should be created with createWithWindow:andView:");
    if (m_HasView)
        return;
    const CGRect bounds = m_Screen->bounds();
    const float scale = ScreenPixelScale(*m_Screen);
    createWithLayerSize(bounds.size.width * scale, bounds.size.height * scale);
}

void DisplayConnection::initRendering(eagl::Context* share)
{
    // The API is chosen once: later calls return here, so a connection keeps the surface object,
    // and pointers to it, until it is destroyed.
    if (m_Surface != nullptr || m_SurfaceMTL != nullptr)
        return;
    if (DazazSelectedRenderingAPI() == apiMetal)
    {
        m_SurfaceMTL = std::make_unique<DazazDisplaySurfaceMTL>();
        m_SurfaceMTL->drawLayer = &m_Layer;
        m_SurfaceMTL->metalDevice = GetShellMetalDevice();
        // Without a Metal device the surface still exists, with a null queue.
        m_SurfaceMTL->frameCommandQueue =
            m_SurfaceMTL->metalDevice != nullptr ? m_SurfaceMTL->metalDevice->newCommandQueue() : nullptr;
        m_SurfaceMTL->api = apiMetal;
        return;
    }
    m_Surface = std::make_unique<DazazDisplaySurfaceGLES>();
    m_Surface->drawLayer = &m_Layer;
    // The main screen draws with the master context itself: a second
    // context sharing it would cost its own driver state for nothing, since
    // the graphics device renders on the main display's context alone.
    m_SharesMasterContext = m_Screen == &UIScreen::mainScreen() && share != nullptr;
    // The main screen without a master context takes the second branch too, and then owns and
    // later destroys the context made here. A null context or one that is not ES 2 is recorded as
    // ES 3 below.
    m_Surface->glContext = m_SharesMasterContext ? share : CreateSharedContext(share);
    m_Surface->api = m_Surface->glContext != nullptr && m_Surface->glContext->API() == eagl::kRenderingAPIOpenGLES2
                         ? apiOpenGLES2
                         : apiOpenGLES3;
    // The view's layer is the context's drawable from the start.
    AttachLayerStorage(m_Surface->glContext, &m_Layer);
}

// Rebuilds all buffers whatever has changed, unlike the GLES path, which compares first. The Metal
// surface must already exist.
void DisplayConnection::recreateSurfaceMTL(const RenderingSurfaceParams& params)
{
    DazazDisplaySurfaceMTL* s = m_SurfaceMTL.get();
    // A frame being drawn or presented never sees the surface half rebuilt.
    ScopedMutexLock lock(s->recordLock);
    m_ScreenSize = CGSize{double(m_Layer.width), double(m_Layer.height)};
    s->systemWidth = std::uint32_t(m_ScreenSize.width);
    s->systemHeight = std::uint32_t(m_ScreenSize.height);
    // A requested size of zero or less means the layer's own size, decided for width and height
    // separately: 1280 by -1 on a 1920 x 1080 layer gives 1280 x 1080.
    s->targetWidth = params.requestedWidth > 0 ? std::uint32_t(params.requestedWidth) : s->systemWidth;
    s->targetHeight = params.requestedHeight > 0 ? std::uint32_t(params.requestedHeight) : s->systemHeight;
    s->sampleCount = params.sampleCount;
    s->useTextureCache = params.useTextureCache;
    s->sRGBEnabled = params.sRGBEnabled;
    s->noDepthAndStencil = params.noDepthAndStencil;
    // The order counts: the target and depth buffers follow the sizes and sample count set above,
    // and the engine's handles are wrapped last, once the buffers exist.
    BuildScreenSurfaceMTL(s);
    BuildRenderTargetMTL(s);
    BuildDepthBufferMTL(s);
    WrapEngineBuffersMTL(s);
    // The display table may hold the old rendering size; this makes its next lookup read it again.
    MarkDisplayStale(m_Screen);
}

// Only Metal has work at the start and end of a frame here; for a GLES surface or none at all,
// both calls do nothing.
void DisplayConnection::startFrameRendering()
{
    if (m_SurfaceMTL != nullptr)
        BeginDrawableMTL(m_SurfaceMTL.get());
}

void DisplayConnection::endFrameRendering()
{
    if (m_SurfaceMTL != nullptr)
        EndDrawableMTL(m_SurfaceMTL.get());
}

// Brings the surface in line with the layer's current size and the given parameters, creating it
// on the first call. Metal goes its own way; for GLES the differences from the stored settings are
// worked out first, the settings are then overwritten, and after that the parts affected are
// rebuilt.
void DisplayConnection::recreateSurface(const RenderingSurfaceParams& params)
{
    initRendering(DisplayManager::Instance().masterContext());
    if (m_SurfaceMTL != nullptr)
    {
        recreateSurfaceMTL(params);
        return;
    }
    DazazDisplaySurfaceGLES* s = m_Surface.get();
    m_ScreenSize = CGSize{double(m_Layer.width), double(m_Layer.height)};
    const std::uint32_t newWidth = std::uint32_t(m_ScreenSize.width), newHeight = std::uint32_t(m_ScreenSize.height);
    const bool msaaSupported = GetDisplayCapsGLES().msaaSupported;

    // These comparisons read the surface's old values and have to come before the assignments
    // further down, or no difference would be found.
    const bool sizeChanged = newWidth != s->systemWidth || newHeight != s->systemHeight;
    // Without multisampling support a differing sample count is no reason to rebuild, and zero is
    // stored in its place.
    const bool msaaChanged = msaaSupported && s->sampleCount != params.sampleCount;
    // The last two cases catch a return to the layer's size: with a 1920 x 1080 layer and a 1280 x
    // 720 target, a request of -1 by -1 differs from the target and forces a new one.
    const bool renderSizeChanged =
        (params.requestedWidth > 0 && s->targetWidth != std::uint32_t(params.requestedWidth)) ||
        (params.requestedHeight > 0 && s->targetHeight != std::uint32_t(params.requestedHeight)) ||
        (params.requestedWidth <= 0 && s->targetWidth != s->systemWidth) ||
        (params.requestedHeight <= 0 && s->targetHeight != s->systemHeight);
    const bool depthChanged = s->noDepthAndStencil != params.noDepthAndStencil;
    const bool cacheChanged = s->useTextureCache != params.useTextureCache;
    const bool hadScreen = HasScreenSurfaceGLES(s);
    const bool wasLayer = s->systemIsLayer;

    // The new settings must be in place before the layer question below is asked, since its answer
    // is read from the surface.
    s->noDepthAndStencil = params.noDepthAndStencil;
    s->systemWidth = newWidth;
    s->systemHeight = newHeight;
    s->targetWidth = params.requestedWidth > 0 ? std::uint32_t(params.requestedWidth) : newWidth;
    s->targetHeight = params.requestedHeight > 0 ? std::uint32_t(params.requestedHeight) : newHeight;
    s->sampleCount = msaaSupported ? params.sampleCount : 0;
    s->useTextureCache = params.useTextureCache;
    s->sRGBEnabled = params.sRGBEnabled;

    // The stand-in's screen may be the layer itself, depending on the new
    // settings: a change of that rebuilds the screen and depth buffers.
    const bool layerChanged = wasLayer != WantsLayerAsScreenGLES(s);
    bool rewrap = false;
    // A surface that has just been made has no screen buffer yet, so it gets one here even if its
    // sizes happen to match.
    if (sizeChanged || !hadScreen || layerChanged)
    {
        BuildScreenSurfaceGLES(s);
        rewrap = true;
    }
    if (sizeChanged || renderSizeChanged || msaaChanged || cacheChanged)
    {
        BuildRenderTargetGLES(s);
        rewrap = true;
    }
    if (sizeChanged || renderSizeChanged || msaaChanged || depthChanged || layerChanged)
        BuildDepthBufferGLES(s);
    // Wrapping is left to the end so that it happens once, after both the screen and the target
    // have been replaced.
    if (rewrap)
        WrapEngineBuffersGLES(s);
    MarkDisplayStale(m_Screen);
}

// Notes the size and touches no buffer, so it may come in the middle of a frame. When several
// requests arrive before the next present, the last one wins.
void DisplayConnection::requestRenderingResolution(CGSize size)
{
    m_RequestedRenderingSize = size;
    m_NeedRecreateSurface = true;
}

// Shows the finished frame first and then carries out a pending size request, so a frame is never
// presented from buffers that were rebuilt after it was drawn.
void DisplayConnection::present()
{
    if (m_SurfaceMTL != nullptr)
    {
        PrepareScreenMTL(m_SurfaceMTL.get());
        PresentScreenMTL(m_SurfaceMTL.get());
    }
    else if (m_Surface != nullptr)
    {
        PreparePresentGLES(m_Surface.get());
        PresentScreenGLES(m_Surface.get());
    }
    const DazazDisplaySurfaceBase* surface = this->surface();
    if (surface == nullptr || !m_NeedRecreateSurface)
        return;
    // The frame drawn at the old size has been shown; the request applies now
    // under either API.
    RenderingSurfaceParams params;
    // Everything but the size is carried over from the present surface, so a size request does not
    // alter sampling, colour space or depth settings.
    params.sampleCount = surface->sampleCount;
    params.requestedWidth = std::int32_t(m_RequestedRenderingSize.width);
    params.requestedHeight = std::int32_t(m_RequestedRenderingSize.height);
    params.sRGBEnabled = surface->sRGBEnabled;
    params.noDepthAndStencil = surface->noDepthAndStencil;
    params.useTextureCache = surface->videoTextureCache != nullptr ? 1 : 0;
    // The surface pointer stays usable after this call, because rebuilding changes the existing
    // object and does not replace it.
    recreateSurface(params);
    m_NeedRecreateSurface = false;
    // Records what was really applied: a request of 0 x 0 on a 1920 x 1080 layer ends up here as
    // 1920 x 1080.
    m_RequestedRenderingSize = CGSize{double(surface->targetWidth), double(surface->targetHeight)};
}

// Makes the manager at a chosen moment; it must come before anything that calls Instance, which
// creates one on demand and would turn this call into an internal error.
void DisplayManager::Initialize()
{
    if (Singleton() != nullptr)
        ShellInternalError("[DisplayManager Initialize] called after creating handler");
    Singleton().reset(new DisplayManager());
}

DisplayManager& DisplayManager::Instance()
{
    // The slot is still empty while the constructor runs, so nothing called from there may use
    // Instance: it would start building another manager without end.
    if (Singleton() == nullptr)
        Singleton().reset(new DisplayManager());
    return *Singleton();
}

// Drops the manager and with it all connections and their surfaces. A later Instance call builds a
// new one from the screens present then.
void DisplayManager::Destroy()
{
    Singleton().reset();
}

// Subscribes to screen changes and registers the screens already there. The engine's table is not
// told at this point; that takes a separate call to updateDisplayListInDazaz or a later screen
// change.
DisplayManager::DisplayManager()
{
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    // The handlers hold a bare pointer to this manager, and the kept tokens are what the
    // destructor needs to remove them.
    m_ConnectToken = center.addObserver(UIScreen::kDidConnectNotification, nullptr,
                                        [this](const NSNotification& n)
                                        { screenDidConnect(static_cast<UIScreen*>(const_cast<void*>(n.object))); });
    m_DisconnectToken = center.addObserver(
        UIScreen::kDidDisconnectNotification, nullptr,
        [this](const NSNotification& n) { screenDidDisconnect(static_cast<UIScreen*>(const_cast<void*>(n.object))); });
    for (UIScreen* screen : UIScreen::screens())
        registerScreen(screen);
    m_MainDisplay = display(&UIScreen::mainScreen());
}

DisplayManager::~DisplayManager()
{
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    // Both handlers go before the connections do, as members are destroyed after this body; no
    // notification can then reach a half-destroyed manager.
    center.removeObserver(m_ConnectToken);
    center.removeObserver(m_DisconnectToken);
}

// A screen registered again gets a fresh connection and the earlier one is destroyed, so pointers
// obtained from display() must not be kept across this call.
void DisplayManager::registerScreen(UIScreen* screen)
{
    m_Connections[screen] = std::make_unique<DisplayConnection>(screen);
    if (screen == &UIScreen::mainScreen())
        m_MainDisplay = m_Connections[screen].get();
}

// Null for a screen that is not registered, which the callers use to detect unknown or departed
// screens.
DisplayConnection* DisplayManager::display(UIScreen* screen) const
{
    const auto found = m_Connections.find(screen);
    return found != m_Connections.end() ? found->second.get() : nullptr;
}

void DisplayManager::updateDisplayListInDazaz()
{
    std::vector<void*> screens;
    UIScreen* main = &UIScreen::mainScreen();
    // The main screen goes first so that it takes entry 0 of an empty table, the index that counts
    // as rendered by the player. The connections' own order does not promise that.
    if (m_MainDisplay != nullptr)
        screens.push_back(main);
    for (const auto& entry : m_Connections)
        if (entry.first != main)
            screens.push_back(entry.first);
    UpdateDisplayListInEngine(screens.data(), int(screens.size()));
}

// Skips connections that have no surface, so callbacks can use surface() without a check. A
// callback must not add or remove connections, since the container is being walked.
void DisplayManager::enumerateDisplaysWithBlock(const std::function<void(DisplayConnection&)>& callback)
{
    for (const auto& entry : m_Connections)
        if (entry.second->surface() != nullptr)
            callback(*entry.second);
}

void DisplayManager::startFrameRendering()
{
    for (const auto& entry : m_Connections)
        entry.second->startFrameRendering();
}

void DisplayManager::endFrameRendering()
{
    for (const auto& entry : m_Connections)
        entry.second->endFrameRendering();
}

void DisplayManager::present()
{
    // A connection may rebuild its surface in here when a size request is pending; that leaves the
    // set of connections as it is, so the walk stays valid.
    enumerateDisplaysWithBlock([](DisplayConnection& connection) { connection.present(); });
}

// A new screen gets just a connection and a place in the list. Its view and surface wait until
// something asks for its size or buffers.
void DisplayManager::screenDidConnect(UIScreen* screen)
{
    registerScreen(screen);
    updateDisplayListInDazaz();
}

void DisplayManager::screenDidDisconnect(UIScreen* screen)
{
    DisplayConnection* connection = display(screen);
    // Cameras on the display's buffers go back to the back buffer first; the
    // connection releases the surface (of either API) as it goes.
    if (const DazazDisplaySurfaceBase* surface = connection != nullptr ? connection->surface() : nullptr)
        if (surface->engineColorBuffer.object != nullptr || surface->engineDepthBuffer.object != nullptr)
            DetachCamerasFromDisplayBuffers(surface->engineColorBuffer, surface->engineDepthBuffer);
    // For a screen without a connection this removes nothing, and the list is still sent again.
    m_Connections.erase(screen);
    updateDisplayListInDazaz();
}

// Builds what is missing for a screen to be drawn to: first the view, whose layer gives the size,
// then the surface. Unknown screens are ignored, and once the surface is ready the call returns
// early, so queries can make it every time.
void EnsureDisplayReadyForRendering(UIScreen* screen)
{
    DisplayManager& manager = DisplayManager::Instance();
    DisplayConnection* connection = manager.display(screen);
    if (connection == nullptr)
        return;
    if (!connection->hasView())
        connection->createView(true);
    const DazazDisplaySurfaceMTL* metal = connection->surfaceMTL();
    const DazazDisplaySurfaceGLES* gles = metal == nullptr ? connection->surfaceGLES() : nullptr;
    // Under Metal a surface counts as ready when it has its layer, which it receives on creation;
    // under GLES it must also have had its screen buffer built.
    const bool ready = metal != nullptr ? metal->drawLayer != nullptr : gles != nullptr && HasScreenSurfaceGLES(gles);
    if (ready)
        return;
    // Only the depth setting comes from the player here; the other parameters keep the defaults of
    // their type.
    RenderingSurfaceParams params;
    params.noDepthAndStencil = GetDepthAndStencilDisabledSetting() ? 1 : 0;
    connection->recreateSurface(params);
    // The main display renders next: its context is current again, and on
    // Metal it holds its next drawable.
    DisplayConnection* main = manager.mainDisplay();
    if (main == nullptr)
        return;
    if (main->surfaceMTL() != nullptr)
        main->startFrameRendering();
    else if (main->surfaceGLES() != nullptr && main->surfaceGLES()->glContext != nullptr)
        eagl::SetCurrentContext(main->surfaceGLES()->glContext);
}

int GetDisplayCount()
{
    return int(DisplayManager::Instance().displayCount());
}

bool IsDisplayAvailable(void* screen)
{
    return DisplayManager::Instance().displayAvailable(static_cast<UIScreen*>(screen));
}

// There is no separate active state: a screen counts as active as soon as it is available.
bool IsDisplayActive(void* screen)
{
    return IsDisplayAvailable(screen);
}

// The query itself can create the view and surface. A screen without a connection yields 0 x 0.
void GetDisplaySystemResolution(void* screen, int* width, int* height)
{
    EnsureDisplayReadyForRendering(static_cast<UIScreen*>(screen));
    const DisplayConnection* connection = DisplayManager::Instance().display(static_cast<UIScreen*>(screen));
    const DazazDisplaySurfaceBase* surface = connection ? connection->surface() : nullptr;
    *width = surface ? int(surface->systemWidth) : 0;
    *height = surface ? int(surface->systemHeight) : 0;
}

// Answers the size of the target in use, so a pending request does not show yet: after asking for
// 1280 x 720 on a 1920 x 1080 target, this still gives 1920 x 1080 until the next present.
void GetDisplayRenderingResolution(void* screen, int* width, int* height)
{
    EnsureDisplayReadyForRendering(static_cast<UIScreen*>(screen));
    const DisplayConnection* connection = DisplayManager::Instance().display(static_cast<UIScreen*>(screen));
    const DazazDisplaySurfaceBase* surface = connection ? connection->surface() : nullptr;
    *width = surface ? int(surface->targetWidth) : 0;
    *height = surface ? int(surface->targetHeight) : 0;
}

void GetDisplayRenderingBuffers(void* screen, RenderSurfaceHandle* color, RenderSurfaceHandle* depth)
{
    EnsureDisplayReadyForRendering(static_cast<UIScreen*>(screen));
    const DisplayConnection* connection = DisplayManager::Instance().display(static_cast<UIScreen*>(screen));
    const DazazDisplaySurfaceBase* surface = connection ? connection->surface() : nullptr;
    // Either output may be null when the caller wants just one buffer; without a surface the
    // handles come back empty.
    if (color != nullptr)
        *color = surface ? surface->engineColorBuffer : RenderSurfaceHandle();
    if (depth != nullptr)
        *depth = surface ? surface->engineDepthBuffer : RenderSurfaceHandle();
}

// An overload beside the display table's function of the same name, which takes a size callback.
// The main screen's request goes to the player-wide setting, and other screens keep theirs in the
// connection until present.
void SetDisplayRenderingResolution(void* screen, int width, int height)
{
    UIScreen* platformScreen = static_cast<UIScreen*>(screen);
    EnsureDisplayReadyForRendering(platformScreen);
    if (platformScreen == &UIScreen::mainScreen())
    {
        RequestRenderingResolution(unsigned(width), unsigned(height));
        return;
    }
    if (DisplayConnection* connection = DisplayManager::Instance().display(platformScreen))
        connection->requestRenderingResolution(CGSize{double(width), double(height)});
}

// Null under Metal and before the main display has a surface. Asking creates the manager if there
// is none.
eagl::Context* MainDisplayGLESContext()
{
    const DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    const DazazDisplaySurfaceGLES* surface = main ? main->surfaceGLES() : nullptr;
    return surface ? surface->glContext : nullptr;
}

const DazazDisplaySurfaceBase* MainDisplaySurface()
{
    // Looks at the slot directly, so asking early or after Destroy answers null and does not bring
    // a manager into being.
    const DisplayManager* manager = Singleton().get();
    const DisplayConnection* main = manager != nullptr ? manager->mainDisplay() : nullptr;
    return main != nullptr ? main->surface() : nullptr;
}

bool MainDisplayCapturesScreenshots()
{
    const DisplayManager* manager = Singleton().get();
    const DisplayConnection* main = manager != nullptr ? manager->mainDisplay() : nullptr;
    return main != nullptr && main->surface() != nullptr && main->surface()->captureScreenshots != 0;
}

void StartFrameOnAllDisplays()
{
    DisplayManager::Instance().startFrameRendering();
}

void EndFrameRenderingOnAllDisplays()
{
    DisplayManager::Instance().endFrameRendering();
}

void DestroyEngineBuffersOnAllDisplays()
{
    DisplayManager::Instance().enumerateDisplaysWithBlock(
        [](DisplayConnection& connection)
        {
            // The walk passes only connections with a surface, so when there is no Metal one the
            // GLES pointer is not null.
            if (DazazDisplaySurfaceMTL* s = connection.surfaceMTL())
                ReleaseEngineBuffersMTL(s);
            else
                ReleaseEngineBuffersGLES(connection.surfaceGLES());
        });
}

// Collects the player's current settings into one set of parameters. A size of zero or less
// becomes -1, which recreateSurface reads as the layer's own size.
RenderingSurfaceParams WantedMainDisplaySurfaceParams()
{
    RenderingSurfaceParams params;
    int width = 0, height = 0;
    GetRequestedRenderingSize(&width, &height);
    params.sampleCount = GetDesiredSampleCount(0);
    params.requestedWidth = width > 0 ? width : -1;
    params.requestedHeight = height > 0 ? height : -1;
    params.sRGBEnabled = IsSRGBRequested() ? 1 : 0;
    params.noDepthAndStencil = GetDepthAndStencilDisabledSetting() ? 1 : 0;
    params.useTextureCache = 0;
    return params;
}

void RecreateMainDisplaySurface()
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    if (main == nullptr)
        return;
    RenderingSurfaceParams params = WantedMainDisplaySurfaceParams();
    RenderPluginDelegate* delegate = GetRenderPluginDelegate();
    // The plugin gets the parameters by pointer before they are used, so what it changes in them
    // shapes the new surface.
    if (delegate != nullptr && delegate->onBeforeMainDisplaySurfaceRecreate)
        delegate->onBeforeMainDisplaySurfaceRecreate(&params);
    main->recreateSurface(params);
    // A Metal device takes the display's buffers itself at each frame.
    if (main->surfaceMTL() == nullptr)
        SetBackBufferFromSurface(main->surfaceGLES());
    // Called after the back buffer has been set, so the plugin finds the new surface already in
    // use.
    if (delegate != nullptr && delegate->onAfterMainDisplaySurfaceRecreate)
        delegate->onAfterMainDisplaySurfaceRecreate();
}

namespace
{
// The main screen renders into the context's own surface until it goes
// through its display connection: its answers stay the screen's.
bool IsMainScreenOnly(void* screen)
{
    const DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    return screen == &UIScreen::mainScreen() && (main == nullptr || main->surface() == nullptr);
}

// While the main screen has no surface, its size is read from the platform, which avoids building
// view and surface just to answer a question.
void ShellDisplaySystemResolution(void* screen, int* width, int* height)
{
    if (!IsMainScreenOnly(screen))
        return GetDisplaySystemResolution(screen, width, height);
    const CGSize size = UIScreen::mainScreen().pixelSize();
    *width = int(size.width);
    *height = int(size.height);
}

void ShellDisplayRenderingResolution(void* screen, int* width, int* height)
{
    if (!IsMainScreenOnly(screen))
        return GetDisplayRenderingResolution(screen, width, height);
    // With no surface there is no separate rendering size, so the system size serves for both.
    ShellDisplaySystemResolution(screen, width, height);
}

void ShellDisplayRenderingBuffers(void* screen, void** color, void** depth)
{
    // The outputs are left untouched in this case, so the caller has to give them a value before
    // the call.
    if (IsMainScreenOnly(screen))
        return;
    RenderSurfaceHandle colorHandle, depthHandle;
    GetDisplayRenderingBuffers(screen, &colorHandle, &depthHandle);
    *color = colorHandle.object;
    *depth = depthHandle.object;
}

void ShellSetDisplayRenderingResolution(void* screen, int width, int height)
{
    if (IsMainScreenOnly(screen))
        return RequestRenderingResolution(unsigned(width), unsigned(height));
    SetDisplayRenderingResolution(screen, width, height);
}
} // namespace

// Fills the shell's table of display calls. Four of them go through the wrappers above, which
// treat the main screen specially; the active check needs no surface and is installed directly.
void InstallDisplayShellCalls()
{
    DisplayShellCalls& calls = GetDisplayShellCalls();
    calls.isActive = &IsDisplayActive;
    calls.systemResolution = &ShellDisplaySystemResolution;
    calls.renderingResolution = &ShellDisplayRenderingResolution;
    calls.renderingBuffers = &ShellDisplayRenderingBuffers;
    calls.setRenderingResolution = &ShellSetDisplayRenderingResolution;
}
