#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ios/UIApplication.h"

class CADisplayLink;
struct DazazFrameStats;
class UIView;
class UIWindow;
class UIViewController;
namespace eagl
{
class Context;
}

// The engine calls the controller makes, replaceable so that the lifecycle
// can be checked without an engine. The defaults are the engine entry points.
struct ShellEngineCalls
{
    void (*startEngineWithoutGraphics)(const char* bundlePath);
    void (*startEngineGraphics)(bool forceDirect);
    void (*loadFirstScene)();
    void (*runFrame)(bool batch);
    void (*updateInputBeforeFrame)();
    void (*shutdownEngine)();
    void (*setPlayerFocus)(bool focused);
    void (*setPlayerPause)(int pause);
    bool (*isPlayerPaused)();
    void (*raisePause)();
    void (*raiseResume)();
    void (*notifyLowMemory)();
    // The player setting for behaviour in background (2 or above: keep running).
    int (*backgroundBehavior)();
    // The shell's full-screen movie, which keeps the engine paused while it
    // is shown.
    bool (*fullScreenMovieIsPlaying)();
    void (*fullScreenMovieTryResume)();
    void (*finishRenderingForReorientation)();
};
ShellEngineCalls& GetShellEngineCalls();
void ResetShellEngineCalls();

// The application delegate: turns the application's lifecycle into engine
// calls, owns the window, the root view and the display link that drives the
// frames. Main thread.
namespace mtl
{
class Device;
}

class DazazAppController : public UIApplicationDelegate
{
public:
    DazazAppController();
    ~DazazAppController() override;

    bool applicationWillFinishLaunchingWithOptions(UIApplication& app, const UIApplicationOptions& options) override;
    bool applicationDidFinishLaunchingWithOptions(UIApplication& app, const UIApplicationOptions& options) override;
    void applicationDidBecomeActive(UIApplication& app) override;
    void applicationWillResignActive(UIApplication& app) override;
    void applicationDidEnterBackground(UIApplication& app) override;
    void applicationWillEnterForeground(UIApplication& app) override;
    void applicationDidReceiveMemoryWarning(UIApplication& app) override;
    void applicationWillTerminate(UIApplication& app) override;
    bool applicationOpenURL(UIApplication& app, const std::string& url, const UIApplicationOptions& options) override;
    // The older URL forms, which the platform delivers on older systems; a
    // subclass that takes them (the SDK bridge) calls these first.
    bool applicationOpenURLSourceApplication(UIApplication& app, const std::string& url,
                                             const std::string& sourceApplication,
                                             const std::string& annotation) override;
    bool applicationHandleOpenURL(UIApplication& app, const std::string& url) override;
    // User activities; a subclass that takes them calls this first.
    bool applicationContinueUserActivity(UIApplication& app, const std::string& activityType) override;
    // Asked by the platform on rotation; a subclass calls this first.
    unsigned applicationSupportedInterfaceOrientationsForWindow(UIApplication& app, UIWindow* window) override;
    void applicationDidReceiveLocalNotification(UIApplication& app, UILocalNotification& notification) override;
    void applicationDidReceiveRemoteNotification(UIApplication& app, const NSPlistRef& userInfo) override;
    void applicationDidReceiveRemoteNotificationFetchCompletionHandler(
        UIApplication& app, const NSPlistRef& userInfo, const std::function<void(int)>& completionHandler) override;
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(UIApplication& app,
                                                                     const std::vector<uint8_t>& deviceToken) override;
    void applicationDidFailToRegisterForRemoteNotificationsWithError(UIApplication& app,
                                                                     const std::string& error) override;
    // Keeps the item's type for the game's native functions; the handler is
    // not called.
    void applicationPerformActionForShortcutItem(UIApplication& app, const std::string& type,
                                                 const std::function<void(bool)>& completionHandler) override;

    void startDazaz();
    // Hooks for subclasses.
    virtual void preStartDazaz() {}
    virtual void shouldAttachRenderDelegate() {}

    // Rendering API and frames.
    void selectRenderingAPI();
    // The chosen API, 0 when no candidate was usable (the engine's device
    // creation then fails); asking before the choice is an internal error.
    int renderingAPI() const;
    void createDisplayLink();
    void destroyDisplayLink();
    void repaintDisplayLink();
    void repaint();
    void processTouchEvents();
    void callbackGfxInited();
    // The main display's rendering set-up while the graphics device is being
    // created: the surface gets the main screen's pixel size the first time.
    // False when there is no context to render into.
    bool initMainDisplayRendering();
    void callbackPresent(const DazazFrameStats& stats);
    void callbackFramerateChange(int framesPerSecond);
    bool paused() const;
    void setPaused(bool paused);

