#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/Input.h"
#include "managed/engine/ValueTypes.h"

namespace DazazEngine
{
struct Camera;
struct GameObject;
struct Transform;
} // namespace DazazEngine
struct CountdownTimerEntry;

// On the parent of the scene cameras: follows a target, turns two-finger
// pinches into field-of-view steps of every child camera with a short
// inertia, and animates the field of view to a rest value on request.
struct ZoomCameraRig : DazazEngine::MonoBehaviour
{
    using Vector2 = DazazEngine::Vector2;
    using Vector3 = DazazEngine::Vector3;
    // The game runs one rig: its two countdowns have fixed names.
    static constexpr const char* kInertiaTimerName = "ZoomCameraRig.PinchInertia";
    static constexpr const char* kZoomTimerName = "ZoomCameraRig.ZoomTo";
    static constexpr float kPinchStep = 0.5f;

    float maxFov = 38.0f;
    float minFov = 15.0f;
    DazazEngine::Transform* followTarget = nullptr;
    bool zoomWhileFollowing = true;
    bool pinchEnabled = true;
    bool pinchBlocked = false;
    bool pinching = false;
    float maxPinchStep = 0.5f;
    float minPinchStep = -0.5f;
    float spareFactor = 5.0f;
    DazazEngine::Transform* rigTransform = nullptr;
    System::ArrayOf<DazazEngine::Camera*>* cameras = nullptr;
    float pinchStep = 0.0f;
    Vector2 lastTouch0{};
    Vector2 lastTouch1{};
    float restFov = 30.0f;
    DazazEngine::GameObject* pendingObject = nullptr;

    void Start();
    void Update();
    // The pinch steps of one frame from its touches (the first two are read).
    void UpdateWithTouches(int32_t touchCount, DazazEngine::Touch touch0, DazazEngine::Touch touch1);
    void Reset();
    void Follow();
    void FollowIgnoring(float) { Follow(); }
    void MoveTo(Vector3 position);
    void SetFollowTarget(DazazEngine::Transform* target);
    void ClearFollowTarget();
    void ClearFollowTargetIgnoring(System::Object*) { ClearFollowTarget(); }
    void ClearFollowTargetTo(float fov, float duration);
    // 0: over 0.5 s; below 0: at once. A running zoom is not restarted.
    CountdownTimerEntry* ZoomTo(float duration);
    CountdownTimerEntry* ZoomOut(float duration);
    CountdownTimerEntry* ZoomIn(float duration);
    void ApplyFov(System::ArrayOf<DazazEngine::Camera*>* targets, bool relative, float value);
    static bool StopNamedTimer(System::String* name);
    static bool IsPinchClosing(Vector2 previous0, Vector2 previous1, Vector2 current0, Vector2 current1);
    void SetPendingObject(DazazEngine::GameObject* go) { pendingObject = go; }
    // Whether the stored object is alive and carries a camera; clears it.
    bool TakePendingObject();

    static void DefineClass(ro2ded::ClassBuilder<ZoomCameraRig>& c);

private:
    void OnInertiaTick(float remaining);
    void ClearStep();
};
