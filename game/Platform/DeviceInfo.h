#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// Facts about the device for the game's scripts and the asset loader:
// reachability as a text, storage, memory, battery, brightness, identifiers
// and the persistent data path. Native facts come from DeviceServices, which
// answers neutral values off the iPhone player.
struct DeviceInfo : System::Object
{
    static constexpr const char* kNotReachableText = "NotReachable";
    static constexpr const char* kCarrierText = "ReachableViaCarrier";
    static constexpr const char* kLocalAreaText = "ReachableViaWiFi";
    static constexpr const char* kMacFallback = "00:00:00:00:00:00";
    static constexpr const char* kMacSeparator = ":";
    static constexpr const char* kFreeStoragePrefix = "Free storage (KiB): ";

    static inline int32_t defaultLevel = 100;
    static inline bool switchOn = false;

    // Test sources; null reads the engine, the device services and the
    // system's interfaces.
    static inline int32_t (*reachabilitySource)() = nullptr;
    static inline double (*freeStorageSource)() = nullptr;
    static inline std::vector<std::string> (*physicalAddressSource)() = nullptr;

    static System::String* GetReachabilityText();
    static System::String* GetPersistentDataPath();
    static System::String* GetDeviceId();
    static System::String* GetAdvertisingId();
    static System::String* GetMacAddress();
    static int64_t GetFreeStorageKiB();
    static System::String* GetFreeStorageText();
    static uint32_t GetFreeMemory();
    static uint64_t GetPhysicalMemory();
    static int32_t GetBatteryLevel();
    static bool IsCharging();
    static int32_t GetBrightness();
    static void SetBrightness(int32_t level);
    static void SwitchOn();
    static void SwitchOff();
    static System::String* GetEmptyText();

    // Members the game's scripts call that do nothing on this platform but
    // log (the first four) or give fixed answers.
    static System::String* LogStubText();
    static System::String* LogStubNull();
    static System::String* LogStubOtherNull();
    static void LogStub();
    static void PlatformStub1() {}
    static void PlatformStub2() {}
    static void PlatformStub3() {}
    static void PlatformStub4() {}
    static void PlatformStub5() {}
    static void PlatformStub6() {}
    static void PlatformStub7() {}
    static void PlatformStub8() {}
    static void PlatformStub9() {}
    static void PlatformStub10() {}
    static void PlatformStub11() {}
    static void PlatformStub12() {}
    static int32_t PlatformStubLevel() { return 100; }
    static int32_t PlatformStubZero() { return 0; }
    static int32_t PlatformStubOtherZero() { return 0; }
    static System::String* PlatformStubNull() { return nullptr; }

    static void DefineClass(ro2ded::ClassBuilder<DeviceInfo>& c);
};
