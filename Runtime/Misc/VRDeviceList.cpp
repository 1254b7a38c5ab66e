/*
 * Keeps one shared array of VR device records and gives plug-ins a table of two functions to reach
 * it. Start-up registration fills that table and publishes it; later AddDevice calls check the
 * record's name against the build settings and store a copy. Names are compared after ToLower on
 * both sides.
 */
#include "Runtime/Misc/VRDeviceList.h"

#include <cstring>

#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/modules/ModuleInterfaces.h"
#include "Runtime/core/strings/StringUtility.h"

namespace VRDeviceListDetail
{
dynamic_array<VRDeviceRecord>& Devices()
{
    // Built on the first call, so the list does not depend on the order in which statics are
    // constructed.
    static dynamic_array<VRDeviceRecord> devices(kMemVR);
    return devices;
}

core::string NameOf(const VRDeviceRecord& record)
{
    // strnlen stops at 1216 bytes, so a name without a terminator still ends inside the record.
    return core::string(record.bytes, strnlen(record.bytes, sizeof(record.bytes)));
}

// The registry is handed this table's address, so the table has static lifetime.
VRDeviceProviderInterface gProviderInterface = {};
const InitCleanupRegistration gRegistration(&RegisterVRDeviceProviderInterface, nullptr, 0);
} // namespace VRDeviceListDetail

namespace VRDeviceList
{
void AddDevice(const VRDeviceRecord* record)
{
    if (record == nullptr)
        return;
    const core::string name = ToLower(VRDeviceListDetail::NameOf(*record));
    const BuildSettings* settings = GetBuildSettingsPointer();
    if (settings == nullptr)
        return;
    bool enabled = false;
    for (const core::string& entry : settings->enabledVRDevices)
        enabled = enabled || ToLower(entry) == name;
    if (!enabled)
        return;
    dynamic_array<VRDeviceRecord>& devices = VRDeviceListDetail::Devices();
    const core::string exactName = VRDeviceListDetail::NameOf(*record);
    // FindByName answers end() when nothing matches; otherwise the pointer distance is the index
    // to erase. Erasing before the append keeps one record per name.
    if (const VRDeviceRecord* found = FindByName(exactName.c_str()); found != devices.end())
        devices.erase(devices.begin() + (found - devices.begin()));
    devices.push_back(*record);
}

int NotifyVRModule()
{
    IVRModule* module = GetVRModule();
    return module != nullptr ? module->UpdateDisplaySettings() : 0;
}

const VRDeviceRecord* FindByName(const char* name)
{
    const dynamic_array<VRDeviceRecord>& devices = VRDeviceListDetail::Devices();
    const core::string wanted = ToLower(core::string(name != nullptr ? name : ""));
    for (const VRDeviceRecord& record : devices)
        if (ToLower(VRDeviceListDetail::NameOf(record)) == wanted)
            return &record;
    return devices.end();
}

const dynamic_array<VRDeviceRecord>& GetDevices()
{
    return VRDeviceListDetail::Devices();
}
} // namespace VRDeviceList

void RegisterVRDeviceProviderInterface(void*)
{
    VRDeviceListDetail::gProviderInterface.AddDevice = &VRDeviceList::AddDevice;
    VRDeviceListDetail::gProviderInterface.NotifyVRModule = &VRDeviceList::NotifyVRModule;
    PluginInterfaceRegistry::RegisterInterface(kVRDeviceProviderGUID, &VRDeviceListDetail::gProviderInterface);
}
