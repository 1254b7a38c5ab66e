/*
 * Answers the game's questions about the device by passing them on to the engine, DeviceServices
 * or the network interface list. Reachability, free storage and hardware addresses go through
 * replaceable source pointers first, so a test can supply the values. This code does the
 * conversions: reachability numbers to text, bytes to KiB and raw hex digits to a separated
 * address. The remaining methods forward a call, keep a static switch or give fixed stub answers.
 */
#include "game/Platform/DeviceInfo.h"

#include <string>

#include "game/Platform/DeviceServices.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/SystemInfo.h"
#include "platform/ios/NetworkInterfaces.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace
{
void Log(const char* text)
{
    GameLog::Log(System::String::New(text));
}

// The source pointer is looked at on every call, so setting or clearing it takes effect at once.
int32_t Reachability()
{
    return DeviceInfo::reachabilitySource != nullptr ? DeviceInfo::reachabilitySource()
                                                     : DazazEngine::Application::get_internetReachability();
}

// The amount is in bytes and arrives as a double; both storage methods convert it to KiB
// themselves.
double FreeStorageBytes()
{
    return DeviceInfo::freeStorageSource != nullptr ? DeviceInfo::freeStorageSource()
                                                    : DeviceServices::GetDiskFreeSize();
}
} // namespace

// Only 0 and 2 have their own text. Any other value, including one the engine does not define, is
// reported as the carrier network.
System::String* DeviceInfo::GetReachabilityText()
{
    switch (Reachability())
    {
    case 0:
        return System::String::New(kNotReachableText);
    case 2:
        return System::String::New(kLocalAreaText);
    default:
        return System::String::New(kCarrierText);
    }
}

System::String* DeviceInfo::GetPersistentDataPath()
{
    Log("DeviceInfo: persistent data path");
    return DazazEngine::Application::get_persistentDataPath();
}

System::String* DeviceInfo::GetDeviceId()
{
    // The identifier tracks the device, so it stays out of the log.
    Log("DeviceInfo: device id requested");
    return DazazEngine::SystemInfo::get_deviceUniqueIdentifier();
}

System::String* DeviceInfo::GetAdvertisingId()
{
    return DeviceServices::GetAdvertisingId();
}

// Returns the first non-empty address in the list, formatted, and ignores the rest. The result is
// never null: an empty list, a list of empty entries or an exception leads to the all-zero
// fallback.
System::String* DeviceInfo::GetMacAddress()
{
    Log("DeviceInfo: hardware address");
    try
    {
        const std::vector<std::string> all =
            physicalAddressSource != nullptr ? physicalAddressSource() : ios::InterfaceHardwareAddresses();
        for (const std::string& hex : all)
        {
            if (hex.empty())
                continue;
            // Pairs of digits counted from the end, joined by the separator
            // (an odd count leaves the first digit alone).
            std::string text;
            // Only the first group can be a single digit. "0a1b2c" has six digits and becomes
            // "0a:1b:2c"; "a1b2c" has five and becomes "a:1b:2c".
            size_t group = hex.size() % 2 == 0 ? 2 : 1;
            // The step advances by the group just written and only then sets the size to 2. In the
            // other order an odd-length address would skip its second digit.
            for (size_t at = 0; at < hex.size(); at += group, group = 2)
            {
                // The separator goes before each group but the first, so none is left at the end.
                if (at > 0)
                    text += kMacSeparator;
                text.append(hex, at, group);
            }
            return System::String::New(text);
        }
    }
    catch (const std::exception& e)
    {
        // A failed lookup is only a warning; control then falls through to the fallback below.
        GameLog::LogWarning(System::String::New(std::string("DeviceInfo: ") + e.what()));
    }
    return System::String::New(kMacFallback);
}

// The cast drops any fraction of a byte, and the shift by 10 divides by 1024, rounding down: 1536
// bytes give 1, and 1048576 give 1024.
int64_t DeviceInfo::GetFreeStorageKiB()
{
    Log("DeviceInfo: free storage");
    return static_cast<int64_t>(FreeStorageBytes()) >> 10;
}

// Uses the same conversion as GetFreeStorageKiB, so 1048576 bytes read "Free storage (KiB): 1024".
// It queries storage afresh, so the two can differ between calls.
System::String* DeviceInfo::GetFreeStorageText()
{
    Log("DeviceInfo: free storage text");
    return System::String::New(kFreeStoragePrefix + std::to_string(static_cast<int64_t>(FreeStorageBytes()) >> 10));
}

// The amount is passed on in the unit DeviceServices uses, but narrowed to 32 bits, unlike
// GetPhysicalMemory, which returns 64.
uint32_t DeviceInfo::GetFreeMemory()
{
    return static_cast<uint32_t>(DeviceServices::GetAvailableMemoryKB());
}

uint64_t DeviceInfo::GetPhysicalMemory()
{
    return static_cast<uint64_t>(DeviceServices::GetPhysicalMemoryKB());
}

