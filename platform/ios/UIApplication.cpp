#include "platform/ios/UIApplication.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "platform/ios/NSNotificationCenter.h"
#include "platform/ios/NSRunLoop.h"
#include "platform/ios/UIDevice.h"
#include "platform/ios/UIScreen.h"

namespace
{
std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::string, UIApplicationDelegateFactory>& Registry()
{
    static std::map<std::string, UIApplicationDelegateFactory> registry;
    return registry;
}

void Post(const char* name)
{
    NSNotificationCenter::defaultCenter().postNotification(name, &UIApplication::sharedApplication());
}

bool ParseEventName(const std::string& text, UIApplicationEvent& event, std::string& argument)
{
    static const struct
    {
        const char* name;
        UIApplicationEvent event;
    } kNames[] = {{"active", UIApplicationEventBecomeActive},        {"resign", UIApplicationEventResignActive},
                  {"background", UIApplicationEventEnterBackground}, {"foreground", UIApplicationEventEnterForeground},
                  {"memory", UIApplicationEventMemoryWarning},       {"terminate", UIApplicationEventTerminate}};
    for (const auto& entry : kNames)
    {
        if (text == entry.name)
        {
            event = entry.event;
            return true;
        }
    }
    if (text.compare(0, 4, "url=") == 0 && text.size() > 4)
    {
        event = UIApplicationEventOpenURL;
        argument = text.substr(4);
        return true;
    }
    if (text.compare(0, 5, "push=") == 0)
    {
        event = UIApplicationEventRemoteNotification;
        argument = text.substr(5);
        return true;
    }
    if (text.compare(0, 6, "token=") == 0)
    {
        event = UIApplicationEventRegisteredForRemoteNotifications;
        argument = text.substr(6);
        return true;
    }
    if (text.compare(0, 9, "shortcut=") == 0)
    {
        event = UIApplicationEventPerformShortcutItem;
        argument = text.substr(9);
        return true;
    }
    if (text.compare(0, 9, "activity=") == 0)
    {
        event = UIApplicationEventContinueUserActivity;
        argument = text.substr(9);
        return true;
    }
    if (text.compare(0, 12, "token-error=") == 0 && text.size() > 12)
    {
        event = UIApplicationEventFailedToRegisterForRemoteNotifications;
        argument = text.substr(12);
        return true;
    }
    return false;
}

// Deep enough for any payload the service carries (4 KB); deeper nesting
// is refused rather than recursed into.
const int kMaxPayloadDepth = 256;

NSPlistRef FromJSON(const rapidjson::Value& value, int depth, std::string& error)
{
    if (depth > kMaxPayloadDepth)
    {
        error = "nested more than " + std::to_string(kMaxPayloadDepth) + " levels";
        return nullptr;
    }
    if (value.IsString())
        return NSPlistObject::String(std::string(value.GetString(), value.GetStringLength()));
    if (value.IsBool())
        return NSPlistObject::NumberWithBool(value.GetBool());
    if (value.IsInt())
        return NSPlistObject::NumberWithInt(value.GetInt());
    if (value.IsInt64())
        return NSPlistObject::NumberWithInteger(value.GetInt64());
    if (value.IsNumber())
        return NSPlistObject::NumberWithDouble(value.GetDouble());
    if (value.IsArray())
    {
        NSPlistRef array = NSPlistObject::Array();
        for (const rapidjson::Value& item : value.GetArray())
        {
            if (item.IsNull())
                continue;
            NSPlistRef converted = FromJSON(item, depth + 1, error);
            if (!converted)
                return nullptr;
            array->addObject(converted);
        }
        return array;
    }
    if (value.IsObject())
    {
        NSPlistRef dictionary = NSPlistObject::Dictionary();
        for (const auto& member : value.GetObject())
        {
            if (member.value.IsNull())
                continue;
            NSPlistRef converted = FromJSON(member.value, depth + 1, error);
            if (!converted)
                return nullptr;
            dictionary->setObjectForKey(converted, std::string(member.name.GetString(), member.name.GetStringLength()));
        }
        return dictionary;
    }
    error = "a null value";
    return nullptr;
}
} // namespace

void RegisterApplicationDelegateClass(const char* className, UIApplicationDelegateFactory factory)
{
    if (className == nullptr || factory == nullptr)
        return;
    std::lock_guard<std::mutex> lock(RegistryLock());
    Registry()[className] = factory;
}

