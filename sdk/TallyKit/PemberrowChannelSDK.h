#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/ios/UIApplication.h"

class UIWindow;
class sdkInitConfigure;

typedef std::map<std::string, std::string> PemberrowNotificationInfo;

// The base of the channel classes that the Info.plist names: a channel
// class overrides what its channel needs. A channel object lives for the one
// call it was made for, so a channel keeps its state in shared storage of
// its own.
class PemberrowChannelSDK
{
public:
    virtual ~PemberrowChannelSDK() = default;

    // Starts the channel, which reports later through the facade's init
    // callback.
    virtual int32_t SdkInit(sdkInitConfigure& config, UIApplication* application,
                            const UIApplicationOptions* launchOptions);
    // 0 when the login was started; the outcome comes through the facade's
    // login callback once the channel has filled the user record.
    virtual int32_t SdkLogin();
    // 1 when the logout failed; the outcome comes through the logout callback.
    virtual int32_t SdkLogout();
    virtual void SdkSetdata(const std::string& roleJson, bool isCreate, bool levelUp);
    virtual void extend();

    virtual void applicationWillResignActive(UIApplication* application) {}
    virtual void applicationDidEnterBackground(UIApplication* application) {}
    virtual void applicationWillEnterForeground(UIApplication* application) {}
    virtual void applicationDidBecomeActive(UIApplication* application) {}
    virtual void applicationWillTerminate(UIApplication* application) {}
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication* application,
                                                                  const std::vector<uint8_t>& deviceToken)
    {
    }
    virtual void didFailToRegisterForRemoteNotificationsWithError(UIApplication* application, const std::string& error)
    {
    }
    virtual void didReceiveRemoteNotification(UIApplication* application, const PemberrowNotificationInfo& userInfo) {}
    virtual bool handleOpenURL(UIApplication* application, const std::string& url) { return true; }
    virtual bool openURLSourceApplication(UIApplication* application, const std::string& url,
                                          const std::string& sourceApplication, const std::string& annotation)
    {
        return true;
    }
    virtual bool openURLOptions(UIApplication* application, const std::string& url, const UIApplicationOptions& options)
    {
        return true;
    }
    virtual unsigned supportedInterfaceOrientationsForWindow(UIApplication* application, UIWindow* window) { return 1; }
};
