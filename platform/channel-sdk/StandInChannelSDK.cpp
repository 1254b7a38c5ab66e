/*
 * Plays the part of a login channel whose outcomes a test chooses beforehand. Each entry point
 * first records its name in calls(); the init, login and logout steps then read script() and
 * answer through TallyKit's callbacks, with code "0" for success and "1" for failure. The script,
 * the calls and the last role text are static, so they carry over from one channel object to the
 * next until reset().
 */
#include "platform/channel-sdk/StandInChannelSDK.h"

#include <memory>

#include "sdk/TallyKit/PemberrowchannelFactory.h"
#include "sdk/TallyKit/TallyKit.h"
#include "sdk/TallyKit/sdkuserinfo.h"

namespace stand_in_channel
{
// Constructing this global registers the class name with a maker that returns a new object each
// time it is run. It happens during static initialisation, so nothing has to call it.
PemberrowChannelRegistration gRegistration(StandInChannelSDK::kClassName,
                                           [] { return std::make_unique<StandInChannelSDK>(); });
} // namespace stand_in_channel

StandInChannelSDK::Script& StandInChannelSDK::script()
{
    static Script shared;
    return shared;
}

std::vector<std::string>& StandInChannelSDK::calls()
{
    static std::vector<std::string> shared;
    return shared;
}

std::string& StandInChannelSDK::lastRoleJson()
{
    static std::string shared;
    return shared;
}

// Assigning a new Script brings back its default user as well as clearing the failure flags.
// References obtained earlier from the three accessors stay valid.
void StandInChannelSDK::reset()
{
    script() = Script();
    calls().clear();
    lastRoleJson().clear();
}

// Answers 0 even when the script makes it fail; the failure travels through the callback alone.
int32_t StandInChannelSDK::SdkInit(sdkInitConfigure&, UIApplication*, const UIApplicationOptions*)
{
    calls().push_back("SdkInit");
    sdkuserinfo::defaultInstance().setChannel_sdk_v(std::string(kVersion));
    if (script().initFails)
        TallyKit::defaultInstance().PemberrowInitCallBack("1", "stand-in channel init failed");
    else
        TallyKit::defaultInstance().PemberrowInitCallBack("0", "success");
    return 0;
}

int32_t StandInChannelSDK::SdkLogin()
{
    calls().push_back("SdkLogin");
    // Checked before loginFails, so with both set the login does not start and no callback is
    // made.
    if (script().loginDoesNotStart)
        return 1;
    if (script().loginFails)
    {
        TallyKit::defaultInstance().PemberrowLoginCallBack("1", "stand-in channel login failed");
        return 0;
    }
    // The user record is filled before the callback, so that code run by the callback already
    // finds the uid and token. A failed login leaves the record as it was.
    sdkuserinfo& user = sdkuserinfo::defaultInstance();
    user.setSdkChannelUID(script().uid);
    user.setSdkUserNick(script().nick);
    user.setSdkToken(script().token);
    TallyKit::defaultInstance().PemberrowLoginCallBack("0", "success");
    return 0;
}

int32_t StandInChannelSDK::SdkLogout()
{
    calls().push_back("SdkLogout");
    if (script().logoutFails)
    {
        TallyKit::defaultInstance().PemberrowLogoutCallBack("1", "stand-in channel logout failed");
        // Unlike a failed init or login, a failed logout is told twice: by the callback and by the
        // nonzero answer.
        return 1;
    }
    TallyKit::defaultInstance().PemberrowLogoutCallBack("0", "success");
    return 0;
}

void StandInChannelSDK::SdkSetdata(const std::string& roleJson, bool isCreate, bool levelUp)
{
    // A role creation is recorded as "SdkSetdata YES NO". The text itself is kept apart and only
    // the latest is held, while the calls pile up.
    calls().push_back(std::string("SdkSetdata ") + (isCreate ? "YES" : "NO") + " " + (levelUp ? "YES" : "NO"));
    lastRoleJson() = roleJson;
}

void StandInChannelSDK::applicationWillEnterForeground(UIApplication*)
{
    calls().push_back("applicationWillEnterForeground:");
}

void StandInChannelSDK::applicationDidEnterBackground(UIApplication*)
{
    calls().push_back("applicationDidEnterBackground:");
}

void StandInChannelSDK::didReceiveRemoteNotification(UIApplication*, const PemberrowNotificationInfo& userInfo)
{
    std::string call = "application:didReceiveRemoteNotification:";
    for (const auto& entry : userInfo)
        call += " " + entry.first + "=" + entry.second;
    calls().push_back(call);
}

void StandInChannelSDK::didRegisterForRemoteNotificationsWithDeviceToken(UIApplication*,
                                                                         const std::vector<uint8_t>& deviceToken)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string call = "application:didRegisterForRemoteNotificationsWithDeviceToken: ";
    for (uint8_t byte : deviceToken)
    {
        // High half first, two digits for every byte: 0x0a gives "0a" and 0x3f gives "3f".
        call += kDigits[byte >> 4];
        call += kDigits[byte & 15];
    }
    calls().push_back(call);
}

void StandInChannelSDK::didFailToRegisterForRemoteNotificationsWithError(UIApplication*, const std::string& error)
{
    calls().push_back("application:didFailToRegisterForRemoteNotificationsWithError: " + error);
}

unsigned StandInChannelSDK::supportedInterfaceOrientationsForWindow(UIApplication* application, UIWindow* window)
{
    calls().push_back("application:supportedInterfaceOrientationsForWindow:");
    // Tests whether a mask was set, not its value, so a scripted 0 is answered as 0 and does not
    // fall back to the base class.
    return script().orientations ? *script().orientations
                                 : PemberrowChannelSDK::supportedInterfaceOrientationsForWindow(application, window);
}

bool StandInChannelSDK::handleOpenURL(UIApplication*, const std::string&)
{
    calls().push_back("application:handleOpenURL:");
    return true;
}
