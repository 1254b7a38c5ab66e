#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Classes/AppController/DazazAppController.h"
#include "Libraries/Plugins/iOS/SdkBridgeController.h"
#include "platform/channel-sdk/SSDKDelegate.h"
#include "platform/channel-sdk/cls_SUserExtraData.h"

// The application's delegate: the shell's controller, which it leaves all
// engine work to, plus the bridge to the channel login SDK. It starts the
// SDK's facade at launch, passes the scripts' requests on to it and turns
// each result into a JSON event {"type", "code", "data"} (all texts) that
// the script message queue hands to "_SdkMessageHandler"."OnSdkCallback" in
// the next player-loop pass. Application events go to the shell first, then
// to the facade. Main thread, except the SDK's callbacks, which only queue.
class OrrinSdkController : public DazazAppController, public SSDKDelegate, public SdkBridgeController
{
public:
    static constexpr const char* kClassName = "OrrinSdkController";
    static constexpr const char* kHandlerObject = "_SdkMessageHandler";
    static constexpr const char* kHandlerMethod = "OnSdkCallback";

    bool applicationDidFinishLaunchingWithOptions(UIApplication& app, const UIApplicationOptions& options) override;
    void applicationWillResignActive(UIApplication& app) override;
    void applicationDidEnterBackground(UIApplication& app) override;
    void applicationWillEnterForeground(UIApplication& app) override;
    void applicationDidBecomeActive(UIApplication& app) override;
    void applicationWillTerminate(UIApplication& app) override;
    // The facade's answer wins over the shell's.
    bool applicationOpenURL(UIApplication& app, const std::string& url, const UIApplicationOptions& options) override;
    bool applicationOpenURLSourceApplication(UIApplication& app, const std::string& url,
                                             const std::string& sourceApplication,
                                             const std::string& annotation) override;
    bool applicationHandleOpenURL(UIApplication& app, const std::string& url) override;
    bool applicationContinueUserActivity(UIApplication& app, const std::string& activityType) override;
    unsigned applicationSupportedInterfaceOrientationsForWindow(UIApplication& app, UIWindow* window) override;
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(UIApplication& app,
                                                                     const std::vector<uint8_t>& deviceToken) override;
    void applicationDidFailToRegisterForRemoteNotificationsWithError(UIApplication& app,
                                                                     const std::string& error) override;
    void applicationDidReceiveRemoteNotification(UIApplication& app, const NSPlistRef& userInfo) override;
    // The shell keeps the type; the game's native functions report it.
    void applicationPerformActionForShortcutItem(UIApplication& app, const std::string& type,
                                                 const std::function<void(bool)>& completionHandler) override;
    bool shouldAutorotate() const { return true; }

    // Queues the SDK event for the scripts.
    void sendMessageToDazaz(const char* kind, int32_t code, const std::string& data);

    // The scripts' requests (through the SDK entry points).
    void initsdk() override;
    void login() override;
    void logout() override;
    void bindAccount() override;
    void userCenter() override;
    void submitRoleData(const std::string& json) override;
    void showFeedBack(const std::string& json) override;

    // The SDK's results.
    void OnPlatformInit(const std::string& data, const SSDKError& error) override;
    void OnUserLogin(const SUserInfo& user, const SSDKError& error) override;
    void OnUserLogout(const std::string& data, const SSDKError& error) override;
    void OnUserReg(const std::string& data, const SSDKError& error) override;
    void OnEventCustom(const std::string& event, const std::map<std::string, std::string>& params) override;

    // Role data as the facade gets it; false when the text is not a JSON
    // object.
    static bool ReadRoleData(const std::string& json, cls_SUserExtraData& data);
    // Forgets the stored initialisation result (tests).
    static void ResetStoredInitResult();
};
