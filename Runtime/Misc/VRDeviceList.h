#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/plugins/PluginInterfaceRegistry.h"

// A VR device as a native plug-in describes it. The engine reads only the
// name at its start and keeps the record whole.
struct alignas(16) VRDeviceRecord
{
    char bytes[1216];
    const char* GetName() const { return bytes; }
};
static_assert(sizeof(VRDeviceRecord) == 1216, "plug-ins hand in records of this size");

// What a plug-in finds under kVRDeviceProviderGUID: a device to keep, and a
// request that the VR module apply its display settings.
struct VRDeviceProviderInterface
{
    void (*AddDevice)(const VRDeviceRecord* record);
    int (*NotifyVRModule)();
};
constexpr PluginInterfaceGUID kVRDeviceProviderGUID = {0x3c1feeff22f14e65ULL, 0x80ccba4f19682df3ULL};

// The VR devices plug-ins provided that the build enables, in the order
// provided, one per name (A-Z case ignored). One caller at a time.
namespace VRDeviceList
{
// Keeps a record of an enabled device, replacing an earlier record of that
// name and moving it to the end; records of other devices are ignored.
void AddDevice(const VRDeviceRecord* record);
int NotifyVRModule();
// The first record of that name, or the list's end.
const VRDeviceRecord* FindByName(const char* name);
const dynamic_array<VRDeviceRecord>& GetDevices();
} // namespace VRDeviceList

// Publishes the provider table in the plug-in interface registry (at
// start-up, after the registry exists).
void RegisterVRDeviceProviderInterface(void* userData);
