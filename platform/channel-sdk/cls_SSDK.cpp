/*
 * Stands between the game's delegate and the channel code. Login steps go to the plug-in, which
 * later calls the Report methods; those and the raise methods all pass through Deliver, which
 * decides when the delegate is called. Application events take another path: each is noted in
 * m_Forwarded and, apart from user activities, handed to the shared sdkInitConfigure. Submitted
 * role data and feedback values are also kept for reading back until reset().
 */
#include "platform/channel-sdk/cls_SSDK.h"

#include "platform/channel-sdk/SsdkChannelPlugin.h"
#include "platform/ios/NSLog.h"
#include "platform/ios/NSNotificationCenter.h"
#include "platform/ios/NSRunLoop.h"
#include "sdk/TallyKit/sdkInitConfigure.h"

cls_SSDK& cls_SSDK::sharedInstance()
{
    static cls_SSDK facade;
    return facade;
}

// Function-local statics are destroyed in the reverse order of their completed construction.
// Touching the centre here completes it before the facade, so the plug-in can still remove its
// observers from it at exit. The plug-in receives a facade still under construction, which works
// because its constructor only stores the reference.
cls_SSDK::cls_SSDK()
{
    // The centre the plug-in observes outlives the facade at exit.
    NSNotificationCenter::defaultCenter();
    m_Plugin = new SsdkChannelPlugin(*this);
}

cls_SSDK::~cls_SSDK()
{
    delete m_Plugin;
}

// Runs call on the delegate, either at once or from the main run loop. Without a delay the
// delegate is entered before the reporting method returns, so its code may run inside cls_login or
// a similar request. With no delegate set the report is dropped, not kept for later. The template
// is defined here because only this file's methods use it.
template <typename Call> void cls_SSDK::Deliver(Call call)
{
    if (m_Script.delaySeconds <= 0.0)
    {
        if (m_Delegate != nullptr)
            call(*m_Delegate);
        return;
    }
    // The delegate is looked up when the posted call runs, not when it is queued. One that was
    // cleared during the delay is therefore not called, and one set in the meantime receives the
    // report.
    NSRunLoop::mainRunLoop().post(
        [this, call]
        {
            if (m_Delegate != nullptr)
                call(*m_Delegate);
        },
        m_Script.delaySeconds);
}

void cls_SSDK::ReportInit(const SSDKError& error)
{
    Deliver([error](SSDKDelegate& d) { d.OnPlatformInit("", error); });
}

void cls_SSDK::ReportLogin(const SUserInfo& user, const SSDKError& error)
{
    // Captures copies, as the other reports do: with a delay the lambda runs after this method has
    // returned, when the caller's user and error may be gone.
    Deliver([user, error](SSDKDelegate& d) { d.OnUserLogin(user, error); });
}

void cls_SSDK::ReportLogout(const SSDKError& error)
{
    Deliver([error](SSDKDelegate& d) { d.OnUserLogout("", error); });
}

// Goes to the delegate without involving the plug-in or TallyKit, but obeys the scripted delay
// like the other reports.
void cls_SSDK::raiseRegistration(bool failed)
{
    const SSDKError error = failed ? SSDKError("registration failed") : std::nullopt;
    Deliver([error](SSDKDelegate& d) { d.OnUserReg("", error); });
}

void cls_SSDK::raiseCustomEvent(const std::string& event, const std::map<std::string, std::string>& params)
{
    Deliver([event, params](SSDKDelegate& d) { d.OnEventCustom(event, params); });
}

void cls_SSDK::cls_initWithParams()
{
    m_Plugin->Init();
}

void cls_SSDK::cls_login()
{
    m_Plugin->Login();
}

void cls_SSDK::cls_logout()
{
    m_Plugin->Logout();
}

// The copy is recorded before the plug-in sees the data, so the list keeps every submission in
// order, while the role record the plug-in fills holds only the latest.
void cls_SSDK::cls_submitExtraData(const cls_SUserExtraData& data)
{
    m_Extra.push_back(data);
    m_Plugin->SubmitRole(data);
}

void cls_SSDK::cls_showFeedBackWithGameServerID(const std::string& gameServerId, const std::string& gameUserId,
                                                const std::string& gameServerName, const std::string& gameUserName,
                                                const std::string& userHeadImg, const std::string& vipNum)
{
    // Replaces the previous page's values; the order here is the order in which lastFeedback()
    // gives them.
    m_Feedback = {gameServerId, gameUserId, gameServerName, gameUserName, userHeadImg, vipNum};
    NSLog("cls_SSDK: the customer-service page is shown");
}

