/*
 * Wraps UIDevice, UIScreen and the backup-exclusion call for the plug-in functions; it stores no
 * readings, so battery and brightness are asked of the system on each call.
 */
#include "Libraries/Plugins/iOS/iOSGlobalUserData.h"

#include <sys/stat.h>

#include "platform/ios/NSLog.h"
#include "platform/ios/NSURLBackupExclusion.h"
#include "platform/ios/UIDevice.h"
#include "platform/ios/UIScreen.h"

iOSGlobalUserData& iOSGlobalUserData::sharedInstance()
{
    static iOSGlobalUserData instance;
    return instance;
}

double iOSGlobalUserData::batteryLevel()
{
    UIDevice& device = UIDevice::currentDevice();
    // Must precede the read: UIDevice reports the level as unknown (-1) while monitoring is off. A
    // level of 0.5 then gives 50.0.
    device.setBatteryMonitoringEnabled(true);
    return static_cast<double>(device.batteryLevel()) * 100.0;
}

bool iOSGlobalUserData::isBatteryCharging()
{
    UIDevice& device = UIDevice::currentDevice();
    device.setBatteryMonitoringEnabled(true);
    return device.batteryState() == UIDevice::UIDeviceBatteryStateCharging;
}

float iOSGlobalUserData::getBrightness()
{
    const float brightness = static_cast<float>(UIScreen::mainScreen().brightness());
    NSLog("getBrightness %f", brightness);
    return brightness;
}

void iOSGlobalUserData::setBrightness(float brightness)
{
    NSLog("setBrightness %f", brightness);
    UIScreen::mainScreen().setBrightness(brightness);
}

bool iOSGlobalUserData::addSkipBackupAttributeToFileAtPath(const std::string& path)
{
    struct stat st;
    // An empty path or a missing file is refused before the exclusion call, without a log line.
    if (path.empty() || stat(path.c_str(), &st) != 0)
        return false;
    if (NSURLSetExcludedFromBackup(path))
        return true;
    // The log gets just the last path component: "/a/b.txt" is logged as "b.txt".
    const size_t slash = path.rfind('/');
    NSLog("Error excluding %s from backup %s", (slash == std::string::npos ? path : path.substr(slash + 1)).c_str(),
          "(the resource value cannot be set)");
    return false;
}
