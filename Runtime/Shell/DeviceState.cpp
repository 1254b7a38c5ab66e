/*
 * Answers the engine's questions about the device by asking UIDevice, the device settings
 * functions and the POSIX calls uname and sysconf, then converting the replies to the engine's own
 * numbers and texts. The conversions that need care sit in functions taking plain arguments, and
 * the getters feed them live values. Graphics memory is derived from system memory, so its figure
 * depends on that cached one. Missing strings are replaced with an empty text, a fixed number or
 * "UNKNOWN".
 */
#include "Runtime/Shell/DeviceState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/utsname.h>
#include <unistd.h>

#include "Runtime/Shell/DeviceSettings.h"
#include "platform/ios/UIDevice.h"

float GetBatteryLevel()
{
    UIDevice& device = UIDevice::currentDevice();
    // UIDevice reports the level as -1 while monitoring is off, so this has to come before the
    // read.
    device.setBatteryMonitoringEnabled(true);
    return device.batteryLevel();
}

int BatteryStatusFromState(int state)
{
    switch (state)
    {
    case UIDevice::UIDeviceBatteryStateUnplugged:
        return 2;
    case UIDevice::UIDeviceBatteryStateCharging:
        return 1;
    case UIDevice::UIDeviceBatteryStateFull:
        return 4;
    default:
        return 0;
    }
}

int GetBatteryStatus()
{
    UIDevice& device = UIDevice::currentDevice();
    device.setBatteryMonitoringEnabled(true);
    return BatteryStatusFromState(device.batteryState());
}

bool IsSystemVersionAtLeast(const char* version)
{
    const char* system = DeviceSystemVersion();
    return CompareVersionsAtLeast(system != nullptr ? system : "", version != nullptr ? version : "");
}

bool IsDeviceIPhone()
{
    static const bool answer = []
    {
        const char* model = DeviceModel();
        return model != nullptr && std::strncmp(model, "iPhone", 6) == 0;
    }();
    return answer;
}

int SystemLanguageFromCode(const char* code)
{
    if (code == nullptr)
        return 42;
    // The script and region forms must be tested before the table, whose plain "zh" entry compares
    // two characters and would claim them all. "zh-Hant-HK" gives 41 here, while a bare "zh" falls
    // through to the table and gives 6.
    if (std::strncmp(code, "zh-Hans", 7) == 0)
        return 40;
    if (std::strncmp(code, "zh-Hant", 7) == 0 || std::strncmp(code, "zh-HK", 5) == 0 ||
        std::strncmp(code, "zh-TW", 5) == 0)
        return 41;
    static const struct
    {
        const char* code;
        int language;
    } kLanguages[] = {
        {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"hr", 31}, {"cs", 7},
        {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16},
        {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23},
        {"lv", 24}, {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31},
        {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
    };
    if (std::strlen(code) < 2)
        return 42;
    // Two characters decide, so region suffixes are ignored: "en-US" and "en-GB" both give 10.
    // Both codes of a pair such as "he" and "iw" are listed with the same number.
    for (const auto& entry : kLanguages)
        if (std::strncmp(code, entry.code, 2) == 0)
            return entry.language;
    return 42;
}

int GetSystemLanguage()
{
    static const int language = SystemLanguageFromCode(DevicePreferredLanguage());
    return language;
}

bool GetAdvertisingIdentifier(std::string& identifier, bool& trackingEnabled)
{
    const char* text = DeviceAdvertisingIdentifier();
    identifier = text != nullptr ? text : "";
    trackingEnabled = DeviceAdvertisingTrackingEnabled();
    return true;
}

std::string GetOperatingSystemText()
{
    const char* name = DeviceSystemName();
    const char* version = DeviceSystemVersion();
    char text[256];
    std::snprintf(text, sizeof(text), "%s %s", name != nullptr ? name : "", version != nullptr ? version : "");
    return text;
}

std::string GetProcessorTypeText()
{
    struct utsname info;
    if (uname(&info) != 0 || info.machine[0] == 0)
        return "UNKNOWN";
    return info.machine;
}

int GetProcessorFrequency()
{
    return 0;
}

int GetSystemMemorySizeMB()
{
    static int cached = 0;
    if (cached == 0)
    {
        const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
        // sysconf returns -1 on failure. The cache then stays 0, which also means "not known yet",
        // so the next call asks again. The product is formed in 64 bits because a byte count can
        // exceed 32.
        if (pages > 0 && pageSize > 0)
            cached = int((unsigned long long)pages * (unsigned long long)pageSize / (1024ull * 1024ull));
    }
    return cached;
}

int GraphicsMemorySizeMBFor(int systemMemoryMB)
{
    if (systemMemoryMB <= 0)
        return 0;
    unsigned long long size = 1;
    // Finds the smallest power of two not below the input: 3000 rises to 4096 and gives 1024,
    // while exactly 1024 stays and gives 256.
    while (size < (unsigned long long)systemMemoryMB)
        size <<= 1;
    return int(size / 4);
}

int GetGraphicsMemorySizeMB()
{
    return GraphicsMemorySizeMBFor(GetSystemMemorySizeMB());
}
