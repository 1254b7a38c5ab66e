#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"

// The runtime platform value of this player.
enum
{
    kRuntimePlatformIPhonePlayer = 8,
};

// Always 8: the player presents itself as the phone player.
SInt32 GetRuntimePlatform();
// True for the web-player range 3 to 5.
bool IsPlatformInWebRange(SInt32 platform);
// "iPhonePlayer".
core::string GetPlatformName();
// The operating-system kind the scripting layer reports for this device (0).
SInt32 GetOperatingSystemKind();
bool SupportsAccelerometer();
bool SupportsLocationService();
// DazazEngine.Application::get_isWebPlayer: the platform is 3 or 5.
bool Application_get_isWebPlayer();
