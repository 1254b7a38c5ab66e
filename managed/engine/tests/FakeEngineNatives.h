#pragma once

// Stand-ins for engine natives that are not built yet, registered under the
// exact internal-call names and driven by one feed that the test fills: the
// cameras and their hit tests, the GUI layer's hit test, the display and the
// screen, the pointer and its first button and the application's platform.
// Register after the managed runtime started and before the calls are first
// made (a resolved call keeps its function).

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Material.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/InternalCalls.h"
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
    int32_t platform = 8;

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

inline int32_t Platform()
{
    return Feed().platform;
}

// Registered again on each call: a test of the same executable may have put
// other natives under these names since (resolved calls are forgotten, so
// that the next use finds these).
inline void RegisterFakeEngineNatives()
{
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
        FAKE("DazazEngine.Application::get_platform", Platform),
    };
#undef FAKE
    for (const ScriptingInternalCall& entry : entries)
        RegisterScriptingInternalCallWithSignature(entry.name, entry.function, entry.signature);
    ro2ded::ForgetResolvedInternalCalls();
}
} // namespace fake_engine_natives