    // Views and orientation requests. The engine view is owned here and
    // moved between the root controllers' views.
    virtual UIView* createDazazView();
    UIViewController* createAutorotatingDazazViewController();
    UIViewController* createDazazViewControllerForOrientation(int orientation);
    UIViewController* createRootViewControllerForOrientation(int orientation);
    UIViewController* createRootViewController();
    void willStartWithViewController(UIViewController* controller);
    virtual void willTransitionToViewController(UIViewController* to, UIViewController* from) {}
    void updateAppOrientation(int orientation);
    void interfaceWillChangeOrientationTo(int orientation);
    void interfaceDidChangeOrientationFrom(int orientation);
    void createUI();
    void showGameUI();
    void transitionToViewController(UIViewController* controller);
    void orientInterface(int orientation);
    void orientDazaz(int orientation) { orientInterface(orientation); }
    void checkOrientationRequest();
    // Stands in for the game view while the app is inactive: a snapshot of
    // the root view (from system 8.0 on; null before).
    UIView* createSnapshotView();
    UIView* snapshotView() const { return m_SnapshotView.get(); }
    void showSnapshotView();
    void removeSnapshotView();
    int interfaceOrientation() const { return m_CurOrientation; }
    // The auto-rotating controller (0) or the one pinned to 1-4, when made.
    UIViewController* viewControllerForOrientation(int index) const
    {
        return index >= 0 && index < 5 ? m_ViewControllerForOrientation[index].get() : nullptr;
    }

    CADisplayLink* displayLink() const { return m_DisplayLink.get(); }
    UIWindow* window() const { return m_Window.get(); }
    UIView* dazazView() const { return m_DazazView; }
    UIViewController* rootViewController() const { return m_RootController; }
    UIView* rootView() const { return m_RootView; }
    // From the window's root controller along the presented controllers to
    // the last; null without a window or root.
    UIViewController* topMostController() const;
    // The context the main screen is drawn with: its display's once that
    // has its surface, else the master context chosen at launch.
    eagl::Context* mainDisplayContext() const;
    eagl::Context* masterContext() const { return m_SelectionContext; }
    int selectedRenderingApi() const { return m_RenderingApi; }
    // The platform's Metal device and framework bundle when Metal was chosen.
    mtl::Device* shellMetalDevice() const { return m_MetalDevice; }
    void* metalBundle() const { return m_MetalBundle; }
    bool isGfxInited() const { return m_GfxInited; }
    // A pending screenshot is taken from the main display before present.
    bool capturesScreenshots() const { return m_CaptureScreenshots; }

    // Run instead of exiting when the engine quits.
    std::function<void()> quitHandler;

private:
    std::unique_ptr<UIWindow> m_Window;
    std::unique_ptr<UIViewController> m_ViewControllerForOrientation[5];
    UIViewController* m_RootController = nullptr;
    std::unique_ptr<UIView> m_DazazViewOwner;
    UIView* m_DazazView = nullptr;
    UIView* m_RootView = nullptr;
    std::unique_ptr<UIView> m_SnapshotView;
    int m_CurOrientation = 0;
    std::unique_ptr<CADisplayLink> m_DisplayLink;
    eagl::Context* m_SelectionContext = nullptr;
    mtl::Device* m_MetalDevice = nullptr; // retained
    void* m_MetalBundle = nullptr;
    int m_RenderingApi = 0;
    bool m_RenderingApiChosen = false;
    bool m_GfxInited = false;
    bool m_ProcessInputEachFrame = false;
    bool m_MainDisplayRenderingInited = false;
    bool m_CaptureScreenshots = false;
    bool m_DisplaysMade = false;
};

// The shell-wide flags.
struct AppControllerFlags
{
    bool appReady = false;
    bool didResignActive = false;
    bool wasPausedExternal = false;
    bool startDazazScheduled = false;
    bool skipPresent = false;
    // The type of the last home-screen shortcut item used, when one was.
    std::optional<std::string> launchShortcutType;
};
AppControllerFlags& GetAppControllerFlags();

// The application's delegate as the controller, or null.
DazazAppController* GetAppController();

// Marks the application resigned and runs the controller's quit handler, or
// ends the process with status 0 when none is set.
void QuitApplication();
void DestroyAppDisplayLink();

// Trace and internal-error output of the shell.
void ShellInternalError(const char* message);