bool cls_SSDK::applicationOpenURLOptions(UIApplication* application, const std::string& url,
                                         const UIApplicationOptions& options)
{
    // Recorded before forwarding, so the entry exists whatever the channel answers. The event
    // methods below keep the same order.
    Forwarded("application:openURL:options:");
    return sdkInitConfigure::defaultInstance().openURLOptions(application, url, options);
}

bool cls_SSDK::applicationOpenURLSourceApplication(UIApplication* application, const std::string& url,
                                                   const std::string& sourceApplication, const std::string& annotation)
{
    Forwarded("application:openURL:sourceApplication:annotation:");
    return sdkInitConfigure::defaultInstance().openURLSourceApplication(application, url, sourceApplication,
                                                                        annotation);
}

bool cls_SSDK::applicationHandleOpenURL(UIApplication* application, const std::string& url)
{
    Forwarded("application:handleOpenURL:");
    return sdkInitConfigure::defaultInstance().handleOpenURL(application, url);
}

bool cls_SSDK::applicationContinueUserActivity(UIApplication*, const std::string&)
{
    // The channels take no user activities.
    Forwarded("application:continueUserActivity:restorationHandler:");
    // The event is still recorded above, although nothing is passed on and the answer is fixed.
    return false;
}

unsigned cls_SSDK::applicationSupportedInterfaceOrientationsForWindow(UIApplication* application, UIWindow* window)
{
    Forwarded("application:supportedInterfaceOrientationsForWindow:");
    return sdkInitConfigure::defaultInstance().supportedInterfaceOrientationsForWindow(application, window);
}

void cls_SSDK::applicationWillResignActive(UIApplication* application)
{
    Forwarded("applicationWillResignActive:");
    sdkInitConfigure::defaultInstance().applicationWillResignActive(application);
}

void cls_SSDK::applicationDidEnterBackground(UIApplication* application)
{
    Forwarded("applicationDidEnterBackground:");
    sdkInitConfigure::defaultInstance().applicationDidEnterBackground(application);
}

void cls_SSDK::applicationWillEnterForeground(UIApplication* application)
{
    Forwarded("applicationWillEnterForeground:");
    sdkInitConfigure::defaultInstance().applicationWillEnterForeground(application);
}

void cls_SSDK::applicationDidBecomeActive(UIApplication* application)
{
    Forwarded("applicationDidBecomeActive:");
    sdkInitConfigure::defaultInstance().applicationDidBecomeActive(application);
}

void cls_SSDK::applicationWillTerminate(UIApplication* application)
{
    Forwarded("applicationWillTerminate:");
    sdkInitConfigure::defaultInstance().applicationWillTerminate(application);
}

void cls_SSDK::applicationDidRegisterForRemoteNotificationsWithDeviceToken(UIApplication* application,
                                                                           const std::vector<uint8_t>& deviceToken)
{
    Forwarded("application:didRegisterForRemoteNotificationsWithDeviceToken:");
    sdkInitConfigure::defaultInstance().didRegisterForRemoteNotificationsWithDeviceToken(application, deviceToken);
}

void cls_SSDK::applicationDidFailToRegisterForRemoteNotificationsWithError(UIApplication* application,
                                                                           const std::string& error)
{
    Forwarded("application:didFailToRegisterForRemoteNotificationsWithError:");
    sdkInitConfigure::defaultInstance().didFailToRegisterForRemoteNotificationsWithError(application, error);
}

void cls_SSDK::applicationDidReceiveRemoteNotification(UIApplication* application, const NSPlistRef& userInfo)
{
    Forwarded("application:didReceiveRemoteNotification:");
    // The channels take a push's text entries; nested values stay behind.
    PemberrowNotificationInfo entries;
    // A null or non-dictionary push still reaches the channel, with no entries. From a push
    // holding a text "id" of "5" and a nested "aps" dictionary, only id=5 is passed on; keys must
    // be text as well.
    if (userInfo && userInfo->isDictionary())
        for (const auto& entry : userInfo->entries())
            if (entry.first && entry.first->isString() && entry.second && entry.second->isString())
                entries[entry.first->stringValue()] = entry.second->stringValue();
    sdkInitConfigure::defaultInstance().didReceiveRemoteNotification(application, entries);
}

// The plug-in object stays and only its observers are removed; the next init, login or logout
// registers them again. Calls already posted to the run loop are not withdrawn, but find no
// delegate unless a new one has been set.
void cls_SSDK::reset()
{
    m_Delegate = nullptr;
    m_Script = Script();
    m_Forwarded.clear();
    m_Extra.clear();
    m_Feedback.clear();
    m_Plugin->Reset();
}
