#include "Runtime/Platform/PlatformQueries.h"

SInt32 GetRuntimePlatform()
{
    return kRuntimePlatformIPhonePlayer;
}

bool IsPlatformInWebRange(SInt32 platform)
{
    return platform >= 3 && platform <= 5;
}

core::string GetPlatformName()
{
    return core::string("iPhonePlayer");
}

SInt32 GetOperatingSystemKind()
{
    return 0;
}

bool SupportsAccelerometer()
{
    return true;
}

bool SupportsLocationService()
{
    return true;
}

bool Application_get_isWebPlayer()
{
    const SInt32 platform = GetRuntimePlatform();
    return platform == 3 || platform == 5;
}
