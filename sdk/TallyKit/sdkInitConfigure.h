#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/TallyKit/PemberrowChannelSDK.h"

// The configuration handed to TallyKit's initialisation, and its reading of
// the Info.plist. Its application events go to a channel object of the
// class the Info.plist names (none: dropped, answering NO or 0). Not locked:
// main thread only.
class sdkInitConfigure
{
public:
    static sdkInitConfigure& defaultInstance();

    std::optional<std::string> productCode;
    std::optional<std::string> productKey;

    // The Info.plist keys TallyKit reads.
    static constexpr const char* kChannelClassKey = "channelsdkname";
    static constexpr const char* kProductCodeKey = "product_code";
    static constexpr const char* kBaseChannelKey = "com.Pemberrow.channel";
    static constexpr const char* kBuildVersionKey = "CFBundleVersion";
    // The channel class name that selects the base package.
    static constexpr const char* kBasePackage = "0";

    // A top-level Info.plist value; absent when the key is missing.
    static std::optional<std::string> infoValue(const std::string& key);

    void applicationWillResignActive(UIApplication* application);
    void applicationDidEnterBackground(UIApplication* application);
    void applicationWillEnterForeground(UIApplication* application);
    void applicationDidBecomeActive(UIApplication* application);
    void applicationWillTerminate(UIApplication* application);
    void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication* application,
                                                          const std::vector<uint8_t>& deviceToken);
    void didFailToRegisterForRemoteNotificationsWithError(UIApplication* application, const std::string& error);
    void didReceiveRemoteNotification(UIApplication* application, const PemberrowNotificationInfo& userInfo);
    bool handleOpenURL(UIApplication* application, const std::string& url);
    bool openURLSourceApplication(UIApplication* application, const std::string& url,
                                  const std::string& sourceApplication, const std::string& annotation);
    bool openURLOptions(UIApplication* application, const std::string& url, const UIApplicationOptions& options);
    unsigned supportedInterfaceOrientationsForWindow(UIApplication* application, UIWindow* window);

private:
    // A channel object of the named class; null without a name or class.
    static std::unique_ptr<PemberrowChannelSDK> Channel();
};