UIApplicationDelegate* CreateApplicationDelegate(const char* className)
{
    if (className == nullptr)
        return nullptr;
    UIApplicationDelegateFactory factory = nullptr;
    {
        std::lock_guard<std::mutex> lock(RegistryLock());
        auto it = Registry().find(className);
        if (it != Registry().end())
            factory = it->second;
    }
    return factory ? factory() : nullptr;
}

UIApplication& UIApplication::sharedApplication()
{
    static UIApplication app;
    return app;
}

UIApplication::UIApplication()
    : m_State(UIApplicationStateInactive), m_Launched(false), m_Terminated(false), m_KeyWindow(nullptr),
      m_IdleTimerDisabled(false), m_StatusBarHidden(false), m_StatusBarOrientation(UIInterfaceOrientationPortrait)
{
}

const char* const UIApplication::kNoPushServiceError = "no push service on this host";

bool UIApplication::DeviceTokenFromHex(const std::string& hex, std::vector<uint8_t>& token)
{
    token.clear();
    if (hex.empty() || hex.size() % 2 != 0)
        return false;
    auto digit = [](char c) -> int
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    token.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2)
    {
        const int high = digit(hex[i]), low = digit(hex[i + 1]);
        if (high < 0 || low < 0)
        {
            token.clear();
            return false;
        }
        token.push_back(uint8_t(high << 4 | low));
    }
    return true;
}

void UIApplication::registerForRemoteNotifications()
{
    if (!m_PushToken.empty())
    {
        static const char kDigits[] = "0123456789abcdef";
        std::string hex;
        for (uint8_t byte : m_PushToken)
        {
            hex += kDigits[byte >> 4];
            hex += kDigits[byte & 15];
        }
        injectEvent(UIApplicationEventRegisteredForRemoteNotifications, hex);
    }
    else
        injectEvent(UIApplicationEventFailedToRegisterForRemoteNotifications,
                    m_PushError.empty() ? std::string(kNoPushServiceError) : m_PushError);
}

void UIApplication::setDelegate(UIApplicationDelegate* delegate)
{
    m_Delegate.reset(delegate);
}

bool UIApplication::openURL(const std::string& url)
{
    m_OpenedURLs.push_back(url);
    return true;
}

void UIApplication::receiveRemoteNotification(const NSPlistRef& userInfo, std::function<void(int)> completionHandler)
{
    if (!m_Delegate)
        return;
    // The fetch form came with 7.0; older systems know only the plain one.
    const std::string system = UIDevice::currentDevice().systemVersion().value_or("");
    if (CompareVersionsAtLeast(system, "7.0"))
        m_Delegate->applicationDidReceiveRemoteNotificationFetchCompletionHandler(*this, userInfo, completionHandler);
    else
        m_Delegate->applicationDidReceiveRemoteNotification(*this, userInfo);
}

