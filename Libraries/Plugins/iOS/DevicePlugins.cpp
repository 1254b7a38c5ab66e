#include "Libraries/Plugins/iOS/DevicePlugins.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>

#include "Runtime/core/log/LogMessage.h"
#include "platform/ios/NSBundle.h"
#include "platform/ios/NSSearchPaths.h"

namespace ios_plugins
{
struct State
{
    std::mutex lock;
    std::string clipboard;
    std::string lastLog;
    std::string shortcut;
    bool hasShortcut = false;
    int savedImages = 0;
    float brightness = 1.0f;
    std::string advertisingId;
    std::string vendorId;
    std::map<std::string, std::string> keychain;
};

State& Device()
{
    static State state;
    return state;
}

char* Copy(const std::string& text)
{
    char* out = static_cast<char*>(malloc(text.size() + 1));
    memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// A random version-4 UUID text.
std::string NewUuid()
{
    std::random_device device;
    std::mt19937_64 random((static_cast<uint64_t>(device()) << 32) ^ device());
    uint64_t hi = random(), lo = random();
    hi = (hi & ~0xF000ull) | 0x4000ull;
    lo = (lo & ~(3ull << 62)) | (2ull << 62);
    char text[40];
    snprintf(text, sizeof(text), "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(hi >> 32),
             static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
             static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
    return text;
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

const char* ClipboardText()
{
    return Device().clipboard.c_str();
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
    s.clipboard.clear();
    s.lastLog.clear();
    s.shortcut.clear();
    s.hasShortcut = false;
    s.savedImages = 0;
    s.brightness = 1.0f;
    s.keychain.clear();
}
} // namespace ios_plugins

extern "C"
{
    char* PluginGetInfoPlistValue(const char* keyPath)
    {
        if (keyPath == nullptr)
            return ios_plugins::Copy("");
        return ios_plugins::Copy(NSBundle::mainBundle().infoString(keyPath));
    }

    void PluginSetClipboardText(const char* text)
    {
        std::lock_guard<std::mutex> guard(ios_plugins::Device().lock);
        ios_plugins::Device().clipboard = text != nullptr ? text : "";
    }

    void PluginLog(const char* text)
    {
        {
            std::lock_guard<std::mutex> guard(ios_plugins::Device().lock);
            ios_plugins::Device().lastLog = text != nullptr ? text : "";
        }
        PrintToConsole("%s\n", text != nullptr ? text : "");
    }

    int32_t PluginGetAvailableMemoryKB()
    {
        int64_t available = ios_plugins::MemInfo("MemAvailable");
        if (available < 0)
        {
            PrintToConsole("PluginGetAvailableMemoryKB: the memory statistics cannot be read\n");
            return 0;
        }
        return static_cast<int32_t>(available > INT32_MAX ? INT32_MAX : available);
    }

    int64_t PluginGetPhysicalMemoryKB()
    {
        int64_t total = ios_plugins::MemInfo("MemTotal");
        return total < 0 ? 0 : total;
    }

    float PluginGetDiskTotalSize()
    {
        struct statvfs fs;
        if (statvfs(NSHomeDirectory().c_str(), &fs) != 0)
            return 0.0f;
        return static_cast<float>(static_cast<double>(fs.f_blocks) * fs.f_frsize);
    }

    float PluginGetDiskFreeSize()
    {
        struct statvfs fs;
        if (statvfs(NSHomeDirectory().c_str(), &fs) != 0)
            return 0.0f;
        return static_cast<float>(static_cast<double>(fs.f_bavail) * fs.f_frsize);
    }

    // The stand-in device runs on mains power with a full battery.
    bool PluginIsBatteryCharging()
    {
        return false;
    }

    int32_t PluginGetBatteryLevel()
    {
        return 100;
    }

    bool PluginSaveImageToAlbum(const char* path)
    {
        struct stat st;
        if (path == nullptr || stat(path, &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        // An image file starts with a PNG or JPEG signature.
        unsigned char head[8] = {};
        FILE* file = fopen(path, "rb");
        size_t n = file != nullptr ? fread(head, 1, sizeof(head), file) : 0;
        if (file != nullptr)
            fclose(file);
        static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        bool image = (n == 8 && memcmp(head, kPng, 8) == 0) || (n >= 3 && head[0] == 0xFF && head[1] == 0xD8);
        if (image)
        {
            std::lock_guard<std::mutex> guard(ios_plugins::Device().lock);
            ++ios_plugins::Device().savedImages;
        }
        return image;
    }

    float PluginGetBrightness()
    {
        std::lock_guard<std::mutex> guard(ios_plugins::Device().lock);
        return ios_plugins::Device().brightness;
    }

    void PluginSetBrightness(float brightness)
    {
        std::lock_guard<std::mutex> guard(ios_plugins::Device().lock);
        ios_plugins::Device().brightness = brightness < 0.0f ? 0.0f : brightness > 1.0f ? 1.0f : brightness;
    }

    char* PluginGetBundleIdentifier()
    {
        return ios_plugins::Copy(NSBundle::mainBundle().bundleIdentifier());
    }

    char* PluginGetAdvertisingId()
    {
        std::lock_guard<std::mutex> guard(ios_plugins::Device().lock);
        if (ios_plugins::Device().advertisingId.empty())
            ios_plugins::Device().advertisingId = ios_plugins::NewUuid();
        return ios_plugins::Copy(ios_plugins::Device().advertisingId);
    }

    char* PluginGetVendorId()
    {
        std::lock_guard<std::mutex> guard(ios_plugins::Device().lock);
        if (ios_plugins::Device().vendorId.empty())
            ios_plugins::Device().vendorId = ios_plugins::NewUuid();
        return ios_plugins::Copy(ios_plugins::Device().vendorId);
    }

    void PluginKeychainSet(const char* key, const char* value)
    {
        if (key == nullptr)
            return;
        std::lock_guard<std::mutex> guard(ios_plugins::Device().lock);
        ios_plugins::Device().keychain[key] = value != nullptr ? value : "";
    }

    char* PluginKeychainGet(const char* key)
    {
        if (key == nullptr)
            return nullptr;
        std::lock_guard<std::mutex> guard(ios_plugins::Device().lock);
        auto it = ios_plugins::Device().keychain.find(key);
        return it == ios_plugins::Device().keychain.end() ? nullptr : ios_plugins::Copy(it->second);
    }

    char* PluginGetShortcutItemType()
    {
        std::lock_guard<std::mutex> guard(ios_plugins::Device().lock);
        return ios_plugins::Device().hasShortcut ? ios_plugins::Copy(ios_plugins::Device().shortcut) : nullptr;
    }

    char* PluginGetChannelSdkText()
    {
        return ios_plugins::Copy("");
    }

    char* PluginGetAppDisplayName()
    {
        return ios_plugins::Copy(NSBundle::mainBundle().infoString("CFBundleDisplayName"));
    }
}
