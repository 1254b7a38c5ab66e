#include "Classes/AppController/ShellInputFeeds.h"

#include <cstring>
#include <string>
#include <vector>

#include "Classes/AppController/PNGFrameWriter.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/PlatformInputSource.h"
#include "Runtime/SceneManager/DazazScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/core/log/LogMessage.h"
#include "platform/ios/AVCaptureDevice.h"
#include "platform/ios/ScreenshotQueue.h"
#include "platform/ios/UIScreen.h"
#include "platform/ios/iPhoneInput.h"

namespace ShellInputFeedsDetail
{
static_assert(sizeof(Touch) == sizeof(iPhoneTouchValue), "the shell's touch value is the engine's touch");

class ShellInputSource : public PlatformInputSource
{
public:
    int GetTouchCount() const override { return iPhoneInput::GetTouchCount(); }
    int GetActiveTouchCount() const override
    {
        int active = 0;
        iPhoneTouchValue touch;
        for (int i = 0; iPhoneInput::GetTouch(i, touch); ++i)
        {
            if (touch.phase != Touch::kEnded && touch.phase != Touch::kCanceled && touch.type != Touch::kIndirect)
                ++active;
        }
        return active;
    }
    bool GetTouch(int index, Touch& out) const override
    {
        iPhoneTouchValue touch;
        if (!iPhoneInput::GetTouch(index, touch))
            return false;
        std::memcpy(&out, &touch, sizeof(out));
        return true;
    }
    int GetScreenHeight() const override { return int(UIScreen::mainScreen().pixelSize().height); }
    void GetJoystickNames(dynamic_array<core::string>& names) const override
    {
        // Each name is read into a 128-byte buffer: longer names are cut.
        for (const std::string& name : iPhoneInput::GetControllerNames())
            names.push_back(core::string(name.substr(0, 127).c_str()));
    }
};

ShellInputSource gShellInputSource;
} // namespace ShellInputFeedsDetail

void InstallShellInputFeeds()
{
    iPhoneInput::ApplyCommandLineFeed();
    AVCaptureDevice::ApplyCommandLine();
    SetPlatformInputSource(&ShellInputFeedsDetail::gShellInputSource);
}

void EndShellInputFrame()
{
    // Frames ended so far; the touches published now are the next frame's.
    // Their frames count from the first frame of the scene playing: a scene
    // loaded in place of the first one (the game's, after the start-up
    // road) starts a count of its own, however long the road took.
    static int ended = 0;
    static int activeScene = 0;
    static int sceneOrigin = 0;
    ++ended;
    DazazScene* active = GetRuntimeSceneManager().GetActiveScene();
    const int handle = active != nullptr ? active->GetHandle() : 0;
    if (handle != activeScene)
    {
        // The first scene is active from the run's first frame; a later one
        // becomes active as its loading ends, a frame after its objects woke
        // and played their first frame.
        sceneOrigin = activeScene == 0 ? ended - 1 : ended - 2;
        activeScene = handle;
    }
    iPhoneInput::ClearAccelerationEvents();
    iPhoneInput::FeedScheduledTouches(ended - sceneOrigin + 1);
    iPhoneInput::PublishTouches();
}

void CaptureQueuedScreenshot()
{
    std::string path;
    int superSize = 0;
    if (!ScreenshotQueue::Take(path, superSize))
        return;
    const CGSize size = UIScreen::mainScreen().pixelSize();
    const int width = int(size.width), height = int(size.height);
    std::vector<UInt8> pixels(size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0) * 4);
    if (!IsGfxDeviceActive() || pixels.empty() || !GetGfxDevice().CaptureScreenshot(0, 0, width, height, pixels.data()))
    {
        ErrorString("Failed to capture screen shot");
        return;
    }
    if (!WritePNGFile(path, pixels.data(), width, height, true))
        ErrorString(("Failed to store screen shot " + path).c_str());
}
