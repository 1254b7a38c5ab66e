#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ios/NSPropertyList.h"
#include "platform/ios/UIViewController.h"

class UIApplication;
class UILocalNotification;
class UIWindow;

typedef std::map<std::string, std::string> UIApplicationOptions;

// The application's delegate: the lifecycle calls, all on the main thread.
// The shell's controller derives from it and registers its class by name,
// so UIApplicationMain can make the delegate named at program start.
class UIApplicationDelegate
{
public:
    virtual ~UIApplicationDelegate() = default;

    virtual bool applicationWillFinishLaunchingWithOptions(UIApplication& app, const UIApplicationOptions& options)
    {
        return true;
    }
    virtual bool applicationDidFinishLaunchingWithOptions(UIApplication& app, const UIApplicationOptions& options)
    {
        return true;
    }
    virtual void applicationDidBecomeActive(UIApplication& app) {}
    virtual void applicationWillResignActive(UIApplication& app) {}
    virtual void applicationDidEnterBackground(UIApplication& app) {}
    virtual void applicationWillEnterForeground(UIApplication& app) {}
    virtual void applicationDidReceiveMemoryWarning(UIApplication& app) {}
    virtual void applicationWillTerminate(UIApplication& app) {}
    virtual bool applicationOpenURL(UIApplication& app, const std::string& url, const UIApplicationOptions& options)
    {
        return false;
    }
    // The older URL entries: systems before 9.0 open the app through the
    // source-application form, before 4.2 through the plain one.
    virtual bool applicationOpenURLSourceApplication(UIApplication& app, const std::string& url,
                                                     const std::string& sourceApplication,
                                                     const std::string& annotation)
    {
        return false;
    }
    virtual bool applicationHandleOpenURL(UIApplication& app, const std::string& url) { return false; }

    // Notifications the application receives.
    virtual void applicationDidReceiveLocalNotification(UIApplication& app, UILocalNotification& notification) {}
    // A push's payload (a dictionary).
    virtual void applicationDidReceiveRemoteNotification(UIApplication& app, const NSPlistRef& userInfo) {}
    // The form the platform prefers when the delegate has it; the handler
    // takes the background-fetch result (0 new data, 1 no data, 2 failed).
    virtual void
    applicationDidReceiveRemoteNotificationFetchCompletionHandler(UIApplication& app, const NSPlistRef& userInfo,
                                                                  const std::function<void(int)>& completionHandler)
    {
        applicationDidReceiveRemoteNotification(app, userInfo);
    }
    // The system's answer to registerForRemoteNotifications: the device
    // token, or why there is none.
    virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(UIApplication& app,
                                                                             const std::vector<uint8_t>& deviceToken)
    {
    }
    virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(UIApplication& app,
                                                                             const std::string& error)
    {
    }
    // The orientations the window may take: asked on every rotation, which
    // happens only to an orientation that this mask and the root
    // controller's both hold. Without an answer of its own a delegate allows
    // all four.
    virtual unsigned applicationSupportedInterfaceOrientationsForWindow(UIApplication& app, UIWindow* window)
    {
        return UIInterfaceOrientationMaskAll;
    }
    // A home-screen shortcut item (its type) was used; the handler takes
    // whether the action succeeded.
    virtual void applicationPerformActionForShortcutItem(UIApplication& app, const std::string& type,
                                                         const std::function<void(bool)>& completionHandler)
    {
    }
    // A user activity (its type) handed over to the application, such as a
    // universal link or a search result; answers whether it was taken.
    virtual bool applicationContinueUserActivity(UIApplication& app, const std::string& activityType) { return false; }
};

typedef UIApplicationDelegate* (*UIApplicationDelegateFactory)();

// Registers a delegate class under its name; a later registration of the
// same name replaces the earlier one.
void RegisterApplicationDelegateClass(const char* className, UIApplicationDelegateFactory factory);
// A new delegate of the named class, or null for an unknown name.
UIApplicationDelegate* CreateApplicationDelegate(const char* className);

// Registers a delegate class from a file-scope object.
struct UIApplicationDelegateRegistration
{
    UIApplicationDelegateRegistration(const char* className, UIApplicationDelegateFactory factory)
    {
        RegisterApplicationDelegateClass(className, factory);
    }
};

enum UIApplicationState
{
    UIApplicationStateActive = 0,
    UIApplicationStateInactive = 1,
    UIApplicationStateBackground = 2
};

// Lifecycle events that tests and the command line inject.
enum UIApplicationEvent
{
    UIApplicationEventBecomeActive,
    UIApplicationEventResignActive,
    UIApplicationEventEnterBackground,
    UIApplicationEventEnterForeground,
    UIApplicationEventMemoryWarning,
    UIApplicationEventTerminate,
    UIApplicationEventOpenURL,
    // A push arrives; its payload is a JSON object, as the service sends it.
    UIApplicationEventRemoteNotification,
    // The system answers a registration for remote notifications: with a
    // device token (argument: its bytes in hexadecimal) or with an error
    // (argument: its description).
    UIApplicationEventRegisteredForRemoteNotifications,
    UIApplicationEventFailedToRegisterForRemoteNotifications,
    // A home-screen shortcut item is used (argument: its type), or a user
    // activity is handed over (argument: the activity type).
    UIApplicationEventPerformShortcutItem,
    UIApplicationEventContinueUserActivity
};

