#include "Classes/AppController/ShellInputFeeds.h"

#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Classes/AppController/Joysticks.h"
#include "Classes/AppController/PNGFrameWriter.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/PlatformInputSource.h"
#include "Runtime/Player/PlayerFrame.h"
#include "Runtime/SceneManager/DazazScene.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Shell/Keyboard.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/math/Matrix4x4f.h"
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
    int GetActiveTouchCount() const override { return iPhoneInput::CountMouseSimulatingTouches(); }
    bool GetTouch(int index, Touch& out) const override
    {
        iPhoneTouchValue touch;
        if (!iPhoneInput::GetTouch(index, touch))
            return false;
        // The two records are the same 68 bytes, field for field.
        static_assert(sizeof(Touch) == sizeof(iPhoneTouchValue) && std::is_trivially_copyable_v<Touch>);
        std::memcpy(static_cast<void*>(&out), &touch, sizeof(out));
        return true;
    }
    int GetScreenHeight() const override { return int(UIScreen::mainScreen().pixelSize().height); }
    void GetJoystickNames(dynamic_array<core::string>& names) const override
    {
        std::vector<std::string> controllers;
        Joysticks::GetJoystickNames(controllers);
        for (const std::string& name : controllers)
            names.push_back(core::string(name.c_str()));
    }
};

ShellInputSource gShellInputSource;

// The scene that woke in place of the playing one in the frame playing, or 0.
int gSceneWokeInPlace = 0;

// A scene loaded in place of the playing one wakes in the middle of the old
// one's frame count: the touches fed for that count (a press the road's
// frames happened to reach), and the mouse buttons they hold, must not
// press the new scene's first frame.
void DropTouchesOnSceneChange(int handle, AwakeFromLoadQueue& /*queue*/, int mode)
{
    if (mode != kLoadSceneSingle)
        return;
    iPhoneInput::DropFedTouches();
    if (InputManager* input = GetInputManager())
        input->ForgetSimulatedMouseButtons();
    gSceneWokeInPlace = handle;
}
} // namespace ShellInputFeedsDetail

void InstallShellInputFeeds()
{
    iPhoneInput::ApplyCommandLineFeed();
    ApplyKeyboardCommandLine();
    AVCaptureDevice::ApplyCommandLine();
    SetPlatformInputSource(&ShellInputFeedsDetail::gShellInputSource);
    SceneAwakeCallbacks& awoke = GetGlobalCallbacks().afterSceneAwake;
    awoke.Unregister(ShellInputFeedsDetail::DropTouchesOnSceneChange);
    awoke.Register(ShellInputFeedsDetail::DropTouchesOnSceneChange);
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
    static int wokenScene = 0;
    ++ended;
    if (ShellInputFeedsDetail::gSceneWokeInPlace != 0)
    {
        // The old scene's count, and the touches scheduled in it, end with
        // the frame its successor woke in, however late that one becomes
        // the active scene.
        wokenScene = ShellInputFeedsDetail::gSceneWokeInPlace;
        ShellInputFeedsDetail::gSceneWokeInPlace = 0;
        sceneOrigin = ended - 2;
    }
    DazazScene* active = GetRuntimeSceneManager().GetActiveScene();
    const int handle = active != nullptr ? active->GetHandle() : 0;
    if (handle != activeScene)
    {
        // The first scene is active from the run's first frame. One that
        // woke in place of the playing one counts from its wake (above),
        // whenever it becomes active; any other as if it woke in this frame.
        if (handle != wokenScene)
            sceneOrigin = activeScene == 0 ? ended - 1 : ended - 2;
        wokenScene = 0;
        activeScene = handle;
    }
    iPhoneInput::ClearAccelerationEvents();
    iPhoneInput::FeedScheduledTouches(ended - sceneOrigin + 1);
    // The user at the on-screen keyboard acts in step with the touches.
    FeedScheduledKeyboardActions(ended - sceneOrigin + 1);
    iPhoneInput::UpdateMotionSensors();
    iPhoneInput::UpdateTouches();
    // The published touches hold the mouse buttons down and place the mouse
    // for the next frame's scripts and GUI.
    SimulateMouseWithTouches(0);
    if (InputManager* input = GetInputManager())
        Joysticks::UpdateJoysticks(*input);
}

bool CaptureSupersized(int width, int height, int factor, void (*renderTile)(int i, int l, int factor, void* user),
                       bool (*readTile)(unsigned char* rgba, int width, int height, void* user), void* user,
                       std::vector<unsigned char>& result)
{
    const size_t n = size_t(factor), w = size_t(width), h = size_t(height);
    result.assign(w * n * h * n * 4, 0);
    std::vector<unsigned char> tile(w * h * 4);
    for (int l = 0; l < factor; ++l)
        for (int i = 0; i < factor; ++i)
        {
            renderTile(i, l, factor, user);
            if (!readTile(tile.data(), width, height, user))
                return false;
            for (size_t y = 0; y < h; ++y)
                for (size_t x = 0; x < w; ++x)
                    std::memcpy(&result[((y * n + size_t(l)) * w * n + x * n + size_t(i)) * 4], &tile[(y * w + x) * 4],
                                4);
        }
    return true;
}

void ShiftProjectionForTile(Matrix4x4f& projection, bool orthographic, int i, int l, int factor, float viewportWidth,
                            float viewportHeight)
{
    const float dx = (float(i) / float(factor) - 0.5f) / (viewportWidth / 2);
    const float dy = (float(l) / float(factor) - 0.5f) / (viewportHeight / 2);
    if (orthographic)
    {
        projection.Get(0, 3) -= dx;
        projection.Get(1, 3) -= dy;
    }
    else
    {
        projection.Get(0, 2) += dx;
        projection.Get(1, 2) += dy;
    }
}

