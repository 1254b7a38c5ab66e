#pragma once

// Stand-ins for engine natives that are not built yet, registered under the
// exact internal-call names and driven by one feed that the test fills: the
// cameras and their hit tests, the GUI layer's hit test, the display and the
// screen, the pointer and its first button, the device facts, the gyroscope,
// the on-screen keyboard and the full-screen movie. Register after the
// managed runtime started and before the calls are first made (a resolved
// call keeps its function).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/threads/Thread.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Material.h"
#include "managed/engine/TouchScreenKeyboard.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

namespace fake_engine_natives
{

struct FakeCamera
{
    DazazEngine::Camera* managed = nullptr;
    DazazEngine::Rect pixelRect{0.0f, 0.0f, 100.0f, 100.0f};
    int32_t targetDisplay = 0;
    int32_t eventMask = -1;
    int32_t cullingMask = -1;
    float nearClip = 1.0f;
    float farClip = 11.0f;
    int32_t clearFlags = 1;
    DazazEngine::Object* targetTexture = nullptr;
    DazazEngine::Vector3 rayDirection{0.0f, 0.0f, 1.0f};
    DazazEngine::GameObject* hit3D = nullptr;
    DazazEngine::GameObject* hit2D = nullptr;
    DazazEngine::GUIElement* guiHit = nullptr;
    // What the last ray casts were asked.
    float castDistance = 0.0f;
    int32_t castMask = 0;
};

// The on-screen keyboard the platform shows (one at a time).
struct FakeKeyboard
{
    std::string text;
    bool active = false;
    bool done = false;
    bool canceled = false;
    int32_t selectionStart = 0, selectionLength = 0;
    bool hideInput = false;
    // What the last open passed.
    uint32_t args[5] = {};
    std::string placeholder;
    int32_t opened = 0;
    int32_t destroyed = 0;
    // Threads the native objects were released on.
    std::vector<bool> destroyedOnMainThread;
};

struct FakeEngineFeed
{
    ro2ded::gc_vector<FakeCamera> cameras;
    DazazEngine::Vector3 mousePosition{0.0f, 0.0f, 0.0f};
    bool buttonDown = false;
    bool buttonHeld = false;
    // What the platform says of the pointer's display: position and index;
    // all zero when it does not say.
    int32_t relativeX = 0, relativeY = 0, relativeDisplay = 0;
    int32_t screenWidth = 100, screenHeight = 100;

    // Device facts.
    float batteryLevel = 0.5f;
    int32_t platformBatteryState = 2;
    std::string deviceModel = "iPhone10,1";
    int32_t deviceModelQueries = 0;
    bool hasGyroscope = true;

    // The gyroscope and the motion manager behind it.
    bool motionManagerExists = false;
    bool gyroRunning = false;
    float gyroInterval = 0.0f;
    DazazEngine::Vector3 rotationRate{0.1f, 0.2f, 0.3f};
    DazazEngine::Quaternion attitude{0.0f, 0.0f, 0.0f, 1.0f};

    FakeKeyboard keyboard;
    int32_t platform = 8;
    std::string moviePlayed;
    bool moviePlaying = false;
    // What the last call handed over: the colour read through its address and
    // the scaling mode.
    float movieColor[4] = {};
    int32_t movieScalingMode = -1;
    std::vector<std::string> noBackupFiles;

