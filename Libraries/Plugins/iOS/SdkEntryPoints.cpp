#include "Libraries/Plugins/iOS/SdkEntryPoints.h"

#include <string>

#include "Libraries/Plugins/iOS/DevicePlugins.h"
#include "Libraries/Plugins/iOS/SdkBridgeController.h"
#include "platform/ios/NSBundle.h"
#include "platform/ios/NSLog.h"
#include "platform/ios/UIApplication.h"

namespace sdk_entry_points
{
// Scripts call on the main thread only: the slot has no lock.
SdkBridgeController* gController = nullptr;

void ResetStoredController()
{
    gController = nullptr;
}

std::string InfoOr(const char* key, const char* fallback)
{
    const std::string value = NSBundle::mainBundle().infoString(key);
    return value.empty() ? std::string(fallback) : value;
}
} // namespace sdk_entry_points

extern "C"
{
    void __spsdk_init()
    {
        sdk_entry_points::gController =
            dynamic_cast<SdkBridgeController*>(UIApplication::sharedApplication().delegate());
        if (sdk_entry_points::gController != nullptr)
            sdk_entry_points::gController->initsdk();
        NSLog("IOS SDK __spsdk_init");
    }

    char* __spsdk_getChannelName()
    {
        return ios_plugins::CopyTextToHeap(
            sdk_entry_points::InfoOr(sdk_entry_points::kChannelNameKey, sdk_entry_points::kDefaultChannelName).c_str());
    }

    char* __spsdk_getPlatformChannelName()
    {
        return ios_plugins::CopyTextToHeap(sdk_entry_points::InfoOr(sdk_entry_points::kPlatformChannelNameKey,
                                                                    sdk_entry_points::kDefaultPlatformChannelName)
                                               .c_str());
    }

    char* __spsdk_getSubChannel()
    {
        return ios_plugins::CopyTextToHeap("");
    }

    char* __spsdk_getDisplayName()
    {
        NSBundle& bundle = NSBundle::mainBundle();
        if (!bundle.hasInfoKey("CFBundleDisplayName"))
            return nullptr;
        return ios_plugins::CopyTextToHeap(bundle.infoString("CFBundleDisplayName").c_str());
    }

    void __spsdk_login()
    {
        if (sdk_entry_points::gController != nullptr)
            sdk_entry_points::gController->login();
    }

    void __spsdk_logout()
    {
        if (sdk_entry_points::gController != nullptr)
            sdk_entry_points::gController->logout();
    }

    void __spsdk_bindAccount()
    {
        if (sdk_entry_points::gController != nullptr)
            sdk_entry_points::gController->bindAccount();
    }

    void __spsdk_userCenter()
    {
        if (sdk_entry_points::gController != nullptr)
            sdk_entry_points::gController->userCenter();
    }

    void __spsdk_submitRoleData(const char* json)
    {
        if (json == nullptr)
        {
            NSLog("__spsdk_submitRoleData: no role data text; the request is ignored");
            return;
        }
        if (sdk_entry_points::gController != nullptr)
            sdk_entry_points::gController->submitRoleData(json);
    }

    void __feedBack(const char* json)
    {
        if (json == nullptr)
        {
            NSLog("__feedBack: no feedback text; the request is ignored");
            return;
        }
        // The text names the game user: the log says only that it came.
        NSLog("__feedBack json=%s", NSLogPresence(json));
        if (sdk_entry_points::gController != nullptr)
            sdk_entry_points::gController->showFeedBack(json);
    }

    int32_t __spsdk_stubQuery1()
    {
        return 0;
    }

    int32_t __spsdk_stubQuery2()
    {
        return 0;
    }

    void __spsdk_stubAction() {}

    void __spsdk_stubTexts(const char*, const char*) {}
}
