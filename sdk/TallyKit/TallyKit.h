#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ios/UIApplication.h"

class sdkInitConfigure;
class sdkroleinfo;
class RegisController;

// The facade of the publisher's data-reporting library: it drives the
// channel class the Info.plist names (or, for the base package, its own
// login screen), keeps the user and role records, reports to the statistics
// service and posts the outcome of each step as a notification whose user
// info "error" is "0" (success) or "1". Main thread.
class TallyKit
{
public:
    static TallyKit& defaultInstance();

    static constexpr const char* kVersion = "3.0.1";
    static constexpr const char* kInitNotification = "SDK_CALLBACK_INIT";
    static constexpr const char* kLoginNotification = "SDK_CALLBACK_LOGIN";
    static constexpr const char* kLogoutNotification = "SDK_CALLBACK_LOGOUT";

    int32_t initWithConfig(sdkInitConfigure& config, UIApplication* application,
                           const UIApplicationOptions* launchOptions);
    int32_t login();
    int32_t logout();
    // Create wins over level-up; neither reports the role entering the game.
    void updateRoleInfoWith(sdkroleinfo& role, bool isCreate, bool levelUp);

    std::optional<std::string> AppId() const;
    // The channel id, "0" while none is known.
    std::string channelcode() const;
    // The reporting channel id: "1203" and "1003" report as "204" from
    // product code 20190800001 on.
    std::optional<std::string> channelId() const;
    std::optional<std::string> uid() const;
    std::optional<std::string> userToken() const;
    std::optional<std::string> userNick() const;

    // The outcome of a step: code "0" is success. The channel classes call
    // these; the message goes to the log.
    void PemberrowInitCallBack(const std::string& code, const std::string& message);
    void PemberrowLoginCallBack(const std::string& code, const std::string& message);
    void PemberrowLogoutCallBack(const std::string& code, const std::string& message);

    static std::string getiPhoneName();
    static std::string getSystemVersion();
    static std::string getUUID();

    // The base package's login screen while it is open (tests type into it).
    RegisController* loginScreen() const { return m_LoginScreen.get(); }

    // The run id: the vendor id's first 10 characters, the time in
    // milliseconds since 1970 and a random number below 100,000.
    static std::string MakeSession();

private:
    TallyKit();
    ~TallyKit();

    void ShowLoginScreen();

    std::unique_ptr<RegisController> m_LoginScreen;
};
