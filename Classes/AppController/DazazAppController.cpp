/*
 * Runs the application's life on iOS, from launch through activation, frames and rotation to
 * shutdown. Launch picks a rendering API and builds the window, engine view and splash screen; the
 * first activation queues startDazaz, which starts graphics, loads the first scene, shows the game
 * UI and creates the display link. From then on each link tick leads to repaint, which serves
 * orientation requests and the keyboard before running a frame. The replaceable table gCalls leads
 * to the engine, while gFlags carries ready, paused and resigned state between callbacks.
 */
#include "Classes/AppController/DazazAppController.h"

#include <cstdio>
#include <cstdlib>

#include "Classes/AppController/DazazView.h"
#include "Classes/AppController/DazazViewControllers.h"
#include "Classes/AppController/DisplayList.h"
#include "Classes/AppController/DisplayManager.h"
#include "Classes/AppController/DisplaySurfaceGLES.h"
#include "Classes/AppController/DisplaySurfaceMTL.h"
#include "Classes/AppController/EngineEntryPoints.h"
#include "Classes/AppController/FrameDriver.h"
#include "Classes/AppController/FullScreenMoviePlayback.h"
#include "Classes/AppController/RenderPluginDelegate.h"
#include "Classes/AppController/ShellPlayerSettings.h"
#include "Classes/AppController/SplashScreen.h"
#include "Runtime/CoreBindings/LocalNotificationWrapper.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Shell/DeviceSettings.h"
#include "Runtime/Shell/Keyboard.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"
#include "platform/gles/EAGLContext.h"
#include "platform/ios/CADisplayLink.h"
#include "platform/ios/NSBundle.h"
#include "platform/ios/NSNotificationCenter.h"
#include "platform/ios/NSRunLoop.h"
#include "platform/ios/UIScreen.h"
#include "platform/ios/UIWindow.h"
#include "platform/ios/iPhoneInput.h"
#include "platform/metal/MetalDescriptors.h"
#include "platform/metal/MetalDevice.h"

namespace
{
// Shared by the whole process and not owned by the controller, so QuitApplication can set a flag
// even when no controller exists.
AppControllerFlags gFlags;

void DefaultStartWithoutGraphics(const char* bundlePath)
{
    StartEngineWithoutGraphics(bundlePath);
}
bool DefaultIsPaused()
{
    return IsPlayerPaused();
}
int DefaultBackgroundBehavior()
{
    return GetBackgroundBehaviorSetting();
}

// Serves both the initial value of gCalls and ResetShellEngineCalls. A call added to the table
// needs its default here, or a reset will not restore it.
ShellEngineCalls MakeDefaultCalls()
{
    ShellEngineCalls calls;
    calls.startEngineWithoutGraphics = &DefaultStartWithoutGraphics;
    calls.startEngineGraphics = &StartEngineGraphics;
    calls.loadFirstScene = &LoadFirstSceneFromShell;
    calls.runFrame = &RunFrameFromShell;
    calls.updateInputBeforeFrame = &UpdateInputBeforeFrame;
    calls.shutdownEngine = &ShutdownEngineFromShell;
    calls.setPlayerFocus = &SetPlayerFocus;
    calls.setPlayerPause = &SetPlayerPause;
    calls.isPlayerPaused = &DefaultIsPaused;
    calls.raisePause = &RaisePauseFromShell;
    calls.raiseResume = &RaiseResumeFromShell;
    calls.notifyLowMemory = &NotifyLowMemory;
    calls.backgroundBehavior = &DefaultBackgroundBehavior;
    calls.fullScreenMovieIsPlaying = &FullScreenMovieIsPlaying;
    calls.fullScreenMovieTryResume = &FullScreenMovieTryResume;
    calls.finishRenderingForReorientation = &FinishRenderingForReorientation;
    return calls;
}
ShellEngineCalls gCalls = MakeDefaultCalls();

void Trace(const char* line)
{
    PrintToConsole("%s\n", line);
}

// The cast is unchecked: target must be exactly the controller pointer that createDisplayLink
// passes in.
void RepaintDisplayLinkCallback(void* target, CADisplayLink*)
{
    static_cast<DazazAppController*>(target)->repaintDisplayLink();
}

// Orientations read from the platform or the screen manager: above 4 (and
// the unknown 0) count as portrait.
int ClampOrientation(int orientation)
{
    // For example, 3 stays 3, while 0, 5 and 6 all become 1.
    return orientation >= 1 && orientation <= 4 ? orientation : 1;
}

} // namespace

ShellEngineCalls& GetShellEngineCalls()
{
    // Hands out the live table, so a caller that replaces an entry changes what the controller
    // calls from then on.
    return gCalls;
}
void ResetShellEngineCalls()
{
    gCalls = MakeDefaultCalls();
}