NSPlistRef UIApplication::PayloadFromJSON(const std::string& json, std::string* error)
{
    rapidjson::Document doc;
    // Iterative: a deeply nested text cannot exhaust the stack here.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
    std::string why;
    NSPlistRef payload;
    if (doc.HasParseError())
        why = std::string("not JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()) + " at offset " +
              std::to_string(doc.GetErrorOffset());
    else if (!doc.IsObject())
        why = "not a JSON object";
    else
        payload = FromJSON(doc, 0, why);
    if (!payload && error != nullptr)
        *error = why;
    return payload;
}

void UIApplication::receiveLocalNotification(UILocalNotification& notification)
{
    if (m_Delegate)
        m_Delegate->applicationDidReceiveLocalNotification(*this, notification);
}

bool UIApplication::launch(const UIApplicationOptions& options)
{
    if (m_Launched)
        return true;
    m_Launched = true;
    m_State = UIApplicationStateInactive;
    bool ok = true;
    if (m_Delegate)
    {
        ok = m_Delegate->applicationWillFinishLaunchingWithOptions(*this, options);
        ok = m_Delegate->applicationDidFinishLaunchingWithOptions(*this, options) && ok;
    }
    Post("UIApplicationDidFinishLaunchingNotification");
    handleEvent(UIApplicationEventBecomeActive);
    return ok;
}

void UIApplication::handleEvent(UIApplicationEvent event, const std::string& argument)
{
    if (m_Terminated)
        return;
    UIApplicationDelegate* delegate = m_Delegate.get();
    switch (event)
    {
    case UIApplicationEventBecomeActive:
        if (m_State == UIApplicationStateActive)
            return;
        if (m_State == UIApplicationStateBackground)
        {
            handleEvent(UIApplicationEventEnterForeground);
            return;
        }
        m_State = UIApplicationStateActive;
        if (delegate)
            delegate->applicationDidBecomeActive(*this);
        Post("UIApplicationDidBecomeActiveNotification");
        break;
    case UIApplicationEventResignActive:
        if (m_State != UIApplicationStateActive)
            return;
        if (delegate)
            delegate->applicationWillResignActive(*this);
        m_State = UIApplicationStateInactive;
        Post("UIApplicationWillResignActiveNotification");
        break;
    case UIApplicationEventEnterBackground:
        if (m_State == UIApplicationStateBackground)
            return;
        handleEvent(UIApplicationEventResignActive);
        m_State = UIApplicationStateBackground;
        // A suspended application gets no display-link callbacks.
        NSRunLoop::mainRunLoop().setDisplayLinksSuspended(true);
        if (delegate)
            delegate->applicationDidEnterBackground(*this);
        Post("UIApplicationDidEnterBackgroundNotification");
        break;
    case UIApplicationEventEnterForeground:
        if (m_State != UIApplicationStateBackground)
            return;
        NSRunLoop::mainRunLoop().setDisplayLinksSuspended(false);
        if (delegate)
            delegate->applicationWillEnterForeground(*this);
        m_State = UIApplicationStateInactive;
        Post("UIApplicationWillEnterForegroundNotification");
        handleEvent(UIApplicationEventBecomeActive);
        break;
    case UIApplicationEventMemoryWarning:
        if (delegate)
            delegate->applicationDidReceiveMemoryWarning(*this);
        Post("UIApplicationDidReceiveMemoryWarningNotification");
        break;
    case UIApplicationEventTerminate:
        if (delegate)
            delegate->applicationWillTerminate(*this);
        m_Terminated = true;
        Post("UIApplicationWillTerminateNotification");
        NSRunLoop::mainRunLoop().stop();
        break;
    case UIApplicationEventOpenURL:
        if (delegate)
        {
            // The entry the running system has; an opening from the
            // command line names no source application.
            const std::string system = UIDevice::currentDevice().systemVersion().value_or("");
            if (CompareVersionsAtLeast(system, "9.0"))
                delegate->applicationOpenURL(*this, argument, UIApplicationOptions());
            else if (CompareVersionsAtLeast(system, "4.2"))
                delegate->applicationOpenURLSourceApplication(*this, argument, std::string(), std::string());
            else
                delegate->applicationHandleOpenURL(*this, argument);
        }
        break;
    case UIApplicationEventRemoteNotification:
    {
        std::string error;
        NSPlistRef payload = PayloadFromJSON(argument, &error);
        if (!payload)
        {
            const std::string message = "Refusing a remote notification whose payload is " + error;
            ErrorString(message.c_str());
            break;
        }
        // Nothing is fetched for a push delivered here: the handler has
        // nobody to tell.
        receiveRemoteNotification(payload);
        break;
    }
    case UIApplicationEventRegisteredForRemoteNotifications:
    {
        std::vector<uint8_t> token;
        if (!DeviceTokenFromHex(argument, token))
        {
            ErrorString("Refusing a device token that is not hexadecimal bytes (two digits a byte)");
            break;
        }
        if (delegate)
            delegate->applicationDidRegisterForRemoteNotificationsWithDeviceToken(*this, token);
        break;
    }
    case UIApplicationEventFailedToRegisterForRemoteNotifications:
        if (delegate)
            delegate->applicationDidFailToRegisterForRemoteNotificationsWithError(*this, argument);
        break;
    case UIApplicationEventPerformShortcutItem:
        if (argument.empty())
        {
            ErrorString("Refusing a shortcut item without a type");
            break;
        }
        // Nobody waits for the action's outcome here.
        if (delegate)
            delegate->applicationPerformActionForShortcutItem(*this, argument, [](bool) {});
        break;
    case UIApplicationEventContinueUserActivity:
        if (argument.empty())
        {
            ErrorString("Refusing a user activity without a type");
            break;
        }
        if (delegate)
            delegate->applicationContinueUserActivity(*this, argument);
        break;
    }
}

void UIApplication::injectEvent(UIApplicationEvent event, const std::string& argument, double delay)
{
    NSRunLoop::mainRunLoop().post(
        [event, argument] { UIApplication::sharedApplication().handleEvent(event, argument); }, delay);
}

bool UIApplication::scheduleCommandLineEvents()
{
    bool ok = true;
    for (const core::string& item : GetCommandLineOptionValues("events"))
    {
        std::string text(item.c_str(), item.size());
        size_t colon = text.find(':');
        char* end = nullptr;
        double seconds = colon == std::string::npos ? -1.0 : strtod(text.c_str(), &end);
        UIApplicationEvent event;
        std::string argument;
        if (colon == std::string::npos || end != text.c_str() + colon || !(seconds >= 0.0) ||
            !ParseEventName(text.substr(colon + 1), event, argument))
        {
            std::string message = "Ignoring malformed event '" + text + "' (expected <seconds>:<event>)";
            ErrorString(message.c_str());
            ok = false;
            continue;
        }
        std::string error;
        if (event == UIApplicationEventRemoteNotification && !PayloadFromJSON(argument, &error))
        {
            const std::string message = "Ignoring event '" + text + "': the push payload is " + error;
            ErrorString(message.c_str());
            ok = false;
            continue;
        }
        if ((event == UIApplicationEventPerformShortcutItem || event == UIApplicationEventContinueUserActivity) &&
            argument.empty())
        {
            const std::string message =
                "Ignoring event '" + text + "': the " +
                (event == UIApplicationEventPerformShortcutItem ? "shortcut item" : "user activity") + " has no type";
            ErrorString(message.c_str());
            ok = false;
            continue;
        }
        std::vector<uint8_t> token;
        if (event == UIApplicationEventRegisteredForRemoteNotifications && !DeviceTokenFromHex(argument, token))
        {
            const std::string message =
                "Ignoring event '" + text + "': the device token is not hexadecimal bytes (two digits a byte)";
            ErrorString(message.c_str());
            ok = false;
            continue;
        }
        injectEvent(event, argument, seconds);
    }
    core::string runSeconds = GetCommandLineOptionValue("run-seconds");
    if (runSeconds.empty() && HasCommandLineOption("run-seconds"))
    {
        ErrorString("Refusing -run-seconds: expected a number of seconds, 0 or more, after it");
        ok = false;
    }
    else if (!runSeconds.empty())
    {
        char* end = nullptr;
        double seconds = strtod(runSeconds.c_str(), &end);
        if (end == runSeconds.c_str() || *end != 0 || !std::isfinite(seconds) || !(seconds >= 0.0))
        {
            const std::string message = std::string("Refusing -run-seconds '") + runSeconds.c_str() +
                                        "': expected a number of seconds, 0 or more";
            ErrorString(message.c_str());
            ok = false;
        }
        else
            injectEvent(UIApplicationEventTerminate, std::string(), seconds);
    }
    return ok;
}

void UIApplication::reset()
{
    NSRunLoop::mainRunLoop().setDisplayLinksSuspended(false);
    m_Delegate.reset();
    m_State = UIApplicationStateInactive;
    m_Launched = false;
    m_Terminated = false;
    m_KeyWindow = nullptr;
    m_IdleTimerDisabled = false;
    m_StatusBarHidden = false;
    m_StatusBarStyle = 0;
    m_DeferredEdges = 0;
    m_HomeIndicatorAutoHidden = false;
    m_StatusBarOrientation = UIInterfaceOrientationPortrait;
    m_OpenedURLs.clear();
    m_PushToken.clear();
    m_PushError.clear();
}

int UIApplicationMain(int argc, char** argv, const char* principalClassName, const char* delegateClassName)
{
    UIApplicationDelegate* delegate = CreateApplicationDelegate(delegateClassName);
    if (delegate == nullptr)
    {
        PrintToConsole("Unknown application delegate class '%s'\n", delegateClassName ? delegateClassName : "");
        return 1;
    }
    UIApplication& app = UIApplication::sharedApplication();
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    loop.bindToCurrentThread();
    app.setDelegate(delegate);
    // Options that were refused end the run before anything starts: their
    // errors say which.
    const bool screenOK = UIScreen::mainScreen().readCommandLine();
    if (!app.scheduleCommandLineEvents() || !screenOK)
    {
        PrintToConsole("Quitting: options of the command line were refused\n");
        app.setDelegate(nullptr);
        return 2;
    }
    app.launch();
    while (!app.isTerminated())
        loop.runUntil(std::numeric_limits<double>::infinity());
    return 0;
}
