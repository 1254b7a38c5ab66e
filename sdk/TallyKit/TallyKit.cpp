/*
 * Routes init, login and logout by the channel class named in the Info.plist, read afresh on each
 * call: no name reports a failure, the base package is handled here, and another name gets a newly
 * made channel object. Outcomes return through the three CallBack methods, which turn a code into
 * a notification and, for a successful init or login, a statistics post. Role data is completed
 * with defaults, copied to the shared record, given to the channel as JSON and then posted.
 */
#include "sdk/TallyKit/TallyKit.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <random>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/ios/NSLog.h"
#include "platform/ios/NSNotificationCenter.h"
#include "platform/ios/UIDevice.h"
#include "platform/ios/UIWindow.h"
#include "sdk/TallyKit/PemberrowchannelFactory.h"
#include "sdk/TallyKit/Pemberrowutil.h"
#include "sdk/TallyKit/RegisController.h"
#include "sdk/TallyKit/sdkInitConfigure.h"
#include "sdk/TallyKit/sdkroleinfo.h"
#include "sdk/TallyKit/sdkuserinfo.h"

namespace tally_kit
{
void Post(const char* name, bool failed)
{
    NSNotificationCenter::defaultCenter().postNotification(name, nullptr, {{"error", failed ? "1" : "0"}});
}

std::string NowSeconds()
{
    return std::to_string(static_cast<long long>(std::time(nullptr)));
}

// An absent value becomes an empty string, so the key is in the JSON either way. Key and text are
// copied into the document's allocator because text dies with this call, while the document is
// written out later.
void AddText(rapidjson::Document& doc, const char* key, const std::optional<std::string>& value)
{
    const std::string text = value.value_or("");
    doc.AddMember(rapidjson::Value(key, doc.GetAllocator()),
                  rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), doc.GetAllocator()),
                  doc.GetAllocator());
}
} // namespace tally_kit

TallyKit& TallyKit::defaultInstance()
{
    static TallyKit shared;
    return shared;
}

// Both are defined here, where RegisController is a complete type: the header only
// forward-declares it, and unique_ptr cannot delete an incomplete type.
TallyKit::TallyKit() = default;
TallyKit::~TallyKit() = default;

// Joins the parts without separators. The random number is not zero-padded, so the length varies:
// 10 characters, 13 digits of time and a draw of 7 give 24 characters, a draw of 99999 gives 28.
std::string TallyKit::MakeSession()
{
    const std::string vendor = getUUID();
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::random_device device;
    std::uniform_int_distribution<int> draw(0, 99999);
    return vendor.substr(0, 10) + std::to_string(ms) + std::to_string(draw(device));
}

// Returns 0 on every path, so the outcome is learned from the init notification. A channel object
// is left to report for itself; the result of its SdkInit is not used.
int32_t TallyKit::initWithConfig(sdkInitConfigure& config, UIApplication* application,
                                 const UIApplicationOptions* launchOptions)
{
    // Stored before any branch can report, because the base package's success callback sends the
    // init post at once and that post carries the session id.
    sdkuserinfo::defaultInstance().setSession(MakeSession());
    NSLog("TallyKit-调用sdk初始化，当前SDK版本%s", kVersion);
    const std::optional<std::string> channel = sdkInitConfigure::infoValue(sdkInitConfigure::kChannelClassKey);
    if (!channel)
    {
        NSLog("当前反射类-->%s", "(null)");
        PemberrowInitCallBack("1", "fail");
    }
    else if (*channel == sdkInitConfigure::kBasePackage)
    {
        NSLog("Pemberrow母包初始化");
        // Must precede the callback, whose init post sends this id. A missing key stores nullopt
        // and so clears an earlier id.
        sdkuserinfo::defaultInstance().setSdkChannelId(sdkInitConfigure::infoValue(sdkInitConfigure::kBaseChannelKey));
        PemberrowInitCallBack("0", "success");
    }
    else if (auto sdk = PemberrowSDKFactory::createSdkWithName(*channel))
        sdk->SdkInit(config, application, launchOptions);
    else
        // No class of that name: nothing can report, so the failure is
        // reported here.
        PemberrowInitCallBack("1", "fail");
    return 0;
}

void TallyKit::ShowLoginScreen()
{
    UIWindow* window = UIApplication::sharedApplication().keyWindow();
    UIViewController* root = window != nullptr ? window->rootViewController() : nullptr;
    if (root == nullptr)
    {
        NSLog("TallyKit: no window to show the login screen on");
        PemberrowLoginCallBack("1", "fail");
        return;
    }
    // The member owns the screen and the root controller gets a raw pointer, so the object must
    // stay here for as long as it is presented.
    m_LoginScreen.reset(new RegisController([this] { PemberrowLoginCallBack("0", "success"); }));
    m_LoginScreen->view();
    root->presentViewController(m_LoginScreen.get());
}

