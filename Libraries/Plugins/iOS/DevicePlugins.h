#pragma once

#include <cstdint>

// The app's native plug-in functions. Texts cross as UTF-8; a returned text
// is allocated with malloc and released by the caller with free (null: no
// text).
extern "C"
{
    char* PluginGetInfoPlistValue(const char* keyPath);
    void PluginSetClipboardText(const char* text);
    void PluginLog(const char* text);
    int32_t PluginGetAvailableMemoryKB();
    int64_t PluginGetPhysicalMemoryKB();
    float PluginGetDiskTotalSize();
    float PluginGetDiskFreeSize();
    bool PluginIsBatteryCharging();
    int32_t PluginGetBatteryLevel();
    bool PluginSaveImageToAlbum(const char* path);
    float PluginGetBrightness();
    void PluginSetBrightness(float brightness);
    char* PluginGetBundleIdentifier();
    char* PluginGetAdvertisingId();
    char* PluginGetVendorId();
    void PluginKeychainSet(const char* key, const char* value);
    char* PluginKeychainGet(const char* key);
    char* PluginGetShortcutItemType();
    char* PluginGetChannelSdkText();
    char* PluginGetAppDisplayName();
}

// What the stand-in keeps for tests: the clipboard, the last system-log
// line, the album's saved paths and the quick action to report.
namespace ios_plugins
{
const char* ClipboardText();
const char* LastSystemLog();
int SavedImageCount();
void SetShortcutItemType(const char* type);
void Reset();
} // namespace ios_plugins
