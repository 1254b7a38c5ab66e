#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sdk/TallyKit/PemberrowChannelSDK.h"

// A channel class made by name ("StandInChannel"), scripted by tests: each
// step reports success or failure through TallyKit's callbacks; a login
// fills the user record with the scripted user first. Channel objects live
// for one call, so the script and the record of calls are shared.
class StandInChannelSDK : public PemberrowChannelSDK
{
public:
    static constexpr const char* kClassName = "StandInChannel";
    static constexpr const char* kVersion = "1.0-standin";

    struct Script
    {
        bool initFails = false;
        bool loginFails = false;
        // SdkLogin answers nonzero and reports nothing.
        bool loginDoesNotStart = false;
        bool logoutFails = false;
        std::optional<std::string> uid = std::string("standin-user");
        std::optional<std::string> nick = std::string("Stand-in");
        std::optional<std::string> token = std::string("standin-token");
        // The window orientations the channel answers; unset: the base
        // channel's answer.
        std::optional<unsigned> orientations;
    };
    static Script& script();
    // Each call by name ("SdkInit", "SdkLogin", ..., or the event's
    // selector), with the role flags for "SdkSetdata".
    static std::vector<std::string>& calls();
    static std::string& lastRoleJson();
    static void reset();

    int32_t SdkInit(sdkInitConfigure& config, UIApplication* application,
                    const UIApplicationOptions* launchOptions) override;
    int32_t SdkLogin() override;
    int32_t SdkLogout() override;
    void SdkSetdata(const std::string& roleJson, bool isCreate, bool levelUp) override;
    void applicationWillEnterForeground(UIApplication* application) override;
    void applicationDidEnterBackground(UIApplication* application) override;
    bool handleOpenURL(UIApplication* application, const std::string& url) override;
    // Recorded as the selector followed by the entries ("key=value", in key
    // order).
    void didReceiveRemoteNotification(UIApplication* application, const PemberrowNotificationInfo& userInfo) override;
    // Recorded as the selector followed by the token in hexadecimal or the
    // error.
    void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication* application,
                                                          const std::vector<uint8_t>& deviceToken) override;
    void didFailToRegisterForRemoteNotificationsWithError(UIApplication* application,
                                                          const std::string& error) override;
    // Recorded as the selector.
    unsigned supportedInterfaceOrientationsForWindow(UIApplication* application, UIWindow* window) override;
};