int32_t TallyKit::login()
{
    NSLog("TallyKit调用登录接口");
    const std::optional<std::string> channel = sdkInitConfigure::infoValue(sdkInitConfigure::kChannelClassKey);
    if (!channel)
    {
        NSLog("渠道类为-->%s", "(null)");
        PemberrowLoginCallBack("1", "fail");
    }
    else if (*channel == sdkInitConfigure::kBasePackage)
    {
        NSLog("Pemberrow母包登录");
        // The outcome is reported once the user has confirmed the screen.
        ShowLoginScreen();
    }
    else
    {
        // An SdkLogin answer other than 0 is only logged. The failure is posted from here just
        // when there is no channel object that could report it.
        auto sdk = PemberrowSDKFactory::createSdkWithName(*channel);
        if (sdk != nullptr && sdk->SdkLogin() == 0)
            NSLog("TallyKit-调用登录成功");
        else
        {
            NSLog("TallyKit-调用登录失败");
            if (sdk == nullptr)
                PemberrowLoginCallBack("1", "fail");
        }
    }
    // Sent on every path and after the attempt, so a login that has already failed for want of a
    // channel still posts "start".
    Pemberrowutil::defaultInstance().LoginPost("start");
    return 0;
}

int32_t TallyKit::logout()
{
    const std::optional<std::string> channel = sdkInitConfigure::infoValue(sdkInitConfigure::kChannelClassKey);
    if (!channel)
    {
        NSLog("渠道类为-->%s", "(null)");
        // Without a channel nobody was logged out.
        PemberrowLogoutCallBack("1", "fail");
    }
    else if (*channel == sdkInitConfigure::kBasePackage)
    {
        NSLog("Pemberrow母包测试");
        PemberrowLogoutCallBack("0", "success");
    }
    else
    {
        auto sdk = PemberrowSDKFactory::createSdkWithName(*channel);
        // An existing channel object reports its own logout; an answer of 1 is logged here without
        // a notification.
        if (sdk == nullptr)
            PemberrowLogoutCallBack("1", "fail");
        else if (sdk->SdkLogout() == 1)
            NSLog("TallyKit-注销失败");
    }
    return 0;
}

void TallyKit::updateRoleInfoWith(sdkroleinfo& role, bool isCreate, bool levelUp)
{
    const std::string now = tally_kit::NowSeconds();
    // Replaces absent values only; a value set to an empty string is kept. The defaults are
    // written into the caller's object, so reporting it again keeps the times filled in by the
    // first call.
    auto fill = [](std::optional<std::string>& value, const std::string& fallback)
    {
        if (!value)
            value = fallback;
    };
    fill(role.serverId, "1");
    fill(role.serverName, "0");
    fill(role.gameRoleName, "***");
    fill(role.gameRoleID, "0");
    fill(role.gameUserBalance, "0");
    fill(role.vipLevel, "1");
    fill(role.gameUserLevel, "1");
    fill(role.partyName, "无帮派");
    fill(role.gameRoleCTime, now);
    fill(role.gameRoleLevelTime, now);

    rapidjson::Document object(rapidjson::kObjectType);
    tally_kit::AddText(object, "zoneId", role.serverId);
    tally_kit::AddText(object, "zoneName", role.serverName);
    tally_kit::AddText(object, "roleId", role.gameRoleID);
    tally_kit::AddText(object, "roleName", role.gameRoleName);
    tally_kit::AddText(object, "roleLevel", role.gameUserLevel);
    tally_kit::AddText(object, "vip", role.vipLevel);
    tally_kit::AddText(object, "balance", role.gameUserBalance);
    tally_kit::AddText(object, "partyName", role.partyName);
    tally_kit::AddText(object, "roleCTime", role.gameRoleCTime);
    tally_kit::AddText(object, "roleLevelMTime", role.gameRoleLevelTime);
    rapidjson::StringBuffer compact;
    rapidjson::Writer<rapidjson::StringBuffer> compactWriter(compact);
    object.Accept(compactWriter);
    NSLog("TallyKit-准备上传的角色信息：%s", compact.GetString());
    rapidjson::StringBuffer pretty;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> prettyWriter(pretty);
    object.Accept(prettyWriter);
    const std::string json = pretty.GetString();

    sdkroleinfo& shared = sdkroleinfo::defaultInstance();
    // Skipped when the caller passed the shared record itself, which is already filled. The party
    // name and the two times are not copied. SetdataPost below is given only the kind, so the
    // record is brought up to date first.
    if (&shared != &role)
    {
        shared.gameRoleName = role.gameRoleName;
        shared.gameRoleID = role.gameRoleID;
        shared.gameUserLevel = role.gameUserLevel;
        shared.serverId = role.serverId;
        shared.serverName = role.serverName;
        shared.vipLevel = role.vipLevel;
        shared.gameUserBalance = role.gameUserBalance;
    }

    std::string kind = "set";
    // The kind goes to the statistics post, the two flags to the channel. Both arguments true give
    // "create", true, false; both false give "set", false, false.
    bool create = false, level = false;
    if (isCreate)
    {
        kind = "create", create = true;
        NSLog("TallyKit-新建角色");
    }
    else if (levelUp)
    {
        kind = "levelup", level = true;
        NSLog("TallyKit-角色升级");
    }
    else
        NSLog("TallyKit-角色进入");

    // Without a name, or with an unknown class, only the channel step is skipped; the statistics
    // post still goes out.
    const std::optional<std::string> channel = sdkInitConfigure::infoValue(sdkInitConfigure::kChannelClassKey);
    if (!channel)
        NSLog("渠道类为-->%s", "(null)");
    else if (*channel == sdkInitConfigure::kBasePackage)
        NSLog("Pemberrow母包测试");
    else if (auto sdk = PemberrowSDKFactory::createSdkWithName(*channel))
        sdk->SdkSetdata(json, create, level);
    Pemberrowutil::defaultInstance().SetdataPost(kind);
}

