#include "platform/ios/AVCaptureDevice.h"

#include <vector>

#include "Runtime/core/utilities/CommandLine.h"

namespace AVCaptureDevice
{
namespace AVCaptureDeviceDetail
{
struct DeviceState
{
    bool present = false;
    AuthorizationStatus status = kNotDetermined;
    std::vector<std::function<void(bool)>> waiting;
};
DeviceState& Device(MediaType type)
{
    static DeviceState devices[2];
    return devices[type == kMediaTypeAudio ? 1 : 0];
}
} // namespace AVCaptureDeviceDetail

bool HasDevice(MediaType type)
{
    return AVCaptureDeviceDetail::Device(type).present;
}

AuthorizationStatus authorizationStatus(MediaType type)
{
    return AVCaptureDeviceDetail::Device(type).status;
}

void requestAccessForMediaType(MediaType type, std::function<void(bool)> handler)
{
    AVCaptureDeviceDetail::Device(type).waiting.push_back(std::move(handler));
}

void SetDevice(MediaType type, bool present, AuthorizationStatus status)
{
    AVCaptureDeviceDetail::DeviceState& device = AVCaptureDeviceDetail::Device(type);
    device.present = present;
    device.status = status;
}

void AnswerAccessRequests(MediaType type, bool granted)
{
    AVCaptureDeviceDetail::DeviceState& device = AVCaptureDeviceDetail::Device(type);
    device.status = granted ? kAuthorized : kDenied;
    std::vector<std::function<void(bool)>> waiting;
    waiting.swap(device.waiting);
    for (std::function<void(bool)>& handler : waiting)
        handler(granted);
}

int GetWaitingRequestCount()
{
    return int(AVCaptureDeviceDetail::Device(kMediaTypeVideo).waiting.size() +
               AVCaptureDeviceDetail::Device(kMediaTypeAudio).waiting.size());
}

void Reset()
{
    for (MediaType type : {kMediaTypeVideo, kMediaTypeAudio})
        AVCaptureDeviceDetail::Device(type) = AVCaptureDeviceDetail::DeviceState();
}

void ApplyCommandLine()
{
    if (!HasCommandLineOption("capture-devices"))
        return;
    const core::string value = GetCommandLineOptionValue("capture-devices");
    if (value == "camera" || value == "both")
        SetDevice(kMediaTypeVideo, true, kNotDetermined);
    if (value == "microphone" || value == "both")
        SetDevice(kMediaTypeAudio, true, kNotDetermined);
}
} // namespace AVCaptureDevice
