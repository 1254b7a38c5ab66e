/*
 * Joins the game's scripts to the channel login SDK while acting as the application's delegate. A
 * static object registers the class and selects it by name, and the launch then sets the
 * controller as the facade's delegate and starts the SDK. Script requests go down to the facade;
 * its results come back through the On... callbacks, and those the scripts must hear of end in
 * sendMessageToDazaz. The initialisation result is also kept in gInit, because it can arrive
 * before the scripts ask for it; initsdk then sends it again.
 */
#include "Libraries/Plugins/iOS/SdkBridge/OrrinSdkController.h"

#include <cstdint>
#include <cstdlib>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Classes/AppController/EngineEntryPoints.h"
#include "Libraries/Plugins/iOS/DevicePlugins.h"
#include "Runtime/Shell/ScriptMessageQueue.h"
#include "platform/channel-sdk/cls_SSDK.h"
#include "platform/ios/NSLog.h"

namespace orrin_sdk
{
// The last initialisation result, process-wide; nothing clears it.
struct StoredInit
{
    std::string data;
    SSDKError error;
    // Tells "no result yet" from a success, since the error is empty in both.
    bool stored = false;
};
StoredInit gInit;

// The factory that goes with the class name; each call makes a new controller and hands it to the
// caller.
UIApplicationDelegate* Make()
{
    return new OrrinSdkController();
}

// Before main: the application makes this class its delegate.
struct OverrideAppDelegate
{
    OverrideAppDelegate()
    {
        // Both steps are needed: this one ties the name to the factory, the next one makes it the
        // name the player starts with.
        RegisterApplicationDelegateClass(OrrinSdkController::kClassName, &Make);
        AppControllerClassName = OrrinSdkController::kClassName;
    }
};
OverrideAppDelegate gLoad;

// The returned pointer points into error, so it may be used only while error lives.
const char* ErrorText(const SSDKError& error)
{
    return error ? error->c_str() : "(null)";
}

// A JSON value as the record keeps it: a text as it stands, anything else
// (a number, a list) as its JSON text; null and absence give no value.
std::optional<std::string> Unchanged(const rapidjson::Value& object, const char* key)
{
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || it->value.IsNull())
        return std::nullopt;
    // The length is passed on, so a text with a zero character inside is kept whole.
    if (it->value.IsString())
        return std::string(it->value.GetString(), it->value.GetStringLength());
    // 3 gives "3", true gives "true" and [1,2] gives "[1,2]".
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    it->value.Accept(writer);
    return std::string(text.GetString(), text.GetSize());
}

// The integer value of a number or of a text's leading digits; 0 otherwise.
std::optional<int32_t> Integer(const rapidjson::Value& object, const char* key)
{
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || it->value.IsNull())
        return std::nullopt;
    if (it->value.IsInt())
        return it->value.GetInt();
    if (it->value.IsNumber())
    {
        // Reached by fractions and by whole numbers beyond int32: 12.7 gives 12, 3000000000 gives
        // 0. The range test must come before the cast, which is undefined for a double that does
        // not fit.
        const double value = it->value.GetDouble();
        return value >= -2147483648.0 && value <= 2147483647.0 ? static_cast<int32_t>(value) : 0;
    }
    if (it->value.IsString())
    {
        // "34coins" gives 34 and "coins" gives 0. strtoll stops at its own limits for longer digit
        // runs, which are outside int32 and so give 0 too.
        const long long value = std::strtoll(it->value.GetString(), nullptr, 10);
        return value >= INT32_MIN && value <= INT32_MAX ? static_cast<int32_t>(value) : 0;
    }
    if (it->value.IsBool())
        return it->value.GetBool() ? 1 : 0;
    // A list or an object counts as present with the value 0, unlike null, which counts as absent.
    return 0;
}

// A list or a bare text is valid JSON but is refused here, because the callers go on to
// FindMember, which needs an object.
bool ParseObject(const std::string& json, rapidjson::Document& doc)
{
    doc.Parse(json.c_str(), json.size());
    return !doc.HasParseError() && doc.IsObject();
}
} // namespace orrin_sdk

void OrrinSdkController::ResetStoredInitResult()
{
    orrin_sdk::gInit = orrin_sdk::StoredInit();
}