namespace
{
void RenderShiftedCameras(int i, int l, int factor, void*)
{
    CameraManager* manager = GetCameraManager();
    if (manager != nullptr)
    {
        std::vector<Camera*> cameras(manager->GetAllCamerasCount());
        size_t count = 0;
        manager->GetAllCameras(cameras.data(), cameras.size(), count);
        for (size_t c = 0; c < count; ++c)
        {
            Camera& camera = *cameras[c];
            camera.ResetProjectionMatrix();
            const Rectf viewport = camera.GetScreenViewportRect();
            Matrix4x4f projection = camera.GetProjectionMatrix();
            ShiftProjectionForTile(projection, camera.GetOrthographic(), i, l, factor, viewport.width, viewport.height);
            camera.SetProjectionMatrix(projection);
        }
    }
    // The player's before-render hooks: the canvases are placed, updated and
    // batched for every tile, as for a frame.
    CallCanvasHooksA(0);
    CallCanvasHooksB(0);
    if (manager == nullptr)
        return;
    RenderCamerasOfManager(0);
    // The frame's overlays and GUI draw over each tile as they do over the
    // frame: the GUI with sRGB writes off.
    CallOverlayHook(0);
    if (!IsGfxDeviceActive())
        return;
    GfxDevice& device = GetGfxDevice();
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    CallGUIHook(0);
    device.SetSRGBWrite(sRGBWrite);
}

bool ReadTile(unsigned char* rgba, int width, int height, void* user)
{
    return (*static_cast<const ScreenshotReader*>(user))(rgba, width, height);
}
} // namespace

void SupersizeTextureState::Save(int factor)
{
    m_SRGBWrite = IsGfxDeviceActive() && GetGfxDevice().GetSRGBWrite();
    m_Biases.clear();
    dynamic_array<Object*> textures;
    Object::FindAllDerivedObjects(TypeOf<Texture>(), textures, false);
    const float sharper = -1.0f - std::log2(float(factor));
    for (Object* object : textures)
    {
        Texture& texture = *static_cast<Texture*>(object);
        float& bias = texture.GetSettingsMutable().mipBias;
        m_Biases.push_back({texture.GetInstanceID(), bias});
        if (texture.HasMipMap() && texture.GetDimension() == kTexDim2D)
            bias += sharper;
        texture.ApplySettings();
    }
    Texture::GetGlobalAnisotropicFilteringLimits(m_MinAniso, m_MaxAniso);
    Texture::SetGlobalAnisotropicFilteringLimits(16, 16);
}

void SupersizeTextureState::Restore()
{
    for (const SavedBias& saved : m_Biases)
        if (Object* object = FindObjectFromInstanceID(saved.instanceID, kFindObjectDontLoad))
        {
            Texture& texture = *static_cast<Texture*>(object);
            texture.GetSettingsMutable().mipBias = saved.mipBias;
            texture.ApplySettings();
        }
    m_Biases.clear();
    if (IsGfxDeviceActive())
        GetGfxDevice().SetSRGBWrite(m_SRGBWrite);
    Texture::SetGlobalAnisotropicFilteringLimits(m_MinAniso, m_MaxAniso);
}

void CaptureQueuedScreenshot()
{
    if (!ScreenshotQueue::HasPending())
        return;
    const CGSize size = UIScreen::mainScreen().pixelSize();
    CaptureQueuedScreenshot(int(size.width), int(size.height),
                            [](unsigned char* rgba, int width, int height) {
                                return IsGfxDeviceActive() &&
                                       GetGfxDevice().CaptureScreenshot(0, 0, width, height, rgba);
                            });
}

void CaptureQueuedScreenshot(int width, int height, const ScreenshotReader& read)
{
    std::string path;
    int superSize = 0;
    if (!ScreenshotQueue::Take(path, superSize))
        return;
    if (superSize >= 2 && width > 0 && height > 0)
    {
        // Each camera's own projection comes back afterwards.
        struct Saved
        {
            Camera* camera;
            bool implicit;
            Matrix4x4f projection;
        };
        std::vector<Saved> saved;
        if (CameraManager* manager = GetCameraManager())
        {
            std::vector<Camera*> cameras(manager->GetAllCamerasCount());
            size_t count = 0;
            manager->GetAllCameras(cameras.data(), cameras.size(), count);
            for (size_t c = 0; c < count; ++c)
                saved.push_back(
                    {cameras[c], cameras[c]->IsProjectionMatrixImplicit(), cameras[c]->GetProjectionMatrix()});
        }
        SupersizeTextureState textures;
        textures.Save(superSize);
        std::vector<unsigned char> image;
        const bool captured = CaptureSupersized(width, height, superSize, &RenderShiftedCameras, &ReadTile,
                                                const_cast<ScreenshotReader*>(&read), image);
        textures.Restore();
        for (Saved& s : saved)
        {
            if (s.implicit)
                s.camera->ResetProjectionMatrix();
            else
                s.camera->SetProjectionMatrix(s.projection);
        }
        if (!captured)
        {
            ErrorString("Failed to capture screen shot");
            return;
        }
        if (!WritePNGFile(path, image.data(), width * superSize, height * superSize, true, true))
            ErrorString(("Failed to store screen shot (" + path + ")").c_str());
        return;
    }
    std::vector<UInt8> pixels(size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0) * 4);
    if (!IsGfxDeviceActive() || pixels.empty() || !read(pixels.data(), width, height))
    {
        ErrorString("Failed to capture screen shot");
        return;
    }
    if (!WritePNGFile(path, pixels.data(), width, height, true, true))
        ErrorString(("Failed to store screen shot (" + path + ")").c_str());
}