// The application object. Lifecycle transitions run on the main thread and
// call the delegate, then post the matching notification
// ("UIApplicationDidBecomeActiveNotification", ...). Transitions that do not
// apply to the current state are ignored (resigning while inactive, ...).
class UIApplication
{
public:
    static UIApplication& sharedApplication();

    UIApplicationDelegate* delegate() const { return m_Delegate.get(); }
    // Takes ownership.
    void setDelegate(UIApplicationDelegate* delegate);

    UIApplicationState applicationState() const { return m_State; }
    bool isTerminated() const { return m_Terminated; }

    UIWindow* keyWindow() const { return m_KeyWindow; }
    void setKeyWindow(UIWindow* window) { m_KeyWindow = window; }

    bool isIdleTimerDisabled() const { return m_IdleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled) { m_IdleTimerDisabled = disabled; }
    UIInterfaceOrientation statusBarOrientation() const { return m_StatusBarOrientation; }
    void setStatusBarOrientation(UIInterfaceOrientation orientation) { m_StatusBarOrientation = orientation; }
    bool isStatusBarHidden() const { return m_StatusBarHidden; }
    void setStatusBarHidden(bool hidden) { m_StatusBarHidden = hidden; }
    // 0 default, 1 light content.
    int statusBarStyle() const { return m_StatusBarStyle; }
    void setStatusBarStyle(int style) { m_StatusBarStyle = style; }
    // What the key window's root controller last answered.
    unsigned deferredSystemGestureEdges() const { return m_DeferredEdges; }
    void setDeferredSystemGestureEdges(unsigned edges) { m_DeferredEdges = edges; }
    bool isHomeIndicatorAutoHidden() const { return m_HomeIndicatorAutoHidden; }
    void setHomeIndicatorAutoHidden(bool hidden) { m_HomeIndicatorAutoHidden = hidden; }
    bool isIgnoringInteractionEvents() const { return false; }

    // Records the request; there is nothing to open on this host.
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return m_OpenedURLs; }

    // Launch: will-finish, did-finish, then become active. Main thread.
    bool launch(const UIApplicationOptions& options = {});
    // Carries out event at once; argument is an opening's URL or a push's
    // JSON payload. Main thread.
    void handleEvent(UIApplicationEvent event, const std::string& argument = std::string());
    // Posts event to the main run loop after delay seconds; any thread.
    void injectEvent(UIApplicationEvent event, const std::string& argument = std::string(), double delay = 0.0);

    // Schedules the command line's "-events" list: items "<seconds>:<event>"
    // with event one of "active", "resign", "background", "foreground",
    // "memory", "terminate", "url=<url>", "push=<JSON object>" (a remote
    // notification's payload), "token=<hex>" or "token-error=<text>" (the
    // system's answer to the application's registration for remote
    // notifications: a device token, or a failure), "shortcut=<type>" (a
    // home-screen shortcut item used) and "activity=<type>" (a user activity
    // handed over), and "-run-seconds <n>"
    // (terminate after n seconds). Returns false, with an error, on a
    // malformed item.
    bool scheduleCommandLineEvents();

    // A push arrives: the delegate gets its payload in the fetch form on
    // systems 7.0 and later, which have it, and in the plain form before.
    // Main thread.
    void receiveRemoteNotification(const NSPlistRef& userInfo, std::function<void(int)> completionHandler = {});
    // The application asks for remote notifications: the system answers on
    // the main run loop, as it does after reaching its push service, with
    // the device token chosen by setRemoteNotificationDeviceToken or, when
    // none is chosen, with the failure chosen by
    // setRemoteNotificationRegistrationError (by default: no push service
    // on this host). Main thread.
    void registerForRemoteNotifications();
    // What the next registrations are answered with (tests); an empty token
    // answers with the failure.
    void setRemoteNotificationDeviceToken(std::vector<uint8_t> token) { m_PushToken = std::move(token); }
    void setRemoteNotificationRegistrationError(std::string error) { m_PushError = std::move(error); }
    static const char* const kNoPushServiceError;
    // A device token's bytes from their hexadecimal text (two digits a byte,
    // at least one byte); false for anything else.
    static bool DeviceTokenFromHex(const std::string& hex, std::vector<uint8_t>& token);

    // A scheduled local notification fires while the application runs.
    void receiveLocalNotification(UILocalNotification& notification);

    // Back to the state before launch, the delegate dropped (tests).
    void reset();

    // A push payload from its JSON text: an object whose strings, numbers,
    // booleans, arrays and objects become property-list values (nulls are
    // left out); null, with error set, for anything else.
    static NSPlistRef PayloadFromJSON(const std::string& json, std::string* error = nullptr);

private:
    UIApplication();

    std::unique_ptr<UIApplicationDelegate> m_Delegate;
    UIApplicationState m_State;
    bool m_Launched;
    bool m_Terminated;
    UIWindow* m_KeyWindow;
    bool m_IdleTimerDisabled;
    bool m_StatusBarHidden;
    int m_StatusBarStyle = 0;
    unsigned m_DeferredEdges = 0;
    bool m_HomeIndicatorAutoHidden = false;
    UIInterfaceOrientation m_StatusBarOrientation;
    std::vector<std::string> m_OpenedURLs;
    std::vector<uint8_t> m_PushToken;
    std::string m_PushError;
};

// Makes the delegate of the named class (the principal class name is not
// used: the application class is fixed), launches, schedules the command
// line's events and runs the main run loop until the application
// terminates. Returns 0, or 1 when the delegate class is unknown.
int UIApplicationMain(int argc, char** argv, const char* principalClassName, const char* delegateClassName);