bool OrrinSdkController::applicationDidFinishLaunchingWithOptions(UIApplication& app,
                                                                  const UIApplicationOptions& options)
{
    DazazAppController::applicationDidFinishLaunchingWithOptions(app, options);
    NSLog("OrrinSdkController didFinishLaunchingWithOptions");
    cls_SSDK& facade = cls_SSDK::sharedInstance();
    // Must come before the start: the result may be reported while cls_initWithParams is still
    // running, and it goes to the delegate set here.
    facade.cls_setDelegate(this);
    facade.cls_initWithParams();
    return true;
}

void OrrinSdkController::applicationWillResignActive(UIApplication& app)
{
    DazazAppController::applicationWillResignActive(app);
    cls_SSDK::sharedInstance().applicationWillResignActive(&app);
}

void OrrinSdkController::applicationDidEnterBackground(UIApplication& app)
{
    DazazAppController::applicationDidEnterBackground(app);
    cls_SSDK::sharedInstance().applicationDidEnterBackground(&app);
}

void OrrinSdkController::applicationWillEnterForeground(UIApplication& app)
{
    DazazAppController::applicationWillEnterForeground(app);
    cls_SSDK::sharedInstance().applicationWillEnterForeground(&app);
}

void OrrinSdkController::applicationDidBecomeActive(UIApplication& app)
{
    DazazAppController::applicationDidBecomeActive(app);
    cls_SSDK::sharedInstance().applicationDidBecomeActive(&app);
}

void OrrinSdkController::applicationWillTerminate(UIApplication& app)
{
    DazazAppController::applicationWillTerminate(app);
    cls_SSDK::sharedInstance().applicationWillTerminate(&app);
}

bool OrrinSdkController::applicationOpenURL(UIApplication& app, const std::string& url,
                                            const UIApplicationOptions& options)
{
    // The base class runs for its effects only; its answer is dropped.
    DazazAppController::applicationOpenURL(app, url, options);
    return cls_SSDK::sharedInstance().applicationOpenURLOptions(&app, url, options);
}

void OrrinSdkController::applicationPerformActionForShortcutItem(UIApplication& app, const std::string& type,
                                                                 const std::function<void(bool)>& completionHandler)
{
    // The handler goes to the base class and is not called here. The type is then stored where
    // _GetShortcutType finds it; the facade is not told.
    DazazAppController::applicationPerformActionForShortcutItem(app, type, completionHandler);
    ios_plugins::SetShortcutItemType(type.c_str());
}

bool OrrinSdkController::applicationOpenURLSourceApplication(UIApplication& app, const std::string& url,
                                                             const std::string& sourceApplication,
                                                             const std::string& annotation)
{
    DazazAppController::applicationOpenURLSourceApplication(app, url, sourceApplication, annotation);
    return cls_SSDK::sharedInstance().applicationOpenURLSourceApplication(&app, url, sourceApplication, annotation);
}

bool OrrinSdkController::applicationHandleOpenURL(UIApplication& app, const std::string& url)
{
    DazazAppController::applicationHandleOpenURL(app, url);
    return cls_SSDK::sharedInstance().applicationHandleOpenURL(&app, url);
}

bool OrrinSdkController::applicationContinueUserActivity(UIApplication& app, const std::string& activityType)
{
    DazazAppController::applicationContinueUserActivity(app, activityType);
    return cls_SSDK::sharedInstance().applicationContinueUserActivity(&app, activityType);
}

unsigned OrrinSdkController::applicationSupportedInterfaceOrientationsForWindow(UIApplication& app, UIWindow* window)
{
    DazazAppController::applicationSupportedInterfaceOrientationsForWindow(app, window);
    return cls_SSDK::sharedInstance().applicationSupportedInterfaceOrientationsForWindow(&app, window);
}

void OrrinSdkController::applicationDidRegisterForRemoteNotificationsWithDeviceToken(
    UIApplication& app, const std::vector<uint8_t>& deviceToken)
{
    DazazAppController::applicationDidRegisterForRemoteNotificationsWithDeviceToken(app, deviceToken);
    cls_SSDK::sharedInstance().applicationDidRegisterForRemoteNotificationsWithDeviceToken(&app, deviceToken);
}