    FakeCamera& AddCamera(DazazEngine::Camera* managed)
    {
        cameras.push_back(FakeCamera{});
        cameras.back().managed = managed;
        return cameras.back();
    }
    FakeCamera* Find(DazazEngine::Camera* managed)
    {
        for (FakeCamera& camera : cameras)
            if (camera.managed == managed)
                return &camera;
        return nullptr;
    }
};

inline FakeEngineFeed& Feed()
{
    static FakeEngineFeed* feed = new FakeEngineFeed();
    return *feed;
}
inline FakeCamera& CameraOf(DazazEngine::Camera* camera)
{
    FakeCamera* found = Feed().Find(camera);
    if (found == nullptr)
        ro2ded::RaiseNullReferenceException();
    return *found;
}

// Input: the pointer and its first button.
inline void GetMousePosition(DazazEngine::Vector3* out)
{
    *out = Feed().mousePosition;
}
inline bool GetMouseButtonDown(int32_t button)
{
    return button == 0 && Feed().buttonDown;
}
inline bool GetMouseButton(int32_t button)
{
    return button == 0 && (Feed().buttonHeld || Feed().buttonDown);
}

// Cameras.
inline int32_t AllCamerasCount()
{
    return int32_t(Feed().cameras.size());
}
inline int32_t GetAllCameras(System::ArrayOf<DazazEngine::Camera*>* cameras)
{
    int32_t filled = 0;
    for (; filled < cameras->get_Length() && filled < AllCamerasCount(); ++filled)
        cameras->At(filled) = Feed().cameras[filled].managed;
    return filled;
}
inline DazazEngine::Object* TargetTexture(DazazEngine::Camera* c)
{
    return CameraOf(c).targetTexture;
}
inline int32_t TargetDisplay(DazazEngine::Camera* c)
{
    return CameraOf(c).targetDisplay;
}
inline int32_t EventMask(DazazEngine::Camera* c)
{
    return CameraOf(c).eventMask;
}
inline int32_t CullingMask(DazazEngine::Camera* c)
{
    return CameraOf(c).cullingMask;
}
inline float NearClipPlane(DazazEngine::Camera* c)
{
    return CameraOf(c).nearClip;
}
inline float FarClipPlane(DazazEngine::Camera* c)
{
    return CameraOf(c).farClip;
}
inline int32_t ClearFlags(DazazEngine::Camera* c)
{
    return CameraOf(c).clearFlags;
}
inline void PixelRect(DazazEngine::Camera* c, DazazEngine::Rect* out)
{
    *out = CameraOf(c).pixelRect;
}
inline void ScreenPointToRay(DazazEngine::Camera* c, DazazEngine::Vector3* position, DazazEngine::Ray* out)
{
    *out = DazazEngine::Ray{*position, CameraOf(c).rayDirection};
}
inline DazazEngine::GameObject* RaycastTry(DazazEngine::Camera* c, DazazEngine::Ray*, float distance, int32_t mask)
{
    FakeCamera& camera = CameraOf(c);
    camera.castDistance = distance;
    camera.castMask = mask;
    return camera.hit3D;
}
inline DazazEngine::GameObject* RaycastTry2D(DazazEngine::Camera* c, DazazEngine::Ray*, float, int32_t)
{
    return CameraOf(c).hit2D;
}
inline int32_t RelativeMouseAt(int32_t, int32_t, int32_t* x, int32_t* y)
{
    *x = Feed().relativeX;
    *y = Feed().relativeY;
    return Feed().relativeDisplay;
}
inline int32_t ScreenWidth()
{
    return Feed().screenWidth;
}
inline int32_t ScreenHeight()
{
    return Feed().screenHeight;
}

// Device facts; the texture-format checks and fixed answers are the
// engine's, as this platform gives them.
inline float BatteryLevel()
{
    return Feed().batteryLevel;
}
inline int32_t BatteryStatus()
{
    const int32_t state = Feed().platformBatteryState;
    return state == 2 ? 1 : state == 1 ? 2 : state == 3 ? 4 : 0;
}
inline int32_t Zero()
{
    return 0;
}
inline int32_t One()
{
    return 1;
}
inline bool True()
{
    return true;
}
inline System::String* DeviceModel()
{
    ++Feed().deviceModelQueries;
    return System::String::New(Feed().deviceModel.c_str());
}
inline System::String* DeviceUniqueIdentifier()
{
    return System::String::New("6F9619FF-8B86-D011-B42D-00C04FC964FF");
}
inline bool SupportsGyroscope()
{
    return Feed().motionManagerExists && Feed().hasGyroscope;
}
inline bool SupportsVibration()
{
    static const bool answer = Feed().deviceModel.rfind("iPhone", 0) == 0;
    return answer;
}
inline bool SupportsRenderTextureFormat(int32_t format)
{
    if (static_cast<uint32_t>(format) > 25u)
        ro2ded::RaiseArgumentException("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    return true;
}
inline bool SupportsTextureFormat(int32_t format)
{
    if (static_cast<uint32_t>(format - 1) > 62u)
        ro2ded::RaiseArgumentException("Failed SupportsTextureFormat; format is not a valid TextureFormat");
    return true;
}
inline bool PlayFullScreenMovie(System::String* path, DazazEngine::Color* color, int32_t, int32_t scalingMode)
{
    std::memcpy(Feed().movieColor, color, sizeof(Feed().movieColor));
    Feed().movieScalingMode = scalingMode;
    const std::string file = path != nullptr ? path->ToUtf8() : std::string();
    if (!file.empty() && !Feed().moviePlaying)
    {
        Feed().moviePlayed = file;
        Feed().moviePlaying = true;
    }
    return true;
}
inline bool SetNoBackupFlag(System::String* path)
{
    Feed().noBackupFiles.push_back(path != nullptr ? path->ToUtf8() : std::string());
    return true;
}

// The gyroscope: enabling makes the motion manager; the interval is kept
// only once it exists.
inline void RotationRate(int32_t, DazazEngine::Vector3* out)
{
    *out = Feed().rotationRate;
}
inline void Attitude(int32_t, DazazEngine::Quaternion* out)
{
    *out = Feed().attitude;
}
inline bool GyroEnabled(int32_t)
{
    return Feed().hasGyroscope && Feed().gyroRunning;
}
inline void SetGyroEnabled(int32_t, bool enabled)
{
    Feed().motionManagerExists = true;
    Feed().gyroRunning = enabled;
}
inline float GyroInterval(int32_t)
{
    return Feed().gyroInterval;
}
inline void SetGyroInterval(int32_t, float seconds)
{
    if (!Feed().motionManagerExists)
        return;
    Feed().gyroInterval = std::isnan(seconds)      ? 1.0f
                          : seconds < 0.016666668f ? 0.016666668f
                          : seconds > 1.0f         ? 1.0f
                                                   : seconds;
}

// The keyboard: each managed keyboard owns one native object; the state is
// the platform's one keyboard.
struct FakeNativeKeyboard
{
    int32_t serial = 0;
};
inline bool HasNative(DazazEngine::TouchScreenKeyboard* self)
{
    return ro2ded::NullCheck(self)->keyboardPtr.m_value != nullptr;
}
inline void KeyboardConstruct(DazazEngine::TouchScreenKeyboard* self,
                              DazazEngine::TouchScreenKeyboard_InternalConstructorHelperArguments* arguments,
                              System::String* text, System::String* placeholder)
{
    FakeKeyboard& keyboard = Feed().keyboard;
    const uint32_t* fields = &arguments->keyboardType;
    for (int i = 0; i < 5; ++i)
        keyboard.args[i] = fields[i];
    keyboard.text = text != nullptr ? text->ToUtf8() : std::string();
    keyboard.placeholder = placeholder != nullptr ? placeholder->ToUtf8() : std::string();
    keyboard.active = true;
    keyboard.done = keyboard.canceled = false;
    self->keyboardPtr.m_value = new FakeNativeKeyboard{++keyboard.opened};
}
inline void KeyboardDestroy(DazazEngine::TouchScreenKeyboard* self)
{
    if (!HasNative(self))
        return;
    delete static_cast<FakeNativeKeyboard*>(self->keyboardPtr.m_value);
    self->keyboardPtr.m_value = nullptr;
    ++Feed().keyboard.destroyed;
    Feed().keyboard.destroyedOnMainThread.push_back(Thread::CurrentThreadIsMainThread());
}
inline System::String* KeyboardGetText(DazazEngine::TouchScreenKeyboard* self)
{
    return System::String::New(HasNative(self) ? Feed().keyboard.text.c_str() : "");
}
inline void KeyboardSetText(DazazEngine::TouchScreenKeyboard* self, System::String* text)
{
    if (HasNative(self))
        Feed().keyboard.text = text != nullptr ? text->ToUtf8() : std::string();
}
inline void KeyboardSetHideInput(bool hide)
{
    Feed().keyboard.hideInput = hide;
}
inline bool KeyboardGetActive(DazazEngine::TouchScreenKeyboard* self)
{
    return HasNative(self) && Feed().keyboard.active;
}
inline void KeyboardSetActive(DazazEngine::TouchScreenKeyboard* self, bool active)
{
    if (HasNative(self))
        Feed().keyboard.active = active;
}
inline bool KeyboardGetDone(DazazEngine::TouchScreenKeyboard* self)
{
    return HasNative(self) && Feed().keyboard.done;
}
inline bool KeyboardGetWasCanceled(DazazEngine::TouchScreenKeyboard* self)
{
    return HasNative(self) && Feed().keyboard.canceled;
}
inline bool KeyboardGetCanGetSelection(DazazEngine::TouchScreenKeyboard*)
{
    return true;
}
inline void KeyboardGetSelection(DazazEngine::TouchScreenKeyboard*, int32_t* start, int32_t* length)
{
    *start = Feed().keyboard.selectionStart;
    *length = Feed().keyboard.selectionLength;
}
inline int32_t Platform()
{
    return Feed().platform;
}

// The occlusion components: the native is a plain record the test points the
// wrapper at; a wrapper without one reaches the engine, which raises.
struct FakeOcclusion
{
    DazazEngine::Vector3 center{};
    DazazEngine::Vector3 size{};
    bool open = false;
};
inline FakeOcclusion& OcclusionOf(DazazEngine::Object* self)
{
    void* native = ro2ded::NullCheck(self)->GetCachedPtr();
    if (native == nullptr)
        ro2ded::RaiseNullReferenceException();
    return *static_cast<FakeOcclusion*>(native);
}
inline void OcclusionGetCenter(DazazEngine::Object* self, DazazEngine::Vector3* out)
{
    *out = OcclusionOf(self).center;
}
inline void OcclusionSetCenter(DazazEngine::Object* self, DazazEngine::Vector3* value)
{
    OcclusionOf(self).center = *value;
}
inline void OcclusionGetSize(DazazEngine::Object* self, DazazEngine::Vector3* out)
{
    *out = OcclusionOf(self).size;
}
inline void OcclusionSetSize(DazazEngine::Object* self, DazazEngine::Vector3* value)
{
    OcclusionOf(self).size = *value;
}
inline bool PortalGetOpen(DazazEngine::Object* self)
{
    return OcclusionOf(self).open;
}
inline void PortalSetOpen(DazazEngine::Object* self, bool open)
{
    OcclusionOf(self).open = open;
}

inline void RegisterFakeEngineNatives()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
#define FAKE(name, function)                                                                                           \
    ScriptingInternalCall                                                                                              \
    {                                                                                                                  \
        name, &function                                                                                                \
    }
    const ScriptingInternalCall entries[] = {
        FAKE("DazazEngine.Input::INTERNAL_get_mousePosition", GetMousePosition),
        FAKE("DazazEngine.Input::GetMouseButtonDown", GetMouseButtonDown),
        FAKE("DazazEngine.Input::GetMouseButton", GetMouseButton),
        FAKE("DazazEngine.Camera::get_allCamerasCount", AllCamerasCount),
        FAKE("DazazEngine.Camera::GetAllCameras", GetAllCameras),
        FAKE("DazazEngine.Camera::get_targetTexture", TargetTexture),
        FAKE("DazazEngine.Camera::get_targetDisplay", TargetDisplay),
        FAKE("DazazEngine.Camera::get_eventMask", EventMask),
        FAKE("DazazEngine.Camera::get_cullingMask", CullingMask),
        FAKE("DazazEngine.Camera::get_nearClipPlane", NearClipPlane),
        FAKE("DazazEngine.Camera::get_farClipPlane", FarClipPlane),
        FAKE("DazazEngine.Camera::get_clearFlags", ClearFlags),
        FAKE("DazazEngine.Camera::INTERNAL_get_pixelRect", PixelRect),
        FAKE("DazazEngine.Camera::INTERNAL_CALL_ScreenPointToRay", ScreenPointToRay),
        FAKE("DazazEngine.Camera::INTERNAL_CALL_RaycastTry", RaycastTry),
        FAKE("DazazEngine.Camera::INTERNAL_CALL_RaycastTry2D", RaycastTry2D),
        FAKE("DazazEngine.Display::RelativeMouseAtImpl", RelativeMouseAt),
        FAKE("DazazEngine.Screen::get_width", ScreenWidth),
        FAKE("DazazEngine.Screen::get_height", ScreenHeight),
        FAKE("DazazEngine.SystemInfo::get_batteryLevel", BatteryLevel),
        FAKE("DazazEngine.SystemInfo::get_batteryStatus", BatteryStatus),
        FAKE("DazazEngine.SystemInfo::get_operatingSystemFamily", Zero),
        FAKE("DazazEngine.SystemInfo::get_processorFrequency", Zero),
        FAKE("DazazEngine.SystemInfo::get_deviceType", One),
        FAKE("DazazEngine.SystemInfo::get_deviceModel", DeviceModel),
        FAKE("DazazEngine.SystemInfo::get_deviceUniqueIdentifier", DeviceUniqueIdentifier),
        FAKE("DazazEngine.SystemInfo::get_supportsAccelerometer", True),
        FAKE("DazazEngine.SystemInfo::get_supportsGyroscope", SupportsGyroscope),
        FAKE("DazazEngine.SystemInfo::get_supportsVibration", SupportsVibration),
        FAKE("DazazEngine.SystemInfo::SupportsRenderTextureFormat", SupportsRenderTextureFormat),
        FAKE("DazazEngine.SystemInfo::SupportsTextureFormat", SupportsTextureFormat),
        FAKE("DazazEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie", PlayFullScreenMovie),
        FAKE("DazazEngine.iOS.Device::SetNoBackupFlag", SetNoBackupFlag),
        FAKE("DazazEngine.Gyroscope::INTERNAL_CALL_rotationRate_Internal", RotationRate),
        FAKE("DazazEngine.Gyroscope::INTERNAL_CALL_attitude_Internal", Attitude),
        FAKE("DazazEngine.Gyroscope::getEnabled_Internal", GyroEnabled),
        FAKE("DazazEngine.Gyroscope::setEnabled_Internal", SetGyroEnabled),
        FAKE("DazazEngine.Gyroscope::getUpdateInterval_Internal", GyroInterval),
        FAKE("DazazEngine.Gyroscope::setUpdateInterval_Internal", SetGyroInterval),
        FAKE("DazazEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper", KeyboardConstruct),
        FAKE("DazazEngine.TouchScreenKeyboard::Destroy", KeyboardDestroy),
        FAKE("DazazEngine.Application::get_platform", Platform),
        FAKE("DazazEngine.TouchScreenKeyboard::get_text", KeyboardGetText),
        FAKE("DazazEngine.TouchScreenKeyboard::set_text", KeyboardSetText),
        FAKE("DazazEngine.TouchScreenKeyboard::set_hideInput", KeyboardSetHideInput),
        FAKE("DazazEngine.TouchScreenKeyboard::get_active", KeyboardGetActive),
        FAKE("DazazEngine.TouchScreenKeyboard::set_active", KeyboardSetActive),
        FAKE("DazazEngine.TouchScreenKeyboard::get_done", KeyboardGetDone),
        FAKE("DazazEngine.TouchScreenKeyboard::get_wasCanceled", KeyboardGetWasCanceled),
        FAKE("DazazEngine.TouchScreenKeyboard::get_canGetSelection", KeyboardGetCanGetSelection),
        FAKE("DazazEngine.TouchScreenKeyboard::GetSelectionInternal", KeyboardGetSelection),
        FAKE("DazazEngine.OcclusionArea::INTERNAL_get_center", OcclusionGetCenter),
        FAKE("DazazEngine.OcclusionArea::INTERNAL_set_center", OcclusionSetCenter),
        FAKE("DazazEngine.OcclusionArea::INTERNAL_get_size", OcclusionGetSize),
        FAKE("DazazEngine.OcclusionArea::INTERNAL_set_size", OcclusionSetSize),
        FAKE("DazazEngine.OcclusionPortal::get_open", PortalGetOpen),
        FAKE("DazazEngine.OcclusionPortal::set_open", PortalSetOpen),
    };
#undef FAKE
    for (const ScriptingInternalCall& entry : entries)
        RegisterScriptingInternalCallWithSignature(entry.name, entry.function, entry.signature);
}
} // namespace fake_engine_natives
