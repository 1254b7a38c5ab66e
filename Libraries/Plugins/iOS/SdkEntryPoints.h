#pragma once

#include <cstdint>

class SdkBridgeController;

// The C entry points through which the game's managed code reaches the
// channel login SDK. Texts are UTF-8; a text argument stays the caller's, a
// text result is a fresh malloc'd copy (or null) that the caller frees.
// Every forwarding entry point does nothing until __spsdk_init has stored
// the bridge controller.
extern "C"
{
    void __spsdk_init();
    char* __spsdk_getChannelName();
    char* __spsdk_getPlatformChannelName();
    char* __spsdk_getSubChannel();
    // Null when the bundle has no display name.
    char* __spsdk_getDisplayName();
    void __spsdk_login();
    void __spsdk_logout();
    void __spsdk_bindAccount();
    void __spsdk_userCenter();
    void __spsdk_submitRoleData(const char* json);
    void __feedBack(const char* json);
    int32_t __spsdk_stubQuery1();
    int32_t __spsdk_stubQuery2();
    void __spsdk_stubAction();
    void __spsdk_stubTexts(const char* first, const char* second);
}

namespace sdk_entry_points
{
// The Info.plist keys of the build's channel names, and the names a build
// without them reports.
constexpr const char* kChannelNameKey = "SdkChannelName";
constexpr const char* kPlatformChannelNameKey = "SdkPlatformChannelName";
constexpr const char* kDefaultChannelName = "appstore";
constexpr const char* kDefaultPlatformChannelName = "ios";

// The stored bridge controller, null until __spsdk_init (tests reset it).
void ResetStoredController();
} // namespace sdk_entry_points
