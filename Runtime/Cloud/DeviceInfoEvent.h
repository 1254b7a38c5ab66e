#pragma once

#include "Runtime/Cloud/CloudServiceEvent.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"

namespace DazazEngine::Connect
{
using CloudWebService::CloudServiceEvent;
using CloudWebService::EventJsonWriter;

// Describes the device, the build and the graphics hardware ("deviceInfo",
// stored at once). The full form is sent when the identifying values' hash
// changes; the short form carries only the advertising identifier.
class DeviceInfoEvent : public CloudServiceEvent
{
public:
    // The full form for this application version: the identifying values
    // and their hash.
    explicit DeviceInfoEvent(const core::string& applicationVersion);
    // The short form.
    DeviceInfoEvent(const core::string& advertisingId, bool trackingEnabled);

    // Gathers the rest of the full form.
    void FillDetails();
    void WriteFields(EventJsonWriter& writer) const override;

    static UInt32 ComputeHash(const core::string& osVersion, const core::string& appVersion,
                              const core::string& engineVersion, bool rootedJailbroken, bool debugBuild,
                              const core::string& vrDeviceName, const core::string& vrDeviceModel);

    core::string osVersion{kMemCloudService};
    core::string appVersion{kMemCloudService};
    core::string engineVersion{kMemCloudService};
    bool rootedJailbroken = false;
    bool debugBuild = false;
    core::string vrDeviceName{kMemCloudService};
    core::string vrDeviceModel{kMemCloudService};
    dynamic_array<core::string> vrDevices{kMemCloudService};
    dynamic_array<core::string> buildTags{kMemCloudService};
    UInt32 deviceInfoHash = 0;

    core::string model{kMemCloudService};
    core::string deviceName{kMemCloudService};
    core::string cpu{kMemCloudService};
    UInt32 cpuCount = 0;
    UInt32 ram = 0;
    UInt32 vram = 0;
    core::string screen{kMemCloudService};
    UInt32 dpi = 0;
    core::string lang{kMemCloudService};
    UInt32 sensors = 0;
    UInt32 flags = 0;
    core::string appName{kMemCloudService};
    core::string appInstallMode{kMemCloudService};
    core::string appInstallStore{kMemCloudService};
    core::string appBuildVersion{kMemCloudService};
    SInt32 gfxDeviceId = 0;
    SInt32 gfxDeviceVendorId = 0;
    core::string gfxName{kMemCloudService};
    core::string gfxVendor{kMemCloudService};
    core::string gfxVersion{kMemCloudService};
    core::string gfxDriver{kMemCloudService};
    UInt32 gfxShader = 0;
    UInt32 gfxApi = 0;
    UInt32 gfxTex = 0;
    UInt32 gfxRt = 0;
    UInt32 gfxFlags = 0;
    SInt32 maxTextureSize = 0;
    UInt32 copyTextureSupport = 0;
    SInt32 maxCubemapSize = 0;
    SInt32 renderTargetCount = 0;

    core::string advertisingId{kMemCloudService};
    bool adsTracking = false;
};

// "store", "dev_release", "adhoc", "enterprise", "editor" for modes 1 to 5,
// else "".
const char* GetInstallModeText(int mode);
// The version text without the driver text (and the character before it)
// when the driver text occurs at position 2 or later.
core::string GetGraphicsVersionText(const core::string& version, const core::string& driver);
} // namespace DazazEngine::Connect
