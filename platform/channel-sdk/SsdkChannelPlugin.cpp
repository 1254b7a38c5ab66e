/*
 * Connects the login facade to TallyKit. Requests go straight to TallyKit's shared instance, and
 * their outcomes come back as notifications, which the handlers turn into the facade's Report
 * calls. Init, Login and Logout each make sure the observers are registered before they call
 * TallyKit, so an outcome posted during the call is not missed. SubmitRole only passes data on and
 * reports nothing back.
 */
#include "platform/channel-sdk/SsdkChannelPlugin.h"

#include "platform/channel-sdk/cls_SSDK.h"
#include "platform/ios/NSLog.h"
#include "platform/ios/NSNotificationCenter.h"
#include "sdk/TallyKit/TallyKit.h"
#include "sdk/TallyKit/sdkInitConfigure.h"
#include "sdk/TallyKit/sdkroleinfo.h"

namespace ssdk_channel_plugin
{
// Only the exact text "0" under "error" means success; a notification without that key counts as
// failed.
bool Failed(const NSNotification& notification)
{
    auto it = notification.userInfo.find("error");
    return it == notification.userInfo.end() || it->second != "0";
}
} // namespace ssdk_channel_plugin

// The observers capture this, so they must be removed before the object goes away.
SsdkChannelPlugin::~SsdkChannelPlugin()
{
    Reset();
}

void SsdkChannelPlugin::Observe()
{
    // The first token stands for all three: they are set together here and zeroed together in
    // Reset. Without this check a second request would register again and each outcome would be
    // reported twice.
    if (m_Tokens[0] != 0)
        return;
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    m_Tokens[0] = center.addObserver(TallyKit::kInitNotification, nullptr,
                                     [this](const NSNotification& n) { OnInit(ssdk_channel_plugin::Failed(n)); });
    m_Tokens[1] = center.addObserver(TallyKit::kLoginNotification, nullptr,
                                     [this](const NSNotification& n) { OnLogin(ssdk_channel_plugin::Failed(n)); });
    m_Tokens[2] = center.addObserver(TallyKit::kLogoutNotification, nullptr,
                                     [this](const NSNotification& n) { OnLogout(ssdk_channel_plugin::Failed(n)); });
}

void SsdkChannelPlugin::Reset()
{
    for (uint64_t& token : m_Tokens)
    {
        if (token != 0)
            NSNotificationCenter::defaultCenter().removeObserver(token);
        // Zero marks the slot as free, which makes a repeated Reset harmless and lets the next
        // Observe register anew.
        token = 0;
    }
}

void SsdkChannelPlugin::Init()
{
    Observe();
    sdkInitConfigure& config = sdkInitConfigure::defaultInstance();
    config.productKey = std::string();
    config.productCode = std::string();
    TallyKit::defaultInstance().initWithConfig(config, nullptr, nullptr);
}

void SsdkChannelPlugin::Login()
{
    Observe();
    TallyKit::defaultInstance().login();
}

void SsdkChannelPlugin::Logout()
{
    Observe();
    TallyKit::defaultInstance().logout();
}

// Fills the shared role record, so values from the previous submission are overwritten. sue_type 1
// sends the flags true, false; 2 sends false, true; other values send both as false.
void SsdkChannelPlugin::SubmitRole(const cls_SUserExtraData& data)
{
    sdkroleinfo& role = sdkroleinfo::defaultInstance();
    role.serverId = data.sue_serviceid;
    role.serverName = data.sue_servicename;
    role.gameRoleID = data.sue_roleid;
    role.gameRoleName = data.sue_rolename;
    role.gameUserLevel = data.sue_rolelevel;
    role.gameUserBalance = std::to_string(data.sue_gamerolebalance);
    role.vipLevel = data.sue_viplevel;
    role.gameRoleCTime = data.sue_rolectime;
    role.gameRoleLevelTime = data.sue_rolelevelmtime;
    role.partyId = data.sue_guildid;
    role.partyName = data.sue_guildname;
    role.gameRolePower = data.sue_power;
    TallyKit::defaultInstance().updateRoleInfoWith(role, data.sue_type == 1, data.sue_type == 2);
}

void SsdkChannelPlugin::OnInit(bool failed)
{
    m_Facade.ReportInit(failed ? SSDKError("channel initialisation failed") : std::nullopt);
}

void SsdkChannelPlugin::OnLogin(bool failed)
{
    if (failed)
    {
        m_Facade.ReportLogin(SUserInfo(), SSDKError("channel login failed"));
        return;
    }
    TallyKit& tally = TallyKit::defaultInstance();
    const std::optional<std::string> uid = tally.uid();
    const std::optional<std::string> channel = tally.channelId();
    const std::optional<std::string> token = tally.userToken();
    SUserInfo user;
    // uid "7" on channel "12" becomes "7_12". A missing part is left blank but the underscore
    // stays, so openid is set on every successful login.
    user.openid = uid.value_or("") + "_" + channel.value_or("");
    // A missing or empty token leaves vurl unset, and the login is still reported as a success.
    if (token && !token->empty())
        user.vurl = "sid-" + *token;
    NSLog("SsdkChannelPlugin: logged in at the login service (token %s)", NSLogPresence(token.value_or("")));
    m_Facade.ReportLogin(user, std::nullopt);
}

void SsdkChannelPlugin::OnLogout(bool failed)
{
    m_Facade.ReportLogout(failed ? SSDKError("channel logout failed") : std::nullopt);
}