int32_t DeviceInfo::GetBatteryLevel()
{
    return DeviceServices::GetBatteryLevel();
}

bool DeviceInfo::IsCharging()
{
    return DeviceServices::IsBatteryCharging();
}

int32_t DeviceInfo::GetBrightness()
{
    return DeviceServices::GetBrightness();
}

// The level is handed on as given; no range is enforced here.
void DeviceInfo::SetBrightness(int32_t level)
{
    DeviceServices::SetBrightness(level);
}

// The switch is one static flag for the whole program. Repeated calls change nothing, and it is
// also exposed to scripts as a static field.
void DeviceInfo::SwitchOn()
{
    if (!switchOn)
        switchOn = true;
}

void DeviceInfo::SwitchOff()
{
    if (switchOn)
        switchOn = false;
}

System::String* DeviceInfo::GetEmptyText()
{
    return System::String::Empty();
}

// Gives an empty string where LogStubNull and LogStubOtherNull give null, so callers of those two
// must be ready for a null text.
System::String* DeviceInfo::LogStubText()
{
    Log("DeviceInfo: text stub");
    return System::String::Empty();
}

System::String* DeviceInfo::LogStubNull()
{
    Log("DeviceInfo: null stub");
    return nullptr;
}

System::String* DeviceInfo::LogStubOtherNull()
{
    Log("DeviceInfo: other null stub");
    return nullptr;
}

void DeviceInfo::LogStub()
{
    Log("DeviceInfo: stub");
}

// The test source pointers and the text constants are not registered, so only C++ code can reach
// them. The numbered platform stubs are registered too, although their bodies are empty, so that
// scripts calling them still find a method.
void DeviceInfo::DefineClass(ro2ded::ClassBuilder<DeviceInfo>& c)
{
    c.Name("Assembly-CSharp.dll", "", "DeviceInfo")
        .Constructor<>()
        .StaticField("defaultLevel", &DeviceInfo::defaultLevel)
        .StaticField("switchOn", &DeviceInfo::switchOn)
        .Method("GetReachabilityText", &DeviceInfo::GetReachabilityText)
        .Method("GetPersistentDataPath", &DeviceInfo::GetPersistentDataPath)
        .Method("GetDeviceId", &DeviceInfo::GetDeviceId)
        .Method("GetAdvertisingId", &DeviceInfo::GetAdvertisingId)
        .Method("GetMacAddress", &DeviceInfo::GetMacAddress)
        .Method("GetFreeStorageKiB", &DeviceInfo::GetFreeStorageKiB)
        .Method("GetFreeStorageText", &DeviceInfo::GetFreeStorageText)
        .Method("GetFreeMemory", &DeviceInfo::GetFreeMemory)
        .Method("GetPhysicalMemory", &DeviceInfo::GetPhysicalMemory)
        .Method("GetBatteryLevel", &DeviceInfo::GetBatteryLevel)
        .Method("IsCharging", &DeviceInfo::IsCharging)
        .Method("GetBrightness", &DeviceInfo::GetBrightness)
        .Method("SetBrightness", &DeviceInfo::SetBrightness)
        .Method("SwitchOn", &DeviceInfo::SwitchOn)
        .Method("SwitchOff", &DeviceInfo::SwitchOff)
        .Method("GetEmptyText", &DeviceInfo::GetEmptyText)
        .Method("LogStubText", &DeviceInfo::LogStubText)
        .Method("LogStubNull", &DeviceInfo::LogStubNull)
        .Method("LogStubOtherNull", &DeviceInfo::LogStubOtherNull)
        .Method("LogStub", &DeviceInfo::LogStub)
        .Method("PlatformStub1", &DeviceInfo::PlatformStub1)
        .Method("PlatformStub2", &DeviceInfo::PlatformStub2)
        .Method("PlatformStub3", &DeviceInfo::PlatformStub3)
        .Method("PlatformStub4", &DeviceInfo::PlatformStub4)
        .Method("PlatformStub5", &DeviceInfo::PlatformStub5)
        .Method("PlatformStub6", &DeviceInfo::PlatformStub6)
        .Method("PlatformStub7", &DeviceInfo::PlatformStub7)
        .Method("PlatformStub8", &DeviceInfo::PlatformStub8)
        .Method("PlatformStub9", &DeviceInfo::PlatformStub9)
        .Method("PlatformStub10", &DeviceInfo::PlatformStub10)
        .Method("PlatformStub11", &DeviceInfo::PlatformStub11)
        .Method("PlatformStub12", &DeviceInfo::PlatformStub12)
        .Method("PlatformStubLevel", &DeviceInfo::PlatformStubLevel)
        .Method("PlatformStubZero", &DeviceInfo::PlatformStubZero)
        .Method("PlatformStubOtherZero", &DeviceInfo::PlatformStubOtherZero)
        .Method("PlatformStubNull", &DeviceInfo::PlatformStubNull);
}