std::optional<std::string> TallyKit::AppId() const
{
    return sdkuserinfo::defaultInstance().sdkAppId();
}

std::string TallyKit::channelcode() const
{
    return sdkuserinfo::defaultInstance().sdkChannelId().value_or("0");
}

std::optional<std::string> TallyKit::channelId() const
{
    const std::optional<std::string> code = sdkInitConfigure::infoValue(sdkInitConfigure::kProductCodeKey);
    // A missing code, or one that does not start with a number, counts as 0 and so stays below the
    // threshold, which is too large for 32 bits.
    const long long product = code ? std::strtoll(code->c_str(), nullptr, 10) : 0;
    NSLog("cdkey-->%lli", product);
    const std::optional<std::string> channel = sdkuserinfo::defaultInstance().sdkChannelId();
    // Channel 1203 with product code 20190800001 answers 204, with 20190800000 it answers 1203.
    // Another id, such as 777, is returned unchanged, and an absent one stays absent.
    if (channel && (*channel == "1203" || *channel == "1003"))
    {
        const std::string answer = product >= 20190800001LL ? std::string("204") : *channel;
        NSLog("channelId-->%s", answer.c_str());
        return answer;
    }
    return channel;
}

std::optional<std::string> TallyKit::uid() const
{
    return sdkuserinfo::defaultInstance().sdkChannelUID();
}

std::optional<std::string> TallyKit::userToken() const
{
    return sdkuserinfo::defaultInstance().sdkToken();
}

std::optional<std::string> TallyKit::userNick() const
{
    return sdkuserinfo::defaultInstance().sdkUserNick();
}

void TallyKit::PemberrowInitCallBack(const std::string& code, const std::string& message)
{
    NSLog("TallyKit-msg result is:%s", message.c_str());
    // Only the exact text "0" is success. The notification goes out before the statistics post
    // here; a successful login does it the other way round.
    if (code == "0")
    {
        tally_kit::Post(kInitNotification, false);
        Pemberrowutil::defaultInstance().InitPost();
    }
    else
        tally_kit::Post(kInitNotification, true);
}

void TallyKit::PemberrowLoginCallBack(const std::string& code, const std::string& message)
{
    NSLog("TallyKit-msg result is:%s", message.c_str());
    if (code == "0")
    {
        NSLog("TallyKit-登录成功");
        if (sdkuserinfo::defaultInstance().sdkChannelId() == std::optional<std::string>("0"))
            NSLog("Pemberrow母包登录测试");
        Pemberrowutil().LoginPost("success");
        tally_kit::Post(kLoginNotification, false);
    }
    else
    {
        NSLog("TallyKit-登录失败");
        tally_kit::Post(kLoginNotification, true);
    }
}

void TallyKit::PemberrowLogoutCallBack(const std::string& code, const std::string& message)
{
    NSLog("TallyKit-msg result is:%s", message.c_str());
    tally_kit::Post(kLogoutNotification, code != "0");
}

std::string TallyKit::getiPhoneName()
{
    return UIDevice::currentDevice().name().value_or("");
}

std::string TallyKit::getSystemVersion()
{
    return UIDevice::currentDevice().systemVersion().value_or("");
}

std::string TallyKit::getUUID()
{
    return UIDevice::currentDevice().identifierForVendor();
}
