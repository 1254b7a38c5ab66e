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

int32_t Reachability()
{
    return DeviceInfo::reachabilitySource != nullptr ? DeviceInfo::reachabilitySource()
                                                     : DazazEngine::Application::get_internetReachability();
}

double FreeStorageBytes()
{
    return DeviceInfo::freeStorageSource != nullptr ? DeviceInfo::freeStorageSource()
                                                    : DeviceServices::GetDiskFreeSize();
}
} // namespace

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
            std::string text = hex;
            for (int32_t at = static_cast<int32_t>(text.size()) - 2; at > 0; at -= 2)
                text.insert(static_cast<size_t>(at), kMacSeparator);
            return System::String::New(text);
        }
    }
    catch (const std::exception& e)
    {
        GameLog::LogWarning(System::String::New(std::string("DeviceInfo: ") + e.what()));
    }
    return System::String::New(kMacFallback);
}

int64_t DeviceInfo::GetFreeStorageKiB()
{
    Log("DeviceInfo: free storage");
    return static_cast<int64_t>(FreeStorageBytes()) >> 10;
}

System::String* DeviceInfo::GetFreeStorageText()
{
    Log("DeviceInfo: free storage text");
    return System::String::New(kFreeStoragePrefix + std::to_string(static_cast<int64_t>(FreeStorageBytes()) >> 10));
}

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

void DeviceInfo::SetBrightness(int32_t level)
{
    DeviceServices::SetBrightness(level);
}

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
        .Method("GetEmptyText", &DeviceInfo::GetEmptyText);
}
