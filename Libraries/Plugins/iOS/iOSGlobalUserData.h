#pragma once

#include <string>

// Device facts and actions of the plug-in functions: battery, brightness
// and the do-not-back-up mark. No state; class operations only.
class iOSGlobalUserData
{
public:
    // Made on first use, kept for the life of the process.
    static iOSGlobalUserData& sharedInstance();

    // Turns battery monitoring on; the level times 100 (-100 when unknown).
    static double batteryLevel();
    // Turns battery monitoring on; true only while charging (a full battery
    // that is plugged in answers false).
    static bool isBatteryCharging();
    static float getBrightness();
    static void setBrightness(float brightness);
    // Marks an existing file as excluded from backup; false (logged) when
    // the mark cannot be set, and for a path that names no file.
    static bool addSkipBackupAttributeToFileAtPath(const std::string& path);

private:
    iOSGlobalUserData() = default;
};
