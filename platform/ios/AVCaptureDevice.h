#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Camera and microphone permission. The host has no capture devices unless
// a test (or the command line: "-capture-devices <camera|microphone|both>")
// adds them; a device's status starts not determined, and access requests
// wait until the test answers them.
namespace AVCaptureDevice
{
enum MediaType
{
    kMediaTypeVideo = 0,
    kMediaTypeAudio = 1,
};
enum AuthorizationStatus
{
    kNotDetermined = 0,
    kRestricted = 1,
    kDenied = 2,
    kAuthorized = 3,
};

// Session presets by the frame size they capture.
extern const char* const kSessionPreset352x288;
extern const char* const kSessionPreset640x480;
extern const char* const kSessionPreset1280x720;
extern const char* const kSessionPreset1920x1080;
extern const char* const kSessionPresetHigh;

// Frame rates a camera format supports, in frames per second.
struct FrameRateRange
{
    float minFrameRate = 0;
    float maxFrameRate = 0;
};

// A duration or presentation time of value / timescale seconds; a timescale
// of 0 or less is no time.
struct CaptureTime
{
    int64_t value = 0;
    int32_t timescale = 0;
    bool IsValid() const { return timescale > 0; }
};

// A video capture device as the shell lists it, with the session presets it
// can use and its active format's frame-rate ranges.
struct VideoDevice
{
    std::string localizedName;
    bool frontPosition = false;
    std::vector<std::string> sessionPresets = {kSessionPreset352x288, kSessionPreset640x480, kSessionPreset1280x720,
                                               kSessionPreset1920x1080, kSessionPresetHigh};
    bool hasActiveFormat = true;
    std::vector<FrameRateRange> frameRateRanges = {{2, 30}};
};

bool HasDevice(MediaType type);
// The video devices in the platform's order (none for audio).
std::vector<VideoDevice> devicesWithMediaType(MediaType type);
AuthorizationStatus authorizationStatus(MediaType type);
// The answer arrives later (AnswerAccessRequests), on the main thread.
void requestAccessForMediaType(MediaType type, std::function<void(bool granted)> handler);

// Test controls.
void SetDevice(MediaType type, bool present, AuthorizationStatus status);
// The cameras the host reports; a non-empty list makes the video device
// present.
void SetVideoDevices(std::vector<VideoDevice> devices);
// Answers every waiting request of the type, setting its status.
void AnswerAccessRequests(MediaType type, bool granted);
void Reset();
void ApplyCommandLine();
} // namespace AVCaptureDevice

// A camera frame as the stand-in's camera makes it: a native texture and the
// BGRA image behind it, rows from the top, bytesPerRow apart (at least
// width x 4). Without bytes the whole image is one colour, the native
// texture's low 32 bits.
struct CameraFrame
{
    std::intptr_t nativeTexture = 0;
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    std::vector<uint8_t> bytes;
    AVCaptureDevice::CaptureTime presentationTime;
};

// A capture of one camera: set up by initCapture, delivering frames only
// between start and pause (a paused capture keeps its set-up for the next
// start). Frames are delivered on the main thread (posted to the main run
// loop) as native textures, with the user data the capture was made with.
class CameraCaptureController
{
public:
    typedef void (*FrameCallback)(std::intptr_t nativeTexture, void* userData);

    // Null when no camera is at that index.
    static CameraCaptureController* initCapture(int device, int width, int height, int fps, FrameCallback callback,
                                                void* userData);
    // Stops the capture; frames already posted are dropped.
    static void release(CameraCaptureController* controller);
    void start() { m_Capturing.store(true); }
    // Frames already posted but not yet delivered are dropped too.
    void pause() { m_Capturing.store(false); }
    bool IsCapturing() const { return m_Capturing.load(); }
    // The picture's rotation in degrees for the game view's content
    // orientation, which depends on the side the camera faces.
    int VideoRotationDeg() const;
    // Whether the delivered frames are upside down.
    bool IsFlipped() const { return m_Flipped.load(); }

