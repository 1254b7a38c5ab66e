/*
 * Keeps capture devices and running captures in process memory. The device state per media type
 * (presence, permission, waiting handlers, cameras) is set by the shell-side functions and read
 * when a capture starts, to refuse it or to choose its preset and frame rate. A pushed frame is
 * checked, posted to the main run loop, and there matched to its capture by serial number, paced,
 * stored and announced through the callback, which can then copy the pixels. One mutex guards the
 * list of running captures and the serial counter.
 */
#include "platform/ios/AVCaptureDevice.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

#include "platform/ios/NSRunLoop.h"
#include "platform/ios/iPhoneInput.h"

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/utilities/CommandLine.h"

namespace AVCaptureDevice
{
const char* const kSessionPreset352x288 = "AVCaptureSessionPreset352x288";
const char* const kSessionPreset640x480 = "AVCaptureSessionPreset640x480";
const char* const kSessionPreset1280x720 = "AVCaptureSessionPreset1280x720";
const char* const kSessionPreset1920x1080 = "AVCaptureSessionPreset1920x1080";
const char* const kSessionPresetHigh = "AVCaptureSessionPresetHigh";

namespace AVCaptureDeviceDetail
{
struct DeviceState
{
    bool present = false;
    AuthorizationStatus status = kNotDetermined;
    std::vector<std::function<void(bool)>> waiting;
    std::vector<VideoDevice> videoDevices;
};
// Returns a reference to the live state, so writes through it last; a type other than audio lands
// in the video slot.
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

std::vector<VideoDevice> devicesWithMediaType(MediaType type)
{
    if (type != kMediaTypeVideo)
        return {};
    return AVCaptureDeviceDetail::Device(type).videoDevices;
}

// A non-empty list also marks the camera present. An empty list removes the cameras but leaves the
// presence flag as it was.
void SetVideoDevices(std::vector<VideoDevice> devices)
{
    AVCaptureDeviceDetail::DeviceState& device = AVCaptureDeviceDetail::Device(kMediaTypeVideo);
    if (!devices.empty())
        device.present = true;
    device.videoDevices = std::move(devices);
}

AuthorizationStatus authorizationStatus(MediaType type)
{
    return AVCaptureDeviceDetail::Device(type).status;
}

// The handler is only queued, whatever the current status; AnswerAccessRequests runs it.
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
    // Taken out before the calls: a handler that requests access again joins the next round
    // instead of growing the vector being walked. The status is already set, so handlers that
    // query it see the answer.
    waiting.swap(device.waiting);
    for (std::function<void(bool)>& handler : waiting)
        handler(granted);
}

// Handlers still waiting are dropped without being called.
void Reset()
{
    for (MediaType type : {kMediaTypeVideo, kMediaTypeAudio})
        AVCaptureDeviceDetail::Device(type) = AVCaptureDeviceDetail::DeviceState();
}

// "camera" marks the device present but adds no entry to the camera list, so initCapture still
// returns null until SetVideoDevices supplies one. Other values than the three tested change
// nothing.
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

namespace
{
// Frames posted from a camera thread run on the main thread, where captures
// also stop; the lock covers the list for PushFrame's callers.
std::mutex gCaptureMutex;
// Holds plain pointers: release takes a capture off the list before deleting it, so an entry found
// under the lock is alive.
std::vector<CameraCaptureController*> gRunningCaptures;
uint64_t gNextCaptureSerial = 1;

// A rate's frame duration in milliseconds' precision (rates such as 29.97
// are not whole).
AVCaptureDevice::CaptureTime DurationOfRate(float rate)
{
    const long long scale = std::llround(double(rate) * 1000.0);
    // For example 29.97 gives scale 29970 and the duration 1000/29970 s. A rate that is zero,
    // negative, not a number or rounds to scale 0 gives the default time, meaning no limit.
    if (!(rate > 0.0f) || scale <= 0 || scale > std::numeric_limits<int32_t>::max())
        return {};
    return {1000, int32_t(scale)};
}

// Whether b comes less than duration after a.
bool SoonerThan(const AVCaptureDevice::CaptureTime& a, const AVCaptureDevice::CaptureTime& b,
                const AVCaptureDevice::CaptureTime& duration)
{
    // (b - a) < duration, cross-multiplied exactly.
    const __int128 gap = __int128(b.value) * a.timescale - __int128(a.value) * b.timescale;
    // With a = 0/600, b = 10/600 and a duration of 1000/30000: 6000 * 30000 is less than 1000 *
    // 600 * 600, so b is too soon. At b = 20/600 both sides are equal and b is not. The direction
    // of the comparison holds only for positive timescales; a b before a counts as sooner.
    return gap * duration.timescale < __int128(duration.value) * a.timescale * b.timescale;
}
} // namespace

// Returns null for a bad index, a missing callback or a refused permission; an undecided
// permission passes. The caller ends a returned capture with release.
CameraCaptureController* CameraCaptureController::initCapture(int device, int width, int height, int fps,
                                                              FrameCallback callback, void* userData)
{
    const std::vector<AVCaptureDevice::VideoDevice> devices =
        AVCaptureDevice::devicesWithMediaType(AVCaptureDevice::kMediaTypeVideo);
    if (device < 0 || static_cast<size_t>(device) >= devices.size() || callback == nullptr)
        return nullptr;
    // A refused camera permission fails the set-up.
    const AVCaptureDevice::AuthorizationStatus status =
        AVCaptureDevice::authorizationStatus(AVCaptureDevice::kMediaTypeVideo);
    if (status == AVCaptureDevice::kDenied || status == AVCaptureDevice::kRestricted)
        return nullptr;
    const AVCaptureDevice::VideoDevice& camera = devices[size_t(device)];
    CameraCaptureController* controller = new CameraCaptureController();
    controller->m_FrontFacing = camera.frontPosition;
    controller->m_HasFrameRateRange = pickFrameRateRange(camera, float(fps), controller->m_FrameRateRange);
    if (controller->m_HasFrameRateRange)
    {
        // The durations swap ends: the highest rate gives the shortest frame duration, the lowest
        // rate the longest.
        controller->m_ActiveMinFrameDuration = DurationOfRate(controller->m_FrameRateRange.maxFrameRate);
        controller->m_ActiveMaxFrameDuration = DurationOfRate(controller->m_FrameRateRange.minFrameRate);
    }
    else
    {
        // One frame per 1/fps at most; a rate below 1 gives no time, so no
        // limit.
        controller->m_OutputMinFrameDuration = AVCaptureDevice::CaptureTime{1, fps};
    }
    controller->m_SessionPreset = pickPresetFromWidth(camera, width, height);
    controller->m_Device = device;
    controller->m_Width = width;
    controller->m_Height = height;
    controller->m_Fps = fps;
    controller->m_CameraWidth = width;
    controller->m_CameraHeight = height;
    controller->m_Callback = callback;
    controller->m_UserData = userData;
    // Listed last, once all fields are filled in, because from here on Running and posted frames
    // can find the controller.
    std::lock_guard<std::mutex> lock(gCaptureMutex);
    controller->m_Serial = gNextCaptureSerial++;
    gRunningCaptures.push_back(controller);
    return controller;
}

// Picks the supported preset nearest in width; the height is ignored. For width 800 that is 640
// (160 away), or 352 (448 away) if the camera lacks 640, since 1280 is 480 away. On a tie, as at
// 960, the smaller one stays because it comes first.
std::string CameraCaptureController::pickPresetFromWidth(const AVCaptureDevice::VideoDevice& device, int width, int)
{
    const struct
    {
        int width;
        const char* preset;
    } candidates[] = {{352, AVCaptureDevice::kSessionPreset352x288},
                      {640, AVCaptureDevice::kSessionPreset640x480},
                      {1280, AVCaptureDevice::kSessionPreset1280x720},
                      {1920, AVCaptureDevice::kSessionPreset1920x1080}};
    // Far enough from ordinary widths that the first supported candidate beats it.
    long long bestWidth = -10000;
    const char* chosen = nullptr;
    for (const auto& candidate : candidates)
    {
        if (std::llabs((long long)width - candidate.width) >= std::llabs((long long)width - bestWidth))
            continue;
        const bool usable = std::find(device.sessionPresets.begin(), device.sessionPresets.end(), candidate.preset) !=
                            device.sessionPresets.end();
        if (usable)
        {
            bestWidth = candidate.width;
            chosen = candidate.preset;
        }
    }
    if (chosen != nullptr)
        return chosen;
    LogString("Cannot pick capture preset");
    return AVCaptureDevice::kSessionPresetHigh;
}

// Picks the range whose nearest rate is closest to fps, the first one on a tie. For 60 with ranges
// 2-30 and 2-50 the distances are 30 and 10, so the second wins. On false the range is untouched
// and initCapture limits by fps instead.
bool CameraCaptureController::pickFrameRateRange(const AVCaptureDevice::VideoDevice& device, float fps,
                                                 AVCaptureDevice::FrameRateRange& range)
{
    if (!device.hasActiveFormat)
        return false;
    if (device.frameRateRanges.empty())
    {
        LogString("Cannot pick frame rate range");
        return false;
    }
    float bestDistance = std::numeric_limits<float>::infinity();
    bool chosen = false;
    for (const AVCaptureDevice::FrameRateRange& candidate : device.frameRateRanges)
    {
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires.
        const float clamped =
            std::clamp(fps, candidate.minFrameRate, std::max(candidate.minFrameRate, candidate.maxFrameRate));
        const float distance = std::fabs(fps - clamped);
        if (!chosen || distance < bestDistance)
        {
            chosen = true;
            bestDistance = distance;
            range = candidate;
        }
    }
    return true;
}

// Orientations 3 and 4 are half a turn apart, and a front camera swaps their two angles; the
// others do not depend on the camera's side.
int CameraCaptureController::VideoRotationDeg(int contentOrientation) const
{
    switch (contentOrientation)
    {
    case 2:
        return 270;
    case 3:
        return m_FrontFacing ? 180 : 0;
    case 4:
        return m_FrontFacing ? 0 : 180;
    default:
        return 90;
    }
}

bool DazazCameraCaptureIsFlipped(const CameraCaptureController* controller)
{
    return controller->IsFlipped();
}

// Unlisting comes before deletion, so a frame still queued on the main loop finds no matching
// serial and is dropped. Null is ignored.
void CameraCaptureController::release(CameraCaptureController* controller)
{
    if (controller == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(gCaptureMutex);
        gRunningCaptures.erase(std::remove(gRunningCaptures.begin(), gRunningCaptures.end(), controller),
                               gRunningCaptures.end());
    }
    delete controller;
}

// A copy of the list, so the lock is not held while the caller walks it; each pointer is good only
// until that capture is released.
std::vector<CameraCaptureController*> CameraCaptureController::Running()
{
    std::lock_guard<std::mutex> lock(gCaptureMutex);
    return gRunningCaptures;
}

namespace
{
std::atomic<int> gFrameCopies{0};
} // namespace

// Copies the last delivered frame, and only at exactly its size. Rows are turned over: at height
// 3, destination row 0 comes from image row 2. Padding at the end of source rows is skipped.
bool CameraCaptureController::CopyFramePixels(uint32_t* destination, int width, int height) const
{
    if (destination == nullptr || width <= 0 || height <= 0 || width != m_FrameWidth || height != m_FrameHeight)
        return false;
    const size_t rowPixels = size_t(width);
    // A frame with no bytes fills every pixel with the low 32 bits of its texture value.
    if (m_Frame.bytes.empty())
        std::fill(destination, destination + rowPixels * size_t(height), uint32_t(m_Frame.nativeTexture));
    else
    {
        // The image's rows come top first; memory holds them bottom first.
        for (int row = 0; row < height; ++row)
            std::memcpy(destination + size_t(row) * rowPixels,
                        m_Frame.bytes.data() + size_t(height - 1 - row) * size_t(m_Frame.bytesPerRow), rowPixels * 4);
    }
    // Counts both kinds of copy, over all captures; refused calls are not counted.
    ++gFrameCopies;
    return true;
}

// Changes the size given to frames pushed by texture alone; the size requested at set-up is kept
// separately.
void CameraCaptureController::SetCaptureSize(int width, int height)
{
    m_CameraWidth = width;
    m_CameraHeight = height;
}

int CameraCaptureController::VideoRotationDeg() const
{
    // Until the shell reports a content orientation the frames are taken as
    // they come.
    const int orientation = iPhoneInput::GetContentOrientation();
    return orientation == 0 ? 0 : VideoRotationDeg(orientation);
}

int CameraCaptureController::GetFrameCopyCount()
{
    return gFrameCopies.load();
}

void CameraCaptureController::PushFrame(std::intptr_t nativeTexture)
{
    CameraFrame frame;
    frame.nativeTexture = nativeTexture;
    frame.width = m_CameraWidth;
    frame.height = m_CameraHeight;
    PushFrame(std::move(frame));
}

void CameraCaptureController::PushFrame(CameraFrame frame)
{
    if (!frame.bytes.empty())
    {
        if (frame.bytesPerRow == 0)
            frame.bytesPerRow = frame.width * 4;
        // The width and stride tests come first, so the division never sees a zero stride.
        // Dividing avoids an overflowing product: with stride 16 and height 3, 47 bytes hold only
        // 2 full rows and the frame is dropped.
        if (frame.width <= 0 || frame.height <= 0 || frame.bytesPerRow / 4 < frame.width ||
            frame.bytes.size() / size_t(frame.bytesPerRow) < size_t(frame.height))
            return;
    }
    // The closure takes the serial, not the pointer: the controller may be deleted before the main
    // loop runs this, and serials count up, so a newer capture at the same address is not mistaken
    // for it.
    const uint64_t serial = m_Serial;
    NSRunLoop::mainRunLoop().post(
        [serial, frame = std::move(frame)]() mutable
        {
            FrameCallback callback = nullptr;
            void* userData = nullptr;
            std::intptr_t nativeTexture = frame.nativeTexture;
            {
                // A capture stopped or paused before its frame came through
                // gets nothing.
                std::lock_guard<std::mutex> lock(gCaptureMutex);
                for (CameraCaptureController* running : gRunningCaptures)
                {
                    if (running->m_Serial != serial || !running->IsCapturing())
                        continue;
                    // The set-up's own fps limit wins; otherwise the shortest duration of the
                    // chosen range applies.
                    const AVCaptureDevice::CaptureTime pace = running->m_OutputMinFrameDuration.IsValid()
                                                                  ? running->m_OutputMinFrameDuration
                                                                  : running->m_ActiveMinFrameDuration;
                    const AVCaptureDevice::CaptureTime time = frame.presentationTime;
                    // A dropped frame leaves the last delivered time alone, so the gap is measured
                    // between delivered frames. At 30 per second, with frames at 0, 20 and 40 ms,
                    // the second is dropped and the third goes through. Frames without a time are
                    // not paced.
                    if (pace.IsValid() && time.IsValid() && running->m_HasDeliveredTime &&
                        SoonerThan(running->m_LastDeliveredTime, time, pace))
                        return;
                    if (time.IsValid())
                    {
                        running->m_HasDeliveredTime = true;
                        running->m_LastDeliveredTime = time;
                    }
                    running->m_FrameWidth = frame.width;
                    running->m_FrameHeight = frame.height;
                    // Stored before the callback, so that CopyFramePixels called from it finds
                    // this frame.
                    running->m_Frame = std::move(frame);
                    callback = running->m_Callback;
                    userData = running->m_UserData;
                    break;
                }
                if (callback == nullptr)
                    return;
            }
            // Called with the mutex released: a callback that calls release or Running takes the
            // same non-recursive mutex and would otherwise deadlock.
            callback(nativeTexture, userData);
        });
}
