/*
 * Reads the platform's video devices anew for each lookup and turns a camera name into an index in
 * that list. AddWebCamDevice makes the names unique as they are listed, so a name matches one
 * entry at most.
 */
#include "platform/ios/WebCamDevices.h"

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"
#include "platform/ios/AVCaptureDevice.h"

static bool IsListed(const dynamic_array<WebCamDeviceRecord>& list, const core::string& name)
{
    for (const WebCamDeviceRecord& device : list)
        if (device.name == name)
            return true;
    return false;
}

void AddWebCamDevice(dynamic_array<WebCamDeviceRecord>& list, const char* name, bool frontFacing)
{
    core::string candidate = name != nullptr ? name : "";
    // The candidate gets longer each round, so in a finite list it ends up as a name not yet
    // taken.
    for (int suffix = 1; IsListed(list, candidate); ++suffix)
        candidate += FormatString(" %d", suffix);
    WebCamDeviceRecord record;
    record.name = candidate;
    record.flags = frontFacing ? 1 : 0;
    list.push_back(record);
}

void EnumerateWebCamDevices(dynamic_array<WebCamDeviceRecord>& list)
{
    list.clear();
    for (const AVCaptureDevice::VideoDevice& device :
         AVCaptureDevice::devicesWithMediaType(AVCaptureDevice::kMediaTypeVideo))
        AddWebCamDevice(list, device.localizedName.c_str(), device.frontPosition);
}

int32_t FindWebCamDevice(const core::string& name)
{
    dynamic_array<WebCamDeviceRecord> devices;
    EnumerateWebCamDevices(devices);
    // An empty name means the default camera, index 0, and is never compared with the listed
    // names. Only an empty list makes it fail.
    if (name.empty())
    {
        if (!devices.empty())
            return 0;
        LogMessage("No available webcams are found. Either there is no webcam connected, or they are all in use by "
                   "other applications (like Skype).",
                   0, "", 0, kLogModeError, 0);
        return -1;
    }
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].name == name)
            return static_cast<int32_t>(i);
    LogMessage(("Cannot find webcam device " + name + ".").c_str(), 0, "", 0, kLogModeError, 0);
    return -1;
}
