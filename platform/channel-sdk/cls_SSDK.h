#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/channel-sdk/SSDKDelegate.h"
#include "platform/channel-sdk/cls_SUserExtraData.h"
#include "platform/ios/UIApplication.h"

class UIWindow;
class SsdkChannelPlugin;

// The channel login SDK's facade (stand-in): it starts its channel plug-in,
// which drives TallyKit, and reports each outcome to its delegate. Tests
// script it: a delay moves every delegate call onto the main run loop after
// that many seconds, and the outcome of a registration or a custom event is
// raised on demand. Main thread.
class cls_SSDK
{
public:
    static cls_SSDK& sharedInstance();

    void cls_setDelegate(SSDKDelegate* delegate) { m_Delegate = delegate; }
    SSDKDelegate* delegate() const { return m_Delegate; }
    void cls_initWithParams();
    void cls_login();
    void cls_logout();
    void cls_submitExtraData(const cls_SUserExtraData& data);
    void cls_showFeedBackWithGameServerID(const std::string& gameServerId, const std::string& gameUserId,
                                          const std::string& gameServerName, const std::string& gameUserName,
                                          const std::string& userHeadImg, const std::string& vipNum);

    // The application's events, passed on to the channel; the URL events
    // answer the channel's BOOL, the orientation query its mask.
    bool applicationOpenURLOptions(UIApplication* application, const std::string& url,
                                   const UIApplicationOptions& options);
    bool applicationOpenURLSourceApplication(UIApplication* application, const std::string& url,
                                             const std::string& sourceApplication, const std::string& annotation);
    bool applicationHandleOpenURL(UIApplication* application, const std::string& url);
    bool applicationContinueUserActivity(UIApplication* application, const std::string& activityType);
    unsigned applicationSupportedInterfaceOrientationsForWindow(UIApplication* application, UIWindow* window);
    void applicationWillResignActive(UIApplication* application);
    void applicationDidEnterBackground(UIApplication* application);
    void applicationWillEnterForeground(UIApplication* application);
    void applicationDidBecomeActive(UIApplication* application);
    void applicationWillTerminate(UIApplication* application);
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(UIApplication* application,
                                                                     const std::vector<uint8_t>& deviceToken);
    void applicationDidFailToRegisterForRemoteNotificationsWithError(UIApplication* application,
                                                                     const std::string& error);
    void applicationDidReceiveRemoteNotification(UIApplication* application, const NSPlistRef& userInfo);

    // What tests script and read.
    struct Script
    {
        // Seconds by which each delegate call waits on the main run loop;
        // 0 calls at once.
        double delaySeconds = 0.0;
    };
    Script& script() { return m_Script; }
    // The events passed on, by selector name, in order.
    const std::vector<std::string>& forwardedEvents() const { return m_Forwarded; }
    const std::vector<cls_SUserExtraData>& submittedExtraData() const { return m_Extra; }
    // The six values of the last feedback page.
    const std::vector<std::string>& lastFeedback() const { return m_Feedback; }
    void raiseRegistration(bool failed);
    void raiseCustomEvent(const std::string& event, const std::map<std::string, std::string>& params);
    // Back to a fresh facade: no delegate, no script, nothing recorded.
    void reset();

    // The delegate calls, as the plug-in reports.
    void ReportInit(const SSDKError& error);
    void ReportLogin(const SUserInfo& user, const SSDKError& error);
    void ReportLogout(const SSDKError& error);

private:
    cls_SSDK();
    ~cls_SSDK();
    template <typename Call> void Deliver(Call call);
    void Forwarded(const char* selector) { m_Forwarded.push_back(selector); }

    SSDKDelegate* m_Delegate = nullptr;
    SsdkChannelPlugin* m_Plugin = nullptr;
    Script m_Script;
    std::vector<std::string> m_Forwarded;
    std::vector<cls_SUserExtraData> m_Extra;
    std::vector<std::string> m_Feedback;
};