void OrrinSdkController::applicationDidFailToRegisterForRemoteNotificationsWithError(UIApplication& app,
                                                                                     const std::string& error)
{
    DazazAppController::applicationDidFailToRegisterForRemoteNotificationsWithError(app, error);
    cls_SSDK::sharedInstance().applicationDidFailToRegisterForRemoteNotificationsWithError(&app, error);
}

void OrrinSdkController::applicationDidReceiveRemoteNotification(UIApplication& app, const NSPlistRef& userInfo)
{
    DazazAppController::applicationDidReceiveRemoteNotification(app, userInfo);
    cls_SSDK::sharedInstance().applicationDidReceiveRemoteNotification(&app, userInfo);
}

// Writes the code as a text, so the scripts compare with "0" and "1". A login's data is itself
// JSON and becomes an escaped text inside the event, which the receiver has to parse a second
// time.
void OrrinSdkController::sendMessageToDazaz(const char* kind, int32_t code, const std::string& data)
{
    rapidjson::Document event(rapidjson::kObjectType);
    auto& a = event.GetAllocator();
    const std::string codeText = std::to_string(code);
    event.AddMember("type", rapidjson::Value(kind != nullptr ? kind : "", a), a);
    event.AddMember("code", rapidjson::Value(codeText.c_str(), a), a);
    event.AddMember("data", rapidjson::Value(data.c_str(), static_cast<rapidjson::SizeType>(data.size()), a), a);
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    event.Accept(writer);
    // The data of a login names the session: the log shows only the kind
    // and the code.
    NSLog("sendMessageToDazaz {\"type\":\"%s\",\"code\":\"%s\",\"data\":%s}", kind != nullptr ? kind : "",
          codeText.c_str(), data.empty() ? "\"\"" : NSLogPresence(data));
    QueueScriptMessage(kHandlerObject, kHandlerMethod, text.GetString());
}

void OrrinSdkController::initsdk()
{
    if (orrin_sdk::gInit.stored)
    {
        // A copy is needed because OnPlatformInit writes its arguments into gInit; references to
        // gInit's own fields would be read and overwritten at once. The call stores the same
        // result again and queues another "init" event.
        const orrin_sdk::StoredInit stored = orrin_sdk::gInit;
        OnPlatformInit(stored.data, stored.error);
    }
}

void OrrinSdkController::login()
{
    NSLog("登陆 login");
    // Nothing is returned here; the outcome comes later through OnUserLogin.
    cls_SSDK::sharedInstance().cls_login();
}

void OrrinSdkController::logout()
{
    NSLog("注销 logout");
    cls_SSDK::sharedInstance().cls_logout();
}

void OrrinSdkController::bindAccount()
{
    NSLog("绑定 bindAccount");
}

void OrrinSdkController::userCenter()
{
    NSLog("帐号管理 userCenter");
}

// Members that are missing or null leave their text fields without a value, while a missing
// balance becomes 0.
bool OrrinSdkController::ReadRoleData(const std::string& json, cls_SUserExtraData& data)
{
    rapidjson::Document doc;
    if (!orrin_sdk::ParseObject(json, doc))
        return false;
    // 0 becomes 6, while 1 and 2 stay as they are. With another number, or without the member,
    // sue_type keeps the value the caller's record came with.
    if (std::optional<int32_t> type = orrin_sdk::Integer(doc, "submittype"))
    {
        if (*type == 0)
            data.sue_type = 6;
        else if (*type == 1 || *type == 2)
            data.sue_type = *type;
    }
    data.sue_serviceid = orrin_sdk::Unchanged(doc, "serviceId");
    data.sue_servicename = orrin_sdk::Unchanged(doc, "serviceName");
    data.sue_roleid = orrin_sdk::Unchanged(doc, "roleId");
    data.sue_rolename = orrin_sdk::Unchanged(doc, "roleName");
    data.sue_rolelevel = orrin_sdk::Unchanged(doc, "roleLevel");
    data.sue_gamerolebalance = orrin_sdk::Integer(doc, "gamerolebalance").value_or(0);
    data.sue_rolelevelmtime = orrin_sdk::Unchanged(doc, "roleLevelMTime");
    data.sue_rolectime = orrin_sdk::Unchanged(doc, "roleCTime");
    // Set for each role, whatever the JSON says: {"vip":"9"} still gives "1".
    data.sue_viplevel = std::string("1");
    return true;
}

