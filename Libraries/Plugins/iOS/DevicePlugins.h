#pragma once

#include <cstdint>

// The app's native plug-in functions, which the game's managed code calls.
// Texts cross as UTF-8; a text argument stays the caller's, a returned text
// is a fresh malloc'd copy that the caller releases with free (null: no
// text).
extern "C"
{
    // True only when the save of an image file to the album was started.
    int32_t _SaveImageToAlbum(const char* path);
    // The Info.plist text at a dotted key path; "" for any other value.
    char* _GetInfoPlistValue(const char* keyPath);
    // Null puts "".
    void _CopyToPasteboard(const char* text);
    void _NativeLog(const char* text);
    // (Free + inactive memory) in KiB; 0 when the statistics cannot be read.
    uint32_t _GetAvailableMemory();
    // Physical memory in KiB.
    uint64_t _GetPhysicalMemory();
    // Total and free bytes of the file system that holds the home folder.
    float _GetDiskSize();
    float _GetDiskFreeSize();
    bool _IsBatteryCharging();
    // The level times 100; -100 when the device cannot tell it.
    float _GetBatteryLevel();
    float _GetBrightness();
    void _SetBrightness(float brightness);
    char* _GetBundleId();
    void _SetNoBackup(const char* path);
    char* _GetAdId();
    char* _GetIdfv();
    // Null when the key holds no value.
    char* _GetKeychainValue(const char* key);
    void _SetKeychainValue(const char* key, const char* value);
    // Null while no shortcut opened the app.
    char* _GetShortcutType();
}

// What the stand-in keeps for tests: the last system-log line, the album's
// saved images and the shortcut type to report.
namespace ios_plugins
{
// A fresh malloc'd copy of text (length plus one bytes); null for null.
char* CopyTextToHeap(const char* text);
const char* LastSystemLog();
int SavedImageCount();
void SetShortcutItemType(const char* type);
void Reset();
} // namespace ios_plugins
