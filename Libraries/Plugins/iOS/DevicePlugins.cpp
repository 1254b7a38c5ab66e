#include "Libraries/Plugins/iOS/DevicePlugins.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>

#include "Libraries/Plugins/iOS/LRKeychain.h"
#include "Libraries/Plugins/iOS/iOSGlobalUserData.h"
#include "platform/ios/ASIdentifierManager.h"
#include "platform/ios/NSBundle.h"
#include "platform/ios/NSLog.h"
#include "platform/ios/NSSearchPaths.h"
#include "platform/ios/SecKeychain.h"
#include "platform/ios/UIDevice.h"
#include "platform/ios/UIPasteboard.h"
#include "platform/ios/UIScreen.h"

namespace ios_plugins
{
struct State
{
    std::mutex lock;
    std::string lastLog;
    std::string shortcut;
    bool hasShortcut = false;
    int savedImages = 0;
};

State& Device()
{
    static State state;
    return state;
}

char* CopyTextToHeap(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t n = strlen(text);
    char* out = static_cast<char*>(malloc(n + 1));
    if (out != nullptr)
        memcpy(out, text, n + 1);
    return out;
}

char* Copy(const std::string& text)
{
    return CopyTextToHeap(text.c_str());
}

// A /proc/meminfo value in KiB; -1 when missing.
int64_t MemInfo(const char* key)
{
    std::ifstream in("/proc/meminfo");
    std::string line;
    const size_t n = strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':')
            return std::atoll(line.c_str() + n + 1);
    return -1;
}

// An image file starts with a PNG or JPEG signature.
bool LoadsAsImage(const char* path)
{
    unsigned char head[8] = {};
    FILE* file = fopen(path, "rb");
    if (file == nullptr)
        return false;
    size_t n = fread(head, 1, sizeof(head), file);
    fclose(file);
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return (n == 8 && memcmp(head, kPng, 8) == 0) || (n >= 3 && head[0] == 0xFF && head[1] == 0xD8);
}

const char* LastSystemLog()
{
    return Device().lastLog.c_str();
}

int SavedImageCount()
{
    return Device().savedImages;
}

void SetShortcutItemType(const char* type)
{
    std::lock_guard<std::mutex> guard(Device().lock);
    Device().hasShortcut = type != nullptr;
    Device().shortcut = type != nullptr ? type : "";
}

void Reset()
{
    State& s = Device();
    std::lock_guard<std::mutex> guard(s.lock);
    s.lastLog.clear();
    s.shortcut.clear();
    s.hasShortcut = false;
    s.savedImages = 0;
    UIPasteboard::generalPasteboard().setString("");
    SecKeychain::defaultKeychain().reset();
    UIScreen::mainScreen().setBrightness(1.0);
    UIDevice::currentDevice().SetBattery(1.0f, UIDevice::UIDeviceBatteryStateFull);
}
} // namespace ios_plugins

extern "C"
{
    int32_t _SaveImageToAlbum(const char* path)
    {
        const std::string file = path != nullptr ? path : "";
        NSLog("###### This is the file path being passed: %s", file.c_str());
        struct stat st;
        if (path == nullptr || stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        {
            NSLog("###### Early exit - file doesn't exist");
            return 0;
        }
        if (!ios_plugins::LoadsAsImage(path))
            return 0;
        NSLog("###### Trying to write image");
        std::lock_guard<std::mutex> guard(ios_plugins::Device().lock);
        ++ios_plugins::Device().savedImages;
        return 1;
    }

    char* _GetInfoPlistValue(const char* keyPath)
    {
        if (keyPath == nullptr)
            return ios_plugins::Copy("");
        NSBundle& bundle = NSBundle::mainBundle();
        NSLog("%s/Info.plist", bundle.bundlePath().c_str());
        std::string text;
        if (bundle.infoValueForKeyPath(keyPath, &text) != NSBundle::kInfoText)
            text.clear();
        return ios_plugins::Copy(text);
    }

    void _CopyToPasteboard(const char* text)
    {
        UIPasteboard::generalPasteboard().setString(text != nullptr ? text : "");
    }

    void _NativeLog(const char* text)
    {
        {
            std::lock_guard<std::mutex> guard(ios_plugins::Device().lock);
            ios_plugins::Device().lastLog = text != nullptr ? text : "";
        }
        NSLog("%s", text != nullptr ? text : "(null)");
    }

    uint32_t _GetAvailableMemory()
    {
        const int64_t free = ios_plugins::MemInfo("MemFree");
        const int64_t inactive = ios_plugins::MemInfo("Inactive");
        if (free < 0 || inactive < 0)
        {
            NSLog("Failed to fetch vm statistics");
            return 0;
        }
        const int64_t total = free + inactive;
        return static_cast<uint32_t>(total > UINT32_MAX ? UINT32_MAX : total);
    }

    uint64_t _GetPhysicalMemory()
    {
        const int64_t total = ios_plugins::MemInfo("MemTotal");
        return total < 0 ? 0 : static_cast<uint64_t>(total);
    }

    float _GetDiskSize()
    {
        struct statvfs fs;
        if (statvfs(NSHomeDirectory().c_str(), &fs) != 0)
            return 0.0f;
        return static_cast<float>(static_cast<double>(fs.f_blocks) * fs.f_frsize);
    }

    float _GetDiskFreeSize()
    {
        struct statvfs fs;
        if (statvfs(NSHomeDirectory().c_str(), &fs) != 0)
            return 0.0f;
        return static_cast<float>(static_cast<double>(fs.f_bavail) * fs.f_frsize);
    }

    bool _IsBatteryCharging()
    {
        return iOSGlobalUserData::isBatteryCharging();
    }

    float _GetBatteryLevel()
    {
        UIDevice::currentDevice().setBatteryMonitoringEnabled(true);
        return UIDevice::currentDevice().batteryLevel() * 100.0f;
    }

    float _GetBrightness()
    {
        return iOSGlobalUserData::getBrightness();
    }

    void _SetBrightness(float brightness)
    {
        iOSGlobalUserData::setBrightness(brightness);
    }

    char* _GetBundleId()
    {
        return ios_plugins::Copy(NSBundle::mainBundle().bundleIdentifier());
    }

    void _SetNoBackup(const char* path)
    {
        if (path != nullptr)
            iOSGlobalUserData::addSkipBackupAttributeToFileAtPath(path);
    }

    char* _GetAdId()
    {
        const std::string id = ASIdentifierManager::sharedManager().advertisingIdentifier();
        // The identifier itself stays out of the log.
        NSLog("_GetAdId=%s", NSLogPresence(id));
        return ios_plugins::Copy(id);
    }

    char* _GetIdfv()
    {
        const std::string id = UIDevice::currentDevice().identifierForVendor();
        NSLog("_GetIdfv=%s", NSLogPresence(id));
        return ios_plugins::Copy(id);
    }

    char* _GetKeychainValue(const char* key)
    {
        if (key == nullptr)
            return nullptr;
        std::string value;
        if (!LRKeychain::getKeychainDataForKey(key, value))
            return nullptr;
        return ios_plugins::Copy(value);
    }

    void _SetKeychainValue(const char* key, const char* value)
    {
        if (key == nullptr)
            return;
        LRKeychain::addKeychainData(value != nullptr ? value : "", key);
    }

    char* _GetShortcutType()
    {
        std::lock_guard<std::mutex> guard(ios_plugins::Device().lock);
        return ios_plugins::Device().hasShortcut ? ios_plugins::Copy(ios_plugins::Device().shortcut) : nullptr;
    }
}
