#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// Device queries and actions for scripts and the game's code. On the iOS
// player (platform 8) each goes to the app's plug-in functions or the
// engine; elsewhere each answers a fixed fallback without touching the
// system. No operation raises.
struct DeviceServices : System::Object
{
    // The runtime platform, for tests of the fallbacks; null reads the
    // engine's.
    static inline int32_t (*platformSource)() = nullptr;
    // The runtime platform as the game's services see it.
    static int32_t CurrentPlatform();

    static System::String* GetInfoPlistValue(System::String* keyPath);
    static void SetClipboardText(System::String* text);
    static void NativeLog(System::String* text);
    static int32_t GetAvailableMemoryKB();
    static int64_t GetPhysicalMemoryKB();
    static double GetDiskTotalSize();
    static double GetDiskFreeSize();
    static int32_t GetBatteryLevel();
    static bool IsBatteryCharging();
    static void SetNoBackupFlag(System::String* path);
    static void SaveImageToAlbum(System::String* path);
    static int32_t GetBrightness();
    static void SetBrightness(int32_t level);
    static System::String* GetBundleIdentifier();
    static System::String* GetAdvertisingId();
    static System::String* GetVendorId();
    static void KeychainSet(System::String* key, System::String* value);
    static System::String* KeychainGet(System::String* key);
    static System::String* GetShortcutItemType();

    // Script calls that act only on other platforms; here each reads the
    // platform and returns.
    static void ShowPlatformPrompt();
    static void HidePlatformPrompt();
    static void SetPlatformOption(bool enabled);
    static void ShowPlatformToast(System::String* text);
    static void OpenPlatformPage(System::String* address);
    static void SendPlatformEvent(System::String* name);

    static void DefineClass(ro2ded::ClassBuilder<DeviceServices>& c);
};