void OrrinSdkController::submitRoleData(const std::string& json)
{
    NSLog("submitRoleData json=%s", json.c_str());
    cls_SUserExtraData data;
    if (!ReadRoleData(json, data))
        return;
    cls_SSDK::sharedInstance().cls_submitExtraData(data);
}

void OrrinSdkController::showFeedBack(const std::string& json)
{
    // The text names the game user: the log says only that it came.
    NSLog("客服反馈 json=%s", NSLogPresence(json));
    rapidjson::Document doc;
    if (!orrin_sdk::ParseObject(json, doc))
        return;
    // A missing or null member becomes "", and a number its digits: "VipNum":3 is passed as "3".
    // The six arguments below are all texts, so the compiler would not notice a swapped pair.
    auto member = [&doc](const char* key) { return orrin_sdk::Unchanged(doc, key).value_or(""); };
    cls_SSDK::sharedInstance().cls_showFeedBackWithGameServerID(member("gameServerID"), member("gameUserID"),
                                                                member("gameServerName"), member("gameUserName"),
                                                                member("headImgUrl"), member("VipNum"));
}

void OrrinSdkController::OnPlatformInit(const std::string& data, const SSDKError& error)
{
    NSLog("OnPlatformInit data=%s error=%s", data.c_str(), orrin_sdk::ErrorText(error));
    // A failure is stored as well, and a later result replaces an earlier one, so initsdk repeats
    // the latest. The data stays here: the event goes out with an empty data member.
    orrin_sdk::gInit.data = data;
    orrin_sdk::gInit.error = error;
    orrin_sdk::gInit.stored = true;
    sendMessageToDazaz("init", error ? 1 : 0, "");
}

void OrrinSdkController::OnUserLogin(const SUserInfo& user, const SSDKError& error)
{
    // The user record carries the session: only its presence is logged.
    NSLog("OnUserLogin data=%s error=%s", NSLogPresence(user.vurl.value_or("") + user.openid.value_or("")),
          orrin_sdk::ErrorText(error));
    if (error)
    {
        sendMessageToDazaz("login", 1, "");
        return;
    }
    // vurl becomes "sessionId" and openid becomes "uid". A field without a value is left out
    // rather than sent as "", so the scripts can tell the two apart.
    rapidjson::Document payload(rapidjson::kObjectType);
    auto& a = payload.GetAllocator();
    if (user.vurl)
        payload.AddMember("sessionId",
                          rapidjson::Value(user.vurl->c_str(), static_cast<rapidjson::SizeType>(user.vurl->size()), a),
                          a);
    if (user.openid)
        payload.AddMember(
            "uid", rapidjson::Value(user.openid->c_str(), static_cast<rapidjson::SizeType>(user.openid->size()), a), a);
    rapidjson::StringBuffer text;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(text);
    // A payload with neither member is still the text "{}", so the size test does not stop it and
    // the event goes out.
    if (!payload.Accept(writer) || text.GetSize() == 0)
        return;
    const std::string data(text.GetString(), text.GetSize());
    NSLog("data:%s", NSLogPresence(data));
    sendMessageToDazaz("login", 0, data);
}

void OrrinSdkController::OnUserLogout(const std::string& data, const SSDKError& error)
{
    NSLog("OnUserLogout data=%s error=%s", data.c_str(), orrin_sdk::ErrorText(error));
    // The SDK's data is not passed on; the scripts learn only whether the logout succeeded ("0")
    // or failed ("1").
    sendMessageToDazaz("logout", error ? 1 : 0, "");
}

void OrrinSdkController::OnUserReg(const std::string& data, const SSDKError& error)
{
    NSLog("OnUserReg data=%s error=%s", data.c_str(), orrin_sdk::ErrorText(error));
    sendMessageToDazaz("reg", error ? 1 : 0, "");
}

// Queues nothing for the scripts. The log gets the parameter names without their values:
// {"amount": "1"} is written as {amount}, and several names are joined by commas in the map's
// sorted order.
void OrrinSdkController::OnEventCustom(const std::string& event, const std::map<std::string, std::string>& params)
{
    std::string names;
    for (const auto& entry : params)
        names += (names.empty() ? "" : ",") + entry.first;
    NSLog("OnEventCustom data={%s}", names.c_str());
}