AppControllerFlags& GetAppControllerFlags()
{
    return gFlags;
}

DazazAppController* GetAppController()
{
    // Gives null when there is no delegate or it is of another class, which is why callers test
    // the result.
    return dynamic_cast<DazazAppController*>(UIApplication::sharedApplication().delegate());
}

void ShellInternalError(const char* message)
{
    // The platform's internal-error assertion: a programming error, fatal.
    PrintToConsole("Internal error: %s\n", message);
    // abort need not flush buffered output, so without this the message could be lost.
    std::fflush(stdout);
    std::abort();
}

void QuitApplication()
{
    // Set before anything else so that repaintDisplayLink stops drawing and callbackPresent stops
    // presenting, even if the handler below returns and the process lives on.
    gFlags.didResignActive = true;
    DazazAppController* controller = GetAppController();
    if (controller != nullptr && controller->quitHandler)
    {
        // An installed handler replaces the exit entirely, so callers must expect QuitApplication
        // to return.
        controller->quitHandler();
        return;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(0);
}

void DestroyAppDisplayLink()
{
    if (DazazAppController* controller = GetAppController())
        controller->destroyDisplayLink();
}

DazazAppController::DazazAppController() = default;

DazazAppController::~DazazAppController()
{
    // The link goes first because its callback holds a bare pointer to this controller; a later
    // tick would reach a half-destroyed object.
    destroyDisplayLink();
    mtl::Release(m_MetalDevice);
    m_MetalDevice = nullptr;
    removeSnapshotView();
    // Views go children first; the window is no longer the key window.
    if (m_DazazView != nullptr)
        m_DazazView->removeFromSuperview();
    HideActivityIndicator();
    HideSplashScreen();
    if (m_Window)
    {
        // The window lets go of its root controller, and the application of its key window, while
        // the window still exists. After the reset below, the key-window pointer would dangle.
        m_Window->setRootViewController(nullptr);
        if (UIApplication::sharedApplication().keyWindow() == m_Window.get())
            UIApplication::sharedApplication().setKeyWindow(nullptr);
    }
    m_Window.reset();
    // The graphics device only borrowed the context; by now it is gone.
    if (m_SelectionContext != nullptr)
        eagl::DestroyContext(m_SelectionContext);
    m_SelectionContext = nullptr;
}

bool DazazAppController::applicationWillFinishLaunchingWithOptions(UIApplication&, const UIApplicationOptions&)
{
    return true;
}

bool DazazAppController::applicationDidFinishLaunchingWithOptions(UIApplication&, const UIApplicationOptions&)
{
    Trace("-> applicationDidFinishLaunching()");
    // The engine starts here without graphics. The graphics half waits for startDazaz, when the
    // window and view exist.
    gCalls.startEngineWithoutGraphics(NSBundle::mainBundle().bundlePath().c_str());
    selectRenderingAPI();
    // The views' layer class follows the API; no view exists yet.
    DazazRenderingView::InitializeForAPI(renderingAPI());
    // The display connections come with the rendering API; the main
    // screen's draws into the engine view.
    DisplayManager::Initialize();
    // Under Metal this context is null, since only the GLES candidates create one.
    DisplayManager::Instance().setMasterContext(m_SelectionContext);
    // Lets mainDisplayContext ask the display manager; until then it uses the selection context
    // alone.
    m_DisplaysMade = true;
    m_Window = std::make_unique<UIWindow>(UIScreen::mainScreen().bounds());
    m_DazazView = createDazazView();
    // m_DazazView is the plain pointer used throughout, and this member is what owns the view.
    m_DazazViewOwner.reset(m_DazazView);
    // Touches land on the engine view and are measured against the screen
    // manager's size.
    iPhoneInput::SetGameView(m_DazazView);
    if (KeyboardDelegate::Existing() == nullptr)
        KeyboardDelegate::Initialize();
    KeyboardDelegate::SetGameView(m_DazazView);
    {
        // The services are copied, changed in one slot and written back, which keeps the other
        // slots as they were.
        SceneManagerServices services = GetSceneManagerServices();
        services.hideOnScreenKeyboard = &HideOnScreenKeyboard;
        SetSceneManagerServices(services);
    }
    iPhoneInput::SetTouchFeedView(m_DazazView);
    // Neither this source nor the orientation source below captures the controller. They look
    // things up on each call, so they stay valid after it is destroyed. Here a missing screen
    // manager, or a width or height of 0, falls back to the main screen's pixel size.
    iPhoneInput::SetScreenPixelSizeSource(
        []()
        {
            const ScreenManager* screen = GetScreenManager();
            if (screen == nullptr || screen->GetWidth() <= 0 || screen->GetHeight() <= 0)
                return UIScreen::mainScreen().pixelSize();
            return CGSize{double(screen->GetWidth()), double(screen->GetHeight())};
        });
    // Sensor readings follow the engine view's content orientation.
    iPhoneInput::SetContentOrientationSource(
        []()
        {
            // With no controller, or a view that is not a DazazView, the orientation reads as 0.
            const DazazAppController* controller = GetAppController();
            const DazazView* view = controller != nullptr ? dynamic_cast<DazazView*>(controller->dazazView()) : nullptr;
            return view != nullptr ? view->contentOrientation() : 0;
        });
    if (DisplayConnection* main = DisplayManager::Instance().mainDisplay(); main != nullptr && !main->hasView())
    {
        // The layer is sized in pixels and the bounds are in points: 375 x 667 points at scale 2
        // gives 750 x 1334.
        const double scale = m_DazazView->contentScaleFactor();
        const CGRect bounds = m_DazazView->bounds();
        main->createWithLayerSize(bounds.size.width * scale, bounds.size.height * scale);
    }
    // Needs the window and the engine view made above; createUI aborts through ShellInternalError
    // without them.
    createUI();
    preStartDazaz();
    return true;
}

void DazazAppController::applicationDidBecomeActive(UIApplication&)
{
    Trace("-> applicationDidBecomeActive()");
    // Queued work finds the controller again: it may be gone by then.
    NSRunLoop::mainRunLoop().post(
        []()
        {
            if (DazazAppController* controller = GetAppController())
                controller->removeSnapshotView();
        });
    if (gFlags.appReady)
    {
        // wasPausedExternal is true when the player was already paused as the application
        // resigned. Such a pause is left alone; only the one made by applicationWillResignActive
        // is undone.
        if (gCalls.isPlayerPaused() && !gFlags.wasPausedExternal)
        {
            gCalls.raiseResume();
            gCalls.setPlayerPause(0);
        }
        // A movie shown when the application left keeps the engine paused;
        // the movie itself picks up again.
        if (gFlags.wasPausedExternal && gCalls.fullScreenMovieIsPlaying())
            gCalls.fullScreenMovieTryResume();
        gCalls.setPlayerFocus(true);
    }
    else if (!gFlags.startDazazScheduled)
    {
        // Set before posting, so a second activation that comes before the start has run does not
        // queue another. A second startDazaz would find appReady set and abort.
        gFlags.startDazazScheduled = true;
        NSRunLoop::mainRunLoop().post([this]() { startDazaz(); });
    }
    // Cleared before the queued start gets to run, so the frames that start draws pass the check
    // in callbackPresent.
    gFlags.didResignActive = false;
}

void DazazAppController::applicationWillResignActive(UIApplication&)
{
    Trace("-> applicationWillResignActive()");
    if (gFlags.appReady)
    {
        gCalls.setPlayerFocus(false);
        // Read before this method pauses the player itself; afterwards the two kinds of pause
        // could not be told apart on activation.
        gFlags.wasPausedExternal = gCalls.isPlayerPaused();
        // The stored behaviour is read as unsigned: a negative one runs in
        // the background as the values from 2 up do.
        if (!gFlags.wasPausedExternal && static_cast<uint32_t>(gCalls.backgroundBehavior()) < 2u)
        {
            // Reached for stored behaviours 0 and 1 only: 2 fails the test, and -1 turns into
            // 4294967295 and fails as well.
            gCalls.raisePause();
            // This frame delivers the deferred "OnApplicationPause".
            repaint();
            // Comes after the repaint because repaint skips the frame once the player is paused,
            // and the pause event would then not be delivered.
            gCalls.setPlayerPause(1);
            NSRunLoop::mainRunLoop().post(
                []()
                {
                    // By the time this runs the application may be active again, so the flag is
                    // tested once more; otherwise a snapshot could cover a running game.
                    if (DazazAppController* controller = GetAppController())
                        if (gFlags.didResignActive)
                            controller->showSnapshotView();
                });
        }
    }
    // Set last, because callbackPresent drops frames while it is true, and that would include the
    // one drawn above.
    gFlags.didResignActive = true;
}

void DazazAppController::applicationDidEnterBackground(UIApplication&)
{
    Trace("-> applicationDidEnterBackground()");
}

void DazazAppController::applicationWillEnterForeground(UIApplication&)
{
    Trace("-> applicationWillEnterForeground()");
    // Before the engine is ready there is nothing to repair, as showGameUI recreates the surface
    // itself.
    if (gFlags.appReady)
        if (DazazView* view = dynamic_cast<DazazView*>(m_DazazView))
            view->recreateGLESSurfaceIfNeeded();
}

void DazazAppController::applicationDidReceiveMemoryWarning(UIApplication&)
{
    Trace("WARNING -> applicationDidReceiveMemoryWarning()");
    gCalls.notifyLowMemory();
}

void DazazAppController::applicationWillTerminate(UIApplication&)
{
    Trace("-> applicationWillTerminate()");
    gCalls.shutdownEngine();
    // The input layer lets go of its touches and the motion sensors stop.
    iPhoneInput::ShutdownInputState();
    iPhoneInput::StopAllMotionSensors();
}

// Only the source-application form tells the shell's listeners of the URL;
// the options form merely accepts it.
bool DazazAppController::applicationOpenURL(UIApplication&, const std::string&, const UIApplicationOptions&)
{
    return true;
}

bool DazazAppController::applicationOpenURLSourceApplication(UIApplication&, const std::string& url,
                                                             const std::string& sourceApplication,
                                                             const std::string& annotation)
{
    // Listeners get the keys whose values were given.
    std::map<std::string, std::string> info;
    // An empty string counts as not given, so listeners must check that a key exists before they
    // read it.
    if (!url.empty())
        info["url"] = url;
    if (!sourceApplication.empty())
        info["sourceApplication"] = sourceApplication;
    if (!annotation.empty())
        info["annotation"] = annotation;
    NSNotificationCenter::defaultCenter().postNotification("kDazazOnOpenURL", this, info);
    return true;
}

bool DazazAppController::applicationHandleOpenURL(UIApplication&, const std::string&)
{
    return true;
}

bool DazazAppController::applicationContinueUserActivity(UIApplication&, const std::string&)
{
    return true;
}

// Each orientation n takes bit 1 << n, so orientations 1 to 4 give 2 + 4 + 8 + 16 = 30.
unsigned DazazAppController::applicationSupportedInterfaceOrientationsForWindow(UIApplication&, UIWindow*)
{
    // Portrait, upside down and both landscapes.
    return 30;
}

void DazazAppController::applicationDidReceiveLocalNotification(UIApplication&, UILocalNotification& notification)
{
    NSNotification posted;
    posted.name = "kDazazDidReceiveLocalNotification";
    posted.object = this;
    // Passed by address, so a listener must not keep it beyond delivery. The payload's type
    // depends on the notification's name: a notification pointer here, and below a property list,
    // a byte vector for the token or a string for the error. Listeners must unpack the matching
    // type.
    posted.userInfoObject = &notification;
    NSNotificationCenter::defaultCenter().postNotification(posted);
}

// The record is added before the notification is posted, so a listener that looks through the
// received pushes already finds this one.
void DazazAppController::applicationDidReceiveRemoteNotification(UIApplication&, const NSPlistRef& userInfo)
{
    // Scripts read the push through its record.
    AddReceivedRemoteNotification(CreateRemoteNotificationRecord(userInfo));
    NSNotification posted;
    posted.name = "kDazazDidReceiveRemoteNotification";
    posted.object = this;
    posted.userInfoObject = userInfo;
    NSNotificationCenter::defaultCenter().postNotification(posted);
}

// The push is handled through a call qualified with the class name, which runs this class's
// version even where a subclass overrides the method. The handler may be empty and is then
// skipped.
void DazazAppController::applicationDidReceiveRemoteNotificationFetchCompletionHandler(
    UIApplication& app, const NSPlistRef& userInfo, const std::function<void(int)>& completionHandler)
{
    // This form is not handed to the channel SDK.
    DazazAppController::applicationDidReceiveRemoteNotification(app, userInfo);
    // Nothing was fetched.
    if (completionHandler)
        completionHandler(1);
}

void DazazAppController::applicationDidRegisterForRemoteNotificationsWithDeviceToken(
    UIApplication&, const std::vector<uint8_t>& deviceToken)
{
    NSNotification posted;
    posted.name = "kDazazDidRegisterForRemoteNotificationsWithDeviceToken";
    posted.object = this;
    posted.userInfoObject = deviceToken;
    NSNotificationCenter::defaultCenter().postNotification(posted);
}

void DazazAppController::applicationDidFailToRegisterForRemoteNotificationsWithError(UIApplication&,
                                                                                     const std::string& error)
{
    NSNotification posted;
    posted.name = "kDazazDidFailToRegisterForRemoteNotificationsWithError";
    posted.object = this;
    posted.userInfoObject = error;
    NSNotificationCenter::defaultCenter().postNotification(posted);
}

void DazazAppController::applicationPerformActionForShortcutItem(UIApplication&, const std::string& type,
                                                                 const std::function<void(bool)>&)
{
    // Only the latest type is kept; a second shortcut overwrites the first.
    gFlags.launchShortcutType = type;
}

void DazazAppController::startDazaz()
{
    // appReady is set in showGameUI, so this catches a start after a completed one.
    if (gFlags.appReady)
        ShellInternalError("[DazazAppController startDazaz:] called after Dazaz has been initialized");
    // Graphics must be up before the display list is built and the first scene loads, since both
    // steps below build on the device.
    gCalls.startEngineGraphics(false);
    // The display list: the main screen first, then any external screen.
    DisplayManager& displays = DisplayManager::Instance();
    InstallDisplayShellCalls();
    InstallFullScreenMoviePlayback();
    displays.updateDisplayListInDazaz();
    gCalls.loadFirstScene();
    showGameUI();
    // Created after showGameUI, which draws the first frames by hand, so the first tick finds the
    // application ready.
    createDisplayLink();
    gCalls.setPlayerFocus(true);
}

// Tries up to three candidates in the order given, and the first that yields a context or device
// wins. For example, with Metal, GLES3 and GLES2 on a version 7 system, Metal is passed over by
// the version test, GLES3 is tried, and GLES2 follows only if no GLES3 context could be made.
void DazazAppController::selectRenderingAPI()
{
    if (m_RenderingApi != 0)
        ShellInternalError("[DazazAppController selectRenderingApi] called twice");
    int candidates[3];
    const int count = SelectRenderingApiCandidates(3, candidates);
    for (int i = 0; i < count && m_RenderingApi == 0; ++i)
    {
        const int api = candidates[i];
        if (api == apiOpenGLES2 || (api == apiOpenGLES3 && gSystemVersionAtLeast7_0))
        {
            if (m_SelectionContext != nullptr)
                eagl::DestroyContext(m_SelectionContext);
            m_SelectionContext =
                eagl::CreateContext(api == apiOpenGLES2 ? eagl::kRenderingAPIOpenGLES2 : eagl::kRenderingAPIOpenGLES3);
            if (m_SelectionContext != nullptr)
                m_RenderingApi = api;
        }
        else if (api == apiMetal && gSystemVersionAtLeast8_0)
        {
            // The platform's default device; without one the candidate fails.
            m_MetalDevice = mtl::CreateSystemDefaultDevice();
            if (m_MetalDevice != nullptr)
            {
                // The cast only satisfies the member's type. The path is constant data and must
                // not be written to or freed.
                m_MetalBundle = const_cast<char*>(mtl::kFrameworkPath);
                SetMetalPluginBundle(m_MetalBundle);
                m_RenderingApi = api;
            }
        }
    }
    // Kept apart from m_RenderingApi, which stays 0 when no candidate works. renderingAPI can thus
    // tell "not chosen yet", which is fatal, from "nothing worked", which returns 0.
    m_RenderingApiChosen = true;
    InstallGfxShellServicesForShell();
}

int DazazAppController::renderingAPI() const
{
    if (!m_RenderingApiChosen)
        ShellInternalError("[DazazAppController renderingAPI] called before [DazazAppController selectRenderingApi]");
    return m_RenderingApi;
}

void DazazAppController::createDisplayLink()
{
    m_DisplayLink = std::make_unique<CADisplayLink>(this, &RepaintDisplayLinkCallback);
    // The link already exists here, so callbackFramerateChange can set its interval, and it is not
    // yet on the run loop, so the first tick comes at the right rate.
    callbackFramerateChange(GetEffectiveTargetFrameRate());
    m_DisplayLink->addToRunLoop(NSRunLoop::mainRunLoop());
}

void DazazAppController::destroyDisplayLink()
{
    // Invalidating takes the link off the run loop before the object is freed. Calling this with
    // no link does nothing, so quitting and the destructor may both do it.
    if (m_DisplayLink)
        m_DisplayLink->invalidate();
    m_DisplayLink.reset();
}

void DazazAppController::repaintDisplayLink()
{
    // The link is paused during the frame because processTouchEvents runs queued items, and a tick
    // among them could start a second frame inside this one. The pointer is kept to check
    // afterwards that the same link is still there.
    CADisplayLink* link = m_DisplayLink.get();
    if (link)
        link->setPaused(true);
    if (!gFlags.didResignActive)
    {
        repaint();
        processTouchEvents();
    }
    // The frame may have quit and destroyed the link.
    if (m_DisplayLink && m_DisplayLink.get() == link)
        link->setPaused(false);
}

void DazazAppController::repaint()
{
    // Orientation comes first, so that the surface check and the frame below work with the new
    // layout.
    checkOrientationRequest();
    if (DazazView* view = dynamic_cast<DazazView*>(m_DazazView))
        view->recreateGLESSurfaceIfNeeded();
    // A keyboard a script opened last frame is up before this frame's
    // scripts ask whether it is active.
    RunDeferredKeyboardShow();
    // Only the frame depends on the pause. Orientation requests and the keyboard are served while
    // the player is paused too.
    if (!gCalls.isPlayerPaused())
        RunFrameOnMainDisplay();
}

void DazazAppController::processTouchEvents()
{
    // m_ProcessInputEachFrame is set by callbackFramerateChange, and is true only for a frame
    // interval of 1 on a device with more than one processor.
    if (!m_ProcessInputEachFrame || UIApplication::sharedApplication().isIgnoringInteractionEvents())
        return;
    // Touch input that is already waiting: posted items due now.
    NSRunLoop::mainRunLoop().runDueItems();
}

void DazazAppController::callbackGfxInited()
{
    // Metal and GLES2 are matched by name; whatever else is stored, 0 included, starts as GLES3.
    if (m_RenderingApi == apiMetal)
        StartMetalRendering();
    else
        InitRenderingGLES(m_RenderingApi == apiOpenGLES2 ? apiOpenGLES2 : apiOpenGLES3);
    m_GfxInited = true;
    shouldAttachRenderDelegate();
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    if (RenderPluginDelegate* delegate = GetRenderPluginDelegate())
    {
        // The main display's rendering is set up before its surface is handed to the delegate,
        // since the surface is read on the next call. Without a main display the delegate gets
        // null.
        if (main != nullptr)
            main->initRendering(m_SelectionContext);
        delegate->mainDisplayInited(main != nullptr ? main->surface() : nullptr);
    }
    if (DazazView* view = dynamic_cast<DazazView*>(m_DazazView))
        view->recreateGLESSurface();
    // Remembered on the controller as well as on the surface, because the surface may not exist at
    // this point.
    m_CaptureScreenshots = true;
    if (main != nullptr && main->surface() != nullptr)
        main->surface()->captureScreenshots = 1;
}

// Returns true once the main display has something to draw with: a Metal surface, or a GLES
// surface with a context. It fails without a main display or without a view on it, and may be
// called again later.
bool DazazAppController::initMainDisplayRendering()
{
    if (m_RenderingApi == apiMetal)
    {
        DisplayConnection* main = DisplayManager::Instance().mainDisplay();
        if (main == nullptr || !main->hasView())
            return false;
        // Metal has no EAGL context to share, hence the null.
        main->initRendering(nullptr);
        return main->surfaceMTL() != nullptr;
    }
    if (m_SelectionContext == nullptr)
        return false;
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    if (main == nullptr || !main->hasView())
        return false;
    main->initRendering(m_SelectionContext);
    const eagl::Context* display = main->surfaceGLES() != nullptr ? main->surfaceGLES()->glContext : nullptr;
    if (display == nullptr)
        return false;
    // The sizes are compared on each call until they match once. A mismatch is logged and does not
    // alter the return value.
    if (!m_MainDisplayRenderingInited)
    {
        // The view's layer became the display's drawable.
        const CGSize size = main->screenSize();
        m_MainDisplayRenderingInited =
            display->SurfaceWidth() == int(size.width) && display->SurfaceHeight() == int(size.height);
        if (!m_MainDisplayRenderingInited)
            ErrorString(FormatString("The display surface of %d x %d pixels could not be created", int(size.width),
                                     int(size.height))
                            .c_str());
    }
    return true;
}

// Prefers the context of the main display's surface and falls back to the one made during API
// selection, so the result is null only when neither exists, as under Metal.
eagl::Context* DazazAppController::mainDisplayContext() const
{
    const DisplayConnection* main = m_DisplaysMade ? DisplayManager::Instance().mainDisplay() : nullptr;
    const DazazDisplaySurfaceGLES* surface = main != nullptr ? main->surfaceGLES() : nullptr;
    return surface != nullptr && surface->glContext != nullptr ? surface->glContext : m_SelectionContext;
}

void DazazAppController::callbackPresent(const DazazFrameStats&)
{
    // skipPresent covers the hidden first frame in showGameUI; didResignActive keeps frames off
    // the screen while the application is inactive.
    if (gFlags.skipPresent || gFlags.didResignActive)
        return;
    DisplayManager::Instance().present();
}

void DazazAppController::callbackFramerateChange(int framesPerSecond)
{
    // An interval of 1 fires the link on each screen refresh, 2 on every second one. If no link
    // exists yet, only the input flag is updated, and createDisplayLink calls back here once there
    // is one.
    const int interval = ComputeFrameInterval(framesPerSecond);
    m_ProcessInputEachFrame = interval == 1 && DeviceProcessorCount() > 1;
    if (m_DisplayLink)
        m_DisplayLink->setFrameInterval(interval);
}

bool DazazAppController::paused() const
{
    return gCalls.isPlayerPaused();
}

void DazazAppController::setPaused(bool paused)
{
    gCalls.setPlayerPause(paused ? 1 : 0);
}

UIView* DazazAppController::createDazazView()
{
    return DazazView::CreateFromMainScreen();
}

// Returns a new object that the caller must own; createRootViewController stores it in slot 0 of
// the controller cache.
UIViewController* DazazAppController::createAutorotatingDazazViewController()
{
    return new DazazDefaultViewController();
}

UIViewController* DazazAppController::createDazazViewControllerForOrientation(int orientation)
{
    // Each call makes a new controller, which the cache takes over. ShellInternalError aborts, so
    // the null after it is not reached.
    switch (orientation)
    {
    case UIInterfaceOrientationPortrait:
        return new DazazPortraitOnlyViewController();
    case UIInterfaceOrientationPortraitUpsideDown:
        return new DazazPortraitUpsideDownOnlyViewController();
    case UIInterfaceOrientationLandscapeRight:
        return new DazazLandscapeRightOnlyViewController();
    case UIInterfaceOrientationLandscapeLeft:
        return new DazazLandscapeLeftOnlyViewController();
    default:
        ShellInternalError("bad UIInterfaceOrientation provided");
        return nullptr;
    }
}

UIViewController* DazazAppController::createRootViewControllerForOrientation(int orientation)
{
    // Guards the array index below. Slots 1 to 4 hold the fixed orientations, and slot 0 belongs
    // to the autorotating controller, so 0 is refused here.
    if (orientation <= 0 || orientation > 4)
    {
        ShellInternalError("Bad UIInterfaceOrientation provided");
        return nullptr;
    }
    // Made on first use and reused afterwards. The cache owns the controllers, which is what lets
    // m_RootController be a plain pointer across swaps.
    std::unique_ptr<UIViewController>& entry = m_ViewControllerForOrientation[orientation];
    if (!entry)
        entry.reset(createDazazViewControllerForOrientation(orientation));
    return entry.get();
}

UIViewController* DazazAppController::createRootViewController()
{
    UIViewController* controller = nullptr;
    if (IsAutoRotationRequested())
    {
        std::unique_ptr<UIViewController>& entry = m_ViewControllerForOrientation[0];
        if (!entry)
            entry.reset(createAutorotatingDazazViewController());
        controller = entry.get();
    }
    else
        controller = createRootViewControllerForOrientation(ClampOrientation(GetRequestedOrientation()));
    // Only the first root controller gets here with orientation 0. Later changes go through
    // interfaceWillChangeOrientationTo.
    if (m_CurOrientation == 0)
        updateAppOrientation(ClampOrientation(controller->interfaceOrientation()));
    return controller;
}

void DazazAppController::willStartWithViewController(UIViewController* controller)
{
    m_DazazView->setContentScaleFactor(UIScreen::mainScreen().scale());
    // This is the view that transitionToViewController later carries from one controller to the
    // next.
    m_RootView = m_DazazView;
    controller->view()->addSubview(m_RootView);
}

// Runs both halves of a rotation back to back, with 0 as the previous orientation because there
// was none.
void DazazAppController::updateAppOrientation(int orientation)
{
    m_CurOrientation = orientation;
    if (DazazView* view = dynamic_cast<DazazView*>(m_DazazView))
    {
        view->willRotateToOrientation(orientation, 0);
        view->didRotate();
    }
}

void DazazAppController::interfaceWillChangeOrientationTo(int orientation)
{
    // Saved before the overwrite, since the view is told both the new orientation and the old one.
    const int previous = m_CurOrientation;
    m_CurOrientation = orientation;
    if (DazazView* view = dynamic_cast<DazazView*>(m_DazazView))
        view->willRotateToOrientation(orientation, previous);
}

void DazazAppController::interfaceDidChangeOrientationFrom(int)
{
    if (DazazView* view = dynamic_cast<DazazView*>(m_DazazView))
        view->didRotate();
}

void DazazAppController::createUI()
{
    if (m_DazazView == nullptr)
        ShellInternalError("_dazazView should be inited at this point");
    if (!m_Window)
        ShellInternalError("_window should be inited at this point");
    // Held in m_RootController but not yet given to the window, which shows the splash screen
    // first; showGameUI hands it over.
    m_RootController = createRootViewController();
    willStartWithViewController(m_RootController);
    if (m_RootView == nullptr)
        ShellInternalError("_rootView  should be inited at this point");
    if (m_RootController == nullptr)
        ShellInternalError("_rootController should be inited at this point");
    m_Window->makeKeyAndVisible();
    ShowSplashScreen(m_Window.get());
    const NSBundle& bundle = NSBundle::mainBundle();
    const char* styleKey = "Dazaz_LoadingActivityIndicatorStyle";
    // Stays -1 when the bundle has no such key. A value of "2" gives 2, and text that is not a
    // number gives 0 through atoi.
    int style = -1;
    if (bundle.hasInfoKey(styleKey))
        style = std::atoi(bundle.infoString(styleKey).c_str());
    if (SplashScreenController* splash = GetSplashScreenController())
        ShowActivityIndicator(splash->splash(), style);
}

void DazazAppController::showGameUI()
{
    HideActivityIndicator();
    HideSplashScreen();
    // On startup appReady is still false here, so orientInterface does not ask to finish rendering
    // before any frame has run.
    checkOrientationRequest();
    if (DazazView* view = dynamic_cast<DazazView*>(m_DazazView))
        view->recreateGLESSurface();
    // Comes after the orientation check, which may have replaced m_RootController.
    m_Window->setRootViewController(m_RootController);
    gFlags.appReady = true;
    // The first frame draws but is not shown; the next one is.
    gFlags.skipPresent = true;
    if (!gCalls.isPlayerPaused())
        RunFrameOnMainDisplay();
    gFlags.skipPresent = false;
    repaint();
}

UIView* DazazAppController::createSnapshotView()
{
    // Gives null on systems before version 8 or without a root view, and showSnapshotView then
    // adds nothing. Otherwise the caller owns the new view.
    if (!gSystemVersionAtLeast8_0 || m_RootView == nullptr)
        return nullptr;
    return new UIView(m_RootView->bounds());
}

void DazazAppController::showSnapshotView()
{
    // Drops an earlier snapshot first, so two resignations in a row do not stack two views.
    removeSnapshotView();
    m_SnapshotView.reset(createSnapshotView());
    if (m_SnapshotView)
        m_RootView->addSubview(m_SnapshotView.get());
}

void DazazAppController::removeSnapshotView()
{
    // Detached before it is freed, so the root view is not left with a pointer to a deleted child.
    if (m_SnapshotView)
        m_SnapshotView->removeFromSuperview();
    m_SnapshotView.reset();
}

void DazazAppController::transitionToViewController(UIViewController* controller)
{
    // Told both controllers, so it must run before m_RootController is replaced below.
    willTransitionToViewController(controller, m_RootController);
    m_Window->setFrame(CGRectMake(0, 0, 1, 1));
    // The engine view leaves the old controller before the swap and joins the new one after it.
    // The view itself is kept, not rebuilt.
    m_RootView->removeFromSuperview();
    m_Window->setRootViewController(nullptr);
    m_Window->setRootViewController(controller);
    m_RootController = controller;
    controller->view()->addSubview(m_RootView);
    m_Window->setFrame(UIScreen::mainScreen().bounds());
    m_Window->makeKeyAndVisible();
    // Marks the layout as stale and then applies it at once, so the next frame sees the final size
    // instead of waiting for a later layout pass.
    m_Window->setNeedsLayout();
    m_Window->layoutIfNeeded();
}

void DazazAppController::orientInterface(int orientation)
{
    // Nothing to do if a fixed controller already shows this orientation. With the autorotating
    // one from slot 0 the swap still happens: a request for 3 while at 3 must replace it, or the
    // device could go on rotating.
    if (orientation == m_CurOrientation && m_RootController != m_ViewControllerForOrientation[0].get())
        return;
    // Outstanding rendering is finished before the view changes hands and size.
    if (gFlags.appReady)
        gCalls.finishRenderingForReorientation();
    // Brackets the whole change together with FinishReorientation, so an early return between the
    // two would leave the keyboard in its reorienting state.
    KeyboardDelegate::StartReorientation();
    // Saved now because the next call overwrites m_CurOrientation, and the closing call needs the
    // old value.
    const int previous = m_CurOrientation;
    interfaceWillChangeOrientationTo(orientation);
    transitionToViewController(createRootViewControllerForOrientation(orientation));
    interfaceDidChangeOrientationFrom(previous);
    UIApplication::sharedApplication().setStatusBarOrientation(static_cast<UIInterfaceOrientation>(orientation));
    KeyboardDelegate::FinishReorientation();
}

void DazazAppController::checkOrientationRequest()
{
    if (!IsOrientationRequestPending())
        return;
    if (IsAutoRotationRequested())
    {
        // If the autorotating controller is already in place nothing is swapped, but the request
        // is still cleared below.
        if (m_RootController != m_ViewControllerForOrientation[0].get())
        {
            transitionToViewController(createRootViewController());
            UIViewController::attemptRotationToDeviceOrientation();
        }
    }
    else
        orientDazaz(ClampOrientation(GetRequestedOrientation()));
    // Cleared once served; otherwise each repaint would handle the same request again.
    ClearOrientationRequest();
}

namespace
{
UIApplicationDelegate* MakeDazazAppController()
{
    return new DazazAppController();
}
// Constructing this object registers the factory during static initialisation. Nothing refers to
// it by name, yet removing it would remove the registration.
UIApplicationDelegateRegistration gRegistration("DazazAppController", &MakeDazazAppController);
} // namespace

UIViewController* DazazAppController::topMostController() const
{
    // Follows the chain of presented controllers to its end: if the root presents A and A presents
    // B, the result is B. It is null without a window, or while the window has no root controller.
    UIViewController* top = m_Window != nullptr ? m_Window->rootViewController() : nullptr;
    while (top != nullptr && top->presentedViewController() != nullptr)
        top = top->presentedViewController();
    return top;
}
