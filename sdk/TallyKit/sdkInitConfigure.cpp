/*
 * Reads Info.plist values and passes application events on to the channel class named there. Each
 * event looks the name up again, makes a channel object, calls the method of the same name on it
 * and destroys it when the handler returns. Nothing is kept between events, so a change of the
 * named class takes effect with the next one.
 */
#include "sdk/TallyKit/sdkInitConfigure.h"

#include <memory>

#include "platform/ios/NSBundle.h"
#include "sdk/TallyKit/PemberrowchannelFactory.h"

sdkInitConfigure& sdkInitConfigure::defaultInstance()
{
    static sdkInitConfigure shared;
    return shared;
}

// Asks for the key first, so that a missing key gives nullopt and callers can tell it from a value
// that is there.
std::optional<std::string> sdkInitConfigure::infoValue(const std::string& key)
{
    NSBundle& bundle = NSBundle::mainBundle();
    if (!bundle.hasInfoKey(key))
        return std::nullopt;
    return bundle.infoString(key);
}

// Returns null both when the key is missing and when the factory knows no class of that name, so
// each caller has to test the result. The caller owns the object and drops it after one event;
// state that a channel class needs across events therefore cannot live in the object's own
// members.
std::unique_ptr<PemberrowChannelSDK> sdkInitConfigure::Channel()
{
    std::optional<std::string> name = infoValue(kChannelClassKey);
    if (!name)
        return nullptr;
    return PemberrowSDKFactory::createSdkWithName(*name);
}

void sdkInitConfigure::applicationWillResignActive(UIApplication* application)
{
    if (auto channel = Channel())
        channel->applicationWillResignActive(application);
}

void sdkInitConfigure::applicationDidEnterBackground(UIApplication* application)
{
    if (auto channel = Channel())
        channel->applicationDidEnterBackground(application);
}

void sdkInitConfigure::applicationWillEnterForeground(UIApplication* application)
{
    if (auto channel = Channel())
        channel->applicationWillEnterForeground(application);
}

void sdkInitConfigure::applicationDidBecomeActive(UIApplication* application)
{
    if (auto channel = Channel())
        channel->applicationDidBecomeActive(application);
}

void sdkInitConfigure::applicationWillTerminate(UIApplication* application)
{
    if (auto channel = Channel())
        channel->applicationWillTerminate(application);
}

void sdkInitConfigure::didRegisterForRemoteNotificationsWithDeviceToken(UIApplication* application,
                                                                        const std::vector<uint8_t>& deviceToken)
{
    if (auto channel = Channel())
        channel->didRegisterForRemoteNotificationsWithDeviceToken(application, deviceToken);
}

void sdkInitConfigure::didFailToRegisterForRemoteNotificationsWithError(UIApplication* application,
                                                                        const std::string& error)
{
    if (auto channel = Channel())
        channel->didFailToRegisterForRemoteNotificationsWithError(application, error);
}

void sdkInitConfigure::didReceiveRemoteNotification(UIApplication* application,
                                                    const PemberrowNotificationInfo& userInfo)
{
    if (auto channel = Channel())
        channel->didReceiveRemoteNotification(application, userInfo);
}

// The null test comes first and short-circuits, so without a channel the URL counts as not handled
// and false is returned. The two openURL methods below follow the same pattern.
bool sdkInitConfigure::handleOpenURL(UIApplication* application, const std::string& url)
{
    auto channel = Channel();
    return channel != nullptr && channel->handleOpenURL(application, url);
}

bool sdkInitConfigure::openURLSourceApplication(UIApplication* application, const std::string& url,
                                                const std::string& sourceApplication, const std::string& annotation)
{
    auto channel = Channel();
    return channel != nullptr && channel->openURLSourceApplication(application, url, sourceApplication, annotation);
}

bool sdkInitConfigure::openURLOptions(UIApplication* application, const std::string& url,
                                      const UIApplicationOptions& options)
{
    auto channel = Channel();
    return channel != nullptr && channel->openURLOptions(application, url, options);
}

// Passes the channel's orientation mask through unchanged; 0, with no bit set, means that no
// channel answered.
unsigned sdkInitConfigure::supportedInterfaceOrientationsForWindow(UIApplication* application, UIWindow* window)
{
    auto channel = Channel();
    return channel != nullptr ? channel->supportedInterfaceOrientationsForWindow(application, window) : 0;
}