    int Device() const { return m_Device; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    int Fps() const { return m_Fps; }
    // The session preset and the frame-rate range the set-up chose; without
    // a range the frames are paced at 1/fps.
    const std::string& SessionPreset() const { return m_SessionPreset; }
    bool HasFrameRateRange() const { return m_HasFrameRateRange; }
    AVCaptureDevice::FrameRateRange ActiveFrameRateRange() const { return m_FrameRateRange; }
    // With a range, the device's active frame durations (1 / its maximum and
    // 1 / its minimum rate); without one, the output's minimum frame
    // duration 1 / fps. The output drops a frame that comes sooner than the
    // minimum duration after the last one delivered.
    AVCaptureDevice::CaptureTime ActiveMinFrameDuration() const { return m_ActiveMinFrameDuration; }
    AVCaptureDevice::CaptureTime ActiveMaxFrameDuration() const { return m_ActiveMaxFrameDuration; }
    AVCaptureDevice::CaptureTime OutputMinFrameDuration() const { return m_OutputMinFrameDuration; }

    // The preset whose width is nearest the requested one among those the
    // device can use (the earlier on a tie); the high preset, with a log
    // line, when it can use none.
    static std::string pickPresetFromWidth(const AVCaptureDevice::VideoDevice& device, int width, int height);
    // The first range nearest the requested rate; false when the device
    // has no active format or no ranges (the latter with a log line).
    static bool pickFrameRateRange(const AVCaptureDevice::VideoDevice& device, float fps,
                                   AVCaptureDevice::FrameRateRange& range);
    // How far the picture is turned for the game view's content orientation
    // (1 portrait, 2 upside down, 3 landscape left, 4 landscape right).
    int VideoRotationDeg(int contentOrientation) const;
    // The size of the last frame delivered; 0 before the first.
    int CaptureWidth() const { return m_FrameWidth; }
    int CaptureHeight() const { return m_FrameHeight; }
    // Copies the last delivered frame (BGRA, width x height, which must be
    // its size) into destination upside down: the frame's last row first,
    // rows packed width x 4 bytes apart. Main thread.
    bool CopyFramePixels(uint32_t* destination, int width, int height) const;

    // Test controls: the running captures in start order, and a camera frame
    // from any thread; the first form makes a one-colour frame of the
    // camera's size. A frame whose bytes do not hold its rows is not sent.
    static std::vector<CameraCaptureController*> Running();
    void PushFrame(std::intptr_t nativeTexture);
    void PushFrame(CameraFrame frame);
    // The camera changes the size of the frames it makes (it starts at the
    // requested one).
    void SetCaptureSize(int width, int height);
    void SetFlipped(bool flipped) { m_Flipped.store(flipped); }
    // Frames copied to memory since the process started.
    static int GetFrameCopyCount();

private:
    CameraCaptureController() = default;

    int m_Device = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_Fps = 0;
    bool m_FrontFacing = false;
    std::string m_SessionPreset;
    bool m_HasFrameRateRange = false;
    AVCaptureDevice::FrameRateRange m_FrameRateRange;
    AVCaptureDevice::CaptureTime m_ActiveMinFrameDuration;
    AVCaptureDevice::CaptureTime m_ActiveMaxFrameDuration;
    AVCaptureDevice::CaptureTime m_OutputMinFrameDuration;
    // The camera's frame size; the delivered frame's size and image.
    int m_CameraWidth = 0;
    int m_CameraHeight = 0;
    int m_FrameWidth = 0;
    int m_FrameHeight = 0;
    CameraFrame m_Frame;
    bool m_HasDeliveredTime = false;
    AVCaptureDevice::CaptureTime m_LastDeliveredTime;
    std::atomic<bool> m_Capturing{false};
    std::atomic<bool> m_Flipped{false};
    FrameCallback m_Callback = nullptr;
    void* m_UserData = nullptr;
    uint64_t m_Serial = 0;
};

// The camera texture's entry point for the controller's flip: whether the
// current frame's texture is upside down.
bool DazazCameraCaptureIsFlipped(const CameraCaptureController* controller);
